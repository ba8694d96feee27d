// The registry: every SQL function is listed once, as data, beside its code.
// The UDR modules are made from it (udr/binding.cpp builds their functions
// from the tables at load time); the declaration generator, the DBA's tool
// and the tests read it too. The legacy libraries never do. The tables are constant data placed
// in the "udf_registry" section, so listing them costs no start-up code.
//
// An entry names its C function by identifier; the declared result and every
// argument are checked against that function's C type at compile time:
//
//   UDF_REGISTER(
//       UDF_FUNCTION(mid, ret_cstring(), {cstring("text"), integer("start_pos"), integer("length")}),
//       UDF_FUNCTION(character, ret_cstring(1), {integer("code")}).smoke({"65"}),
//       UDF_FUNCTION(getrandom, ret(Type::Integer), {integer("upper")}).not_deterministic(),
//       UDF_FUNCTION(dnvl, ret(Type::Double), {dbl("value1"), dbl("value2")}).null_is_value()
//           .doc("value1, or value2 when value1 is NULL.")
//           .example("dnvl(NULL, 2.5)", "2.5"))
//
// Every argument an SQL call passes has a name: the UDR declarations name
// their parameters with it, and the manual shows it in the signature. A name
// is a lower-case SQL identifier (letters, digits, underscore), no reserved
// word of any supported Firebird version, and unique within its entry.
//
// The library an entry belongs to is the one its source file is compiled
// into (UDF_MODULE, set by CMakeLists.txt per library).
#pragma once

#include <ibase.h>

#include "udf/frame.h"
#include "udf/reserved_words.h"

#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <string_view>
#include <type_traits>
#include <utility>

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
inline constexpr int kText = static_cast<int>(udf::kMaxCString);        // single-byte text arguments and results
inline constexpr int kUtf8Text = static_cast<int>(udf::kMaxUtf8Chars);  // UTF-8 text, in characters
inline constexpr int kPath = 1024;                                      // file names
inline constexpr int kShort = 255;                                      // short fixed texts (codes, formats, names)

struct Arg {
    Type type = Type::None;
    int length = 0;  // CSTRING only
    Charset charset = Charset::None;
    bool null = true;            // declared with the NULL keyword: SQL NULL arrives as a null pointer
    const char* name = nullptr;  // the parameter's SQL name; none for a RETURNS PARAMETER BLOB
};

struct Result {
    Type type = Type::None;
    int length = 0;
    Charset charset = Charset::None;
    Form form = Form::FreeIt;
    int parameter = 0;  // Form::Parameter: 1-based position of the returned argument
};

inline constexpr int kMaxArgs = 12;
inline constexpr int kMaxExamples = 4;

// An example call for the reference manual, run as a test: an SQL expression
// (with the declared name) and the answer as the SQL test runner prints it
// ("NULL", "(empty)", numbers and texts as fetched by a UTF8 connection).
struct Example {
    const char* call = nullptr;
    const char* result = nullptr;
};

// A uniform call of an entry's C function, made for bindings that call it
// from data (the UDR module): args[i] is the i-th argument pointer; the result
// pointer or by-value result lands in *ret.
union CallResult {
    void* pointer;
    double real;
    ISC_LONG integer;
    ISC_SHORT small;
};
using Invoker = void (*)(void* const* args, CallResult* ret);

struct Function {
    const char* name = nullptr;  // entry point; also the SQL name unless the engine forbids it
    Invoker invoke = nullptr;    // calls the entry point with its arguments from an array
    Result result;
    Arg args[kMaxArgs] = {};
    // SQL literals for the smoke call, one per argument passed from SQL;
    // empty: generated from the argument types.
    const char* smoke_args[kMaxArgs] = {};
    // Reads SQL NULL as a value (documented; the default is "any NULL gives NULL").
    bool nulls_as_values = false;
    // The same arguments always give the same answer. False for functions that
    // draw random numbers, read the clock, a file or other process state, or
    // act on the world (write a file): the engine must call them every time.
    bool deterministic = true;
    // One or two sentences for the reference manual, and example calls.
    const char* description = nullptr;
    Example examples[kMaxExamples] = {};

    constexpr Function smoke(std::initializer_list<const char*> values) const;
    constexpr Function null_is_value() const {
        Function f = *this;
        f.nulls_as_values = true;
        return f;
    }
    constexpr Function not_deterministic() const {
        Function f = *this;
        f.deterministic = false;
        return f;
    }
    constexpr Function doc(const char* text) const {
        Function f = *this;
        f.description = text;
        return f;
    }
    constexpr Function example(const char* call, const char* result) const;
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

constexpr Arg integer(const char* name) { return {Type::Integer, 0, Charset::None, true, name}; }
constexpr Arg smallint(const char* name) { return {Type::SmallInt, 0, Charset::None, true, name}; }
constexpr Arg dbl(const char* name) { return {Type::Double, 0, Charset::None, true, name}; }
constexpr Arg timestamp(const char* name) { return {Type::Timestamp, 0, Charset::None, true, name}; }
constexpr Arg date(const char* name) { return {Type::Date, 0, Charset::None, true, name}; }
constexpr Arg time(const char* name) { return {Type::Time, 0, Charset::None, true, name}; }
// A BLOB argument; without a name only as the BLOB a RETURNS PARAMETER result fills.
constexpr Arg blob(const char* name = nullptr) { return {Type::Blob, 0, Charset::None, false, name}; }
constexpr Arg cstring(const char* name, int len = kText, Charset cs = Charset::Latin1) {
    return {Type::CString, len, cs, true, name};
}
// An argument declared without NULL: the server passes 0 or '' for SQL NULL.
constexpr Arg not_null(Arg a) {
    a.null = false;
    return a;
}

constexpr Result ret(Type t) { return {t}; }
constexpr Result ret_cstring(int len = kText, Charset cs = Charset::Latin1) { return {Type::CString, len, cs}; }
constexpr Result by_value(Type t) { return {t, 0, Charset::None, Form::ByValue}; }
constexpr Result ret_parameter(int n) { return {Type::Blob, 0, Charset::None, Form::Parameter, n}; }
// The very argument handed back: declared as the given text type.
constexpr Result ret_argument(int len, Charset cs) { return {Type::CString, len, cs, Form::Argument}; }

constexpr std::size_t arg_count(const Function& f) {
    std::size_t n = 0;
    while (n < kMaxArgs && f.args[n].type != Type::None) ++n;
    return n;
}

// Number of arguments an SQL call passes (a RETURNS PARAMETER BLOB is the
// server's, not the caller's).
constexpr std::size_t sql_arg_count(const Function& f) {
    const std::size_t n = arg_count(f);
    return f.result.form == Form::Parameter ? n - 1 : n;
}

// ---- the compile-time check of an entry against its C function ----
//
// A mismatch calls one of these functions, which are never defined and not
// constexpr: the entry then fails to compile, and the diagnostic names the
// function, that is, the kind of mismatch.
void registry_argument_count_differs_from_the_C_function();
void registry_argument_type_differs_from_the_C_parameter();
void registry_result_differs_from_the_C_return_type();
void registry_entry_has_too_many_arguments();
void registry_smoke_values_differ_from_the_argument_count();
void registry_entry_has_too_many_examples();
void registry_argument_has_no_name();
void registry_argument_name_is_not_a_lower_case_identifier();
void registry_argument_name_is_a_reserved_word();
void registry_argument_names_repeat();

// A parameter name the engine accepts unquoted, in lower case: a letter, then
// letters, digits and underscores, at most 31 (Firebird 3's limit).
constexpr bool is_parameter_name(std::string_view n) {
    if (n.empty() || n.size() > 31 || n[0] < 'a' || n[0] > 'z') return false;
    for (char c : n)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;
    return true;
}

namespace sig {

template <class P>
using pointee = std::remove_cv_t<std::remove_pointer_t<P>>;

// The pointer type that carries an SQL type by reference. INTEGER and DATE
// share one C type (ISC_DATE is an int, as ISC_LONG is). A pointer to const
// carries the same type as the plain pointer: an entry point takes the
// arguments it only reads as const T* (a BLOB as const blobcallback*), and
// those it writes (an output, the argument handed back, the BLOB a RETURNS
// PARAMETER result fills) as T*.
template <class P>
constexpr bool by_reference_is(Type t) {
    if constexpr (!std::is_pointer_v<P>) {
        return false;
    } else {
        using T = pointee<P>;
        switch (t) {
            case Type::CString: return std::is_same_v<T, char>;
            case Type::Integer: return std::is_same_v<T, ISC_LONG>;
            case Type::Date: return std::is_same_v<T, ISC_DATE>;
            case Type::SmallInt: return std::is_same_v<T, ISC_SHORT>;
            case Type::Double: return std::is_same_v<T, double>;
            case Type::Timestamp: return std::is_same_v<T, ISC_QUAD>;
            case Type::Time: return std::is_same_v<T, ISC_TIME>;
            case Type::Blob: return std::is_same_v<T, pointee<BLOBCALLBACK>>;
            case Type::None: return false;
        }
        return false;
    }
}

template <class R>
constexpr bool by_value_is(Type t) {
    switch (t) {
        case Type::Integer: return std::is_same_v<R, ISC_LONG>;
        case Type::SmallInt: return std::is_same_v<R, ISC_SHORT>;
        case Type::Double: return std::is_same_v<R, double>;
        default: return false;
    }
}

template <class F>
struct Of;

template <class R, class... A>
struct Of<R(A...)> {
    static constexpr std::size_t arity = sizeof...(A);

    template <R (*F)(A...), std::size_t... I>
    static void call_with(void* const* args, CallResult* ret, std::index_sequence<I...>) {
        (void)args;
        if constexpr (std::is_pointer_v<R>)
            ret->pointer = const_cast<void*>(static_cast<const void*>(F(static_cast<A>(args[I])...)));
        else if constexpr (std::is_same_v<R, double>) ret->real = F(static_cast<A>(args[I])...);
        else if constexpr (std::is_same_v<R, ISC_SHORT>) ret->small = F(static_cast<A>(args[I])...);
        else ret->integer = static_cast<ISC_LONG>(F(static_cast<A>(args[I])...));
    }

    template <R (*F)(A...)>
    static void call(void* const* args, CallResult* ret) {
        call_with<F>(args, ret, std::index_sequence_for<A...>{});
    }

    template <std::size_t... I>
    static constexpr bool args_match(const Function& f, std::index_sequence<I...>) {
        return (by_reference_is<A>(f.args[I].type) && ...);
    }

    // The C type of the n-th parameter (1-based) equals R.
    template <std::size_t... I>
    static constexpr bool returns_parameter(int n, std::index_sequence<I...>) {
        return ((static_cast<int>(I) + 1 == n && std::is_same_v<R, A>) || ...);
    }

    static constexpr bool result_matches(const Function& f) {
        const Result& r = f.result;
        switch (r.form) {
            case Form::FreeIt: return !std::is_const_v<std::remove_pointer_t<R>> && by_reference_is<R>(r.type);
            case Form::ByValue: return by_value_is<R>(r.type);
            case Form::Argument: return by_reference_is<R>(r.type);
            case Form::Parameter:
                return r.type == Type::Blob && r.parameter >= 1 && r.parameter <= static_cast<int>(arity) &&
                       f.args[r.parameter - 1].type == Type::Blob &&
                       returns_parameter(r.parameter, std::index_sequence_for<A...>{});
        }
        return false;
    }
};

}  // namespace sig

template <class F, F* P>
consteval Function entry(const char* name, Result result, std::initializer_list<Arg> args) {
    Function f;
    f.name = name;
    f.invoke = &sig::Of<F>::template call<P>;
    f.result = result;
    if (args.size() > static_cast<std::size_t>(kMaxArgs)) registry_entry_has_too_many_arguments();
    int i = 0;
    for (const Arg& a : args) f.args[i++] = a;
    using S = sig::Of<F>;
    if (args.size() != S::arity) registry_argument_count_differs_from_the_C_function();
    if (!S::args_match(f, std::make_index_sequence<S::arity>{})) registry_argument_type_differs_from_the_C_parameter();
    if (!S::result_matches(f)) registry_result_differs_from_the_C_return_type();
    const std::size_t named = sql_arg_count(f);
    for (std::size_t k = 0; k < named; ++k) {
        if (!f.args[k].name) {
            registry_argument_has_no_name();
            continue;
        }
        const std::string_view n = f.args[k].name;
        if (!is_parameter_name(n)) registry_argument_name_is_not_a_lower_case_identifier();
        if (is_reserved_word(n)) registry_argument_name_is_a_reserved_word();
        for (std::size_t j = 0; j < k; ++j)
            if (f.args[j].name && n == f.args[j].name) registry_argument_names_repeat();
    }
    return f;
}

constexpr Function Function::smoke(std::initializer_list<const char*> values) const {
    if (values.size() != sql_arg_count(*this)) registry_smoke_values_differ_from_the_argument_count();
    Function f = *this;
    int i = 0;
    for (const char* v : values) f.smoke_args[i++] = v;
    return f;
}

constexpr Function Function::example(const char* call, const char* result) const {
    Function f = *this;
    int i = 0;
    while (i < kMaxExamples && f.examples[i].call) ++i;
    if (i == kMaxExamples) registry_entry_has_too_many_examples();
    f.examples[i] = {call, result};
    return f;
}

// All tables linked into the running program (tools and tests). The section
// holds one pointer per table: pointers keep their natural alignment, where
// the tables themselves could be padded apart by the compiler.
const Table* const* tables_begin();
const Table* const* tables_end();

}  // namespace udf::reg

#define UDF_REG_CAT2(a, b) a##b
#define UDF_REG_CAT(a, b) UDF_REG_CAT2(a, b)

// UDF_FUNCTION(identifier, result, {arguments...})
//     [.smoke({"sql value", ...})]   values for the generated smoke call
//     [.null_is_value()]             reads SQL NULL as a value
//     [.not_deterministic()]         may answer otherwise for the same arguments
//     [.doc("...")]                  the manual's description
//     [.example("f(1)", "2")]        a manual example, run as a test
#define UDF_FUNCTION(NAME, ...) ::udf::reg::entry<decltype(NAME), &NAME>(#NAME, __VA_ARGS__)

#define UDF_REG_ENTRY                                                      \
    __attribute__((used, section("udf_registry"), aligned(sizeof(void*)))) \
    const ::udf::reg::Table* const UDF_REG_CAT(udf_reg_entry_, __LINE__) = &UDF_REG_CAT(udf_reg_table_, __LINE__);

// UDF_REGISTER(UDF_FUNCTION(...), ...): the SQL functions of a topic file.
// UDF_REGISTER_WITH_INTERNALS(UDF_INTERNALS("name", ...), UDF_FUNCTION(...), ...):
// and the exported routines that are not SQL functions.
#define UDF_INTERNALS(...) (__VA_ARGS__)
#define UDF_REGISTER(...) UDF_REG_TABLE((), __VA_ARGS__)
#define UDF_REGISTER_WITH_INTERNALS(INTERNALS, ...) UDF_REG_TABLE(INTERNALS, __VA_ARGS__)
#define UDF_REG_AFTER_NULL(...) __VA_OPT__(, ) __VA_ARGS__

#define UDF_REG_TABLE(INTERNALS, ...)                                                                           \
    namespace {                                                                                                 \
    using namespace ::udf::reg;                                                                                 \
    constexpr ::udf::reg::Function UDF_REG_CAT(udf_reg_functions_, __LINE__)[] = {__VA_ARGS__};                 \
    constexpr const char* UDF_REG_CAT(udf_reg_internals_, __LINE__)[] = {nullptr UDF_REG_AFTER_NULL INTERNALS}; \
    const ::udf::reg::Table UDF_REG_CAT(udf_reg_table_,                                                         \
                                        __LINE__) = {__FILE__,                                                  \
                                                     ::udf::reg::Module::UDF_MODULE,                            \
                                                     UDF_REG_CAT(udf_reg_functions_, __LINE__),                 \
                                                     std::size(UDF_REG_CAT(udf_reg_functions_, __LINE__)),      \
                                                     UDF_REG_CAT(udf_reg_internals_, __LINE__) + 1,             \
                                                     std::size(UDF_REG_CAT(udf_reg_internals_, __LINE__)) - 1}; \
    UDF_REG_ENTRY                                                                                               \
    }

// A topic file that exports internal routines but declares no SQL function.
#define UDF_REGISTER_INTERNALS(...)                                                                         \
    namespace {                                                                                             \
    constexpr const char* UDF_REG_CAT(udf_reg_internals_, __LINE__)[] = {__VA_ARGS__};                      \
    const ::udf::reg::Table UDF_REG_CAT(udf_reg_table_,                                                     \
                                        __LINE__) = {__FILE__,                                              \
                                                     ::udf::reg::Module::UDF_MODULE,                        \
                                                     nullptr,                                               \
                                                     0,                                                     \
                                                     UDF_REG_CAT(udf_reg_internals_, __LINE__),             \
                                                     std::size(UDF_REG_CAT(udf_reg_internals_, __LINE__))}; \
    UDF_REG_ENTRY                                                                                           \
    }
