#include "feedreader/views/options/option_pages.h"

#include "feedreader/store/news_options.h"
#include "feedreader/views/options/option_texts.h"

#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

int NotifyModeToChoice(int nMode)
{
    switch (nMode)
    {
    case 0:
        return 2;
    case 2:
        return 1;
    default:
        return 0;
    }
}

int NotifyChoiceToMode(int nChoice)
{
    switch (nChoice)
    {
    case 1:
        return 2;
    case 2:
        return 0;
    default:
        return 1;
    }
}

// ---- COptionGeneral ---------------------------------------------------------------------------

void COptionGeneral::CreateControls()
{
    AddLabel(IDC_PAGE_HEADING, m_strTitle, 7, 2, 226, 22);
    AddBlackRect(32890, 7, 24, 226, 8);
    AddGroupBox(32893, "Receive", 7, 36, 226, 60);
    AddLabel(32892, "When new items are received", 15, 48, 200, 8);
    AddRadio(IDC_NOTIFY_BALLOON, "Show info balloon", 21, 59, 190, 10, true);
    AddRadio(IDC_NOTIFY_ANIMATE, "Animate application icon", 21, 70, 190, 10, false);
    AddRadio(IDC_NOTIFY_NONE, "Do not notify", 21, 81, 190, 10, false);
    AddGroupBox(32894, "Read", 7, 100, 226, 66);
    AddCheck(IDC_MARK_ON_DISPLAY, "Mark news item as read after displaying for ", 15, 113, 162, 10);
    AddEdit(IDC_MARK_DELAY, 178, 111, 22, 13);
    AddLabel(32895, "seconds", 203, 113, 28, 8);
    AddCheck(IDC_MARK_CHANNEL, "Mark all news items as read when exiting a channel", 15, 126, 214,
             10);
    AddCheck(IDC_MARK_FOLDER, "Mark all news items as read when exiting a folder", 15, 138, 214,
             10);
    AddCheck(IDC_MARK_GROUP, "Mark all channels as read when exiting a group", 15, 150, 214, 10);
    AddGroupBox(442, "Drag && Drop", 7, 170, 226, 30);
    AddCheck(IDC_EXPAND_ON_HOVER, "Expand group after being pointed for", 15, 183, 162, 10);
    AddEdit(IDC_EXPAND_DELAY, 178, 181, 22, 13);
    AddLabel(32896, "seconds", 203, 183, 28, 8);

    wxWindow* wnd = GetWindow();
    for (int id : {IDC_NOTIFY_BALLOON, IDC_NOTIFY_ANIMATE, IDC_NOTIFY_NONE})
        wnd->Bind(
            wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { OnChange(); }, id);
    for (int id : {IDC_MARK_ON_DISPLAY, IDC_MARK_CHANNEL, IDC_MARK_FOLDER, IDC_MARK_GROUP})
        wnd->Bind(
            wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnChange(); }, id);
    // The expand box and its delay have no handler of their own: they are
    // applied with the rest of the page.
    wnd->Bind(
        wxEVT_TEXT, [this](wxCommandEvent&) { OnChange(); }, IDC_MARK_DELAY);
}

void COptionGeneral::OnChange()
{
    if (m_bInitialised) NotifyChanged();
}

void COptionGeneral::OnInitDialog()
{
    m_pOptions = CNewsOptions::Instance();
    if (!m_pOptions) return;
    m_settings.Load();
    m_nNotifyChoice = NotifyModeToChoice(m_settings.m_nNotifyMode);
    m_nMarkOnDisplay = m_pOptions->m_bAutoMarkNews ? 1 : 0;
    m_nMarkOnLeaveFolder = m_pOptions->m_bAutoMarkFolder ? 1 : 0;
    m_nMarkOnLeaveChannel = m_pOptions->m_bAutoMarkChannel ? 1 : 0;
    m_nMarkOnLeaveGroup = m_pOptions->m_bAutoMarkGroup ? 1 : 0;
    m_nMarkDelay = m_pOptions->m_nAutoMarkTimer;
    m_nExpandOnHover = m_pOptions->m_bAutoExpandGroup ? 1 : 0;
    m_nExpandDelay = m_pOptions->m_nAutoExpandTimer;

    const int radios[] = {IDC_NOTIFY_BALLOON, IDC_NOTIFY_ANIMATE, IDC_NOTIFY_NONE};
    for (int i = 0; i < 3; ++i)
        SetCheck(radios[i], i == m_nNotifyChoice ? 1 : 0);
    SetCheck(IDC_MARK_ON_DISPLAY, m_nMarkOnDisplay);
    SetCheck(IDC_MARK_FOLDER, m_nMarkOnLeaveFolder);
    SetCheck(IDC_MARK_CHANNEL, m_nMarkOnLeaveChannel);
    SetCheck(IDC_MARK_GROUP, m_nMarkOnLeaveGroup);
    WriteNumber(IDC_MARK_DELAY, m_nMarkDelay);
    SetCheck(IDC_EXPAND_ON_HOVER, m_nExpandOnHover);
    WriteNumber(IDC_EXPAND_DELAY, m_nExpandDelay);
    m_bInitialised = true;
}

bool COptionGeneral::OnApply()
{
    if (!IsWindow()) return true;
    // Both delays are read before anything is written: a delay that is not
    // a number, or is out of its option's range, refuses the apply, so no 0
    // (or a value the next start would drop) takes its place.
    long markDelay = 0, expandDelay = 0;
    if (!ReadOptionNumber(IDC_MARK_DELAY, "AutoMarkTimer", markDelay)) return false;
    if (!ReadOptionNumber(IDC_EXPAND_DELAY, "AutoExpandTimer", expandDelay)) return false;
    if (GetCheck(IDC_NOTIFY_ANIMATE))
        m_nNotifyChoice = 1;
    else if (GetCheck(IDC_NOTIFY_NONE))
        m_nNotifyChoice = 2;
    else
        m_nNotifyChoice = 0;
    m_nMarkOnDisplay = GetCheck(IDC_MARK_ON_DISPLAY);
    m_nMarkOnLeaveFolder = GetCheck(IDC_MARK_FOLDER);
    m_nMarkOnLeaveChannel = GetCheck(IDC_MARK_CHANNEL);
    m_nMarkOnLeaveGroup = GetCheck(IDC_MARK_GROUP);
    m_nMarkDelay = markDelay;
    m_nExpandOnHover = GetCheck(IDC_EXPAND_ON_HOVER);
    m_nExpandDelay = expandDelay;

    // The row again: what the Advanced page or another writer stored since
    // the page opened is kept.
    m_settings.Load();
    m_settings.m_nNotifyMode = NotifyChoiceToMode(m_nNotifyChoice);
    bool saved = m_settings.Save();

    if (!m_pOptions) m_pOptions = CNewsOptions::Instance();
    if (m_pOptions)
    {
        m_pOptions->m_bAutoMarkNews = m_nMarkOnDisplay != 0;
        m_pOptions->m_bAutoMarkFolder = m_nMarkOnLeaveFolder != 0;
        m_pOptions->m_bAutoMarkChannel = m_nMarkOnLeaveChannel != 0;
        m_pOptions->m_bAutoMarkGroup = m_nMarkOnLeaveGroup != 0;
        m_pOptions->m_nAutoMarkTimer = (int)m_nMarkDelay;
        m_pOptions->m_bAutoExpandGroup = m_nExpandOnHover != 0;
        m_pOptions->m_nAutoExpandTimer = (int)m_nExpandDelay;
        saved = m_pOptions->Save(CNewsOptions::SaveGeneral) && saved;
    }
    if (!saved) return ReportFailedSave(GetWindow());
    return true;
}

// ---- COptionAdvanced --------------------------------------------------------------------------

void COptionAdvanced::CreateControls()
{
    AddLabel(IDC_PAGE_HEADING, m_strTitle, 7, 2, 234, 22);
    AddBlackRect(32890, 7, 24, 234, 8);
    AddGroupBox(32893, "Auto Update", 7, 36, 234, 68);
    AddCheck(IDC_UPDATE_ON, "Check for news update every ", 15, 50, 148, 10);
    AddEdit(IDC_UPDATE_MINUTES, 164, 48, 30, 13);
    AddLabel(32892, "minutes.", 198, 50, 38, 8);
    AddEtchedLine(32898, 15, 66, 218);
    AddLabel(32896,
             "Note: In order to honor the author's request, your update frequency cannot be set "
             "lower than the frequency specified by the author.",
             15, 72, 218, 26);
    AddGroupBox(32895, "Auto Purge", 7, 110, 234, 82);
    AddCheck(IDC_PURGE_ON, "Delete news items that are older than ", 15, 124, 148, 10);
    AddEdit(IDC_PURGE_DAYS, 164, 122, 30, 13);
    AddLabel(32894, "days.", 198, 124, 38, 8);
    AddCheck(IDC_HARD_PURGE, "Delete news items permanently when purge.", 15, 140, 218, 10);
    AddEtchedLine(32899, 15, 156, 218);
    AddLabel(32897, "Note: Archived news items are not deleted during auto purge .", 15, 162, 218,
             20);

    wxWindow* wnd = GetWindow();
    for (int id : {IDC_UPDATE_ON, IDC_PURGE_ON, IDC_HARD_PURGE})
        wnd->Bind(
            wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnCheckClicked(); }, id);
    for (int id : {IDC_UPDATE_MINUTES, IDC_PURGE_DAYS})
        wnd->Bind(
            wxEVT_TEXT, [this](wxCommandEvent&) { OnChange(); }, id);
}

void COptionAdvanced::OnChange()
{
    if (m_bInitialised) NotifyChanged();
}

void COptionAdvanced::OnInitDialog()
{
    m_settings.Load();
    m_nUpdateOn = m_settings.m_bUpdateEnabled ? 1 : 0;
    m_nPurgeOn = m_settings.m_bPurgeEnabled ? 1 : 0;
    m_nHardPurge = m_settings.m_bHardPurge ? 1 : 0;
    m_nUpdateMinutes = m_settings.m_nUpdateMins;
    m_nPurgeDays = m_settings.m_nPurgeDays;
    EnableControl(IDC_UPDATE_MINUTES, m_nUpdateOn != 0);
    EnableControl(IDC_PURGE_DAYS, m_nPurgeOn != 0);
    ShowValues();
    m_bInitialised = true;
}

void COptionAdvanced::ShowValues()
{
    SetCheck(IDC_UPDATE_ON, m_nUpdateOn);
    SetCheck(IDC_PURGE_ON, m_nPurgeOn);
    SetCheck(IDC_HARD_PURGE, m_nHardPurge);
    WriteNumber(IDC_UPDATE_MINUTES, m_nUpdateMinutes);
    WriteNumber(IDC_PURGE_DAYS, m_nPurgeDays);
}

void COptionAdvanced::OnCheckClicked()
{
    if (!m_bInitialised) return;
    m_nUpdateOn = GetCheck(IDC_UPDATE_ON);
    m_nPurgeOn = GetCheck(IDC_PURGE_ON);
    m_nHardPurge = GetCheck(IDC_HARD_PURGE);
    // A number that cannot be read is left in its edit for the user to mend
    // (Apply refuses it), unless its switch is cleared, which makes it 0.
    const bool minutesRead = ReadNumber(IDC_UPDATE_MINUTES, m_nUpdateMinutes);
    const bool daysRead = minutesRead && ReadNumber(IDC_PURGE_DAYS, m_nPurgeDays);
    EnableControl(IDC_UPDATE_MINUTES, m_nUpdateOn != 0);
    if (!m_nUpdateOn) m_nUpdateMinutes = 0;
    EnableControl(IDC_PURGE_DAYS, m_nPurgeOn != 0);
    if (!m_nPurgeOn) m_nPurgeDays = 0;
    SetCheck(IDC_UPDATE_ON, m_nUpdateOn);
    SetCheck(IDC_PURGE_ON, m_nPurgeOn);
    SetCheck(IDC_HARD_PURGE, m_nHardPurge);
    if (minutesRead || !m_nUpdateOn) WriteNumber(IDC_UPDATE_MINUTES, m_nUpdateMinutes);
    if (daysRead || !m_nPurgeOn) WriteNumber(IDC_PURGE_DAYS, m_nPurgeDays);
    NotifyChanged();
}

bool COptionAdvanced::OnApply()
{
    if (!IsWindow()) return true;
    long minutes = 0, days = 0;
    if (!ReadNumber(IDC_UPDATE_MINUTES, minutes)) return false;
    if (!ReadNumber(IDC_PURGE_DAYS, days)) return false;
    m_nUpdateOn = GetCheck(IDC_UPDATE_ON);
    m_nPurgeOn = GetCheck(IDC_PURGE_ON);
    m_nHardPurge = GetCheck(IDC_HARD_PURGE);
    m_nUpdateMinutes = minutes;
    m_nPurgeDays = days;

    // The row again: the notification mode the General page stored is kept.
    m_settings.Load();
    m_settings.m_nUpdateMins = m_nUpdateMinutes;
    m_settings.m_nPurgeDays = m_nPurgeDays;
    m_settings.m_bPurgeEnabled = m_nPurgeOn != 0;
    m_settings.m_bUpdateEnabled = m_nUpdateOn != 0;
    m_settings.m_bHardPurge = m_nHardPurge != 0;
    if (!m_settings.Save()) return ReportFailedSave(GetWindow());
    return true;
}
