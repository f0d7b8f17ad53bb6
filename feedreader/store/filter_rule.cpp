/*
 * Turns stored news watch rules into matchers and tests items against them. LoadFilters reads the
 * rules, Prepare makes each one ready, and Matches can then be called repeatedly. Natural patterns
 * go through CFilterExpression, where Translate cuts the text into tokens and Parse and Reduce
 * join them into one regular expression; regular ones are used as written. A comparison without
 * case needs the same folding on pattern and text, so both pass through FoldBeyondAscii. Save and
 * SetColumn write to the database and leave the rule object unchanged.
 */
#include "feedreader/store/filter_rule.h"

#include "feedreader/store/news_database.h"
#include "feedreader/store/sql_column_list.h"
#include "feedreader/store/store_text.h"
#include "platform/base/code_page.h"

#include <boost/regex.hpp>

#include <cstring>
#include <locale.h>
#include <wctype.h>

// The compiled expression together with the text and case setting it was made from. Matches
// compares these two with the rule to see whether the expression still fits.
struct CFilterRule::Matcher
{
    std::string text;
    bool bMatchCase = false;
    boost::regex re;
};

namespace
{
bool EqualNoCaseAZ(const char* a, const char* b)
{
    auto fold = [](unsigned char c)
    { return (c >= 'A' && c <= 'Z') ? (unsigned char)(c - 'A' + 'a') : c; };
    for (; *a && *b; ++a, ++b)
        if (fold((unsigned char)*a) != fold((unsigned char)*b)) return false;
    // The loop ends at the first terminator, so the texts are equal only if both end there: "ab"
    // against "abc" leaves a terminator and 'c'.
    return *a == *b;
}

// The lower-case mapping of the whole character set, from the C library's
// UTF-8 locale (null when the system has none: only A to Z then fold).
locale_t UnicodeCaseLocale()
{
    // Made once, on first use, and kept for the life of the process.
    static locale_t locale = []
    {
        for (const char* name : {"C.UTF-8", "C.utf8", "en_US.UTF-8"})
            if (locale_t l = newlocale(LC_CTYPE_MASK, name, (locale_t)0)) return l;
        return (locale_t)0;
    }();
    return locale;
}

// The UTF-8 text with every letter beyond ASCII in lower case, so that a
// comparison without regard to case also meets "GENÈVE" and "Genève";
// ASCII letters are left to the comparison itself (the matcher's icase, or
// EqualNoCaseAZ), which keeps an expression's escapes such as \W intact.
// Bytes that are not UTF-8 stay as they are. Returns text itself when
// nothing changes.
const std::string& FoldBeyondAscii(const std::string& text, std::string& scratch)
{
    locale_t locale = UnicodeCaseLocale();
    if (!locale) return text;
    // A text of ASCII alone is returned without a copy. Otherwise the result refers to scratch, so
    // both arguments must outlive its use.
    size_t i = 0;
    while (i < text.size() && (unsigned char)text[i] < 0x80)
        ++i;
    if (i == text.size()) return text;
    scratch.assign(text, 0, i);
    while (i < text.size())
    {
        const unsigned char c = (unsigned char)text[i];
        // The lead byte tells the length of the sequence; 0 marks a byte that cannot start one.
        int length = c < 0x80             ? 1
                     : (c & 0xE0) == 0xC0 ? 2
                     : (c & 0xF0) == 0xE0 ? 3
                     : (c & 0xF8) == 0xF0 ? 4
                                          : 0;
        char32_t code = length == 1   ? c
                        : length == 2 ? c & 0x1F
                        : length == 3 ? c & 0x0F
                                      : c & 0x07;
        // An ASCII byte that follows a broken one arrives here with length 1 and is copied
        // unchanged by the same branch as invalid bytes.
        bool valid = length > 1 && i + length <= text.size();
        for (int k = 1; valid && k < length; ++k)
        {
            const unsigned char next = (unsigned char)text[i + k];
            valid = (next & 0xC0) == 0x80;
            // Each continuation byte adds six bits. "È" (C3 88) gives 3, then 3 * 64 + 8 = 0xC8,
            // whose lower case 0xE8 is written as C3 A8.
            code = (code << 6) | (next & 0x3F);
        }
        if (!valid)
        {
            scratch += (char)c;
            // Only one byte is skipped, since the next may begin a valid character.
            ++i;
            continue;
        }
        const char32_t lower = (char32_t)towlower_l((wint_t)code, locale);
        // A mapping into ASCII (the dotted capital I) keeps the original: an
        // expression must not gain a letter it did not have.
        AppendUtf8(scratch, lower < 0x80 ? code : lower);
        i += length;
        while (i < text.size() && (unsigned char)text[i] < 0x80)
            scratch += text[i++];
    }
    return scratch;
}

bool StartsWithNoCaseAZ(const char* text, const char* prefix)
{
    // Only the text is folded, so prefix must be given in capitals. A text that ends early fails
    // at its terminator.
    for (; *prefix; ++text, ++prefix)
    {
        unsigned char c = (unsigned char)*text;
        if (c >= 'a' && c <= 'z') c = (unsigned char)(c - 'a' + 'A');
        if (c != (unsigned char)*prefix) return false;
    }
    return true;
}

bool IsIdentifier(const char* name)
{
    if (!name || !*name) return false;
    for (const char* p = name; *p; ++p)
        if (!isalnum((unsigned char)*p) && *p != '_') return false;
    return true;
}
} // namespace

// ---- CFilterRule ----

void CFilterRule::Prepare()
{
    // Everything derived is cleared first, because Translate leaves its output alone on failure. A
    // pattern that cannot be translated thus ends with an empty expression and never hits.
    m_strCompiled.Empty();
    m_matcher.reset();
    m_scope.clear();
    // A natural pattern with MatchExact gets no expression: Matches compares it as plain text
    // through IsEqual.
    if (!IsNatural())
        m_strCompiled = m_strPattern;
    else if (!(m_nMatch & MatchExact))
    {
        CFilterExpression expression;
        expression.Translate(m_strPattern, (m_nMatch & MatchWholeWord) != 0, m_strCompiled);
    }
    if (!m_strCompiled.IsEmpty())
    {
        auto matcher = std::make_shared<Matcher>();
        matcher->text = m_strCompiled.str();
        matcher->bMatchCase = (m_nMatch & MatchCase) != 0;
        try
        {
            std::string folded;
            if (matcher->bMatchCase)
                matcher->re.assign(matcher->text, boost::regex::perl);
            else
                matcher->re.assign(FoldBeyondAscii(matcher->text, folded),
                                   boost::regex::perl | boost::regex::icase);
            m_matcher = matcher;
        }
        catch (const std::exception&)
        {
            // Not a valid expression: the rule never hits.
        }
    }
    // An id of 1 or less sets no limit, and Matches then skips the channel test. Without a
    // database the scope stays empty and only the channel itself matches.
    if (m_nChannelID > 1)
        if (CNewsDataBase* db = CNewsDataBase::Instance())
            db->CollectTree(m_nChannelID, m_scope, CNewsDataBase::CollectChannels);
}

bool CFilterRule::Matches(const CItemRecord& item, int& action, long& actionData) const
{
    // Set before any test, so the outputs also change on a miss and only the return value tells of
    // a hit.
    action = (int)m_nAction;
    actionData = m_nActionData;
    if (m_nChannelID > 1 && item.m_nChannelID != m_nChannelID &&
        !ContainsId(m_scope, (int32_t)item.m_nChannelID))
        return false;

    // A field that is not selected stays null and is skipped below. With no field bit set, the
    // rule cannot hit.
    const CString* texts[3] = {(m_nField & FieldTitle) ? &item.m_strTitle : nullptr,
                               (m_nField & FieldSummary) ? &item.m_strSummary : nullptr,
                               (m_nField & FieldLink) ? &item.m_strLink : nullptr};
    if (IsNatural() && (m_nMatch & MatchExact))
    {
        for (const CString* text : texts)
            if (text && IsEqual(*text, m_strPattern)) return true;
        return false;
    }
    // An empty expression would be found in every text, so it has to count as a miss.
    if (m_strCompiled.IsEmpty()) return false;

    // The matcher made by Prepare, unless the rule changed since.
    std::shared_ptr<const Matcher> matcher = m_matcher;
    const bool bMatchCase = (m_nMatch & MatchCase) != 0;
    // The rule's members are public and may change after Prepare. The matcher built here serves
    // this call only, because the method is const; a changed rule is compiled again on each call
    // until Prepare runs.
    if (!matcher || matcher->text != m_strCompiled.str() || matcher->bMatchCase != bMatchCase)
    {
        auto fresh = std::make_shared<Matcher>();
        fresh->text = m_strCompiled.str();
        fresh->bMatchCase = bMatchCase;
        try
        {
            std::string folded;
            if (bMatchCase)
                fresh->re.assign(fresh->text, boost::regex::perl);
            else
                fresh->re.assign(FoldBeyondAscii(fresh->text, folded),
                                 boost::regex::perl | boost::regex::icase);
        }
        catch (const std::exception&)
        {
            return false;
        }
        matcher = fresh;
    }
    try
    {
        for (const CString* text : texts)
        {
            if (!text) continue;
            std::string folded;
            const std::string& s = bMatchCase ? text->str() : FoldBeyondAscii(text->str(), folded);
            // MatchExact requires the expression to cover the whole text; otherwise a hit anywhere
            // in it is enough.
            if ((m_nMatch & MatchExact) ? boost::regex_match(s, matcher->re)
                                        : boost::regex_search(s, matcher->re))
                return true;
        }
    }
    catch (const std::exception&)
    {
        // The matcher gave up (an expression too complex for the text): a miss.
    }
    return false;
}

bool CFilterRule::IsEqual(const char* pszText, const char* pszPattern) const
{
    const char* text = pszText ? pszText : "";
    const char* pattern = pszPattern ? pszPattern : "";
    if (m_nMatch & MatchCase) return strcmp(text, pattern) == 0;
    const std::string plainText(text), plainPattern(pattern);
    std::string foldedText, foldedPattern;
    return EqualNoCaseAZ(FoldBeyondAscii(plainText, foldedText).c_str(),
                         FoldBeyondAscii(plainPattern, foldedPattern).c_str());
}

bool CFilterRule::IsValidRegex(const char* pszPattern)
{
    try
    {
        boost::regex re(pszPattern ? pszPattern : "", boost::regex::perl);
        return true;
    }
    catch (const std::exception&)
    {
        return false;
    }
}

bool CFilterRule::Save(long* pNewId) const
{
    CNewsDataBase* db = CNewsDataBase::Instance();
    if (!db) return false;
    SqlColumnList columns;
    columns.AddNumber("ChannelID", m_nChannelID);
    columns.AddText("Name", m_strName, true);
    columns.AddText("Pattern", m_strPattern, true);
    columns.AddNumber("Field", m_nField);
    columns.AddNumber("Match", m_nMatch);
    columns.AddNumber("Expression", m_nExpression);
    columns.AddNumber("Action", m_nAction);
    columns.AddNumber("ActionData", m_nActionData);
    columns.AddNumber("IsActive", m_bIsActive ? 1 : 0);
    if (m_nFilterID)
    {
        CString condition;
        // The id selects the row to update. In this branch pNewId is not written.
        condition.Format("FilterID=%ld", m_nFilterID);
        return db->Exec(columns.BuildUpdate("tblFiltersV11", condition));
    }
    long id = db->Insert(columns.BuildInsert("tblFiltersV11"));
    // An id of 0 or less is taken as a failed insert. The new id goes only to pNewId, so a caller
    // that wants to update this rule later has to store it in m_nFilterID.
    if (id <= 0) return false;
    if (pNewId) *pNewId = id;
    return true;
}

bool CFilterRule::SetColumn(const char* pszColumn, long nValue) const
{
    CNewsDataBase* db = CNewsDataBase::Instance();
    // The column name becomes part of the statement's text, so it may hold only letters, digits
    // and underscores.
    if (!db || !m_nFilterID || !IsIdentifier(pszColumn)) return false;
    CString sql;
    sql.Format("UPDATE tblFiltersV11 SET %s=%ld WHERE FilterID=%ld", pszColumn, nValue,
               m_nFilterID);
    return db->Exec(sql);
}

bool CNewsDataBase::LoadFilters(std::vector<CFilterRule>& rules, bool activeOnly)
{
    CString sql = "SELECT * FROM tblFiltersV11";
    if (activeOnly) sql += " WHERE IsActive=1";
    // The order matters to a caller that lets the first hit decide: the lower FilterID then wins.
    sql += " ORDER BY FilterID";
    CSqliteRS rs;
    if (!Query(rs, sql)) return false;
    for (; !rs.IsEOF(); rs.Next())
    {
        // Rules are appended to the caller's list without clearing it. They hold only the stored
        // columns and need Prepare before their expression and scope can be used.
        CFilterRule rule;
        rule.m_nFilterID = rs.GetLong("FilterID");
        rule.m_nChannelID = rs.GetLong("ChannelID");
        rule.m_strName = rs.GetText("Name");
        rule.m_strPattern = rs.GetText("Pattern");
        rule.m_nField = rs.GetLong("Field");
        rule.m_nMatch = rs.GetLong("Match");
        rule.m_nExpression = rs.GetLong("Expression");
        rule.m_nAction = rs.GetLong("Action");
        rule.m_nActionData = rs.GetLong("ActionData");
        rule.m_bIsActive = rs.GetFlag("IsActive");
        rules.push_back(std::move(rule));
    }
    return true;
}

// ---- CFilterExpression ----

bool CFilterExpression::Translate(const char* pszPattern, bool bWholeWord, CString& out)
{
    m_bWholeWord = bWholeWord;
    m_tokens.clear();
    const char* p = pszPattern ? pszPattern : "";
    const size_t n = strlen(p);
    struct Op
    {
        const char* text;
        bool bIgnoreCase;
        const char* token;
    };
    // The word operators include their blanks, so "BRAND" holds no AND, and the blanks are
    // consumed with the operator.
    static const Op ops[] = {{" AND ", true, "&"}, {"&", false, "&"}, {" OR ", true, "|"},
                             {"|", false, "|"},    {"(", false, "("}, {")", false, ")"}};
    size_t start = 0;
    size_t i = 0;
    while (i < n)
    {
        // A quoted phrase is stepped over whole, so operators inside it stay text: "black and
        // white" in quotes remains one word. An unclosed quote runs to the end of the pattern.
        if (p[i] == '"')
        {
            const char* close = strchr(p + i + 1, '"');
            i = close ? (size_t)(close - p) + 1 : n;
            continue;
        }
        const Op* found = nullptr;
        for (const Op& op : ops)
        {
            size_t len = strlen(op.text);
            if (i + len <= n && (op.bIgnoreCase ? StartsWithNoCaseAZ(p + i, op.text)
                                                : strncmp(p + i, op.text, len) == 0))
            {
                found = &op;
                break;
            }
        }
        if (!found)
        {
            ++i;
            continue;
        }
        // The text before the operator goes in first, which keeps the tokens in pattern order.
        // Between two adjacent operators, as in ") AND ", there is no word and AddWord adds
        // nothing.
        AddWord(p + start, i - start);
        m_tokens.push_back(Token{true, found->token});
        i += strlen(found->text);
        start = i;
    }
    AddWord(p + start, n - start);

    size_t pos = 0;
    std::string result;
    if (!Parse(pos, false, result)) return false;
    out = result;
    return true;
}

void CFilterExpression::AddWord(const char* pszBegin, size_t nLength)
{
    // A word is limited to 1023 bytes, and the rest is dropped.
    std::string word(pszBegin, std::min<size_t>(nLength, 1023));
    size_t first = word.find_first_not_of(" \"");
    if (first == std::string::npos) return;
    size_t last = word.find_last_not_of(" \"");
    word = word.substr(first, last - first + 1);

    std::string escaped;
    // Room for the worst case: every character escaped, plus the four characters of the word
    // marks.
    escaped.reserve(word.size() * 2 + 4);
    for (char c : word)
    {
        // Special characters lose their meaning before the word marks are added, so the marks' own
        // backslashes stay active. "a.b" becomes "a\.b", or "\<a\.b\>" for a whole word.
        if (strchr("+*?.|^$\\(){}[]", c)) escaped += '\\';
        escaped += c;
    }
    if (m_bWholeWord) escaped = "\\<" + escaped + "\\>";
    m_tokens.push_back(Token{false, escaped});
}

bool CFilterExpression::Parse(size_t& pos, bool bNested, std::string& result)
{
    std::vector<Operand> operands;
    std::vector<std::string> operators;
    while (pos < m_tokens.size())
    {
        const Token& token = m_tokens[pos++];
        if (token.bOperator && token.text == "(")
        {
            std::string inner;
            // The nested call shares pos, so parsing goes on here after the group's closing
            // parenthesis. The end of the tokens also closes an open group.
            if (!Parse(pos, true, inner)) return false;
            // The group brings its own parentheses and is therefore not marked compound, which
            // spares it a second pair in Reduce.
            operands.push_back(Operand{"(" + inner + ")", false});
        }
        else if (token.bOperator && token.text == ")")
        {
            if (bNested) break;
            operands.push_back(Operand{token.text, false});
        }
        else if (token.bOperator)
        {
            // The waiting operator is applied before the next one is stored, so at most one waits
            // and AND and OR have equal weight from left to right.
            if (!Reduce(operands, operators)) return false;
            operators.push_back(token.text);
        }
        else
            operands.push_back(Operand{token.text, false});
    }
    // Exactly one operand must remain. Two neighbours without an operator, as in "a (b)", leave
    // two and fail, as does an empty pattern, which leaves none.
    if (!Reduce(operands, operators) || operands.size() != 1) return false;
    result = operands.front().text;
    return true;
}

bool CFilterExpression::Reduce(std::vector<Operand>& operands, std::vector<std::string>& operators)
{
    if (operators.empty()) return true;
    std::string op = operators.back();
    operators.pop_back();
    // An operator with a side missing, as in "a & ", makes the whole translation fail.
    if (operands.size() < 2) return false;
    // The right operand was pushed last and so comes off first.
    Operand b = operands.back();
    operands.pop_back();
    Operand a = operands.back();
    operands.pop_back();
    const std::string left = a.bCompound ? "(?:" + a.text + ")" : a.text;
    const std::string right = b.bCompound ? "(?:" + b.text + ")" : b.text;
    if (op == "&")
        operands.push_back(Operand{left + ".*" + right + "|" + right + ".*" + left, true});
    else
        operands.push_back(Operand{left + "|" + right, true});
    return true;
}
