// Number systems: any base from 2 to 60 with the caller's digit alphabet, the
// fixed base-33 code, Roman numerals and hexadecimal. New result buffers for
// the server; NULL for any SQL NULL argument. 32-bit arithmetic wraps.
#pragma once

#include "udf/frame.h"

// value written in base (2..60) with the digits of alphabet, most significant
// first; 0 is the alphabet's first character. NULL for a negative value, a
// base outside 2..60 or an alphabet shorter than the base. 257-byte buffer.
UDF_EXPORT char* converttobase(const ISC_LONG* value, const ISC_LONG* base, const char* alphabet);
// converttobase in base 33 with "123456789ABCDEFGHIJKLMNPQRSTUVWXYZ".
UDF_EXPORT char* convertto33(const ISC_LONG* value);
// text read in base: result * base + index of each character in alphabet (the
// first occurrence; a character not in it counts as the alphabet's length).
// Case matters; nothing is refused; an empty text is 0.
UDF_EXPORT ISC_LONG* convertfrombase(const char* text, const ISC_LONG* base, const char* alphabet);
// convertfrombase in base 33 with the base-33 alphabet ("Z" counts 33).
UDF_EXPORT ISC_LONG* convertfrom33(const char* text);
// Roman numeral of 1..200000 (thousands as repeated "M"); the empty string
// for any other value. 250-byte buffer.
UDF_EXPORT char* arabic2roman(const ISC_LONG* value);
// Sum of the numerals I V X L C D M (either case), each subtracted when the
// next is larger; -1 for any other character, 0 for the empty text.
UDF_EXPORT ISC_LONG* roman2arabic(const char* text);
// Hexadecimal text: for every character shift left 4 bits, then add a digit's
// value or a letter's counted from A = 10 (a = 10); letters beyond F count on,
// other characters add nothing.
UDF_EXPORT ISC_LONG* hextoint(const char* text);
// value as unsigned 32-bit lower-case hexadecimal, zero-padded to width; a
// negative width pads nothing; NULL for a width beyond the longest CSTRING.
UDF_EXPORT char* inttohex(const ISC_LONG* value, const ISC_LONG* width);
