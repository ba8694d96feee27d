// Date arithmetic: moving a timestamp by fixed units, by months and years,
// and the period texts ([-][days:]hh:mm:ss). New result buffers for the
// server; NULL for any NULL argument or a result outside the server's dates.
#pragma once

#include "udf/frame.h"

// ts moved by n seconds, minutes, hours, days, weeks, months or years.
UDF_EXPORT ISC_QUAD* addsecond(const ISC_QUAD* ts, const ISC_LONG* n);
UDF_EXPORT ISC_QUAD* addminute(const ISC_QUAD* ts, const ISC_LONG* n);
UDF_EXPORT ISC_QUAD* addhour(const ISC_QUAD* ts, const ISC_LONG* n);
UDF_EXPORT ISC_QUAD* addday(const ISC_QUAD* ts, const ISC_LONG* n);
UDF_EXPORT ISC_QUAD* addweek(const ISC_QUAD* ts, const ISC_LONG* n);
UDF_EXPORT ISC_QUAD* addmonth(const ISC_QUAD* ts, const ISC_LONG* months);
UDF_EXPORT ISC_QUAD* addyear(const ISC_QUAD* ts, const ISC_LONG* years);

// ts moved by several units at once.
UDF_EXPORT ISC_QUAD* incdate(const ISC_QUAD* ts, const ISC_LONG* days, const ISC_LONG* months, const ISC_LONG* years);
UDF_EXPORT ISC_QUAD* incdatetime(const ISC_QUAD* ts, const ISC_LONG* days, const ISC_LONG* months, const ISC_LONG* years,
                                 const ISC_LONG* hours, const ISC_LONG* minutes, const ISC_LONG* seconds);

// Period texts. period_to_time: 0 and the signed seconds in *seconds when
// text is a period (whose seconds fit 32 bits), else -1. time_to_period: the
// period text of seconds in a new result buffer.
UDF_EXPORT int period_to_time(const char* text, ISC_LONG* seconds);
UDF_EXPORT char* time_to_period(ISC_LONG seconds);

// SQL forms: seconds to period text and back, sum and difference of periods.
UDF_EXPORT char* seconds2period(const ISC_LONG* seconds);
UDF_EXPORT ISC_LONG* period2seconds(const char* text);
UDF_EXPORT char* addperiod(const char* a, const char* b);
UDF_EXPORT char* subperiod(const char* a, const char* b);
