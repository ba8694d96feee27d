// Date arithmetic: moving a timestamp by fixed units, by months and years,
// and the period texts ([-][days:]hh:mm:ss). New result buffers for the
// server; NULL for any NULL argument or a result outside the server's dates.
#pragma once

#include "udf/frame.h"

// ts moved by n seconds, minutes, hours, days, weeks, months or years.
UDF_EXPORT ISC_QUAD* addsecond(ISC_QUAD* ts, ISC_LONG* n);
UDF_EXPORT ISC_QUAD* addminute(ISC_QUAD* ts, ISC_LONG* n);
UDF_EXPORT ISC_QUAD* addhour(ISC_QUAD* ts, ISC_LONG* n);
UDF_EXPORT ISC_QUAD* addday(ISC_QUAD* ts, ISC_LONG* n);
UDF_EXPORT ISC_QUAD* addweek(ISC_QUAD* ts, ISC_LONG* n);
UDF_EXPORT ISC_QUAD* addmonth(ISC_QUAD* ts, ISC_LONG* months);
UDF_EXPORT ISC_QUAD* addyear(ISC_QUAD* ts, ISC_LONG* years);

// ts moved by several units at once.
UDF_EXPORT ISC_QUAD* incdate(ISC_QUAD* ts, ISC_LONG* days, ISC_LONG* months, ISC_LONG* years);
UDF_EXPORT ISC_QUAD* incdatetime(ISC_QUAD* ts, ISC_LONG* days, ISC_LONG* months, ISC_LONG* years, ISC_LONG* hours,
                                 ISC_LONG* minutes, ISC_LONG* seconds);

// Period texts. period_to_time: 0 and the signed seconds in *seconds when
// text is a period (whose seconds fit 32 bits), else -1. time_to_period: the
// period text of seconds in a new result buffer.
UDF_EXPORT int period_to_time(const char* text, ISC_LONG* seconds);
UDF_EXPORT char* time_to_period(ISC_LONG seconds);

// SQL forms: seconds to period text and back, sum and difference of periods.
UDF_EXPORT char* seconds2period(ISC_LONG* seconds);
UDF_EXPORT ISC_LONG* period2seconds(const char* text);
UDF_EXPORT char* addperiod(const char* a, const char* b);
UDF_EXPORT char* subperiod(const char* a, const char* b);
