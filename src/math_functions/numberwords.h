// Numbers spelled out digit by digit, in the words of 29 languages.
#pragma once

#include "udf/frame.h"

// "***" word-word-...-word "***" for the digits of x cut (not rounded) after
// decimals 0..10 (clamped), in the language of the code ("???" for an unknown
// code); a negative x is written as its magnitude with "-" before the first
// word. NULL for a value with more than 20 characters before the point.
UDF_EXPORT char* numinwords(const double* x, const ISC_LONG* decimals, const char* language);

namespace udf::numwords {

inline constexpr int kLanguages = 29;
inline constexpr int kWordsPerLanguage = 11;  // digits 0..9, the decimal point
// The words, Latin-1, indexed by language index * 11 + digit (10: the point).
extern const char* const NUM[kLanguages * kWordsPerLanguage];

// The result buffer's size, and the declared length of the result: the
// longest text, 30 of the longest digit words, the point word, 30 hyphens and
// the asterisks, fits with room to spare.
inline constexpr int kResultBuffer = 32768;
inline constexpr int kDeclaredLength = 400;

}  // namespace udf::numwords
