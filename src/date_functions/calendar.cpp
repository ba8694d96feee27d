// The ISO week number as an SQL function; the week rules themselves are the
// shared calendar core (src/shared/calendar.cpp).
#include "date_functions/calendar.h"

#include "shared/calendar.h"
#include "udf/registry.h"

UDF_EXPORT ISC_LONG* kalenderwoche(const ISC_QUAD* ts) {
    if (udf::any_null(ts)) return nullptr;
    return udf::result_value<ISC_LONG>(intern_kalenderwoche(ts));
}

UDF_REGISTER(UDF_FUNCTION(kalenderwoche, ret(Type::Integer), {timestamp("ts")})
                 .doc("The ISO 8601 week number (1-53; weeks start on Monday, week 1 holds the year's first Thursday), the "
                      "same as EXTRACT(WEEK).")
                 .example("kalenderwoche(TIMESTAMP '2010-01-01 00:00:00')", "53")
                 .example("kalenderwoche(DATE '2008-12-29')", "1"))
