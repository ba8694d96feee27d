// Language codes: the 29 two-character codes of the weekday and month names
// and of the number words, and their language index 0..28.
#pragma once

#include "udf/frame.h"

// The codes in the order of the language index, each followed by '-'.
UDF_EXPORT const char* const LANG_INDEX;

// The language index of a code (its first two characters, case folded by
// setting bit 0x20; "us" is English, 0), or -1 for an unknown or short code.
UDF_EXPORT int decode_language(const char* code);
