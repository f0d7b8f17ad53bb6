/*
 * Rules are read from the database into one list shared under the object's lock. Apply walks that
 * list with the lock held, while Run, the queued job, works on a copy from GetRules, so its long
 * database pass doesn't block Apply. Rules must be loaded before either has any effect.
 */
#include "feedreader/engine/filter_manager.h"

#include "feedreader/engine/reader_link.h"
#include "feedreader/engine/thread_manager.h"
#include "feedreader/store/news_database.h"

// ---- CFilterManager ----

CFilterManager::~CFilterManager()
{
    UnregisterInstance();
}

bool CFilterManager::Initialize()
{
    LoadRules();
    return true;
}

void CFilterManager::LoadRules()
{
    CNewsDataBase* db = CNewsDataBase::Instance();
    if (!db) return;
    std::vector<CFilterRule> loaded;
    db->LoadFilters(loaded, true);
    for (CFilterRule& rule : loaded)
        rule.Prepare();
    // The lock is taken only now, so the database read and Prepare run without holding up Apply.
    CGuard guard(*this);
    // This appends, so a second load without the clear in ReloadRules would hold each rule twice.
    m_rules.insert(m_rules.end(), loaded.begin(), loaded.end());
}

void CFilterManager::ReloadRules()
{
    {
        CGuard guard(*this);
        m_rules.clear();
    }
    LoadRules();
}

bool CFilterManager::Execute()
{
    CThreadManagerEx::MakeInstance()->AddTask("FilterManager", this, new CThreadObjectData,
                                              IdsExecuting);
    return true;
}

void CFilterManager::Run(CThreadObjectData* pData)
{
    CNewsDataBase* db = CNewsDataBase::Instance();
    if (db && pData && !pData->ShouldStop())
    {
        for (const CFilterRule& rule : GetRules())
        {
            // A stop takes effect between rules; items already handled by earlier rules stay
            // changed.
            if (pData->ShouldStop()) break;
            db->ApplyFilterToStoredItems(
                rule.m_nChannelID,
                [&rule](const CItemRecord& item, int& action, long& actionData)
                {
                    // Matches must run first, since it fills in the action and actionData tested
                    // below.
                    if (!rule.Matches(item, action, actionData)) return false;
                    // A move needs a receiving channel or folder.
                    return action != CFilterRule::ActionMove || IsMoveTarget(actionData);
                });
        }
    }
    NotifyDone(pData);
}

void CFilterManager::Done(CThreadObjectData*)
{
    if (HWND hWnd = GetPlugInWindow()) PostMessage(hWnd, WM_NEWS_FILTER_DONE, 0, 0);
}

bool CFilterManager::Apply(const CItemRecord& item, int& action, long& actionData) const
{
    CGuard guard(*this);
    for (const CFilterRule& rule : m_rules)
        if (rule.Matches(item, action, actionData)) return true;
    return false;
}

std::vector<CFilterRule> CFilterManager::GetRules() const
{
    CGuard guard(*this);
    return m_rules;
}

bool CFilterManager::IsMoveTarget(long nChannelId)
{
    CNewsDataBase* db = CNewsDataBase::Instance();
    if (!db) return false;
    CSqliteRS rs;
    // A missing row fails on IsEOF and a group on its flag, so IsGroup 0 gives true and 1 gives
    // false.
    return db->QueryFormat(rs, "SELECT IsGroup FROM tblChannelsV11 WHERE ChannelID=%ld",
                           nChannelId) &&
           !rs.IsEOF() && !rs.GetFlag("IsGroup");
}
