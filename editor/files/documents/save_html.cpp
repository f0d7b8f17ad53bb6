/*
 * Exports a diagram as a picture and an HTML 4.01 page, with an image map over the figures that
 * carry links. SaveHtml renders the picture first, then opens the page, walks the objects to
 * settle what each link becomes, and finally writes the areas collected on that walk. For a link
 * to another diagram it calls itself on that document. The site's file list is the state those
 * nested calls share, and it is what ends the recursion when diagrams link in a circle.
 */
#include "editor/files/documents/save_html.h"

#include "editor/files/common/locked_file.h"
#include "editor/geometry/geometry_helpers.h"
#include "editor/model/objects/diagram_object.h"
#include "editor/model/objects/figure.h"
#include "editor/model/objects/obj_list.h"
#include "editor/model/common/screen_units.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/render/output/export_render.h"
#include "editor/render/output/graphic_export.h"
#include "platform/base/paths.h"

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{
struct FileCloser
{
    void operator()(FILE* f) const
    {
        if (f) std::fclose(f);
    }
};

// Writes the text with every "\n" as CR LF, as a text-mode file has it.
void WriteText(FILE* f, const CString& text)
{
    // The page is opened in binary mode, so the carriage returns have to come from here; "a\nb"
    // goes out as four bytes. Callers pass bare "\n".
    std::string out;
    out.reserve(text.GetLength() + 16);
    for (const char* p = text.GetString(); *p; ++p)
    {
        if (*p == '\n') out += '\r';
        out += *p;
    }
    std::fwrite(out.data(), 1, out.size(), f);
}

// The link's target file: an absolute link as it is, a relative one from
// the folder of the document's path.
CString LinkTarget(const CString& strLink, const CString& strDocPath)
{
    // Folder and link are joined by plain concatenation, so the folder has to end in its
    // separator.
    if (PathIsAbsolute(strLink)) return NormalizeSeparators(strLink);
    return NormalizeSeparators(PathFolder(strDocPath) + strLink);
}

// Whether the file lies in the folder or below it, both resolved through
// their symbolic links: a link in the folder to a file elsewhere does not.
bool LiesUnder(const char* pszFile, const char* pszFolder)
{
    namespace fs = std::filesystem;
    // The error-code overloads report a path that cannot be resolved instead of throwing; such a
    // file counts as outside, and the caller then asks the user.
    std::error_code ecFolder, ecFile;
    const std::string folder = fs::weakly_canonical(fs::path(pszFolder), ecFolder).string();
    const std::string file = fs::weakly_canonical(fs::path(pszFile), ecFile).string();
    if (ecFolder || ecFile) return false;
    if (folder.empty() || file.size() <= folder.size()) return false;
    if (file.compare(0, folder.size(), folder) != 0) return false;
    // A matching prefix is not enough: with the folder /a/net, the file /a/net2/x.txt passes the
    // comparison but has '2' where the separator must be. A folder that already ends in '/', such
    // as the root, needs no further separator.
    return folder.back() == '/' || file[folder.size()] == '/';
}

// A link that runs script or brings its own content (javascript:,
// vbscript:, data:); browsers pass over blanks and control characters in
// and before the scheme, so they are passed over here too.
bool HasUnsafeScheme(const char* pszLink)
{
    std::string scheme;
    for (const char* p = pszLink ? pszLink : ""; *p; ++p)
    {
        const unsigned char c = (unsigned char)*p;
        if (c <= ' ') continue;
        if (c == ':') return scheme == "javascript" || scheme == "vbscript" || scheme == "data";
        // A character that no scheme can contain ends the search, so "docs/a:b" stops at the slash
        // and is an ordinary relative link.
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return false;
        // The longest of the three names has ten letters, so a longer run cannot match and need
        // not be gathered further.
        if (scheme.size() > 16) return false;
        scheme += (char)std::tolower(c);
    }
    return false;
}

// A figure that gets an area, with its link as the page will have it, which may differ from the
// figure's own. The figure still belongs to the document.
struct Area
{
    CFigure* pFig;
    CString strLink;
};
} // namespace

// Both the page files and the links that point at them are named here, so the two agree as long as
// they pass the same extension.
CString MakeHtmlPageName(const char* pszPath, const char* pszExtension)
{
    CString title;
    GetFileTitleOfPath(pszPath, title);
    title.Replace(' ', '_');
    return title + "." + (pszExtension ? pszExtension : "");
}

// Works character by character, so entities it has just written are not escaped again. Single
// quotes pass unchanged, so attribute values must stand in double quotes. NULL gives an empty
// text.
CString HtmlEscape(const char* pszText)
{
    CString out;
    for (const char* p = pszText ? pszText : ""; *p; ++p)
    {
        switch (*p)
        {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += *p;
        }
    }
    return out;
}

// The empty result doubles as the refusal of a type: SaveHtml returns FALSE on it before it
// touches the folder.
CString HtmlPictureExtension(int nType)
{
    switch (nType)
    {
    case EXPORT_JPEG:
        return "jpg";
    case EXPORT_GIF:
        return "gif";
    case EXPORT_PNG:
        return "png";
    default:
        return CString();
    }
}

BOOL SaveHtml(CZarnDoc& doc, const CSaveHtmlArgs& args, ISaveHtmlSite& site)
{
    if (args.nSelectionOnly != 0 && args.nSelectionOnly != 1) return FALSE;
    const CString strPictureExt = HtmlPictureExtension(args.nType);
    if (strPictureExt.IsEmpty() || args.strFolder.IsEmpty() || args.strExtension.IsEmpty())
        return FALSE;
    const CString strDocPath = doc.GetPathName();
    if (strDocPath.IsEmpty()) return FALSE;

    CString strTitle;
    GetFileTitleOfPath(strDocPath, strTitle);
    const CString strPicture = MakeHtmlPageName(strDocPath, strPictureExt);
    const CString strPage = MakeHtmlPageName(strDocPath, args.strExtension);
    const CString strPicturePath = PathJoin(args.strFolder, strPicture);
    const CString strPagePath = PathJoin(args.strFolder, strPage);

    CRect rcExport;
    GetExportBounds(doc, args.nSelectionOnly, rcExport, nullptr, FALSE);
    int nWidth = UnitsToPixels(rcExport.Width());
    int nHeight = UnitsToPixels(rcExport.Height());
    if (args.nScale != 100)
    {
        // Whole-number arithmetic drops the fraction: 333 pixels at 50 percent give 166.
        nWidth = nWidth * args.nScale / 100;
        nHeight = nHeight * args.nScale / 100;
    }
    // The areas are later mapped from the export bounds onto this rectangle, which keeps them in
    // step with the scaled picture.
    const CRect rcPicture(0, 0, nWidth, nHeight);

    site.AddFile(strPicturePath);
    // What a killed export of the picture left goes first.
    RemoveStaleTemporaries(strPicturePath);
    if (!ExportGraphicAs(doc, args.nSelectionOnly, args.nType, strPicturePath, nWidth, nHeight,
                         args.nQuality, args.nColorBits, args.bAntialias))
        return FALSE;

    // The page is listed before the links are followed, so that a diagram
    // reached again through them is not saved twice.
    site.AddFile(strPagePath);
    std::unique_ptr<FILE, FileCloser> file(std::fopen(strPagePath, "wb"));
    if (!file) return FALSE;

    CString text;
    text.Format("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\n"
                "<html>\n<head>\n<TITLE>%s</title>\n</head>\n<body>\n",
                HtmlEscape(strTitle).GetString());
    WriteText(file.get(), text);

    // Which figures keep a link, and what it becomes.
    std::vector<Area> areas;
    // Selection applies to the starting diagram; linked ones are exported whole, with the other
    // choices unchanged.
    CSaveHtmlArgs linked = args;
    linked.nSelectionOnly = 0;
    const CString strDocFolder = PathFolder(NormalizeSeparators(strDocPath));
    for (POSITION pos = doc.m_pObjList ? doc.m_pObjList->GetHeadPosition() : nullptr; pos;)
    {
        CDiagramObject* pObj = doc.m_pObjList->GetNextObj(pos);
        if (!pObj || pObj->GetKind() != OBJKIND_FIGURE) continue;
        if (args.nSelectionOnly == 1 && !pObj->IsSelected()) continue;
        CFigure* pFig = static_cast<CFigure*>(pObj);
        if (pFig->IsJunction() || !pFig->HasLink()) continue;
        CString strLink = pFig->m_strLink;
        CString strExt = PathExtension(strLink);
        strExt.MakeUpper();
        if (strExt == ".ZRD")
        {
            const CString strTarget = LinkTarget(strLink, strDocPath);
            if (FileExists(strTarget))
            {
                if (!args.bInclDiagrams) continue;
                const CString strTargetPage =
                    PathJoin(args.strFolder, MakeHtmlPageName(strTarget, args.strExtension));
                // If A links to B and B back to A, A's page is already listed when B is saved, so
                // B just takes its name for the link.
                if (!site.IsListed(strTargetPage))
                {
                    CZarnDoc* pOther = site.FindOpenDocument(strTarget);
                    if (!pOther) pOther = site.OpenDocument(strTarget);
                    // A diagram that could not be saved still gets its area.
                    if (pOther) SaveHtml(*pOther, linked, site);
                }
                // The pages share one folder, so the bare name works as a relative link.
                strLink = MakeHtmlPageName(strTarget, args.strExtension);
            }
        }
        else if (IsUrlLink(strLink))
        {
            // Skipping here drops the figure's area altogether, not just its address.
            if (!args.bInclUrls) continue;
        }
        else
        {
            const CString strTarget = LinkTarget(strLink, strDocPath);
            if (FileExists(strTarget))
            {
                if (!args.bInclDocs) continue;
                const CString strName = PathFileName(strTarget);
                const CString strDest = PathJoin(args.strFolder, strName);
                // When the output folder is the file's own folder, source and destination are the
                // same and there is nothing to copy.
                if (strDest.CompareNoCase(strTarget) != 0)
                {
                    // Only what lies with the diagram is copied unasked.
                    if (!LiesUnder(strTarget, strDocFolder) && !site.ConfirmCopy(strTarget))
                        continue;
                    std::error_code ec;
                    std::filesystem::copy_file(strTarget.GetString(), strDest.GetString(),
                                               std::filesystem::copy_options::overwrite_existing,
                                               ec);
                    // A failed copy costs this one area; the save goes on.
                    if (ec) continue;
                }
                if (!site.IsListed(strDest)) site.AddFile(strDest);
                strLink = strName;
            }
        }
        if (!strLink.IsEmpty()) areas.push_back({pFig, strLink});
    }

    std::vector<POINT> pts(kMaxOutlinePoints);
    for (const Area& area : areas)
    {
        // Compares addresses, so the loop variable must remain a reference into the vector. The
        // image and map are opened once, before the first area.
        if (&area == &areas.front())
        {
            text.Format("<p><img src=\"%s\" usemap=\"#%s\" border=\"0\">\n<map name=\"%s\">\n",
                        HtmlEscape(strPicture).GetString(), "linkmap", "linkmap");
            WriteText(file.get(), text);
        }
        RECT rc = area.pFig->GetBounds();
        MapRectBetweenRects(rc, rcExport, rcPicture);
        CString strHref = area.strLink;
        // Without a scheme a browser would take the host name for a file beside the page. The
        // prefix is added before the scheme check, which therefore sees the final address.
        if (HasWebHostPrefix(strHref)) strHref = "http://" + strHref;
        // A link that would run in the page is kept as the area's text only.
        if (HasUnsafeScheme(strHref))
            text.Format("  <area nohref title=\"%s\"\n   ", HtmlEscape(strHref).GetString());
        else
            text.Format("  <area href=\"%s\"\n   ", HtmlEscape(strHref).GetString());
        int n = 0;
        if (area.pFig->GetOutlinePolygon(n, pts.data(), &rc) && n > 3)
        {
            // The first point is written again after the loop to close the polygon, so a closing
            // point already present is dropped: a square given as five points is cut to four and
            // written as five pairs.
            if (pts[n - 1].x == pts[0].x && pts[n - 1].y == pts[0].y) --n;
            text += " shape=\"poly\" coords=\"";
            for (int i = 0; i < n; ++i)
            {
                // Breaks the long line before points 6, 15, 24 and so on.
                if (i >= 6 && (i - 6) % 9 == 0) text += "\n";
                text.AppendFormat("%d,%d,", (int)pts[i].x, (int)pts[i].y);
            }
            text.AppendFormat("%d,%d\">\n", (int)pts[0].x, (int)pts[0].y);
        }
        else
            text.AppendFormat(" shape=\"rect\" coords=\"%d,%d,%d,%d\">\n", (int)rc.left,
                              (int)rc.top, (int)rc.right, (int)rc.bottom);
        WriteText(file.get(), text);
    }
    if (!areas.empty())
        text = "</map>\n";
    else
        text.Format("<p><img src=\"%s\" border=\"0\">\n", HtmlEscape(strPicture).GetString());
    text += "</body>\n</html>\n";
    WriteText(file.get(), text);
    // Dropped links and linked diagrams that failed do not change this result.
    return TRUE;
}
