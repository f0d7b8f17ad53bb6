// The table of record kinds: every kind has its row with a writer and a
// replayer, and UndoLog takes exactly the arguments listed for a kind.
#include "editor/editing/undo_kinds.h"
#include "editor/model/connectors/connector.h"
#include "editor/model/objects/figure.h"

#include <gtest/gtest.h>

#include <set>
#include <type_traits>

namespace
{
// What the compiler accepts as the arguments of a kind.
static_assert(CUndoLoggable<UDOC_FIGDIM, CFigure*, CRect*>,
              "a derived figure and rectangle convert");
static_assert(CUndoLoggable<UDOC_VIEW, int, int, double>);
static_assert(CUndoLoggable<UDOC_SHADOW>);
static_assert(!CUndoLoggable<UDOC_VIEW, int, int>, "too few arguments");
static_assert(!CUndoLoggable<UDOC_SHADOW, CFigure*>, "too many arguments");
static_assert(!CUndoLoggable<UDOC_FIGTEXT, CConnector*, int>, "a connector is no figure");
static_assert(!CUndoLoggable<UDOC_FIGTEXT, CFigure*, double>, "no narrowing");
static_assert(!CUndoLoggable<UDOC_FIGMARGINS, const char*>, "no pointer for a number");
static_assert(!std::is_constructible_v<CUndoRecordBase, int>, "no kind without its arguments");
} // namespace

TEST(UndoKindTableTest, EveryKindHasItsRowWithAWriterAndAReplayer)
{
    std::set<int> kinds;
    for (const CUndoKindEntry& entry : GetUndoKinds())
    {
        SCOPED_TRACE(entry.m_nKind);
        EXPECT_NE(entry.m_pfnWrite, nullptr);
        EXPECT_NE(entry.m_pfnReplay, nullptr);
        EXPECT_STRNE(GetUndoRecordName(entry.m_nKind), "");
        EXPECT_EQ(FindUndoKind(entry.m_nKind), &entry);
        kinds.insert(entry.m_nKind);
    }
    for (int nKind = UDOC_FIGDIM; nKind <= UDOC_CONSTYLEDEL; ++nKind)
        EXPECT_TRUE(kinds.count(nKind)) << GetUndoRecordName(nKind);
    EXPECT_EQ(kinds.size(), (size_t)UDOC_CONSTYLEDEL);
    EXPECT_EQ(FindUndoKind(0), nullptr);
    EXPECT_EQ(FindUndoKind(UDOC_CONSTYLEDEL + 1), nullptr);
}
