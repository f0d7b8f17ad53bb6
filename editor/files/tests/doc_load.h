// A document and a recording load-warning interface, with a diagram file
// read into the document from text: the fixture of the tests that load into
// a real CZarnDoc.
#pragma once

#include "editor/files/loaders/diagram_load_obj.h"
#include "editor/model/document/zarn_doc.h"

#include "recording_ui.h"

#include <memory>
#include <string>

struct DocLoad
{
    std::unique_ptr<CZarnDoc> doc{CZarnDoc::CreateObject()};
    RecordingUI ui;

    BOOL Load(const std::string& text, BOOL templateRead = FALSE)
    {
        CMemArchive ar(text);
        CDiagramLoadObj loader(doc.get());
        loader.SetTemplateFlag(templateRead);
        return loader.Load(ar);
    }

    // Whether a warning holding the text was shown.
    bool Warned(const std::string& part) const
    {
        for (const RecordedWarning& w : ui.calls)
            if (w.text.find(part) != std::string::npos) return true;
        return false;
    }
};

// The same over a document emptied as a File Open empties it first, so that
// its symbol and style tables hold the built-in entries.
struct EmptiedDocLoad : DocLoad
{
    EmptiedDocLoad()
    {
        if (doc) doc->DeleteContents();
    }
};

// A diagram file of the version with the given body lines.
inline std::string DiagramText(const char* version, const std::string& body)
{
    return std::string("ZARN Diagram File\r\nVersion ") + version + "\r\n" + body;
}
