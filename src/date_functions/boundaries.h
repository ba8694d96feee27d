// First and last days of the month, quarter and week around a timestamp, of
// the periods before and after it, and of a week given by number and year.
// Each result is 00:00:00 of the day in a new result buffer for the server;
// NULL for a NULL argument or a day outside the server's range.
#pragma once

#include "udf/frame.h"

// Months.
UDF_EXPORT ISC_QUAD* firstdaymonth(ISC_QUAD* ts);
UDF_EXPORT ISC_QUAD* lastdaymonth(ISC_QUAD* ts);
UDF_EXPORT ISC_QUAD* firstdaynextmonth(ISC_QUAD* ts);
UDF_EXPORT ISC_QUAD* lastdaynextmonth(ISC_QUAD* ts);
UDF_EXPORT ISC_QUAD* firstdaylastmonth(ISC_QUAD* ts);
UDF_EXPORT ISC_QUAD* lastdaylastmonth(ISC_QUAD* ts);

// Quarters.
UDF_EXPORT ISC_QUAD* firstdayquarter(ISC_QUAD* ts);
UDF_EXPORT ISC_QUAD* lastdayquarter(ISC_QUAD* ts);
UDF_EXPORT ISC_QUAD* firstdaynextquarter(ISC_QUAD* ts);
UDF_EXPORT ISC_QUAD* lastdaynextquarter(ISC_QUAD* ts);
UDF_EXPORT ISC_QUAD* firstdaylastquarter(ISC_QUAD* ts);
UDF_EXPORT ISC_QUAD* lastdaylastquarter(ISC_QUAD* ts);

// Sunday-to-Saturday weeks.
UDF_EXPORT ISC_QUAD* firstdayweek(ISC_QUAD* ts);
UDF_EXPORT ISC_QUAD* lastdayweek(ISC_QUAD* ts);
UDF_EXPORT ISC_QUAD* firstdaynextweek(ISC_QUAD* ts);
UDF_EXPORT ISC_QUAD* lastdaynextweek(ISC_QUAD* ts);
UDF_EXPORT ISC_QUAD* firstdaylastweek(ISC_QUAD* ts);
UDF_EXPORT ISC_QUAD* lastdaylastweek(ISC_QUAD* ts);

// ISO (Monday-to-Sunday) weeks.
UDF_EXPORT ISC_QUAD* firstdayweekiso(ISC_QUAD* ts);
UDF_EXPORT ISC_QUAD* lastdayweekiso(ISC_QUAD* ts);
UDF_EXPORT ISC_QUAD* firstdaynextweekiso(ISC_QUAD* ts);
UDF_EXPORT ISC_QUAD* lastdaynextweekiso(ISC_QUAD* ts);
UDF_EXPORT ISC_QUAD* firstdaylastweekiso(ISC_QUAD* ts);
UDF_EXPORT ISC_QUAD* lastdaylastweekiso(ISC_QUAD* ts);

// Week n of year y: an ISO week (kw) or a January-1 Sunday week (woy).
UDF_EXPORT ISC_QUAD* firstdaykw(ISC_LONG* n, ISC_LONG* y);
UDF_EXPORT ISC_QUAD* lastdaykw(ISC_LONG* n, ISC_LONG* y);
UDF_EXPORT ISC_QUAD* firstdaywoy(ISC_LONG* n, ISC_LONG* y);
UDF_EXPORT ISC_QUAD* lastdaywoy(ISC_LONG* n, ISC_LONG* y);
