// CRegexEngine: a small backtracking matcher for the SQL function regex. A
// pattern compiles into a chain of byte-coded nodes; Find returns where the
// leftmost match starts. Bytes are characters and compare unsigned; "^" and
// "$" mean the start and end of the whole text.
#pragma once

#include <cstdint>
#include <vector>

class CRegexEngine
{
public:
    // Builds the program; false when the pattern is absent or invalid, after
    // which Find answers -1 for every text.
    bool Compile(const char* pattern);
    // Offset of the first byte of the leftmost match, -1 when there is none.
    int Find(const char* text);

    bool IsCompiled() const { return m_bCompiled; }

private:
    struct Parser;

    bool MatchAt(const char* pos);
    bool MatchNode(int node);
    int Repeat(int node);
    int Next(int node) const;

    bool m_bCompiled = false;
    std::vector<uint8_t> m_program;
    uint8_t m_chStart = 0;
    bool m_bAnchored = false;
    int m_nMust = -1; // program offset of the required literal, -1 for none
    int m_nMustLen = 0;

    int m_nDepth = 0;
    long m_nSteps = 0;
    const char* m_pText = nullptr;
    const char* m_pPos = nullptr;
    const char* m_pStartp[10] = {};
    const char* m_pEndp[10] = {};
};
