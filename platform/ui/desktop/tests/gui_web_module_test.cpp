// The web modules are found beside the program or in the build's module
// folder; a module or an entry that is not there is an answer, not a crash.
#include "platform/ui/desktop/web_module.h"

#include <gtest/gtest.h>

TEST(WebModule, TheModulesEntryIsFoundAndAMissingModuleOrEntryGivesNone)
{
    const CWebModuleFunctions* functions = WebModuleFunctions();
    ASSERT_NE(functions, nullptr);
    EXPECT_EQ(functions->nSize, sizeof(CWebModuleFunctions));
    EXPECT_NE(functions->pNewWebView, nullptr);
    EXPECT_NE(functions->pReadPageText, nullptr);

    testing::internal::CaptureStderr();
    EXPECT_EQ(WebModuleEntry("no_such_module.so", "tt_web_functions"), nullptr);
    // Asked again, the answer is the same and the reason is not repeated.
    EXPECT_EQ(WebModuleEntry("no_such_module.so", "tt_web_functions"), nullptr);
    std::string reason = testing::internal::GetCapturedStderr();
    EXPECT_NE(reason.find("no_such_module.so cannot be loaded"), std::string::npos) << reason;
    EXPECT_EQ(reason.find("no_such_module.so", reason.find("no_such_module.so") + 1),
              std::string::npos)
        << reason;
    EXPECT_EQ(WebModuleEntry("tt_web.so", "no_such_entry"), nullptr);
    EXPECT_FALSE(IsWebView(nullptr));
}
