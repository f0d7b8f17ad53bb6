// The reading pane of the home tab: a 21-pixel header across the top and,
// below it, a web view in reading-pane mode that shows the selected item,
// the newspaper and the news pages. The header holds, from left to right,
// the tool bar (Back, Forward, Previous, Next, Stop, Refresh, Search and, in
// search mode, the engine box and View Headlines), the title link, and at
// the right edge the 74-pixel window bar (Open in New Tab, Open in Web
// Browser, Resize). The pane lays out its children and turns their clicks
// into messages: each message for the home tab goes once to NotifyWindow,
// the title link's search to the plug-in window.
#pragma once

#include "feedreader/views/news_paper.h"
#include "feedreader/views/toolbar_base.h"

#include <memory>
#include <vector>
#include <wx/bitmap.h>
#include <wx/weakref.h>

class wxChoice;
class wxGenericHyperlinkCtrl;

// Messages to the home tab.
constexpr UINT WM_NEWS_VIEW_HEADLINES = 2027;
constexpr UINT WM_NEWS_SEARCH = 2029;
constexpr UINT WM_NEWS_RESIZE_PANE = 2035;
constexpr UINT WM_NEWS_ENGINE_CHANGED = 2036; // wParam the engine's index
constexpr UINT WM_NEWS_PREVIOUS_ITEM = 2038;
constexpr UINT WM_NEWS_NEXT_ITEM = 2039;
constexpr UINT WM_NEWS_ITEM_IN_BROWSER = 3023;

constexpr int kReadingHeaderHeight = 21;
constexpr int kReadingWinbarWidth = 74;
// The title link's web search: "http://" host "/ps/results.asp?kw=" words.
#ifndef TT_KEYWORD_SEARCH_HOST
#define TT_KEYWORD_SEARCH_HOST "search.example.com"
#endif

// The header's tool bar; its engine box is an 80-pixel drop-down list
// standing where button 812 is.
class CReadingPaneToolbar final : public CQVToolbarImpl<CReadingPaneToolbar>
{
public:
    CReadingPaneToolbar();
    ~CReadingPaneToolbar() override;
    // Installs the 10-row table in normal mode and builds the buttons.
    void SetButtonTable();
    // Search mode: the engine box and View Headlines after Search.
    void ShowEngineBox();
    // Normal mode: the box hidden.
    void HideEngineBox();
    wxChoice* GetEngineBox() const;

private:
    wxWeakRef<wxChoice> m_pEngineBox;
};

class CReadingPaneWinbar final : public CQVToolbarImpl<CReadingPaneWinbar>
{
public:
    CReadingPaneWinbar();
    void SetButtonTable();
};

class CReadingPaneHeader final : public CChildWindow
{
public:
    ~CReadingPaneHeader() override;
    HWND CreateHeader(HWND hWndParent, const RECT& rc);
    // The title link's label and address both become the text.
    void SetTitle(const char* pszTitle);
    const CString& GetTitle() const { return m_strTitle; }
    // Search mode with the engines' names, the first selected.
    void FillEngines(const std::vector<CString>& names);
    void ResetToolbar();
    // The skin's background picture (an empty name or an unreadable file
    // leaves none), its drawing mode (0 stretch, 1 tile) and colour
    // (kNoSkinColor for none). Until skins are applied the header keeps the
    // system's background.
    void ReloadBackground(const char* pszPicture);
    // The applied skin's reading bar: the background picture, colour and
    // mode, and the strip of both bars; with bRedraw the bars' buttons are
    // built again.
    void ApplySkin(bool bRedraw);
    static constexpr COLORREF kNoSkinColor = 0xFFFFFFFF;
    COLORREF m_crSkinColor = kNoSkinColor;
    int m_nSkinMode = 0;

    void LayOut();
    void OnTitleLink();
    LRESULT WindowProc(UINT uMsg, WPARAM wParam, LPARAM lParam) override;

    CReadingPaneToolbar m_toolbar;
    CReadingPaneWinbar m_winbar;
    wxWeakRef<wxGenericHyperlinkCtrl> m_pTitleLink;
    wxBitmap m_background;

private:
    CString m_strTitle;
};

class CReadingPane final : public CChildWindow
{
public:
    CReadingPane();
    ~CReadingPane() override;
    // Makes the pane ("Reading") inside the parent at the rectangle, with
    // its header and its view.
    HWND CreatePane(HWND hWndParent, const RECT& rc);
    CNewsPaper* GetView() const { return m_pView.get(); }
    void LayOut();
    LRESULT WindowProc(UINT uMsg, WPARAM wParam, LPARAM lParam) override;

    CReadingPaneHeader m_header;
    // The home tab, set after it made the pane.
    HWND m_hWndNotify = nullptr;

private:
    void Notify(UINT uMsg, WPARAM wParam = 0);
    std::unique_ptr<CNewsPaper> m_pView;
};
