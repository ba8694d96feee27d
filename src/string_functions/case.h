// Case mapping of single-byte text through fixed 256-byte tables (Latin-1 and
// Windows-1251), shared by the string, phonetic and BLOB text functions.
#pragma once

#include <cstddef>

#include "udf/frame.h"

// Latin-1 upper case, indexed by the unsigned byte. Exported: other families
// (and the BLOB library code) map bytes through it directly.
UDF_EXPORT const unsigned char StringUpTab[256];

// SQL function UPPER (declared as udf_upper): s through StringUpTab, in a new
// result buffer of strlen(s) + 1 bytes from ib_util_malloc. NULL for NULL.
UDF_EXPORT char* upper(const char* s);

// The same mapping for use inside the library. flag != 0: a result buffer for
// the server (as upper); flag == 0: malloc memory that the caller releases
// with free(). Routines that use upper's result internally call this with 0,
// never upper itself: memory from ib_util_malloc must not reach free().
// NULL when s is NULL or no memory can be had.
UDF_EXPORT char* intern_upper(const char* s, int flag);

// SQL functions of the case family; each result is a new buffer for the
// server, NULL for any NULL argument. Latin-1 lower case and proper case,
// Windows-1251 upper and lower case and Latin transcription.
UDF_EXPORT char* lower(const char* s);
UDF_EXPORT char* propercase(const char* s);
UDF_EXPORT char* rupper(const char* s);
UDF_EXPORT char* rlower(const char* s);
UDF_EXPORT char* rlatin(const char* s);

// Per-byte functions: rot13, the code of the first byte, the bytes reversed,
// and the first byte alone moved n codes up (successor) or down (predecessor)
// modulo 256.
UDF_EXPORT char* rot13(const char* s);
UDF_EXPORT ISC_SHORT* ord(const char* s);
UDF_EXPORT char* reverse(const char* s);
UDF_EXPORT char* successor(const char* s, const ISC_LONG* n);
UDF_EXPORT char* predecessor(const char* s, const ISC_LONG* n);

namespace udf::str {

// The other tables; every byte not mapped maps to itself.
extern const unsigned char StringLoTab[256];    // Latin-1 lower case
extern const unsigned char upper_win1251[256];  // Windows-1251 upper case
extern const unsigned char lower_win1251[256];  // Windows-1251 lower case
extern const unsigned char latin_win1251[256];  // Windows-1251 Cyrillic to Latin letters

// Maps n bytes of src through table into dst (dst may equal src). No NUL is
// written. For callers that already own a buffer and want no allocation.
inline void map_bytes(const unsigned char* table, char* dst, const char* src, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) dst[i] = static_cast<char>(table[static_cast<unsigned char>(src[i])]);
}

inline void upper_copy(char* dst, const char* src, std::size_t n) { map_bytes(StringUpTab, dst, src, n); }

}  // namespace udf::str
