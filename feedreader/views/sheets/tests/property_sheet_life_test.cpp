// A sheet and its pages end in either order without one touching the other
// after its end: a sheet class holds its pages as members, which end before
// the sheet's own destructor runs, while a page made apart may outlive it.
#include "feedreader/views/sheets/property_sheet.h"

#include <gtest/gtest.h>
#include <memory>

namespace
{
class CPlainPage : public CPropertyPageImpl
{
public:
    explicit CPlainPage(int nTemplate) : CPropertyPageImpl(nTemplate, "Page", 100, 80) {}
    void CreateControls() override {}
};

class CSheetWithMemberPages : public CPropertySheetImpl
{
public:
    CSheetWithMemberPages() : CPropertySheetImpl("Sheet", 0, nullptr)
    {
        AddPage(m_first);
        AddPage(m_second);
    }
    CPlainPage m_first{1};
    CPlainPage m_second{2};
};
} // namespace

TEST(PropertySheetLife, PagesThatEndFirstLeaveTheSheetsListAndThoseThatOutliveItAreLetGo)
{
    auto sheet = std::make_unique<CSheetWithMemberPages>();
    auto early = std::make_unique<CPlainPage>(3);
    auto late = std::make_unique<CPlainPage>(4);
    sheet->AddPage(*early);
    sheet->AddPage(*late);
    ASSERT_EQ(4, sheet->GetPageCount());
    early.reset();
    EXPECT_EQ(3, sheet->GetPageCount());
    EXPECT_EQ(-1, sheet->FindTemplate(3));
    // The member pages end before the sheet's destructor looks at its list.
    sheet.reset();
    // The page that outlived the sheet ends without reaching for it.
    EXPECT_EQ(nullptr, late->GetSheet());
    late.reset();
}
