// The narrower readers of a diagram file. CImportLoadObj (Copy Styles)
// takes the symbols and styles of another diagram into the document and asks
// before it replaces one of the same name; CStyleRefLoadObj (template
// variants) changes only the keys a file states of the styles the document
// already has; CPreviewLoadObj reads nothing but the file's preview picture,
// silently. Object records are passed over by the first two.
#pragma once

#include "editor/files/loaders/diagram_load_obj.h"

// What the import and the style reference share: the bodies of fonts,
// staples, figures and connectors are passed over, and what they end with
// is dropped.
class CStylesOnlyLoadObj : public CDiagramLoadObj
{
public:
    using CDiagramLoadObj::CDiagramLoadObj;

protected:
    int ReadFont(const char* p) override { return PassOver(p); }
    int ReadStaple(const char* p) override { return PassOver(p); }
    int ReadFigure(const char* p) override { return PassOver(p); }
    int ReadConnector(const char* p) override { return PassOver(p); }
    int EndLoadFigure() override;
    int EndLoadConnector() override { return resultAccept; }
    int EndLoadFont() override { return resultAccept; }
    int EndLoadStaple() override { return resultAccept; }
    // The group is freed: nothing else owns it.
    int EndLoadGroup() override;

private:
    int PassOver(const char* p);
};

class CImportLoadObj : public CStylesOnlyLoadObj
{
public:
    // The answers of the overwrite question.
    enum
    {
        answerAsk = 0,
        answerAll = 1,
        answerNone = 2,
    };

    explicit CImportLoadObj(CZarnDoc* pDoc) : CStylesOnlyLoadObj(pDoc) {}

    // Whether the existing entry of the kind (string id) and name is replaced.
    BOOL AskOverwrite(UINT nKindId, const char* pszName);
    int GetAnswerState() const { return m_nAnswer; }

protected:
    int ReadTopLevel(const char* p) override;
    int EndLoadFigSymbol() override;
    int EndLoadEndSymbol() override;
    int EndLoadFigStyle() override;
    int EndLoadConStyle() override;

private:
    int m_nAnswer = answerAsk;
};

class CStyleRefLoadObj : public CStylesOnlyLoadObj
{
public:
    explicit CStyleRefLoadObj(CZarnDoc* pDoc) : CStylesOnlyLoadObj(pDoc) {}

protected:
    int ReadTopLevel(const char* p) override;
    int EndLoadFigSymbol() override { return resultAccept; }
    int EndLoadEndSymbol() override { return resultAccept; }
    int EndLoadFigStyle() override;
    int EndLoadConStyle() override;
};

class CPreviewLoadObj : public CLoadObj
{
public:
    // The largest preview block taken.
    static constexpr LONG kMaxPreviewBytes = 4000000;

    CPreviewLoadObj() : CLoadObj(nullptr) {}
    ~CPreviewLoadObj() override;

    BOOL ReportLoadError() override { return m_nErrorCode != 0; }
    BOOL ReportSyntaxError() override { return m_nErrorCode != 0; }
    // The picture read (a packed DIB), handed to the caller; NULL when none.
    HGLOBAL DetachPicture();

protected:
    int ReadTopLevel(const char* p) override;
    int ReadRawData(const char* p) override;

private:
    int EndPreview();
    HGLOBAL m_hPicture = nullptr;
};

// Copy Styles from the file the user chose: the chosen file's folder becomes
// the OpenDir setting, the document reads the file with the import loader
// (its open with lock mode 0 and the copy-styles flag set), and after a
// successful read the style menus and button lists follow the style tables;
// *pbChanged tells whether a button list gained or lost an entry, so that
// the style bar is rebuilt whole. FALSE when the read failed: the document's
// lists are then left alone.
BOOL CopyStylesFrom(CZarnDoc& doc, const char* pszPath, BOOL* pbChanged);

// The preview picture of a diagram file (a packed DIB), NULL when the file
// has none or cannot be read; never shows a message.
HGLOBAL ReadDiagramPreview(const char* pszPath);
