// Whether a formatted text holds text: the property sheets ask before an
// edit replaces a text whose formatting the sheet cannot keep.
#pragma once

// Whether a formatted text holds anything besides formatting control words.
bool HasTextContent(const char* pszText);
