// The registry: every SQL function is listed once, as data, beside its code.
// The declaration generator, the export test and the SQL smoke test read it;
// the libraries themselves never do. The tables are constant data placed in
// the "udf_registry" section, so listing them costs no start-up code.
#pragma once

#include <cstddef>

namespace udf::reg {

enum class Type : unsigned char { None = 0, Integer, SmallInt, Double, CString, Timestamp, Date, Time, Blob };

// Character set of a CSTRING argument or result. The server transliterates
// the client's text into it before the call and back after it.
enum class Charset : unsigned char { None = 0, Latin1, Win1251, Utf8, Octets };

enum class Form : unsigned char {
    FreeIt,     // a result buffer from ib_util_malloc, freed by the server
    ByValue,    // the value itself is the return value
    Parameter,  // RETURNS PARAMETER n: the caller's BLOB, the last argument
    Argument,   // the very argument pointer handed back, no FREE_IT
};

enum class Module : unsigned char { Udflib, Fileudf };

// Declared lengths. One place decides them for every family.
inline constexpr int kText = 32765;      // single-byte text arguments and results
inline constexpr int kUtf8Text = 8191;   // UTF-8 text, counted in characters (4 bytes each)
inline constexpr int kPath = 1024;       // file names
inline constexpr int kShort = 255;       // short fixed texts (codes, formats, names)

struct Arg {
    Type type = Type::None;
    int length = 0;  // CSTRING only
    Charset charset = Charset::None;
    bool null = true;  // declared with the NULL keyword: SQL NULL arrives as a null pointer
};

struct Result {
    Type type = Type::None;
    int length = 0;
    Charset charset = Charset::None;
    Form form = Form::FreeIt;
    int parameter = 0;  // Form::Parameter: 1-based position of the returned argument
};

inline constexpr int kMaxArgs = 12;

struct Function {
    const char* name;  // entry point; also the SQL name unless the engine forbids it
    Result result;
    Arg args[kMaxArgs];
    const char* smoke = nullptr;  // SQL argument list for the smoke call; generated when null
    // Reads SQL NULL as a value (documented; the default is "any NULL gives NULL").
    bool null_is_value = false;
};

struct Table {
    const char* file;
    Module module;
    const Function* functions;
    std::size_t count;
    const char* const* internals;  // exported routines that are not SQL functions
    std::size_t internal_count;
};

// ---- builders, so that entries read like declarations ----

constexpr Arg integer() { return {Type::Integer}; }
constexpr Arg smallint() { return {Type::SmallInt}; }
constexpr Arg dbl() { return {Type::Double}; }
constexpr Arg timestamp() { return {Type::Timestamp}; }
constexpr Arg date() { return {Type::Date}; }
constexpr Arg time() { return {Type::Time}; }
constexpr Arg blob() { return {Type::Blob, 0, Charset::None, false}; }
constexpr Arg cstring(int len = kText, Charset cs = Charset::Latin1) { return {Type::CString, len, cs}; }
// An argument declared without NULL: the server passes 0 or '' for SQL NULL.
constexpr Arg not_null(Arg a) {
    a.null = false;
    return a;
}

constexpr Result ret(Type t) { return {t}; }
constexpr Result ret_cstring(int len = kText, Charset cs = Charset::Latin1) { return {Type::CString, len, cs}; }
constexpr Result by_value(Type t) { return {t, 0, Charset::None, Form::ByValue}; }
constexpr Result ret_parameter(int n) { return {Type::Blob, 0, Charset::None, Form::Parameter, n}; }
constexpr Result ret_argument(Arg a) { return {a.type, a.length, a.charset, Form::Argument}; }

constexpr std::size_t arg_count(const Function& f) {
    std::size_t n = 0;
    while (n < kMaxArgs && f.args[n].type != Type::None) ++n;
    return n;
}

// All tables linked into the running program (tools and tests). The section
// holds one pointer per table: pointers keep their natural alignment, where
// the tables themselves could be padded apart by the compiler.
const Table* const* tables_begin();
const Table* const* tables_end();

}  // namespace udf::reg

#define UDF_REG_CAT2(a, b) a##b
#define UDF_REG_CAT(a, b) UDF_REG_CAT2(a, b)

// UDF_REGISTER(module, {functions...}, {internal names...})
//   UDF_REGISTER(Udflib, UDF_FUNCS({"mid", ret_cstring(), {cstring(), integer(), integer()}}), UDF_NO_INTERNALS);
#define UDF_REG_ENTRY                                                                               \
    __attribute__((used, section("udf_registry"), aligned(sizeof(void*)))) const ::udf::reg::Table* const \
        UDF_REG_CAT(udf_reg_entry_, __LINE__) = &UDF_REG_CAT(udf_reg_table_, __LINE__);
#define UDF_FUNCS(...) __VA_ARGS__
#define UDF_INTERNALS(...) __VA_ARGS__
#define UDF_REGISTER(MODULE, FUNCS, ...)                                                              \
    namespace {                                                                                       \
    using namespace ::udf::reg;                                                                       \
    constexpr ::udf::reg::Function UDF_REG_CAT(udf_reg_functions_, __LINE__)[] = {FUNCS};             \
    constexpr const char* UDF_REG_CAT(udf_reg_internals_, __LINE__)[] = {nullptr __VA_OPT__(,) __VA_ARGS__};     \
    const ::udf::reg::Table UDF_REG_CAT(udf_reg_table_, __LINE__) = {                                 \
        __FILE__,                                                                                     \
        ::udf::reg::Module::MODULE,                                                                   \
        UDF_REG_CAT(udf_reg_functions_, __LINE__),                                                    \
        sizeof(UDF_REG_CAT(udf_reg_functions_, __LINE__)) / sizeof(::udf::reg::Function),             \
        UDF_REG_CAT(udf_reg_internals_, __LINE__) + 1,                                                \
        sizeof(UDF_REG_CAT(udf_reg_internals_, __LINE__)) / sizeof(const char*) - 1};                 \
    UDF_REG_ENTRY                                                                                     \
    }

// A topic file that exports internal routines but declares no SQL function.
#define UDF_REGISTER_INTERNALS(MODULE, ...)                                                           \
    namespace {                                                                                       \
    constexpr const char* UDF_REG_CAT(udf_reg_internals_, __LINE__)[] = {__VA_ARGS__};                \
    const ::udf::reg::Table UDF_REG_CAT(udf_reg_table_, __LINE__) = {                                 \
        __FILE__, ::udf::reg::Module::MODULE, nullptr, 0, UDF_REG_CAT(udf_reg_internals_, __LINE__),  \
        sizeof(UDF_REG_CAT(udf_reg_internals_, __LINE__)) / sizeof(const char*)};                     \
    UDF_REG_ENTRY                                                                                     \
    }
