// The hooks a web view puts into every page and frame it shows: a script
// that runs in the view's own script world, and the reading of the messages
// it posts to the view's handler in that world. The page neither sees the
// script nor reaches the handler; every message is still checked for its
// kind and fields, and one that does not fit is dropped.
#pragma once

#include "platform/base/cstring.h"

typedef struct _JSCValue JSCValue;

// Longest address a page may hand to the view.
constexpr size_t kMaxPageAddress = 2048;
// An address from a page is taken only when it is at most 2048 bytes long
// and holds no control character.
bool IsAcceptablePageAddress(const char* pszAddress);

// The name of the hooks' message handler.
extern const char* const kPageHooksHandler;
// The hooks' script, put in at the start of every document.
extern const char* const kPageHooksScript;

struct CPageHookMessage
{
    enum EKind
    {
        None,   // not a message of the hooks: dropped
        Link,   // a left press on an anchor: strHref, strRel, strType
        Unload, // the page goes away
        Watch,  // the page asks whether to watch its moving elements
        Move,   // an element with an id moved: strKey, strId, bHidden
    };
    EKind kind = None;
    CString strHref, strRel, strType;
    CString strKey, strId;
    bool bHidden = false;
};

// The message the handler received. An address longer than 2048 bytes or
// with a control character, a field of the wrong type or too long, and an
// unknown kind give None.
CPageHookMessage ReadPageHookMessage(JSCValue* message);
