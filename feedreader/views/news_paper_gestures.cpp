// The web view's mouse gestures: a drag with the right button held draws
// letters of directions, shown in the status bar as the drag goes, and the
// letters ending with the press run their command (close, back, forward,
// reload, close all, previous or next tab).
#include "feedreader/plugin/tidewell.h"
#include "feedreader/views/news_paper.h"
#include "feedreader/views/news_status_bar.h"
#include "feedreader/views/reader_bars.h"
#include "feedreader/views/view_strings.h"

void CNewsPaper::OnRightButtonDown(int x, int y)
{
    m_rightDownTime = std::chrono::steady_clock::now();
    m_bRightDown = true;
    m_bLeftDown = false;
    m_bGestureCapture = true;
    m_gesture.Begin(x, y);
}

void CNewsPaper::OnRightDrag(int x, int y)
{
    if (!m_bGestureCapture) return;
    m_gesture.AddPoint(x, y);
    ShowGestureHint();
}

bool CNewsPaper::OnRightButtonUp()
{
    if (!m_bGestureCapture) return false;
    m_bGestureCapture = false;
    return ExecuteGesture();
}

void CNewsPaper::ShowGestureHint()
{
    CNewsStatusBar* bar = ReaderStatusBar();
    if (!bar) return;
    static const struct
    {
        const char* letters;
        UINT nText;
    } hints[] = {{"DR", 586},  {"L", 587},  {"R", 588}, {"DU", 589},
                 {"RLR", 590}, {"UL", 591}, {"UR", 592}};
    CString letters = m_gesture.GetGesture(false);
    for (const auto& hint : hints)
        if (letters == hint.letters)
        {
            bar->SetStatusText(ViewText(hint.nText));
            return;
        }
    // The text is the language file's: its "%s" is replaced, never used as a format.
    CString text = ViewText(593);
    text.Replace("%s", letters);
    bar->SetStatusText(text);
}

bool CNewsPaper::ExecuteGesture()
{
    if (CNewsStatusBar* bar = ReaderStatusBar()) bar->SetStatusText("");
    CString letters = m_gesture.GetGesture(true);
    HWND view = GetHwnd();
    if (letters == "DR")
        ::PostMessage(GetParent(view), WM_NEWS_CLOSE_CURRENT_TAB, 0, (LPARAM)view);
    else if (letters == "L")
        GoBack(1);
    else if (letters == "R")
        GoForward(1);
    else if (letters == "DU")
        Reload(3);
    else if (letters == "RLR" || letters == "UL" || letters == "UR")
    {
        HWND plugin = PlugInWindow();
        if (!plugin) return true;
        if (letters == "RLR")
            ::PostMessage(plugin, WM_NEWS_CLOSE_ALL_TABS, (WPARAM)view, 0);
        else
            ::PostMessage(plugin, letters == "UL" ? WM_NEWS_PREVIOUS_TAB : WM_NEWS_NEXT_TAB, 0, 0);
    }
    else
        return false;
    return true;
}
