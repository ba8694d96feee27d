// Easter Sunday (Gregorian calendar) and the movable feasts that follow from it.
//
// The year argument: 80 or less has 2000 added, 81 .. 99 has 1900 added, 100
// and more is the year itself. A year that comes out outside 1 .. 9999 gives
// NULL. Results are 00:00:00 of the day, new 8-byte result buffers.
#pragma once

#include "udf/frame.h"

// Easter Sunday of the year at 00:00:00 in working memory (malloc) that the
// caller releases with free(); NULL for a year outside the server's dates.
UDF_EXPORT ISC_QUAD* intern_osterdatum(const ISC_LONG* year);

UDF_EXPORT ISC_QUAD* weiberfastnacht(const ISC_LONG* year);    // Easter - 52 days
UDF_EXPORT ISC_QUAD* rosenmontag(const ISC_LONG* year);        // - 48
UDF_EXPORT ISC_QUAD* karnevalsdienstag(const ISC_LONG* year);  // - 47
UDF_EXPORT ISC_QUAD* aschermittwoch(const ISC_LONG* year);     // - 46
UDF_EXPORT ISC_QUAD* palmsonntag(const ISC_LONG* year);        // - 7
UDF_EXPORT ISC_QUAD* gruendonnerstag(const ISC_LONG* year);    // - 3
UDF_EXPORT ISC_QUAD* karfreitag(const ISC_LONG* year);         // - 2
UDF_EXPORT ISC_QUAD* ostersamstag(const ISC_LONG* year);       // - 1
UDF_EXPORT ISC_QUAD* osterdatum(const ISC_LONG* year);         // Easter Sunday
UDF_EXPORT ISC_QUAD* ostermontag(const ISC_LONG* year);        // + 1
UDF_EXPORT ISC_QUAD* himmelfahrt(const ISC_LONG* year);        // + 39
UDF_EXPORT ISC_QUAD* pfingstsonntag(const ISC_LONG* year);     // + 49
UDF_EXPORT ISC_QUAD* pfingstmontag(const ISC_LONG* year);      // + 50
UDF_EXPORT ISC_QUAD* fronleichnam(const ISC_LONG* year);       // + 60
