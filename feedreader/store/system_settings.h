// CSystemSettings: the in-memory copy of the reader's one settings row
// (tblSystemV11): notification mode, default update interval and age limit
// with their switches, default purge mode, filter switch and start channel.
// A switched-off update or purge is stored as 0 minutes or days.
#pragma once

class CSqliteDB;

class CSystemSettings
{
public:
    CSystemSettings();

    // Reads the row of the process's database; leaves the fields as they are
    // without a database or row.
    void Load();
    // Writes the fields back; does nothing without a database.
    bool Save() const;
    // The same on a given connection.
    void LoadFrom(CSqliteDB& db);
    bool SaveTo(CSqliteDB& db) const;

    int m_nNotifyMode;      // 0 none, 1 information balloon, 2 animated icon
    long m_nUpdateMins;     // default update interval of new channels
    long m_nPurgeDays;      // default age limit of new channels
    long m_nStartupChannel; // channel or group shown at start
    bool m_bHardPurge;      // default purge mode: delete (true) or recycle
    bool m_bFilterEnabled;
    bool m_bPurgeEnabled;  // PurgeDays above 0
    bool m_bUpdateEnabled; // UpdateMins above 0
};
