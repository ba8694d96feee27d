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
UDF_EXPORT ISC_LONG* blobsize(const blobcallback* b);
UDF_EXPORT ISC_LONG* blobsegmentcount(BLOBCALLBACK b);
UDF_EXPORT ISC_LONG* dayofmonth(ISC_QUAD* ts);
UDF_EXPORT char* r_c(char* a);
UDF_EXPORT const double* cm2inch(const double* x);
UDF_EXPORT BLOBCALLBACK blobcat(const blobcallback* first, const blobcallback* second, const blobcallback* out);

#if REGISTRY_CASE == 0
UDF_REGISTER(
    UDF_FUNCTION(inch2cm, ret(Type::Double), {dbl("x")}), UDF_FUNCTION(r_z, by_value(Type::Double), {not_null(dbl("x"))}),
    UDF_FUNCTION(mid, ret_cstring(), {cstring("text"), integer("pos"), integer("length")}).smoke({"'abc'", "0", "1"}),
    UDF_FUNCTION(strblob, ret_parameter(2), {cstring("text"), blob()}).smoke({"'x'"}).null_is_value(),
    UDF_FUNCTION(encodetime, ret(Type::Time), {integer("hours"), integer("minutes"), integer("seconds")}),
    UDF_FUNCTION(blobsize, ret(Type::Integer), {blob("blob_data")}),
    // Arguments by reference are accepted as T* and as const T*.
    UDF_FUNCTION(blobsegmentcount, ret(Type::Integer), {blob("blob_data")}),
    UDF_FUNCTION(dayofmonth, ret(Type::Integer), {timestamp("ts")}),
    UDF_FUNCTION(r_c, ret_argument(kText, Charset::None), {cstring("text", kText, Charset::None)}))
#elif REGISTRY_CASE == 1   // wrong result and argument types
UDF_REGISTER(UDF_FUNCTION(inch2cm, ret(Type::SmallInt), {integer("a"), integer("b")}))
#elif REGISTRY_CASE == 2   // one argument too few
UDF_REGISTER(UDF_FUNCTION(mid, ret_cstring(), {cstring("text"), integer("pos")}))
#elif REGISTRY_CASE == 3   // an argument of another type
UDF_REGISTER(UDF_FUNCTION(mid, ret_cstring(), {cstring("text"), dbl("pos"), integer("length")}))
#elif REGISTRY_CASE == 4   // a result by reference declared by value
UDF_REGISTER(UDF_FUNCTION(inch2cm, by_value(Type::Double), {dbl("x")}))
#elif REGISTRY_CASE == 5   // a by-value result declared as a result buffer
UDF_REGISTER(UDF_FUNCTION(r_z, ret(Type::Double), {not_null(dbl("x"))}))
#elif REGISTRY_CASE == 6   // RETURNS PARAMETER of the wrong position
UDF_REGISTER(UDF_FUNCTION(strblob, ret_parameter(1), {cstring("text"), blob()}))
#elif REGISTRY_CASE == 7   // a TIME result declared as TIMESTAMP
UDF_REGISTER(UDF_FUNCTION(encodetime, ret(Type::Timestamp), {integer("hours"), integer("minutes"), integer("seconds")}))
#elif REGISTRY_CASE == 8   // smoke values for two of three arguments
UDF_REGISTER(UDF_FUNCTION(mid, ret_cstring(), {cstring("text"), integer("pos"), integer("length")}).smoke({"'abc'", "0"}))
#elif REGISTRY_CASE == 9   // an argument without a name
UDF_REGISTER(UDF_FUNCTION(inch2cm, ret(Type::Double), {dbl(nullptr)}))
#elif REGISTRY_CASE == 10  // a BLOB passed from SQL needs a name too
UDF_REGISTER(UDF_FUNCTION(blobsize, ret(Type::Integer), {blob()}))
#elif REGISTRY_CASE == 11  // names the engine would take only quoted
UDF_REGISTER(UDF_FUNCTION(inch2cm, ret(Type::Double), {dbl("Inches")}))
#elif REGISTRY_CASE == 12
UDF_REGISTER(UDF_FUNCTION(inch2cm, ret(Type::Double), {dbl("2x")}))
#elif REGISTRY_CASE == 13
UDF_REGISTER(UDF_FUNCTION(inch2cm, ret(Type::Double), {dbl("in-ches")}))
#elif REGISTRY_CASE == 14  // reserved in Firebird 3 (start, count), in 4 (local), in 6 only (within)
UDF_REGISTER(UDF_FUNCTION(mid, ret_cstring(), {cstring("text"), integer("start"), integer("length")}))
#elif REGISTRY_CASE == 15
UDF_REGISTER(UDF_FUNCTION(mid, ret_cstring(), {cstring("text"), integer("pos"), integer("count")}))
#elif REGISTRY_CASE == 16
UDF_REGISTER(UDF_FUNCTION(inch2cm, ret(Type::Double), {dbl("local")}))
#elif REGISTRY_CASE == 17
UDF_REGISTER(UDF_FUNCTION(inch2cm, ret(Type::Double), {dbl("within")}))
#elif REGISTRY_CASE == 18  // one name twice
UDF_REGISTER(UDF_FUNCTION(encodetime, ret(Type::Time), {integer("hours"), integer("minutes"), integer("hours")}))
#elif REGISTRY_CASE == 19  // a result buffer the server frees, declared const
UDF_REGISTER(UDF_FUNCTION(cm2inch, ret(Type::Double), {dbl("x")}))
#elif REGISTRY_CASE == 20  // the BLOB a RETURNS PARAMETER result fills, declared const
UDF_REGISTER(UDF_FUNCTION(blobcat, ret_parameter(3), {blob("blob1"), blob("blob2"), blob()}))
#endif
