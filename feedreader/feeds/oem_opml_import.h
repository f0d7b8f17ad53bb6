// The first-run import of a new database: the outlines of the OEM OPML file
// become the first channels. The reader's start-up puts ImportOemOpml into
// its services record (CReaderServices::m_fnImportOpml) before it opens the
// database.
#pragma once

class CNewsDataBase;

// Loads the OPML file and imports its tree into the root group, the
// document's top outline standing for the root group itself. False when
// the file cannot be loaded.
bool ImportOemOpml(CNewsDataBase& db, const char* pszOpmlPath, long nRootGroupId);
