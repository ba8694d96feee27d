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
