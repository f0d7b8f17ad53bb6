// The document's two style tables: figure and label styles mixed in one
// table (a style's label flag tells them apart, and "the n-th figure style"
// counts only styles of that kind), and connector styles. Both keep a
// modified flag and a cache of style categories for the style bar, menus
// and sheets, rebuilt on demand for the kind asked for; both can purge the
// styles no object uses, renumbering the references as they go.
#pragma once

#include "editor/model/styles/con_style.h"
#include "editor/model/styles/fig_style.h"
#include "editor/model/common/library.h"

class CZarnDoc;

// What the style tables need of the document's objects and picture store
// while they purge styles or delete a style with a picture.
class IStyleUsers
{
public:
    virtual ~IStyleUsers() = default;
    virtual bool IsFigStyleUsed(int index) = 0;
    virtual bool IsConStyleUsed(int index) = 0;
    // Before the deletion (bBefore): figures of the style stop being bound to
    // it and keep its connection points; after it: their index becomes -1 and
    // larger indexes drop by 1.
    virtual void OnFigStyleDeleted(int index, bool bBefore) = 0;
    virtual void OnConStyleDeleted(int index) = 0;
    // Releases one use of a picture in the document's graphics store.
    virtual void UnregisterGraphic(int type, DWORD handle) = 0;
};

class CStylesLibrary : public CLibrary<CStyle>
{
public:
    explicit CStylesLibrary(CZarnDoc* pDoc) : m_pDoc(pDoc) {}

    CStyle* GetStyle(int index) const { return GetRecord(index); }
    // Exact, case-sensitive; -1 when none.
    int FindByName(const char* name) const;
    bool Contains(const char* name) const { return FindByName(name) != -1; }
    void SetModified() { m_bModified = 1; }
    BOOL IsModified() const { return m_bModified; }
    void SetKeepFlags(BOOL value);
    // Deletes every style (the later ones through Delete).
    virtual void Clear();
    // The categories of the styles of the kind (for figure styles: 1 label
    // styles, 0 figure styles), rebuilt when the table changed or when the
    // cache holds another kind.
    virtual const CLibraryCategories& GetCategories(int kind);
    // False when 16 categories or 50 styles in one would not do.
    bool GetLastRebuildResult() const { return m_bLastRebuildOk; }
    virtual int Delete(int index) = 0;

    void SetUsers(IStyleUsers* pUsers) { m_pUsers = pUsers; }

protected:
    virtual bool RebuildCategories(int kind) = 0;
    // Adds one style index to the category of its name; false when full.
    bool AddToCategory(int index, const CString& category);

    CZarnDoc* m_pDoc;
    IStyleUsers* m_pUsers = nullptr;
    BOOL m_bModified = 1;
    CLibraryCategories m_categories;

private:
    int m_nCategoriesKind = -1; // kind of the cached build, -1 none
    bool m_bLastRebuildOk = true;
};

class CConStylesLibrary : public CStylesLibrary
{
public:
    using CStylesLibrary::CStylesLibrary;
    ~CConStylesLibrary() override { Clear(); }

    CConStyle* GetConStyle(int index) const { return static_cast<CConStyle*>(GetRecord(index)); }
    // A style with the defaults appended; NULL when memory runs out.
    CConStyle* NewStyle();
    void SetStyle(int index, const CConStyle* pStyle);
    // 0 for missing attributes or a name over 30 characters; longer texts
    // are cut.
    int AddNamedStyle(const CConAttribs* pAttribs, const char* name, BOOL bHasButton, BOOL bInMenu,
                      const char* description, const char* category, BOOL bAutoLabel,
                      const char* autoLabelText, int autoLabelPosition, BOOL bFragmentCreation,
                      int fragmentLength, int fragmentAngle);
    CConAttribs* GetStyleAttribs(int index) const;
    int Delete(int index) override;
    bool UsesEndSymbol(int endIndex) const;
    void ShiftEndSymbolIndexes(int deleted);
    // Deletes the unkept styles no connector uses; nothing without users.
    void PurgeUnused();

protected:
    bool RebuildCategories(int kind) override;
};

class CFigStylesLibrary : public CStylesLibrary
{
public:
    using CStylesLibrary::CStylesLibrary;
    ~CFigStylesLibrary() override;

    CFigStyle* GetFigStyle(int index) const { return static_cast<CFigStyle*>(GetRecord(index)); }
    CFigStyle* NewStyle();
    void SetStyle(int index, const CFigStyle* pStyle);
    int AddNamedStyle(const CFigAttribs* pAttribs, const char* name, BOOL bHasButton, BOOL bInMenu,
                      BOOL bLabel, const char* description, const char* category, int width,
                      int height, const char* defaultText, const char* textInits,
                      const CConPtList* pConPts, BOOL bAutoLabel, const char* autoLabelText);
    CFigAttribs* GetStyleAttribs(int index) const;
    int Delete(int index) override;
    int CountLabelStyles() const;
    int CountFigStyles() const;
    int GetLabelStyleIndex(int n) const { return GetNthIndex(n, true); }
    int GetFigStyleIndex(int n) const { return GetNthIndex(n, false); }
    int GetLabelStyleOrdinal(int index) const { return GetOrdinal(index, true); }
    int GetFigStyleOrdinal(int index) const { return GetOrdinal(index, false); }
    // The default size shared by the most figure styles; (0, 0) without any.
    void GetMostCommonSize(int& width, int& height) const;
    bool UsesFigSymbol(int symbolIndex) const;
    void ShiftSymbolIndexes(int deleted);
    void ReplaceSymbolIndex(int oldIndex, int newIndex);
    void PurgeUnused();
    // CFigStyle::ApplyTextBoxMargins on every figure style (label styles skipped).
    void ApplyTextBoxMarginsAll(int nLeft, int nRight, int nTop, int nBottom,
                                CFigSymbolsLibrary* pSymbols);

protected:
    bool RebuildCategories(int kind) override;

private:
    int GetNthIndex(int n, bool bLabel) const;
    int GetOrdinal(int index, bool bLabel) const;
};
