// The program's string table: texts by number. Each program registers its
// own texts at start-up (and tests register what they need); lookups of an
// unknown number answer nothing rather than an empty text.
#pragma once

#include "platform/base/win_types.h"

#include <initializer_list>
#include <utility>

// Adds or replaces texts. Safe to call from any thread.
void RegisterStrings(std::initializer_list<std::pair<UINT, const char*>> texts);
void RegisterString(UINT id, const char* text);
// The text of id, or nullptr when the table has none. The pointer stays valid
// until the text is replaced.
const char* LoadStringText(UINT id);
// Copies text id into buf (at most max-1 characters and a terminator);
// returns the number of characters copied, 0 when absent.
int LoadString(UINT id, char* buf, int max);
