// Check digit routines shared by the check digit functions. They return the
// check value directly, fill the caller's buffer with the characters they
// took from the input (NUL-terminated) and allocate nothing.
#pragma once

#include "udf/frame.h"

// Modulo 10, weights 3 and 1 from the right (GS1). Takes the first n - 1
// digits of input (every digit when n is 0) into digits, which must hold
// n bytes (strlen(input) + 1 when n is 0). Check digit 0 to 9.
UDF_EXPORT int intern_gtincheck(const char* input, int n, char* digits);

// Modulo 11, weights 2, 3, 4 ... from the right (ISBN-10, ISSN); the same
// arguments. Check value 0 to 10.
UDF_EXPORT int intern_isbn10(const char* input, int n, char* digits);

// Code 39 modulo 43 over the digits and the characters of
// "ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%"; everything else is dropped. taken
// (strlen(input) + 1 bytes, or null when not wanted) receives the kept
// characters, check (2 bytes) the check character. Returns check.
UDF_EXPORT char* intern_code39(const char* input, char* taken, char* check);

// UPS tracking number: a leading "1Z" is skipped, then up to 15 digits and
// upper-case letters are taken into taken (16 bytes). Check digit 0 to 9.
UDF_EXPORT int intern_upstn(const char* input, char* taken);

// SQL functions; NULL for a NULL argument. The check value as an INTEGER.
UDF_EXPORT ISC_LONG* gtin8check(const char* s);
UDF_EXPORT ISC_LONG* upc12check(const char* s);
UDF_EXPORT ISC_LONG* gtin13check(const char* s);
UDF_EXPORT ISC_LONG* isbn13check(const char* s);
UDF_EXPORT ISC_LONG* gtin14check(const char* s);
UDF_EXPORT ISC_LONG* nve18check(const char* s);
UDF_EXPORT ISC_LONG* twooffivecheck(const char* s);
UDF_EXPORT ISC_LONG* isbn10check(const char* s);
UDF_EXPORT ISC_LONG* issn8check(const char* s);
UDF_EXPORT ISC_LONG* upstncheck(const char* s);
// The Code 39 check character as a one-character string.
UDF_EXPORT char* code39check(const char* s);

// The number with its check value appended, grouped where the code has groups.
UDF_EXPORT char* gtin8(const char* s);
UDF_EXPORT char* upc12(const char* s);
UDF_EXPORT char* gtin13(const char* s);
UDF_EXPORT char* gtin14(const char* s);
UDF_EXPORT char* nve18(const char* s);
UDF_EXPORT char* twooffive(const char* s);
UDF_EXPORT char* isbn13(const char* s);
UDF_EXPORT char* isbn10(const char* s);
UDF_EXPORT char* issn8(const char* s);
UDF_EXPORT char* upstn(const char* s);
UDF_EXPORT char* code39(const char* s);
