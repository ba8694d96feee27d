// Registry entries that do not match their C function must not compile.
// Built only by the registry tests in tests/CMakeLists.txt, once per case:
// REGISTRY_CASE 0 is a correct entry (it must compile), every other case one
// kind of mismatch (it must fail with the diagnostic the test expects).
#include "udf/frame.h"
#include "udf/registry.h"

UDF_EXPORT double* inch2cm(const double* x);
UDF_EXPORT double r_z(const double* x);
UDF_EXPORT char* mid(const char* s, const ISC_LONG* start, const ISC_LONG* count);
UDF_EXPORT BLOBCALLBACK strblob(const char* text, BLOBCALLBACK out);
UDF_EXPORT ISC_TIME* encodetime(const ISC_LONG* h, const ISC_LONG* m, const ISC_LONG* s);

#if REGISTRY_CASE == 0
UDF_REGISTER(UDF_FUNCTION(inch2cm, ret(Type::Double), {dbl()}),
             UDF_FUNCTION(r_z, by_value(Type::Double), {not_null(dbl())}),
             UDF_FUNCTION(mid, ret_cstring(), {cstring(), integer(), integer()}).smoke({"'abc'", "0", "1"}),
             UDF_FUNCTION(strblob, ret_parameter(2), {cstring(), blob()}).smoke({"'x'"}).null_is_value(),
             UDF_FUNCTION(encodetime, ret(Type::Time), {integer(), integer(), integer()}))
#elif REGISTRY_CASE == 1  // wrong result and argument types
UDF_REGISTER(UDF_FUNCTION(inch2cm, ret(Type::SmallInt), {integer(), integer()}))
#elif REGISTRY_CASE == 2  // one argument too few
UDF_REGISTER(UDF_FUNCTION(mid, ret_cstring(), {cstring(), integer()}))
#elif REGISTRY_CASE == 3  // an argument of another type
UDF_REGISTER(UDF_FUNCTION(mid, ret_cstring(), {cstring(), dbl(), integer()}))
#elif REGISTRY_CASE == 4  // a result by reference declared by value
UDF_REGISTER(UDF_FUNCTION(inch2cm, by_value(Type::Double), {dbl()}))
#elif REGISTRY_CASE == 5  // a by-value result declared as a result buffer
UDF_REGISTER(UDF_FUNCTION(r_z, ret(Type::Double), {not_null(dbl())}))
#elif REGISTRY_CASE == 6  // RETURNS PARAMETER of the wrong position
UDF_REGISTER(UDF_FUNCTION(strblob, ret_parameter(1), {cstring(), blob()}))
#elif REGISTRY_CASE == 7  // a TIME result declared as TIMESTAMP
UDF_REGISTER(UDF_FUNCTION(encodetime, ret(Type::Timestamp), {integer(), integer(), integer()}))
#elif REGISTRY_CASE == 8  // smoke values for two of three arguments
UDF_REGISTER(UDF_FUNCTION(mid, ret_cstring(), {cstring(), integer(), integer()}).smoke({"'abc'", "0"}))
#endif
