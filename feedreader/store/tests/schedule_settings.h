// The settings row a reader starts with in the life-cycle tests: automatic
// updates every 60 minutes and purges after 30 days, each on or off, and the
// notification mode, written to a database the test prepares.
#pragma once

#include "feedreader/store/system_settings.h"

class CSqliteDB;

inline bool SaveScheduleSettings(CSqliteDB& db, bool bUpdate, bool bPurge, int nNotifyMode)
{
    CSystemSettings settings;
    settings.LoadFrom(db);
    settings.m_nUpdateMins = bUpdate ? 60 : 0;
    settings.m_bUpdateEnabled = bUpdate;
    settings.m_nPurgeDays = bPurge ? 30 : 0;
    settings.m_bPurgeEnabled = bPurge;
    settings.m_nNotifyMode = nNotifyMode;
    return settings.SaveTo(db);
}
