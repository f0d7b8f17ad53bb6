// A fresh, upgraded feed database in a temporary folder (root group 1, the
// default channel 2 and the recycle channel -1), with helpers that add rows
// and read them back as text. The file's integrity is checked after each test.
#pragma once

#include "feedreader/store/news_database.h"
#include "store_test_util.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace storetest
{
class FeedDbTest : public TempFolderTest
{
protected:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        m_db = std::make_unique<CNewsDataBase>();
        ASSERT_TRUE(m_db->Open());
        ASSERT_TRUE(m_db->Upgrade());
        m_now = CNewsDataBase::Now();
    }
    void TearDown() override
    {
        m_db.reset();
        EXPECT_EQ(IntegrityCheck(DbPath()), "ok");
        TempFolderTest::TearDown();
    }

    long AddGroup(long parent, const char* title) { return m_db->AddGroup(parent, title, 0, true); }
    long AddChannel(long group, const char* title, const char* url = "http://127.0.0.1/feed")
    {
        return m_db->AddChannel(group, title, url, CNewsDataBase::TypeChannel, false, true);
    }

    // Adds an item; ageDays back-dates its Received time.
    long AddItem(long channel, const char* title, bool read = false, long ageDays = 0,
                 bool archived = false)
    {
        std::string link = "http://127.0.0.1/";
        link += title;
        EXPECT_TRUE(m_db->ExecFormat(
            "INSERT INTO tblItemsV11 (ChannelID,IsNew,IsRead,IsArchived,Importance,Flag,Title,"
            "Link,GUID,Received) VALUES (%ld,0,%d,%d,0,0,%s,%s,%s,%ld)",
            channel, read ? 1 : 0, archived ? 1 : 0, SqlQuote(title), SqlQuote(link.c_str()),
            SqlQuote(title), m_now - ageDays * 86400 - (ageDays ? 60 : 0)))
            << m_db->GetLastError().GetString();
        return m_db->LastInsertId();
    }

    // The rows of a query, one "a|b|c" line each, NULL as "~".
    std::string Rows(const std::string& sql)
    {
        CSqliteRS rs;
        EXPECT_TRUE(m_db->Query(rs, sql.c_str()))
            << sql << ": " << m_db->GetLastError().GetString();
        std::string out;
        for (; !rs.IsEOF(); rs.Next())
        {
            for (int i = 0; i < rs.GetColumnCount(); i++)
            {
                const char* v = rs.GetAt(i);
                out += i ? "|" : "";
                out += v ? v : "~";
            }
            out += "\n";
        }
        return out;
    }
    long Number(const std::string& sql)
    {
        CSqliteRS rs;
        EXPECT_TRUE(m_db->Query(rs, sql.c_str())) << sql;
        return rs.IsEOF() ? -999 : atol(rs.GetAt(0) ? rs.GetAt(0) : "0");
    }
    long Dirty(long channel)
    {
        return Number("SELECT IsCountDirty FROM tblChannelsV11 WHERE ChannelID=" +
                      std::to_string(channel));
    }
    long ChannelOf(long item)
    {
        return Number("SELECT ChannelID FROM tblItemsV11 WHERE ItemID=" + std::to_string(item));
    }
    void ClearDirty() { m_db->Exec("UPDATE tblChannelsV11 SET IsCountDirty=0"); }

    std::unique_ptr<CNewsDataBase> m_db;
    long m_now = 0;
};
} // namespace storetest
