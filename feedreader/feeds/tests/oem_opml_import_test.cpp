/*
 * Writes an outline file where a new database looks for it, opens the database with ImportOemOpml
 * installed as its import service, and compares the rows of the channel table with what the
 * outline should produce. The service has to be in place before Open, since the import happens
 * during that call. The outline's path is the same for every run, so the fixture holds a file lock
 * for the length of each test, and each test removes its outline before asserting anything about
 * the result.
 */
#include "feedreader/feeds/oem_opml_import.h"
#include "feedreader/store/news_database.h"
#include "feedreader/store/reader_services.h"
#include "feedreader/store/tests/store_test_util.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace
{
// The OEM outline lies at one place beside the test program, so the tests
// that write it take turns, also when they run as separate processes.
class OemOpmlImport : public storetest::TempFolderTest
{
protected:
    void SetUp() override
    {
        const std::string lock =
            (std::filesystem::temp_directory_path() / "oem_opml_import_test.lock").string();
        m_lock = open(lock.c_str(), O_CREAT | O_RDWR, 0600);
        ASSERT_GE(m_lock, 0) << lock;
        // Waits until whichever process holds the lock lets go. The lock belongs to the open
        // descriptor, so a test that crashes gives it up when its process ends, and the leftover
        // lock file blocks nobody.
        ASSERT_EQ(0, flock(m_lock, LOCK_EX));
        storetest::TempFolderTest::SetUp();
    }
    void TearDown() override
    {
        storetest::TempFolderTest::TearDown();
        // Closing the descriptor releases the lock, which is why it comes last. The value is still
        // -1 when open failed.
        if (m_lock >= 0) close(m_lock);
    }
    int m_lock = -1;
};

// Turns a result set into text, with a bar between columns, a line for each row and "~" for NULL,
// so that a NULL address and an empty one look different in a comparison.
std::string Rows(CNewsDataBase& db, const char* sql)
{
    CSqliteRS rs;
    EXPECT_TRUE(db.Query(rs, sql));
    std::string out;
    for (; !rs.IsEOF(); rs.Next())
    {
        for (int i = 0; i < rs.GetColumnCount(); i++)
            out += std::string(i ? "|" : "") + (rs.GetAt(i) ? rs.GetAt(i) : "~");
        out += "\n";
    }
    return out;
}
} // namespace

TEST_F(OemOpmlImport, ANewDatabaseTakesTheOemOutlinesIntoTheRootGroup)
{
    namespace fs = std::filesystem;
    fs::path opml = CNewsDataBase::GetOemOpmlPath().GetString();
    // Stops before touching a file that this test did not write, since the steps below would
    // overwrite and then delete it.
    ASSERT_FALSE(fs::exists(opml)) << "left over: " << opml;
    // The result tells whether the folder was created here, so that the cleanup leaves alone a
    // folder that was there before.
    bool madeFolder = fs::create_directories(opml.parent_path());
    // The stream is a temporary that closes at the end of this statement, so the outline is
    // completely on disk before Open reads it.
    std::ofstream(opml) << "<?xml version=\"1.0\"?><opml version=\"1.1\"><head><title>OEM</title>"
                           "</head><body><outline text=\"Starter\">"
                           "<outline text=\"One\" xmlUrl=\"http://127.0.0.1:1/one\"/>"
                           "<outline text=\"More\"><outline text=\"Two\" "
                           "xmlUrl=\"http://127.0.0.1:1/two\"/></outline>"
                           "</outline></body></opml>";
    CReaderServices services;
    services.m_fnImportOpml = ImportOemOpml;
    CScopedReaderServices scoped(services);
    auto db = std::make_unique<CNewsDataBase>();
    // The result is kept and asserted after the cleanup. Asserting here would leave the outline
    // behind on failure, and the next run would stop at its check for leftovers.
    bool opened = db->Open();
    std::string rows = Rows(*db, "SELECT ChannelID,GroupID,IsGroup,Title,Url FROM tblChannelsV11 "
                                 "ORDER BY ChannelID");
    db.reset();
    fs::remove(opml);
    if (madeFolder) fs::remove(opml.parent_path());

    // In the rows expected below, "Starter" gets no row of its own. One and More carry group 1,
    // the root, and Two carries group 3, the id given to More.
    ASSERT_TRUE(opened);
    // The single top folder stands for the root group: its children land in it.
    EXPECT_EQ("1|0|1|News Feeds|~\n2|1|0|One|http://127.0.0.1:1/one\n3|1|1|More|~\n"
              "4|3|0|Two|http://127.0.0.1:1/two\n",
              rows);
    // An outline that cannot be read is reported by the return value alone, here with a database
    // that was never opened.
    EXPECT_FALSE(ImportOemOpml(*std::make_unique<CNewsDataBase>(), "/nonexistent/x.opml", 1));
}

TEST_F(OemOpmlImport, OnlyWebAddressesBecomeChannels)
{
    namespace fs = std::filesystem;
    fs::path opml = CNewsDataBase::GetOemOpmlPath().GetString();
    ASSERT_FALSE(fs::exists(opml)) << "left over: " << opml;
    bool madeFolder = fs::create_directories(opml.parent_path());
    std::ofstream(opml) << "<?xml version=\"1.0\"?><opml version=\"1.1\"><body>"
                           "<outline text=\"File\" xmlUrl=\"file:///etc/passwd\"/>"
                           "<outline text=\"Script\" xmlUrl=\"javascript:alert(1)\"/>"
                           "<outline text=\"Web\" xmlUrl=\"https://127.0.0.1:1/web\"/>"
                           "<outline text=\"Bad folder\"><outline text=\"Data\" "
                           "xmlUrl=\"data:text/xml,x\"/></outline>"
                           "</body></opml>";
    CReaderServices services;
    services.m_fnImportOpml = ImportOemOpml;
    CScopedReaderServices scoped(services);
    auto db = std::make_unique<CNewsDataBase>();
    bool opened = db->Open();
    // Leaves out channel 1, the root group, so the result holds nothing but what the import added.
    std::string rows = Rows(*db, "SELECT GroupID,IsGroup,Title,Url FROM tblChannelsV11 "
                                 "WHERE ChannelID>1 ORDER BY ChannelID");
    db.reset();
    fs::remove(opml);
    if (madeFolder) fs::remove(opml.parent_path());

    ASSERT_TRUE(opened);
    // Of the four top outlines only Web leaves a row. "Bad folder" is missing as well, since its
    // one child was refused and a folder with nothing to hold is not created.
    EXPECT_EQ("1|0|Web|https://127.0.0.1:1/web\n", rows);
}
