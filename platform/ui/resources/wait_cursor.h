// The wait cursor shown while a lengthy operation runs on the user-interface
// thread: shown by the constructor, taken back by the destructor; nested
// holders show it once. Without a running user interface, or off its
// thread, nothing is shown.
#pragma once

class CWaitCursor
{
public:
    CWaitCursor();
    ~CWaitCursor();
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;

private:
    bool m_bShown = false;
};
