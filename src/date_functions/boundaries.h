// First and last days of the month, quarter and week around a timestamp, of
// the periods before and after it, and of a week given by number and year.
// Each result is 00:00:00 of the day in a new result buffer for the server;
// NULL for a NULL argument or a day outside the server's range.
#pragma once

#include "udf/frame.h"

// Months.
UDF_EXPORT ISC_QUAD* firstdaymonth(const ISC_QUAD* ts);
UDF_EXPORT ISC_QUAD* lastdaymonth(const ISC_QUAD* ts);
UDF_EXPORT ISC_QUAD* firstdaynextmonth(const ISC_QUAD* ts);
UDF_EXPORT ISC_QUAD* lastdaynextmonth(const ISC_QUAD* ts);
UDF_EXPORT ISC_QUAD* firstdaylastmonth(const ISC_QUAD* ts);
UDF_EXPORT ISC_QUAD* lastdaylastmonth(const ISC_QUAD* ts);

// Quarters.
UDF_EXPORT ISC_QUAD* firstdayquarter(const ISC_QUAD* ts);
UDF_EXPORT ISC_QUAD* lastdayquarter(const ISC_QUAD* ts);
UDF_EXPORT ISC_QUAD* firstdaynextquarter(const ISC_QUAD* ts);
UDF_EXPORT ISC_QUAD* lastdaynextquarter(const ISC_QUAD* ts);
UDF_EXPORT ISC_QUAD* firstdaylastquarter(const ISC_QUAD* ts);
UDF_EXPORT ISC_QUAD* lastdaylastquarter(const ISC_QUAD* ts);

// Sunday-to-Saturday weeks.
UDF_EXPORT ISC_QUAD* firstdayweek(const ISC_QUAD* ts);
UDF_EXPORT ISC_QUAD* lastdayweek(const ISC_QUAD* ts);
UDF_EXPORT ISC_QUAD* firstdaynextweek(const ISC_QUAD* ts);
UDF_EXPORT ISC_QUAD* lastdaynextweek(const ISC_QUAD* ts);
UDF_EXPORT ISC_QUAD* firstdaylastweek(const ISC_QUAD* ts);
UDF_EXPORT ISC_QUAD* lastdaylastweek(const ISC_QUAD* ts);

// ISO (Monday-to-Sunday) weeks.
UDF_EXPORT ISC_QUAD* firstdayweekiso(const ISC_QUAD* ts);
UDF_EXPORT ISC_QUAD* lastdayweekiso(const ISC_QUAD* ts);
UDF_EXPORT ISC_QUAD* firstdaynextweekiso(const ISC_QUAD* ts);
UDF_EXPORT ISC_QUAD* lastdaynextweekiso(const ISC_QUAD* ts);
UDF_EXPORT ISC_QUAD* firstdaylastweekiso(const ISC_QUAD* ts);
UDF_EXPORT ISC_QUAD* lastdaylastweekiso(const ISC_QUAD* ts);

// Week n of year y: an ISO week (kw) or a January-1 Sunday week (woy).
UDF_EXPORT ISC_QUAD* firstdaykw(const ISC_LONG* n, const ISC_LONG* y);
UDF_EXPORT ISC_QUAD* lastdaykw(const ISC_LONG* n, const ISC_LONG* y);
UDF_EXPORT ISC_QUAD* firstdaywoy(const ISC_LONG* n, const ISC_LONG* y);
UDF_EXPORT ISC_QUAD* lastdaywoy(const ISC_LONG* n, const ISC_LONG* y);
