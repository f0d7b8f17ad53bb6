// The property sheets of the channel tree's entries: Channel Properties
// (General, Advanced, Security), Folder Properties (General) and Group
// Properties (General, Security, whose login goes to everything below the
// group). The opener fills each page's members from the entry's record; a
// page writes its members back to the feed database on Apply or OK, and only
// when the user changed something on it. A page whose numbers cannot be read
// or whose write fails keeps the sheet open on it and writes nothing.
#pragma once

#include "feedreader/views/sheets/property_sheet.h"

class CChannelRecord;

// The General page's line on a channel whose feed fails: empty for a
// healthy channel.
const char* ChannelFeedStateText(bool bFailed, bool bGone);

// The base of the pages that edit one entry: the change flag and the id.
class CEntryPage : public CPropertyPageImpl
{
public:
    using CPropertyPageImpl::CPropertyPageImpl;

    bool m_bModified = false;
    long m_nID = 0; // ChannelID of the channel, folder or group

    // Writes the members when the page holds changes; true when there was
    // nothing to write or the write succeeded.
    virtual bool SaveChanges() = 0;
    int OnApply() override;

protected:
    // Reads the controls into the members; the id of the first control that
    // cannot be read, 0 when all could.
    virtual int ReadControls() = 0;
    // An edit's change: the page holds changes, Apply is enabled.
    void NoteChange();
    // Calls NoteChange on every change of these edits.
    void WatchEdits(std::initializer_list<int> ids);
};

class CPageChannelGeneral : public CEntryPage
{
public:
    enum
    {
        IDD = 174
    };
    CPageChannelGeneral();

    CString m_strTitle;
    CString m_strDescription;
    CString m_strUrl;
    CString m_strLink;
    // The channel's marks from its last update: its feed could not be
    // fetched or read, or its server answered that the feed is gone.
    bool m_bFailed = false;
    bool m_bGone = false;
    // Set once the title has been written (by Apply or OK).
    bool m_bTitleWritten = false;

    bool SaveChanges() override;

protected:
    void CreateControls() override;
    void OnInitDialog() override;
    int ReadControls() override;
};

class CPageChannelAdvanced : public CEntryPage
{
public:
    enum
    {
        IDD = 179
    };
    CPageChannelAdvanced();

    int m_nAlert = 0;
    int m_nUpdateOn = 0;
    int m_nPurgeOn = 0;
    int m_nHardPurge = 0;
    long m_nUpdateMins = 0;
    long m_nPurgeDays = 0;
    long m_nTTL = 0; // the author's interval in minutes, shown only

    bool SaveChanges() override;
    // A click on one of the four check boxes.
    void OnCheckClicked();

protected:
    void CreateControls() override;
    void OnInitDialog() override;
    int ReadControls() override;

private:
    void ShowMembers(bool bKeepUpdateText, bool bKeepPurgeText);
};

class CPageChannelSecurity : public CEntryPage
{
public:
    enum
    {
        IDD = 559
    };
    CPageChannelSecurity();

    CString m_strUserName;
    CString m_strPassword;

    bool SaveChanges() override;

protected:
    void CreateControls() override;
    void OnInitDialog() override;
    int ReadControls() override;
};

// The General page of folders and groups: title and description.
class CPageEntryGeneral : public CEntryPage
{
public:
    enum
    {
        IDD = 177
    };
    CPageEntryGeneral();

    CString m_strTitle;
    CString m_strDescription;
    bool m_bTitleWritten = false;

    bool SaveChanges() override;

protected:
    void CreateControls() override;
    void OnInitDialog() override;
    int ReadControls() override;
};

class CPageFolderGeneral : public CPageEntryGeneral
{
};

class CPageGroupGeneral : public CPageEntryGeneral
{
};

class CPageGroupSecurity : public CEntryPage
{
public:
    enum
    {
        IDD = 707
    };
    CPageGroupSecurity();

    CString m_strUserName;
    CString m_strPassword;

    // The pair goes to the group and to every group and channel below it.
    bool SaveChanges() override;

protected:
    void CreateControls() override;
    void OnInitDialog() override;
    int ReadControls() override;
};

class CSheetChannel : public CPropertySheetImpl
{
public:
    CSheetChannel(const char* pszCaption, int nStartPage, wxWindow* pParent);
    // Sets the pages' ids and members from a loaded record.
    void Fill(long nId, const CChannelRecord& record);

    CPageChannelGeneral m_general;
    CPageChannelAdvanced m_advanced;
    CPageChannelSecurity m_security;
};

class CSheetFolder : public CPropertySheetImpl
{
public:
    CSheetFolder(const char* pszCaption, int nStartPage, wxWindow* pParent);
    void Fill(long nId, const CChannelRecord& record);

    CPageFolderGeneral m_general;
};

class CSheetGroup : public CPropertySheetImpl
{
public:
    CSheetGroup(const char* pszCaption, int nStartPage, wxWindow* pParent);
    void Fill(long nId, const CChannelRecord& record);

    CPageGroupGeneral m_general;
    CPageGroupSecurity m_security;
};
