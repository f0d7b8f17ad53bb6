// Publishing a diagram as a web page: a picture of the drawing and an HTML
// page that shows it with an image map whose areas are the figures that
// carry a link. A link to another diagram makes that diagram a page of its
// own in the same folder (each page once, however the diagrams link to each
// other), a link to another file copies the file beside the page, and a web
// address stays as it is. Texts written into the page are escaped. What the
// save needs of the program (the list of files written, the documents it
// opens, the question before a file from elsewhere is copied) it asks of an
// ISaveHtmlSite.
#pragma once

#include "platform/base/cstring.h"
#include "platform/base/win_types.h"

class CZarnDoc;

// What the user chose for the save.
struct CSaveHtmlArgs
{
    CString strFolder;      // the output folder, ending in a separator
    int nType = 4;          // picture type: 4 JPEG, 7 GIF, 5 PNG
    CString strExtension;   // of the pages, without dot
    int nSelectionOnly = 0; // 0 the whole drawing, 1 the selected objects
    int nScale = 100;       // percent of the drawing's screen size
    int nQuality = 85;      // JPEG quality
    int nColorBits = 24;
    BOOL bInclDiagrams = TRUE;
    BOOL bInclDocs = FALSE;
    BOOL bInclUrls = TRUE;
    BOOL bAntialias = TRUE;
};

class ISaveHtmlSite
{
public:
    virtual ~ISaveHtmlSite() = default;
    // The list of files written or updated, shown to the user as it grows.
    virtual void AddFile(const char* pszPath) = 0;
    virtual BOOL IsListed(const char* pszPath) = 0;
    // An open document of exactly that path; NULL when none.
    virtual CZarnDoc* FindOpenDocument(const char* pszPath) = 0;
    // Opens the diagram for the save (it is closed again when the save is
    // over); NULL when it cannot be opened.
    virtual CZarnDoc* OpenDocument(const char* pszPath) = 0;
    // Whether a linked file that does not lie under the diagram's folder
    // may be copied into the output folder.
    virtual BOOL ConfirmCopy(const char* pszPath) = 0;
};

// The window that lists the files a save writes, as they are written, and
// offers the finished page for viewing.
class ISaveHtmlResults
{
public:
    virtual ~ISaveHtmlResults() = default;
    // Appends a line to the list and shows it at once.
    virtual void AddFile(const char* pszPath) = 0;
    // Whether the list holds the path (same text).
    virtual BOOL IsListed(const char* pszPath) = 0;
    // The top page, which "View Web Page" opens; the window comes forward.
    virtual void SetPagePath(const char* pszPath) = 0;
    // Closes the window (as its OK button does).
    virtual void CloseResults() = 0;
};

// The file title of the path with its blanks made "_", a dot and the
// extension ("My Net.zrd", "htm" gives "My_Net.htm").
CString MakeHtmlPageName(const char* pszPath, const char* pszExtension);
// The text with &, <, > and " written as HTML entities.
CString HtmlEscape(const char* pszText);
// The picture extension of a type: "jpg", "gif" or "png"; empty for others.
CString HtmlPictureExtension(int nType);

// Writes the picture and the page of the document (which must have a path)
// into the folder and, through its links, those of other diagrams. FALSE
// for bad arguments, or when the picture or the page could not be written;
// files already written stay.
BOOL SaveHtml(CZarnDoc& doc, const CSaveHtmlArgs& args, ISaveHtmlSite& site);
