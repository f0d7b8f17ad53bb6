// Helpers for the drawing tests: canvases, primitive lists built with the
// symbol code writer, and PNG snapshots written when TT_RENDER_PNG_DIR names
// a folder (to look at what the tests draw).
#pragma once

#include "editor/model/symbol_code.h"
#include "platform/gdi/tests/gdi_test_util.h"

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

inline void SaveSnapshot(Canvas& c, const char* name)
{
    if (const char* dir = std::getenv("TT_RENDER_PNG_DIR"))
        c.Save(std::string(dir) + "/" + name + ".png");
}

// A primitive list ended by opcode 2, in figure units.
inline std::vector<BYTE> MakeList(const std::function<void(CSymbolCodeWriter&)>& put)
{
    std::vector<BYTE> code(4096);
    CSymbolCodeWriter w(code.data(), (int)code.size());
    put(w);
    w.PutOp(SOP_ENDOUTLINE);
    code.resize(w.GetUsed());
    return code;
}

inline int CountDiffering(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b)
{
    int n = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        n += a[i] != b[i];
    return n;
}

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
