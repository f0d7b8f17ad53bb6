// CFilterManager applies the news watch rules (feedreader/store/filter_rule.h):
// it keeps the active rules, answers the store step about each new item, and
// runs every rule over the stored items as a job of the queue
// "FilterManager".
#pragma once

#include "feedreader/engine/thread_object.h"
#include "feedreader/store/critical_object.h"
#include "feedreader/store/filter_rule.h"
#include "feedreader/store/item_record.h"
#include "feedreader/store/singleton_base.h"
#include "platform/base/cstring.h"

#include <vector>

class CFilterManager : public CSingletonBaseT<CFilterManager>,
                       public CCriticalObject,
                       public CThreadObject
{
public:
    static constexpr UINT IdsExecuting = 132;

    CFilterManager() = default;
    ~CFilterManager() override;

    // Loads the active rules; always true.
    bool Initialize();
    void LoadRules();
    void ReloadRules();
    // Queues the job that runs every rule over the stored items; always true.
    bool Execute();
    void Run(CThreadObjectData* pData) override;
    void Done(CThreadObjectData* pData) override;
    // The first rule that hits the item decides: its action and action data
    // go to the outputs and the result is true.
    bool Apply(const CItemRecord& item, int& action, long& actionData) const;

    std::vector<CFilterRule> GetRules() const;
    // True when the id names a channel or folder (not a group) that exists:
    // only such a row can receive moved items.
    static bool IsMoveTarget(long nChannelId);

private:
    std::vector<CFilterRule> m_rules;
};
