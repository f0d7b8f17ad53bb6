/*
 * Compiles a pattern into a byte program and searches text with it by backtracking. Compile runs
 * the recursive Parser twice, first to count the bytes and then to write them, and afterwards
 * derives shortcuts that let Find reject positions cheaply. Find tries positions from left to
 * right; MatchAt resets the groups for each and lets MatchNode walk the program. Matching goes
 * byte by byte up to the terminating zero. The search state is kept in the engine, so one object
 * can run one search at a time, and the group bounds point into the caller's text.
 */
#include "feedreader/store/regex_engine.h"

#include <cstring>

namespace
{
enum : uint8_t
{
    END = 0,
    BOL = 1,
    EOL = 2,
    ANY = 3,
    ANYOF = 4,
    ANYBUT = 5,
    // A BRANCH holds its alternative right behind it, and its link leads to the next alternative
    // or to what follows the last one.
    BRANCH = 6,
    BACK = 7,
    EXACTLY = 8,
    NOTHING = 9,
    STAR = 10,
    PLUS = 11,
    // Group 9 gives 29 here and 39 for CLOSE, so the two ranges do not meet. More groups would
    // need wider gaps.
    OPEN = 20,  // OPEN + n for group n
    CLOSE = 30, // CLOSE + n for group n
};

// Flags of a parsed piece.
enum
{
    WORST = 0,
    HASWIDTH = 1, // cannot match the empty string
    SIMPLE = 2,   // exactly one character
    SPSTART = 4,  // starts with * or +
};

// The link is stored low byte first as a distance from the node, and 0 means that nothing follows.
constexpr int NodeSize = 3; // opcode and a 16-bit link
// The largest distance a signed 16-bit link can hold, so any two nodes of a program can be linked.
constexpr int MaxProgram = 32767;
constexpr int MaxGroups = 10; // groups 1 to 9
constexpr const char* Meta = "^$.[()|?+*\\";
// Bounds on one search, so that a hostile pattern or a huge text ends in
// "no match" instead of exhausting the stack or running without end.
constexpr int MaxDepth = 10000;
constexpr long MaxSteps = 20000000;

bool IsQuantifier(uint8_t c)
{
    return c == '*' || c == '+' || c == '?';
}
} // namespace

struct CRegexEngine::Parser
{
    // While emit is false prog is empty and must not be touched; size alone advances. Both passes
    // have to add the same bytes, or the second would write outside the space the first one
    // measured.
    const uint8_t* p;
    bool emit;
    std::vector<uint8_t>& prog;
    int size = 0;
    int npar = 1;
    bool error = false;

    Parser(const char* pattern, bool emitting, std::vector<uint8_t>& program)
        : p(reinterpret_cast<const uint8_t*>(pattern)), emit(emitting), prog(program)
    {
    }

    int Fail()
    {
        // The flag stays set, and callers test it after each nested parse to unwind at once.
        error = true;
        return -1;
    }

    int Node(uint8_t op)
    {
        int ret = size;
        if (emit)
        {
            prog[size] = op;
            prog[size + 1] = 0;
            prog[size + 2] = 0;
        }
        size += NodeSize;
        return ret;
    }

    void Byte(uint8_t b)
    {
        if (emit) prog[size] = b;
        size++;
    }

    // Puts a node in front of the operand that starts at opnd.
    void Insert(uint8_t op, int opnd)
    {
        // Works on the last piece of the program, moving it up by one node. Links are relative, so
        // those inside the piece stay right, and the offset opnd now names the new node, which
        // callers go on using as the piece's start.
        if (emit)
        {
            memmove(&prog[opnd + NodeSize], &prog[opnd], size - opnd);
            prog[opnd] = op;
            prog[opnd + 1] = 0;
            prog[opnd + 2] = 0;
        }
        size += NodeSize;
    }

    int NextOf(int node) const
    {
        // A BACK node stores its distance as a positive number too, but it is subtracted.
        int16_t offset = (int16_t)(prog[node + 1] | (prog[node + 2] << 8));
        if (offset == 0) return -1;
        return prog[node] == BACK ? node - offset : node + offset;
    }

    // Links the last node of the chain starting at node to val.
    void Tail(int node, int val)
    {
        if (!emit || node < 0 || val < 0) return;
        int scan = node;
        for (int next; (next = NextOf(scan)) >= 0;)
            scan = next;
        int offset = prog[scan] == BACK ? scan - val : val - scan;
        prog[scan + 1] = (uint8_t)(offset & 0xFF);
        prog[scan + 2] = (uint8_t)((offset >> 8) & 0xFF);
    }

    // Tail on the operand of a BRANCH node; nothing for other nodes.
    void OpTail(int node, int val)
    {
        // Follows the chain inside the alternative, whereas Tail on the same node would follow the
        // links between alternatives.
        if (!emit || node < 0 || prog[node] != BRANCH) return;
        Tail(node + NodeSize, val);
    }

    // An alternation: the whole pattern, or the inside of a group.
    int Reg(bool paren, int& flags)
    {
        // An alternation has width if all its alternatives have, so one that may be empty clears
        // the flag; SPSTART is set as soon as one alternative has it.
        flags = HASWIDTH;
        int parno = 0, ret = -1;
        if (paren)
        {
            if (npar >= MaxGroups) return Fail();
            parno = npar++;
            ret = Node((uint8_t)(OPEN + parno));
        }
        int branchFlags;
        int br = Branch(branchFlags);
        if (error) return -1;
        if (ret >= 0)
            Tail(ret, br);
        else
            ret = br;
        if (!(branchFlags & HASWIDTH)) flags &= ~HASWIDTH;
        flags |= branchFlags & SPSTART;
        while (*p == '|')
        {
            p++;
            br = Branch(branchFlags);
            if (error) return -1;
            Tail(ret, br);
            if (!(branchFlags & HASWIDTH)) flags &= ~HASWIDTH;
            flags |= branchFlags & SPSTART;
        }
        int ender = Node(paren ? (uint8_t)(CLOSE + parno) : (uint8_t)END);
        Tail(ret, ender);
        // The end of each alternative is linked to the closing node, so whichever matches goes on
        // there. For "a|b" the BRANCH nodes lie at 0 and 8, their literals at 3 and 11 and END at
        // 16; 0 links to 8, and 3, 8 and 11 link to 16.
        if (emit)
            for (int br2 = ret; br2 >= 0; br2 = NextOf(br2))
                OpTail(br2, ender);
        if (paren)
        {
            if (*p != ')') return Fail();
            p++;
        }
        else if (*p != 0)
            return Fail(); // a ')' without its '('
        return ret;
    }

    // One alternative: a sequence of pieces, or NOTHING when empty.
    int Branch(int& flags)
    {
        flags = WORST;
        int ret = Node(BRANCH);
        int chain = -1;
        // Stops in front of '|', ')' or the end without consuming it; Reg decides whether that
        // character is allowed there.
        while (*p != 0 && *p != '|' && *p != ')')
        {
            int pieceFlags;
            int latest = Piece(pieceFlags);
            if (error) return -1;
            flags |= pieceFlags & HASWIDTH;
            if (chain < 0)
                flags |= pieceFlags & SPSTART;
            else
                Tail(chain, latest);
            chain = latest;
        }
        // Gives an empty alternative, as in "a|", something to stand behind its BRANCH.
        if (chain < 0) Node(NOTHING);
        return ret;
    }

    // An atom with its quantifier.
    int Piece(int& flags)
    {
        int atomFlags;
        int ret = Atom(atomFlags);
        if (error) return -1;
        uint8_t op = *p;
        if (!IsQuantifier(op))
        {
            flags = atomFlags;
            return ret;
        }
        // Such a loop could repeat without moving on in the text. "(a*)*" is refused for this,
        // "(a*)?" is fine.
        if (!(atomFlags & HASWIDTH) && op != '?')
            return Fail(); // * or + on something that may match nothing
        if (op == '*')
            flags = SPSTART;
        else if (op == '+')
            flags = HASWIDTH | SPSTART;
        else
            flags = WORST;

        // A one-character atom gets a node that Repeat can count in a plain loop; the other forms
        // need a recursive call for each round.
        if (op == '*' && (atomFlags & SIMPLE))
            Insert(STAR, ret);
        else if (op == '*')
        {
            // BRANCH(atom, BACK) BRANCH(NOTHING)
            Insert(BRANCH, ret);
            // The order matters: the atom's end is first linked to the new BACK, which thereby
            // becomes the end of that chain, and the next call links it back to the BRANCH. The
            // second BRANCH is the way out, tried after another round has failed.
            OpTail(ret, Node(BACK));
            OpTail(ret, ret);
            Tail(ret, Node(BRANCH));
            Tail(ret, Node(NOTHING));
        }
        else if (op == '+' && (atomFlags & SIMPLE))
            Insert(PLUS, ret);
        else if (op == '+')
        {
            // atom BRANCH(BACK) BRANCH(NOTHING)
            int next = Node(BRANCH);
            // The atom comes first and so must match once. Behind it the first BRANCH holds the
            // BACK that leads to the atom again, and the second one leaves the loop.
            Tail(ret, next);
            Tail(Node(BACK), ret);
            Tail(next, Node(BRANCH));
            Tail(ret, Node(NOTHING));
        }
        else
        {
            // BRANCH(atom) BRANCH(NOTHING)
            Insert(BRANCH, ret);
            Tail(ret, Node(BRANCH));
            int next = Node(NOTHING);
            Tail(ret, next);
            OpTail(ret, next);
        }
        p++;
        if (IsQuantifier(*p)) return Fail(); // a quantifier right after another
        return ret;
    }

    int Atom(int& flags)
    {
        flags = WORST;
        uint8_t c = *p++;
        switch (c)
        {
        case '^':
            return Node(BOL);
        case '$':
            return Node(EOL);
        case '.':
            flags |= HASWIDTH | SIMPLE;
            return Node(ANY);
        case '[':
        {
            int ret;
            if (*p == '^')
            {
                ret = Node(ANYBUT);
                p++;
            }
            else
                ret = Node(ANYOF);
            // Right after "[" or "[^" these two stand for themselves, so "[]a]" is a set of ']'
            // and 'a'. A backslash has no special meaning inside a set.
            if (*p == ']' || *p == '-') Byte(*p++);
            while (*p != 0 && *p != ']')
            {
                if (*p == '-')
                {
                    p++;
                    if (*p == ']' || *p == 0)
                        Byte('-');
                    else
                    {
                        // p[-2] is the character before the '-', which is already in the set, so
                        // the range starts one after it. For "a-d" b, c and d are added; "a-a"
                        // adds nothing, and "d-a" fails since 'e' is greater than 'a' + 1.
                        int from = p[-2] + 1;
                        int to = *p;
                        if (from > to + 1) return Fail(); // range with its ends the wrong way round
                        for (; from <= to; from++)
                            Byte((uint8_t)from);
                        p++;
                    }
                }
                else
                    Byte(*p++);
            }
            Byte(0);
            if (*p != ']') return Fail();
            p++;
            flags |= HASWIDTH | SIMPLE;
            return ret;
        }
        case '(':
        {
            int groupFlags;
            int ret = Reg(true, groupFlags);
            if (error) return -1;
            flags |= groupFlags & (HASWIDTH | SPSTART);
            return ret;
        }
        case 0:
        case '|':
        case ')':
            return Fail(); // not reached through Branch
        case '?':
        case '+':
        case '*':
            return Fail(); // quantifier with nothing before it
        case '\\':
        {
            if (*p == 0) return Fail();
            int ret = Node(EXACTLY);
            // Whatever follows the backslash is taken literally: "\." matches a dot and "\d" the
            // letter d.
            Byte(*p++);
            Byte(0);
            flags |= HASWIDTH | SIMPLE;
            return ret;
        }
        default:
        {
            p--;
            size_t len = strcspn(reinterpret_cast<const char*>(p), Meta);
            // "abc*" becomes the literal "ab" here, and the next call of Atom returns "c" alone
            // for the star.
            if (len > 1 && IsQuantifier(p[len]))
                len--; // the quantifier applies to the last character alone
            int ret = Node(EXACTLY);
            for (size_t i = 0; i < len; i++)
                Byte(*p++);
            Byte(0);
            flags |= HASWIDTH;
            if (len == 1) flags |= SIMPLE;
            return ret;
        }
        }
    }
};

bool CRegexEngine::Compile(const char* pattern)
{
    // Cleared first, so after a failed Compile Find returns -1 instead of using an earlier
    // pattern.
    m_bCompiled = false;
    m_program.clear();
    m_chStart = 0;
    m_bAnchored = false;
    m_nMust = -1;
    m_nMustLen = 0;
    if (!pattern) return false;

    int flags = 0;
    std::vector<uint8_t> none;
    Parser counter(pattern, false, none);
    counter.Reg(false, flags);
    if (counter.error || counter.size > MaxProgram) return false;

    m_program.assign(counter.size, 0);
    Parser emitter(pattern, true, m_program);
    emitter.Reg(false, flags);
    if (emitter.error || emitter.size != counter.size)
    {
        m_program.clear();
        return false;
    }

    int scan = 0; // the first top-level BRANCH
    // True when the first alternative is the only one. With several, no start character or
    // required text would hold for all of them, so no shortcut is taken.
    if (m_program[Next(scan)] == END)
    {
        scan += NodeSize; // the only alternative's first node
        if (m_program[scan] == EXACTLY)
            m_chStart = m_program[scan + NodeSize];
        else if (m_program[scan] == BOL)
            m_bAnchored = true;
        // A pattern such as ".*abc" makes a failing search costly at each position. The longest
        // literal on the top-level chain has to occur in any match, so Find can look for it
        // beforehand; of equally long ones the last is taken. Literals inside groups or optional
        // parts are not on this chain.
        if (flags & SPSTART)
        {
            for (; scan >= 0; scan = Next(scan))
            {
                if (m_program[scan] != EXACTLY) continue;
                int len = (int)strlen(reinterpret_cast<const char*>(&m_program[scan + NodeSize]));
                if (len >= m_nMustLen)
                {
                    m_nMust = scan + NodeSize;
                    m_nMustLen = len;
                }
            }
        }
    }
    m_bCompiled = true;
    return true;
}

int CRegexEngine::Next(int node) const
{
    int16_t offset = (int16_t)(m_program[node + 1] | (m_program[node + 2] << 8));
    if (offset == 0) return -1;
    return m_program[node] == BACK ? node - offset : node + offset;
}

// Returns the byte offset of the leftmost match, or -1 for no match, a null text, no compiled
// pattern or a search that ran over its bounds.
int CRegexEngine::Find(const char* text)
{
    if (!m_bCompiled || !text) return -1;
    if (m_nMust >= 0 && !strstr(text, reinterpret_cast<const char*>(&m_program[m_nMust])))
        return -1;
    m_pText = text;
    // Counts over the whole search, not per position, whereas the depth starts again in MatchAt.
    m_nSteps = 0;
    if (m_bAnchored) return MatchAt(text) ? 0 : -1;
    const char* s = text;
    if (m_chStart)
    {
        for (; *s; s++)
            if ((uint8_t)*s == m_chStart && MatchAt(s)) return (int)(s - text);
        return -1;
    }
    // The terminating zero is tried as a position too, so "$" on "ab" gives 2 and "a*" on an empty
    // text gives 0.
    do
    {
        if (MatchAt(s)) return (int)(s - text);
        if (m_nSteps > MaxSteps) return -1;
    } while (*s++);
    return -1;
}

bool CRegexEngine::MatchAt(const char* pos)
{
    m_pPos = pos;
    m_nDepth = 0;
    // Cleared for each position; groups that take no part in the match stay null. Entry 0 is the
    // whole match.
    for (int i = 0; i < 10; i++)
        m_pStartp[i] = m_pEndp[i] = nullptr;
    if (!MatchNode(0)) return false;
    m_pStartp[0] = pos;
    m_pEndp[0] = m_pPos;
    return true;
}

// Counts how often a one-character node matches from m_pPos, taking as many as possible, and moves
// m_pPos behind them. The caller gives characters back if the rest fails.
int CRegexEngine::Repeat(int node)
{
    const uint8_t* scan = reinterpret_cast<const uint8_t*>(m_pPos);
    const char* opnd = reinterpret_cast<const char*>(&m_program[node + NodeSize]);
    int count = 0;
    switch (m_program[node])
    {
    case ANY:
        count = (int)strlen(m_pPos);
        break;
    case EXACTLY:
        while (*scan && *scan == (uint8_t)*opnd)
            count++, scan++;
        break;
    case ANYOF:
        // The zero has to be tested first, because strchr would find the set's own terminator and
        // run past the end of the text.
        while (*scan && strchr(opnd, *scan))
            count++, scan++;
        break;
    case ANYBUT:
        while (*scan && !strchr(opnd, *scan))
            count++, scan++;
        break;
    default:
        break;
    }
    m_pPos += count;
    return count;
}

// Matches the whole rest of the program from node scan on, not just that node, so true means that
// END was reached and m_pPos is the end of the match. On false m_pPos may have moved; callers that
// try again restore it.
bool CRegexEngine::MatchNode(int scan)
{
    struct DepthGuard
    {
        int& depth;
        explicit DepthGuard(int& d) : depth(d) { depth++; }
        ~DepthGuard() { depth--; }
    } guard(m_nDepth);
    if (m_nDepth > MaxDepth) return false;

    while (scan >= 0)
    {
        if (++m_nSteps > MaxSteps) return false;
        int next = Next(scan);
        uint8_t op = m_program[scan];
        const char* opnd = reinterpret_cast<const char*>(&m_program[scan + NodeSize]);
        uint8_t ch = (uint8_t)*m_pPos;
        switch (op)
        {
        case BOL:
            // The start of the text alone counts, not the start of a line; likewise EOL matches at
            // the terminating zero and not before a line break.
            if (m_pPos != m_pText) return false;
            break;
        case EOL:
            if (ch != 0) return false;
            break;
        case ANY:
            if (ch == 0) return false;
            m_pPos++;
            break;
        case EXACTLY:
        {
            size_t len = strlen(opnd);
            if (strncmp(opnd, m_pPos, len) != 0) return false;
            m_pPos += len;
            break;
        }
        case ANYOF:
            if (ch == 0 || !strchr(opnd, ch)) return false;
            m_pPos++;
            break;
        case ANYBUT:
            if (ch == 0 || strchr(opnd, ch)) return false;
            m_pPos++;
            break;
        case NOTHING:
        case BACK:
            break;
        case BRANCH:
            if (next < 0 || m_program[next] != BRANCH)
                next = scan + NodeSize; // only one alternative: go straight in
            else
            {
                do
                {
                    // Each alternative starts from the same position. The call also covers what
                    // follows the alternation, so a failure further on leads back here to the next
                    // alternative.
                    const char* save = m_pPos;
                    if (MatchNode(scan + NodeSize)) return true;
                    m_pPos = save;
                    scan = Next(scan);
                } while (scan >= 0 && m_program[scan] == BRANCH);
                return false;
            }
            break;
        case STAR:
        case PLUS:
        {
            // If a literal follows, positions that do not hold its first character are passed over
            // without a recursive call.
            uint8_t nextch =
                next >= 0 && m_program[next] == EXACTLY ? m_program[next + NodeSize] : 0;
            int min = op == STAR ? 0 : 1;
            const char* save = m_pPos;
            int count = Repeat(scan + NodeSize);
            // Gives back one character at a time. For "a*ab" on "aaab" the count is 3 and the next
            // character 'b', which is not 'a'; with 2 the rest "ab" matches.
            while (count >= min)
            {
                if (nextch == 0 || (uint8_t)*m_pPos == nextch)
                    if (MatchNode(next)) return true;
                if (m_nSteps > MaxSteps) return false;
                count--;
                m_pPos = save + count;
            }
            return false;
        }
        case END:
            return true;
        default:
            if (op > OPEN && op < OPEN + MaxGroups)
            {
                int n = op - OPEN;
                // The bound is recorded after the rest has matched, so failed attempts leave no
                // trace. In a repeated group the innermost call, which is the last round, sets it
                // first and the outer ones leave it: "(a|b)*" on "ab" gives "b" as group 1.
                const char* save = m_pPos;
                if (!MatchNode(next)) return false;
                if (!m_pStartp[n]) m_pStartp[n] = save;
                return true;
            }
            if (op > CLOSE && op < CLOSE + MaxGroups)
            {
                int n = op - CLOSE;
                const char* save = m_pPos;
                if (!MatchNode(next)) return false;
                if (!m_pEndp[n]) m_pEndp[n] = save;
                return true;
            }
            return false; // not a node of this engine
        }
        scan = next;
    }
    return false;
}
