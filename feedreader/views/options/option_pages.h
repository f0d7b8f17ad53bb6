// The General and Advanced pages of the options dialog. General sets how the
// user is told of new items (the settings row's NotifyMode), when items,
// channels and groups are marked as read, and how long a dragged item rests
// on a group before it opens (the options record's first group of keys).
// Advanced switches the automatic update and purge on or off with their
// minutes and days, and whether purged items are deleted for good (the
// settings row). Each page re-reads the settings row before saving it, so
// what the other page or another writer stored since is kept. A number that
// cannot be read refuses the apply and writes nothing of the page.
#pragma once

#include "feedreader/store/system_settings.h"
#include "feedreader/views/options/options_frame.h"

class CNewsOptions;

class COptionGeneral : public COptionPage<COptionGeneral>
{
public:
    enum
    {
        IDD = 194,
        CX = 240,
        CY = 214
    };
    enum : int
    {
        IDC_NOTIFY_BALLOON = 515,
        IDC_NOTIFY_ANIMATE = 213,
        IDC_NOTIFY_NONE = 519,
        IDC_MARK_ON_DISPLAY = 415,
        IDC_MARK_DELAY = 409,
        IDC_MARK_CHANNEL = 540,
        IDC_MARK_FOLDER = 555,
        IDC_MARK_GROUP = 424,
        IDC_EXPAND_ON_HOVER = 416,
        IDC_EXPAND_DELAY = 551
    };

    bool OnApply() override;
    void OnInitDialog();

    bool m_bInitialised = false;
    int m_nNotifyChoice = 0; // 0 balloon, 1 animated icon, 2 none
    CSystemSettings m_settings;
    CNewsOptions* m_pOptions = nullptr;
    int m_nMarkOnDisplay = 1;
    int m_nMarkOnLeaveFolder = 0;
    int m_nMarkOnLeaveChannel = 0;
    int m_nMarkOnLeaveGroup = 0;
    long m_nMarkDelay = 3;
    int m_nExpandOnHover = 0;
    long m_nExpandDelay = 1;

protected:
    void CreateControls() override;

private:
    void OnChange();
};

class COptionAdvanced : public COptionPage<COptionAdvanced>
{
public:
    enum
    {
        IDD = 195,
        CX = 248,
        CY = 214
    };
    enum : int
    {
        IDC_UPDATE_ON = 173,
        IDC_UPDATE_MINUTES = 175,
        IDC_PURGE_ON = 178,
        IDC_PURGE_DAYS = 180,
        IDC_HARD_PURGE = 405
    };

    bool OnApply() override;
    void OnInitDialog();
    // A click on one of the three boxes: a cleared switch empties its
    // number to 0 and greys its edit.
    void OnCheckClicked();

    bool m_bInitialised = false;
    CSystemSettings m_settings;
    int m_nUpdateOn = 0;
    int m_nPurgeOn = 0;
    int m_nHardPurge = 0;
    long m_nUpdateMinutes = 0;
    long m_nPurgeDays = 0;

protected:
    void CreateControls() override;

private:
    void ShowValues();
    void OnChange();
};

// NotifyMode (0 none, 1 balloon, 2 animated icon) and the index of the
// notification radio buttons; a mode outside 0..2 gives the first button.
int NotifyModeToChoice(int nMode);
int NotifyChoiceToMode(int nChoice);
