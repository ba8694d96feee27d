// The UUID SQL functions: new version-1 and version-4 UUIDs in the canonical
// 36-character form and the compressed 22-character form, conversion between
// the forms, shape checks, and the version, node and creation time of a
// version-1 UUID.
//
// Canonical: lower-case hexadecimal "xxxxxxxx-xxxx-Vxxx-xxxx-xxxxxxxxxxxx";
// upper-case input is accepted. Compressed: the 128 bits, node first, in 22
// base-64 digits of urlchars (ordered like the numbers they encode).
// Malformed input: compressuuid and expanduuidcompr answer with a message
// text, uuid1macmac, uuid1maccomprmac and the timestamps with NULL, the
// checks with 0.
#pragma once

#include <ctime>

#include "udf/frame.h"
#include "uuid_functions/generator.h"

// The 64 digits of the compressed form, in ascending character order.
UDF_EXPORT const char urlchars[65];

UDF_EXPORT char* uuid1mac();
UDF_EXPORT char* uuid1maccompr();
UDF_EXPORT char* uuid1rand();
UDF_EXPORT char* uuid1randcompr();
UDF_EXPORT char* uuid4();
UDF_EXPORT char* uuid4compr();

UDF_EXPORT char* compressuuid(const char* guid);
UDF_EXPORT char* expanduuidcompr(const char* compressed);
UDF_EXPORT char* uuidversion(const char* guid);
UDF_EXPORT char* uuid1macmac(const char* guid);
UDF_EXPORT char* uuid1maccomprmac(const char* compressed);
UDF_EXPORT ISC_QUAD* uuid1timestamp(const char* guid);
UDF_EXPORT ISC_QUAD* uuid1comprtimestamp(const char* compressed);
UDF_EXPORT ISC_LONG check_uuid(const char* text);
UDF_EXPORT ISC_LONG check_uuidcompr(const char* text);

// Record to canonical text (out: at least 37 bytes); returns out.
UDF_EXPORT char* _uuid_to_guid(const uuid_record* uuid, char* out);
// Canonical text (36 characters that passed check_uuid) to record.
UDF_EXPORT uuid_record* guid_to__uuid(const char* guid, uuid_record* uuid);
// Record to compressed text (out: at least 23 bytes); returns out.
UDF_EXPORT char* _uuid_to_uuid(const uuid_record* uuid, char* out);
// Compressed text (22 characters of urlchars) to record; only the low 2
// bits of the first digit count.
UDF_EXPORT uuid_record* uuid_to__uuid(const char* compressed, uuid_record* uuid);
// The urlchars value of c, or -1.
UDF_EXPORT int sq_to_int(char c);
// The creation time of a version-1 record, broken down in the server's local
// time zone, in memory from malloc that the caller frees; nullptr when it
// lies outside the years 1 to 9999 or no memory could be had.
UDF_EXPORT struct tm* get__uuid_timestamp(const uuid_record* uuid);
