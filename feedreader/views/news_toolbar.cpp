#include "feedreader/views/news_toolbar.h"

#include <iterator>

CNewsToolBar::CNewsToolBar()
{
    m_order.assign(std::begin(g_NewsToolbarDefaultLayout), std::end(g_NewsToolbarDefaultLayout));
}

CNewsToolBar::~CNewsToolBar()
{
    // Unregistered before the window goes, so no one reaches a bar half gone.
    UnregisterInstance();
    Destroy();
}

bool CNewsToolBar::SetDefaultButtons()
{
    m_pButtons = g_NewsToolbarButtons;
    m_nButtonCount = (int)std::size(g_NewsToolbarButtons);
    LoadNewsButtonImages();
    return true;
}
