// News watch rules: a pattern tested against the title, summary or link of
// news items, with an action for a hit (alert, delete, or move into another
// channel or folder). CFilterRule is one row of tblFiltersV11 prepared for
// matching; CFilterExpression turns a natural expression (words and quoted
// phrases joined by AND, OR and parentheses) into a regular expression.
// Patterns are matched with Boost.Regex in Perl syntax. Applying the rules to
// items is the engine's CFilterManager (feedreader/engine/filter_manager.h).
#pragma once

#include "feedreader/store/item_record.h"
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
    // Writes the rule: UPDATE with a FilterID, INSERT without one; after an
    // INSERT *pNewId (may be null) receives the new row's FilterID.
    bool Save(long* pNewId = nullptr) const;
    // Whether a pattern compiles as a regular expression (Perl syntax).
    static bool IsValidRegex(const char* pszPattern);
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
