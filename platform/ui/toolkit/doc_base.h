// CDocBase: the document base of the editor's documents over wxWidgets'
// docview. It gives documents the member names their code is written
// against (SetModifiedFlag, DeleteContents, SetPathName, UpdateAllViews with
// a hint number, the embedding overrides of a server document) and keeps
// them usable without a document manager, a template or a display: a
// document can be built, filled and emptied in a test.
//
// Embedding: no container program on this platform can host an embedded
// diagram, so there is no storage to read or write. The embedding members
// keep the document side (the embedded flag, the server items that show the
// document, their refresh) and report failure for storage work.
#pragma once

#include "platform/base/cstring.h"
#include "platform/base/geometry.h"

#include <wx/docview.h>

#include <vector>

// The storage a container hands to an embedded document; never provided here.
struct IStorage;

class CDocBase;

// Something that shows a document outside its views (the server item of an
// embedding). UpdateAllItems tells each one to refresh.
class CDocItem
{
public:
    virtual ~CDocItem() = default;
    virtual void OnUpdate(CDocBase* pSender, LPARAM lHint, void* pHint, int nAspect) = 0;
    CDocBase* m_pDocument = nullptr;
};

// Receives UpdateAllViews calls with the hint number and object the
// document code passes (views register themselves; tests use fakes).
class IDocViewObserver
{
public:
    virtual ~IDocViewObserver() = default;
    virtual void OnDocUpdate(CDocBase* pDoc, void* pSender, LPARAM lHint, void* pHint) = 0;
};

class CDocBase : public wxDocument
{
public:
    CDocBase();
    ~CDocBase() override;

    // Modified flag. wx's Modify and IsModified route through these, so the
    // frame's title and close prompt follow what the document says.
    virtual void SetModifiedFlag(BOOL bModified = TRUE);
    bool IsModified() const override { return m_bModified != 0; }
    void Modify(bool mod) override { SetModifiedFlag(mod ? TRUE : FALSE); }

    // Empties the document. The base has nothing to empty; returns true.
    bool DeleteContents() override { return true; }
    // Empties the document for a new diagram: DeleteContents, not modified,
    // no path. With a document manager, also takes its new-document name.
    bool OnNewDocument() override;

    virtual void SetPathName(const char* pszPath, BOOL bAddToMRU = TRUE);
    const CString& GetPathName() const { return m_strPathName; }
    void SetTitle(const CString& title);
    const CString& GetTitle() const { return m_strTitle; }

    // Number of views attached through wx's docview.
    int GetViewCount() const { return (int)GetViews().GetCount(); }

    void AddViewObserver(IDocViewObserver* pObserver);
    void RemoveViewObserver(IDocViewObserver* pObserver);
    // Passes the hint to every registered observer except the sender and
    // then to wx's views.
    void UpdateAllViews(void* pSender, LPARAM lHint = 0, void* pHint = nullptr);

    // Embedding.
    BOOL IsEmbedded() const { return m_bEmbedded; }
    // Marks the document embedded and fills it as a new document.
    virtual BOOL OnNewEmbedding(IStorage* pStorage);
    // Writes the document into the container's storage. No container
    // exists here: FALSE without a storage, and FALSE with one too, since
    // there is no storage implementation to write into.
    virtual BOOL OnSaveEmbedding(IStorage* pStorage);
    // The item that shows the document in a container; the base has none.
    virtual CDocItem* OnGetEmbeddedItem() { return nullptr; }
    // The frame for in-place editing; the base has none.
    virtual void* CreateInPlaceFrame(void* /*pParentWnd*/) { return nullptr; }
    void AddItem(CDocItem* pItem);
    void RemoveItem(CDocItem* pItem);
    int GetItemCount() const { return (int)m_items.size(); }
    void UpdateAllItems(CDocBase* pSender, LPARAM lHint = 0, void* pHint = nullptr,
                        int nAspect = 1);

protected:
    BOOL m_bModified = FALSE;
    BOOL m_bEmbedded = FALSE;
    CString m_strPathName;
    CString m_strTitle;

private:
    std::vector<IDocViewObserver*> m_observers;
    std::vector<CDocItem*> m_items;
};

// DVASPECT_CONTENT: the aspect passed when containers refresh a picture.
constexpr int DVASPECT_CONTENT = 1;
