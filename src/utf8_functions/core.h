// The UTF-8 family's conversions and its functions on single code units:
// length, first unit, pattern position (in a text and in a BLOB), the text of
// one unit, successor and predecessor, and Cyrillic-to-Latin transliteration.
// Positions and lengths count UTF-16 code units (a character outside the
// Basic Multilingual Plane counts 2). Every result is a new buffer for the
// server and well-formed UTF-8; NULL for any NULL argument unless stated.
#pragma once

#include <unicode/umachine.h>

#include "udf/frame.h"

// UTF-8 text s as a new 0-terminated UTF-16 buffer (malloc; the caller frees
// it) of at most max units (max < 0: all); the unit count goes to *len when
// len is given. Ill-formed UTF-8 reads as U+FFFD. nullptr for a null s or
// when no memory can be had.
UDF_EXPORT UChar* utf82uchar(const char* s, int max, int* len);

// The 0-terminated UTF-16 buffer u as new UTF-8 text: a result buffer for the
// server when flag is nonzero, else malloc memory. Unpaired surrogates are
// written as U+FFFD.
UDF_EXPORT char* uchar2utf8(const UChar* u, int flag);

// INTEGER results: the number of units; the first unit (0 for the empty
// text); the 0-based unit position of pattern in s (NULL when absent) and in
// the BLOB's text without its trailing white space (-1 when absent).
UDF_EXPORT ISC_LONG* u_stringlength(const char* s);
UDF_EXPORT ISC_LONG* u_ord(const char* s);
UDF_EXPORT ISC_LONG* u_substr(const char* s, const char* pattern);
UDF_EXPORT ISC_LONG* u_blobsubstr(const blobcallback* blob, const char* pattern);

// The text of the unit code mod 65,536 (0: the empty text).
UDF_EXPORT char* u_character(const ISC_LONG* code);

// The text of the first unit of s plus n (flag 0) or minus n (flag nonzero),
// modulo 65,536.
UDF_EXPORT char* u_pred_succ(const char* s, const ISC_LONG* n, int flag);
UDF_EXPORT char* u_successor(const char* s, const ISC_LONG* n);
UDF_EXPORT char* u_predecessor(const char* s, const ISC_LONG* n);

// Every unit from U+0400 to U+052F replaced by one Latin unit (or a blank).
UDF_EXPORT char* u_cyrillic_latin(const char* s);
