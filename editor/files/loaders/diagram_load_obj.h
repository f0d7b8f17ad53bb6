// CDiagramLoadObj: the loader of a whole diagram file into a document. It
// checks the two header lines ("ZARN ..." and "Version n"), reads the global
// keywords into the document's settings, opens the records at the top level
// (refusing names the document already has) and reports errors with the load
// warning: every rejected line once, and an error that aborted the read once
// after it.
#pragma once

#include "editor/files/common/diagram_globals.h"
#include "editor/files/reader/load_obj.h"

class CDiagramLoadObj : public CLoadObj
{
public:
    // The newest file version this program reads without asking.
    static constexpr double kNewestVersion = 5.07;

    explicit CDiagramLoadObj(CZarnDoc* pDoc);
    ~CDiagramLoadObj() override;

    BOOL ReportLoadError() override;
    int EndLoadFont() override;
    int EndLoadFigSymbol() override;
    int EndLoadEndSymbol() override;
    int EndLoadFigStyle() override;
    int EndLoadConStyle() override;
    int EndLoadFigure() override;
    int EndLoadConnector() override;
    int EndLoadStaple() override;
    int EndLoadGroup() override;
    BOOL ReportSyntaxError() override;
    // After a read: a warning when NUL bytes stood where text follows them
    // (what they replaced was lost), or when the input ended inside a record
    // or block (the file was cut short); TRUE when one was shown.
    BOOL ReportIncompleteInput();

protected:
    int ReadTopLevel(const char* p) override;

    // A global keyword line: its result, or -1 when the line holds none.
    int ReadGlobal(const char* p);
    int ReadRecordOpener(const char* p);
    // The two header lines read strictly: "ZARN", then a "Version" no newer
    // than this program's (a newer one stops the read without a question);
    // a result, or -1 past line 2.
    int ReadHeaderLine(const char* p);
    // Opens a record named by its number: a figure or connector (the file's
    // number mapped to an object id), a picture, a staple or a group; a
    // result, or -1 when the line opens none of them.
    int OpenNumberedRecord(const char* p);
    // The same for a keyword already read (its code in BodyKeywords(), p
    // after it).
    int OpenNumberedRecord(int keyword, const char* p);

    // The document's side of the globals: where a setting lives (no pointer
    // for one the document does not keep), and what happens after a value was
    // stored.
    virtual GlobalRef GetGlobalRef(GlobalId id);
    virtual void OnGlobalRead(GlobalId id);
    // The document's default text font, which the font keywords of the
    // globals set; nullptr when the document keeps none.
    virtual LOGFONT* GetGlobalFont();
    // Settings that files older than 4.1 and 4.12 did not have.
    virtual void ResetSettingsForVersion(double version);

    // A name for a record opener: at most 30 characters and not empty.
    BOOL ReadRecordName(const char*& p);
};
