// Timestamp results built from broken-down time, shared by the date families.
#include "udf/frame.h"
#include "udf/registry.h"

UDF_EXPORT ISC_QUAD* gen_ib_date(const struct tm* t) {
    auto* r = udf::result_new<ISC_QUAD>();
    if (r) isc_encode_date(t, r);
    return r;
}

UDF_REGISTER_INTERNALS("gen_ib_date")
