// News watch rules: a pattern tested against the title, summary or link of
// news items, with an action for a hit (alert, delete, or move into another
// channel or folder). CFilterRule is one row of tblFiltersV11 prepared for
// matching; CFilterExpression turns a natural expression (words and quoted
// phrases joined by AND, OR and parentheses) into a regular expression;
// CFilterManager keeps the active rules, answers the store step about each
// new item, and runs every rule over the stored items as a job of the queue
// "FilterManager". Patterns are matched with Boost.Regex in Perl syntax.
#pragma once

#include "feedreader/store/critical_object.h"
#include "feedreader/store/item_record.h"
#include "feedreader/store/singleton_base.h"
#include "feedreader/store/thread_object.h"
#include "platform/base/cstring.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CFilterRule
{
public:
    // Field bits: which texts of an item are tested.
    enum
    {
        FieldTitle = 1,
        FieldSummary = 2,
        FieldLink = 4
    };
    // Match bits.
    enum
    {
        MatchExact = 1,
        MatchWholeWord = 2,
        MatchCase = 4
    };
    enum
    {
        ExpressionNatural = 1, // bit 1 set: natural expression; clear: regular expression
        ExpressionRegular = 2
    };
    enum
    {
        ActionAlert = 0,
        ActionDelete = 1,
        ActionMove = 2
    };

    // Fills the compiled expression and, for a group scope, the channels below it.
    void Prepare();
    // Copies Action and ActionData to the outputs, then tests the item.
    bool Matches(const CItemRecord& item, int& action, long& actionData) const;
    // Byte-wise equality with Match Case, else equality ignoring the case of A to Z.
    bool IsEqual(const char* pszText, const char* pszPattern) const;
    // Writes the rule: UPDATE with a FilterID, INSERT without one.
    bool Save() const;
    // Sets one number column of the stored rule; false without a database or FilterID.
    bool SetColumn(const char* pszColumn, long nValue) const;

    long m_nFilterID = 0;
    long m_nChannelID = 0;
    CString m_strName;
    CString m_strPattern;
    long m_nField = 0;
    long m_nMatch = 0;
    long m_nExpression = 0;
    long m_nAction = 0;
    long m_nActionData = 0;
    bool m_bIsActive = true;
    std::vector<int32_t> m_scope;
    CString m_strCompiled;

private:
    bool IsNatural() const { return (m_nExpression & ExpressionNatural) != 0; }
    // The matcher of m_strCompiled, made once by Prepare and shared by the
    // copies of the rule; null when the text is empty or not a valid expression.
    struct Matcher;
    std::shared_ptr<const Matcher> m_matcher;
};

class CFilterExpression
{
public:
    // Translates a natural expression; out is written only on success.
    bool Translate(const char* pszPattern, bool bWholeWord, CString& out);

private:
    struct Token
    {
        bool bOperator = false; // "&", "|", "(" or ")" from the pattern's syntax
        std::string text;
    };
    // An operand of the parser: a word, a user's parenthesised group, or the
    // result of an earlier reduction (which is grouped before it enters a
    // bigger expression, so "a OR b AND c" keeps meaning "(a OR b) AND c").
    struct Operand
    {
        std::string text;
        bool bCompound = false;
    };

    void AddWord(const char* pszBegin, size_t nLength);
    bool Parse(size_t& pos, bool bNested, std::string& result);
    static bool Reduce(std::vector<Operand>& operands, std::vector<std::string>& operators);

    bool m_bWholeWord = false;
    std::vector<Token> m_tokens;
};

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
