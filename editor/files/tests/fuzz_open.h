// What the whole-document fuzz targets share: a warning interface that shows
// nothing and answers yes, and the open of a diagram text into a new
// document as a File Open does it.
#pragma once

#include "editor/files/writer/diagram_save.h"
#include "editor/files/reader/load_warning.h"
#include "editor/model/document/zarn_doc.h"

#include <memory>
#include <string>

class SilentUI : public ILoadWarningUI
{
public:
    void ShowWarning(const CString&) override {}
    BOOL AskOkCancel(const CString&) override { return TRUE; }
    BOOL ShowWarningDialog(const CString&, BOOL& dontShowAgain) override
    {
        dontShowAgain = FALSE;
        return TRUE;
    }
    void Beep() override {}
};

// The text opened into a new document; null when the open failed.
inline std::unique_ptr<CZarnDoc> OpenDiagramText(const std::string& text)
{
    std::unique_ptr<CZarnDoc> doc(CZarnDoc::CreateObject());
    if (!doc) return nullptr;
    doc->DeleteContents();
    try
    {
        CMemArchive ar(text);
        SerializeZarnDoc(*doc, ar);
    }
    catch (const CUserException&)
    {
        return nullptr;
    }
    return doc;
}
