// The program's file choosers over the toolkit's file dialog: CFileDialogEx
// (caption, the blank-chosen flag of the template chooser's "None (start
// blank)" button), CPreviewFileDialog with a preview pane beside the file
// list that shows the picture stored in the selected diagram or backup,
// CDiagramFileDialog and COptionsFileDialog (with the wizard box of the
// template chooser or the path choice of a file link), CGraphicFileDialog
// for picture files with the import options, and CExportFileDialog, whose
// file name takes the extension of the chosen file type. The toolkit places
// its dialogs itself.
#pragma once

#include "editor/shell/documents/zarn_doc_manager.h"
#include "platform/base/cstring.h"
#include "platform/base/global_memory.h"
#include "platform/base/geometry.h"

#include <wx/bitmap.h>
#include <wx/filedlg.h>
#include <wx/image.h>

#include <functional>
#include <vector>

class wxWindow;

// The picture window of the dialogs' preview pane. The program installs its
// figure preview window here (the shell cannot make it); without one the
// pane draws the picture itself.
class IFilePreviewView
{
public:
    virtual ~IFilePreviewView() = default;
    virtual wxWindow* GetPreviewWindow() = 0;
    // Shows the picture block of the type (none for type 0), which stays the
    // caller's while shown, fitted to nWidth:nHeight (0:0 the window's own
    // proportion); with bNaturalSize a bitmap smaller than the sample area
    // keeps its own size, centred.
    virtual void ShowPreviewPicture(int nType, HGLOBAL hPicture, int nWidth, int nHeight,
                                    bool bNaturalSize) = 0;
    // One step of the traced outline's dashes.
    virtual void StepPreviewOutline() = 0;
    // The traced outline (window pixels), the dash step and the window's
    // pixels as shown.
    virtual std::vector<POINT> GetPreviewOutline() const = 0;
    virtual int GetPreviewOutlineStep() const = 0;
    virtual wxImage GetPreviewImage() = 0;
};
// Makes the picture window as a child of the pane, of the size given.
using CFilePreviewViewMaker = std::function<IFilePreviewView*(wxWindow* pParent, wxSize size)>;
// Installs the maker (empty: none); returns the previous one.
CFilePreviewViewMaker SetFilePreviewViewMaker(CFilePreviewViewMaker maker);

// A file-dialog filter in the system's form ("Name|*.ext|...||") in the
// toolkit's form ("*.*" matches every name).
wxString ToolkitFilter(const char* pszFilter);
// A packed DIB of 24 or 32 bits as an image; an invalid image for anything else.
wxImage ImageFromPackedDib(HGLOBAL hDib);

class CFileDialogEx : public wxFileDialog
{
public:
    CFileDialogEx(wxWindow* pParent, const CFileDialogRequest& req);
    ~CFileDialogEx() override;
    // Runs the dialog; true for OK. The result holds the chosen paths and
    // the options' last state.
    bool Run(CFileDialogResult& result);
    // The options' last state (blank chosen, wizard, path choice, file type).
    void ReadOptions(CFileDialogResult& result) const;
    // What a new selection of the path in the list does to the pane beside
    // it; the preview the pane then shows (an invalid image for none).
    wxImage FollowSelection(const wxString& path);
    const CFileDialogRequest& GetRequest() const { return m_req; }

    bool m_bBlankChosen = false;

protected:
    const CFileDialogRequest& m_req;

private:
    CFileDialogEx* m_pOuter;
};

// Shows the preview of the selected file beside the file list, with the
// option controls of the request's template: the template chooser's blank
// button and wizard box (229), the file link's relative or absolute path
// (230). Diagrams and backups show their stored picture.
class CPreviewFileDialog : public CFileDialogEx
{
public:
    CPreviewFileDialog(wxWindow* pParent, const CFileDialogRequest& req);
};

using CDiagramFileDialog = CPreviewFileDialog;
using COptionsFileDialog = CPreviewFileDialog;

// The picture import's open dialog (template 231): the selected picture
// file as the import options would read it, and the boxes "Fitted Bounds",
// "Transparent Edges" and "Clean Background", which write the program's
// NonRectBounds, ImportTranspEdges and ImportCleanBackground settings. A
// picture with a transparency of its own turns the last two off.
//
// With "Fitted Bounds" on, the preview shows the outline the import will
// trace round the picture as a white line under red dashes; a timer of
// 200 ms moves the dashes on while the dialog is shown.
class CGraphicFileDialog : public CPreviewFileDialog
{
public:
    CGraphicFileDialog(wxWindow* pParent, const CFileDialogRequest& req);
    // What the timer does at each tick: the dashes move on one step.
    void StepOutlineAnimation();
    // The previewed picture's outline in the pane's picture pixels (empty
    // when none was traced), the dash step (0 to 2), the picture with the
    // outline as the pane shows it, the timer's interval (0 when it does
    // not run) and the window the picture is shown in.
    std::vector<POINT> GetPreviewOutline() const;
    int GetOutlineStep() const;
    wxImage GetShownPreview() const;
    int GetOutlineTimerInterval() const;
    wxWindow* GetPreviewWindow() const;
};

// Steps the dashes of the outline take to come round again, the pixels a
// step moves them, and the dashes' length and period along the outline.
constexpr int kOutlineSteps = 3;
constexpr int kOutlineDashShift = 2;
constexpr int kOutlineDashLength = 3;
constexpr int kOutlineDashPeriod = kOutlineSteps * kOutlineDashShift;
// The picture with its outline (closed, in the picture's pixels) drawn as a
// one-pixel white line under red dashes that start nStep steps further on;
// the picture unchanged for fewer than 3 points.
wxImage DrawAnimatedOutline(const wxImage& picture, const std::vector<POINT>& outline, int nStep);

// The picture the preview pane shows for a path: the diagram's preview for
// ".zrd" and ".bak" files, NULL otherwise (the caller frees it).
HGLOBAL LoadDialogPreview(const char* pszPath);

// The graphic export's save dialog: the typed name follows the file type.
class CExportFileDialog : public CFileDialogEx
{
public:
    CExportFileDialog(wxWindow* pParent, const CFileDialogRequest& req);
    // Called when the selected type may have changed: puts the type's
    // extension on the typed name.
    void OnTypeChange(int nFilterIndex);

private:
    int m_nLastFilter = -1;
};

// Runs the dialog the request asks for (the program's file-dialog hook).
bool RunFileDialog(wxWindow* pParent, const CFileDialogRequest& req, CFileDialogResult& result);
