/*
 * Carries the reader's settings between the fields and their database row. Load and Save find the
 * process's database and leave the work to LoadFrom and SaveTo. The update and purge switches have
 * no column of their own: loading derives them from the numbers, and saving writes 0 for one that
 * is off.
 */
#include "feedreader/store/system_settings.h"

#include "feedreader/store/news_database.h"

CSystemSettings::CSystemSettings()
    : m_nNotifyMode(1), m_nUpdateMins(60), m_nPurgeDays(30), m_nStartupChannel(1),
      m_bHardPurge(true), m_bFilterEnabled(true), m_bPurgeEnabled(true), m_bUpdateEnabled(true)
{
}

void CSystemSettings::Load()
{
    if (CNewsDataBase* db = CNewsDataBase::Instance()) LoadFrom(*db);
}

bool CSystemSettings::Save() const
{
    CNewsDataBase* db = CNewsDataBase::Instance();
    return db && SaveTo(*db);
}

void CSystemSettings::LoadFrom(CSqliteDB& db)
{
    CSqliteRS rs;
    if (!db.Query(
            rs, "SELECT NotifyMode,UpdateMins,PurgeDays,IsHardPurge,IsFilterEnabled,StartupChannel "
                "from tblSystemV11") ||
        rs.IsEOF())
        return;
    // Reached only with a current row, so the constructor's defaults survive a failed query or an
    // empty table.
    m_nNotifyMode = rs.GetInt("NotifyMode");
    m_nUpdateMins = rs.GetLong("UpdateMins");
    m_nPurgeDays = rs.GetLong("PurgeDays");
    m_nStartupChannel = rs.GetLong("StartupChannel");
    m_bHardPurge = rs.GetFlag("IsHardPurge");
    m_bFilterEnabled = rs.GetFlag("IsFilterEnabled");
    m_bUpdateEnabled = m_nUpdateMins > 0;
    m_bPurgeEnabled = m_nPurgeDays > 0;
}

bool CSystemSettings::SaveTo(CSqliteDB& db) const
{
    // An interval switched off is not kept: 60 minutes with updates off is written as 0 and loads
    // as 0. Without a WHERE the statement changes whatever row exists but creates none.
    return db.ExecFormat(
        "UPDATE tblSystemV11 SET NotifyMode=%d,UpdateMins=%ld,PurgeDays=%ld,IsHardPurge=%d,"
        "IsFilterEnabled=%d,StartupChannel=%ld",
        m_nNotifyMode, m_bUpdateEnabled ? m_nUpdateMins : 0L, m_bPurgeEnabled ? m_nPurgeDays : 0L,
        m_bHardPurge ? 1 : 0, m_bFilterEnabled ? 1 : 0, m_nStartupChannel);
}
