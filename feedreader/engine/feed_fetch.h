// A feed download the user waits for: the fetch runs on a worker thread while
// the UI thread keeps delivering its messages.
#pragma once

class CNewsFeed;

// Clears "stopdownload", fetches address into feed on a worker thread (the
// channel's login, remember 1) and waits up to nTimeoutMs while delivering
// the UI thread's messages. The fetch's result when it ended in time, else
// false: the worker's download is then stopped, and its late result is
// dropped and never touches feed.
bool FetchFeedWithTimeout(CNewsFeed& feed, const char* pszAddress, unsigned nTimeoutMs = 30000);
