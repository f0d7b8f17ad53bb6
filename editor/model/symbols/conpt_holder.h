// Holders of values that can be inherited: a holder either owns its value
// or shows its parent's. CConPtHolder holds a connection-point list, so that
// a figure uses its style's points until it gets points of its own.
#pragma once

#include "editor/model/symbols/conpt_list.h"

class CInheritableHolder
{
public:
    CInheritableHolder() = default;
    virtual ~CInheritableHolder() = default;

    // Turns an inherited value into an own copy.
    virtual void MakeOwnCopy() = 0;
    // The address of the index-th "own" flag, NULL past the last.
    virtual int* GetFlagPtr(int index) = 0;
    virtual void ClearOwn() = 0;

    void SetOwnFlags(int value);
    void SetParent(CInheritableHolder* parent) { m_pParent = parent; }
    CInheritableHolder* GetParent() const { return m_pParent; }
    void Detach(int bMakeCopy);

protected:
    CInheritableHolder* m_pParent = nullptr;
};

class CConPtHolder : public CInheritableHolder
{
public:
    CConPtHolder();
    ~CConPtHolder() override { ClearOwnList(); }
    CConPtHolder(const CConPtHolder& o) : CConPtHolder() { *this = o; }
    // Copies the parent and own flag, and a private copy of an own list.
    CConPtHolder& operator=(const CConPtHolder& o);

    void MakeOwnCopy() override;
    int* GetFlagPtr(int index) override { return index == 0 ? &m_bOwn : nullptr; }
    void ClearOwn() override { ClearOwnList(); }
    void ClearOwnList();

    // The holder whose own list this one shows: itself, else the nearest
    // parent with an own list; with bNoInherit only itself.
    CConPtList** FindListField(int bNoInherit);
    CConPtList* GetList(int bNoInherit);
    // Replaces the own list by a copy (NULL: no list). 0 when the copy
    // cannot be made.
    int SetListCopy(const CConPtList* list);
    // Adds a point to the own list, creating it when needed; the point's id
    // or -1.
    int AddConPt(const CFloatPoint& pos, const char* name, int flag, int id);
    BOOL HasOwnList() const { return m_bOwn; }

private:
    int m_bOwn = 0;
    CConPtList* m_pList = nullptr;
};
