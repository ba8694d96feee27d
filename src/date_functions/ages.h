// Ages and differences: how old something born at timestamp S is at
// timestamp E, in days, calendar weeks, seven-day spans, months, years, hours,
// minutes, seconds and working days; the count of a weekday between two dates
// and the day count of a timestamp.
//
// Every unit comes in up to five variants that differ only in what they do
// with the age: plain; null (NULL for a negative age); threshold (raised to a
// minimum or lowered to a maximum, each with a switch that is on only when it
// is exactly 1; one decision, the minimum first); thresholdnull (bounded, then
// NULL when negative); between (the absolute value). New 4-byte result
// buffers; NULL for any NULL argument and for a value outside 32 bits.
#pragma once

#include "udf/frame.h"

// The five entry points of one unit.
#define UDF_AGE_ENTRY_POINTS(PLAIN, NULLV, THRESHOLD, THRESHOLDNULL, BETWEEN)                                         \
    UDF_EXPORT ISC_LONG* PLAIN(const ISC_QUAD* s, const ISC_QUAD* e);                                                 \
    UDF_EXPORT ISC_LONG* NULLV(const ISC_QUAD* s, const ISC_QUAD* e);                                                 \
    UDF_EXPORT ISC_LONG* THRESHOLD(const ISC_QUAD* s, const ISC_QUAD* e, const ISC_LONG* min, const ISC_LONG* min_on, \
                                   const ISC_LONG* max, const ISC_LONG* max_on);                                      \
    UDF_EXPORT ISC_LONG* THRESHOLDNULL(const ISC_QUAD* s, const ISC_QUAD* e, const ISC_LONG* min,                     \
                                       const ISC_LONG* min_on, const ISC_LONG* max, const ISC_LONG* max_on);          \
    UDF_EXPORT ISC_LONG* BETWEEN(const ISC_QUAD* s, const ISC_QUAD* e);

UDF_AGE_ENTRY_POINTS(ageindays, ageindaysnull, ageindaysthreshold, ageindaysthresholdnull, daysbetween)
UDF_AGE_ENTRY_POINTS(ageinweeks, ageinweeksnull, ageinweeksthreshold, ageinweeksthresholdnull, weeksbetween)
UDF_AGE_ENTRY_POINTS(ageinweeksiso, ageinweeksnulliso, ageinweeksthresholdiso, ageinweeksthresholdnulliso, weeksbetweeniso)
UDF_AGE_ENTRY_POINTS(ageinmonths, ageinmonthsnull, ageinmonthsthreshold, ageinmonthsthresholdnull, monthsbetween)
UDF_AGE_ENTRY_POINTS(ageinyears, ageinyearsnull, ageinyearsthreshold, ageinyearsthresholdnull, yearsbetween)
UDF_AGE_ENTRY_POINTS(ageinhours, ageinhoursnull, ageinhoursthreshold, ageinhoursthresholdnull, hoursbetween)
UDF_AGE_ENTRY_POINTS(ageinminutes, ageinminutesnull, ageinminutesthreshold, ageinminutesthresholdnull, minutesbetween)
UDF_AGE_ENTRY_POINTS(ageinseconds, ageinsecondsnull, ageinsecondsthreshold, ageinsecondsthresholdnull, secondsbetween)

// Working days: the day difference with the weekdays named by the decimal
// digits of code (ISO numbers, 1 = Monday .. 7 = Sunday) taken out.
UDF_EXPORT ISC_LONG* ageinworkingdays(const ISC_QUAD* s, const ISC_QUAD* e, const ISC_LONG* code);
UDF_EXPORT ISC_LONG* ageinworkingdaysthreshold(const ISC_QUAD* s, const ISC_QUAD* e, const ISC_LONG* min,
                                               const ISC_LONG* min_on, const ISC_LONG* max, const ISC_LONG* max_on,
                                               const ISC_LONG* code);
UDF_EXPORT ISC_LONG* workingdaysbetween(const ISC_QUAD* s, const ISC_QUAD* e, const ISC_LONG* code);

// Days with ISO weekday g among the dates from the earlier to the later of
// the two timestamps, both included; 0 for g outside 1 .. 7.
UDF_EXPORT ISC_LONG* countweekdays(const ISC_QUAD* a, const ISC_QUAD* b, const ISC_LONG* weekday);
// The day count of the timestamp (intern_dtime).
UDF_EXPORT ISC_LONG* dtime(const ISC_QUAD* ts);

// Internal routines (no NULL tests): the ages in calendar weeks, seven-day
// spans, months and years, the bounded year age, and the weekday count.
UDF_EXPORT int intern_ageinweeks(const ISC_QUAD* s, const ISC_QUAD* e);
UDF_EXPORT int intern_ageinweeksiso(const ISC_QUAD* s, const ISC_QUAD* e);
UDF_EXPORT int intern_ageinmonths(const ISC_QUAD* s, const ISC_QUAD* e);
UDF_EXPORT int intern_ageinyears(const ISC_QUAD* s, const ISC_QUAD* e);
UDF_EXPORT int intern_ageinyearsthreshold(const ISC_QUAD* s, const ISC_QUAD* e, int min, int min_on, int max, int max_on);
UDF_EXPORT int intern_countweekdays(const ISC_QUAD* a, const ISC_QUAD* b, int weekday);
