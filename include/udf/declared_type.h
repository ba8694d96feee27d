// Which declared SQL types a UDR declaration may give an entry point.
//
// A UDR's argument and result types are the DBA's choice; the binding asks
// the engine for the types the entry point reads and gives, and the engine
// converts between the two as CAST does. That is exact where CAST between the
// two kinds is defined for the values concerned: numbers among themselves, a
// text or a BLOB to and from anything (a BLOB converts as its text does), a
// timestamp to and from its date or time. Kinds that CAST never converts (a
// number and a date or time, a DATE and a TIME, a BOOLEAN and anything but a
// text or BLOB) are refused when the function is declared or first called.
// The UDR binding and the database check both judge by this rule.
#pragma once

#include <string>

#include "udf/registry.h"

namespace udf::declared {

// The engine's SQL type numbers (ibase.h; Firebird 4 and later types as
// numbers, since Firebird 3's ibase.h lacks them). The null flag bit (1) is
// cleared before these are compared.
enum SqlType : unsigned {
    kVarying = 448,
    kText = 452,
    kDouble = 480,
    kFloat = 482,
    kLong = 496,
    kShort = 500,
    kTimestamp = 510,
    kBlob = 520,
    kDFloat = 530,
    kArray = 540,
    kQuad = 550,
    kTime = 560,
    kDate = 570,
    kInt64 = 580,
    kTimestampTzEx = 32748,
    kTimeTzEx = 32750,
    kInt128 = 32752,
    kTimestampTz = 32754,
    kTimeTz = 32756,
    kDec16 = 32760,
    kDec34 = 32762,
    kBoolean = 32764,
    kNull = 32766,
};

enum class Kind : unsigned char { Number, Text, Date, Time, Timestamp, Blob, Boolean, Other };

constexpr Kind kind_of_sql(unsigned sql_type) {
    switch (sql_type & ~1u) {
        case kShort:
        case kLong:
        case kInt64:
        case kInt128:
        case kFloat:
        case kDouble:
        case kDFloat:
        case kDec16:
        case kDec34: return Kind::Number;
        case kText:
        case kVarying: return Kind::Text;
        case kDate: return Kind::Date;
        case kTime:
        case kTimeTz:
        case kTimeTzEx: return Kind::Time;
        case kTimestamp:
        case kTimestampTz:
        case kTimestampTzEx: return Kind::Timestamp;
        case kBlob: return Kind::Blob;
        case kBoolean: return Kind::Boolean;
        default: return Kind::Other;
    }
}

constexpr Kind kind_of(reg::Type t) {
    switch (t) {
        case reg::Type::Integer:
        case reg::Type::SmallInt:
        case reg::Type::Double: return Kind::Number;
        case reg::Type::CString: return Kind::Text;
        case reg::Type::Date: return Kind::Date;
        case reg::Type::Time: return Kind::Time;
        case reg::Type::Timestamp: return Kind::Timestamp;
        case reg::Type::Blob: return Kind::Blob;
        case reg::Type::None: break;
    }
    return Kind::Other;
}

// Whether the engine's conversion between a declared kind and the kind the
// entry point takes (an argument) or gives (the result) is CAST's, defined in
// both directions: true for the pairs the binding accepts. CAST reads a BLOB
// as its text and writes any value into a BLOB as its text, so a BLOB pairs
// as a text does.
constexpr bool converts(Kind declared, Kind expected) {
    if (declared == Kind::Other || expected == Kind::Other) return false;
    if (declared == expected) return true;
    auto textual = [](Kind k) { return k == Kind::Text || k == Kind::Blob; };
    if (textual(declared) || textual(expected)) return true;
    auto dated = [](Kind k) { return k == Kind::Date || k == Kind::Time || k == Kind::Timestamp; };
    if (dated(declared) && dated(expected)) return declared == Kind::Timestamp || expected == Kind::Timestamp;
    return false;
}

// Firebird's character sets: number, name, and the most bytes a character
// takes (a text's declared length in bytes is its characters times this).
struct CharsetInfo {
    unsigned id;
    const char* name;
    unsigned bytes;
};
inline constexpr CharsetInfo kCharsets[] = {
    {0, "NONE", 1},       {1, "OCTETS", 1},     {2, "ASCII", 1},       {3, "UNICODE_FSS", 3}, {4, "UTF8", 4},
    {5, "SJIS_0208", 2},  {6, "EUCJ_0208", 2},  {9, "DOS737", 1},      {10, "DOS437", 1},     {11, "DOS850", 1},
    {12, "DOS865", 1},    {13, "DOS860", 1},    {14, "DOS863", 1},     {15, "DOS775", 1},     {16, "DOS858", 1},
    {17, "DOS862", 1},    {18, "DOS864", 1},    {19, "NEXT", 1},       {21, "ISO8859_1", 1},  {22, "ISO8859_2", 1},
    {23, "ISO8859_3", 1}, {34, "ISO8859_4", 1}, {35, "ISO8859_5", 1},  {36, "ISO8859_6", 1},  {37, "ISO8859_7", 1},
    {38, "ISO8859_8", 1}, {39, "ISO8859_9", 1}, {40, "ISO8859_13", 1}, {44, "KSC_5601", 2},   {45, "DOS852", 1},
    {46, "DOS857", 1},    {47, "DOS861", 1},    {48, "DOS866", 1},     {49, "DOS869", 1},     {50, "CYRL", 1},
    {51, "WIN1250", 1},   {52, "WIN1251", 1},   {53, "WIN1252", 1},    {54, "WIN1253", 1},    {55, "WIN1254", 1},
    {56, "BIG_5", 2},     {57, "GB_2312", 2},   {58, "WIN1255", 1},    {59, "WIN1256", 1},    {60, "WIN1257", 1},
    {63, "KOI8R", 1},     {64, "KOI8U", 1},     {65, "WIN1258", 1},    {66, "TIS620", 1},     {67, "GBK", 2},
    {68, "CP943C", 2},    {69, "GB18030", 4},
};

// The character set of a number (the low byte; a collation may sit above);
// null for a number Firebird does not define.
constexpr const CharsetInfo* charset_info(unsigned id) {
    for (const CharsetInfo& c : kCharsets)
        if (c.id == (id & 0xFFu)) return &c;
    return nullptr;
}

constexpr unsigned bytes_per_char(unsigned charset) {
    const CharsetInfo* c = charset_info(charset);
    return c ? c->bytes : 1;
}

// A declared type as SQL writes it: "VARCHAR(10) CHARACTER SET UTF8" (the
// length in characters), "NUMERIC(9,2)", "BLOB SUB_TYPE TEXT CHARACTER SET
// WIN1251", "DOUBLE PRECISION". length is in bytes (a text's without a
// VARCHAR's count), scale as the engine keeps it (negative), precision 0 when
// unknown (a NUMERIC then shows the most digits of its storage).
inline std::string sql_text(unsigned sql_type, int sub_type, unsigned length, int scale, unsigned charset,
                            unsigned precision = 0) {
    auto charset_clause = [&] {
        const CharsetInfo* c = charset_info(charset);
        return std::string(" CHARACTER SET ") + (c ? std::string(c->name) : std::to_string(charset & 0xFFu));
    };
    auto exact = [&](const char* integer, unsigned digits) {
        if (scale == 0 && sub_type == 0) return std::string(integer);
        return std::string(sub_type == 2 ? "DECIMAL(" : "NUMERIC(") + std::to_string(precision ? precision : digits) +
               "," + std::to_string(-scale) + ")";
    };
    switch (sql_type & ~1u) {
        case kShort: return exact("SMALLINT", 4);
        case kLong: return exact("INTEGER", 9);
        case kInt64: return exact("BIGINT", 18);
        case kInt128: return exact("INT128", 38);
        case kFloat: return "FLOAT";
        case kDouble:
        case kDFloat: return "DOUBLE PRECISION";
        case kDec16: return "DECFLOAT(16)";
        case kDec34: return "DECFLOAT(34)";
        case kText:
        case kVarying:
            return std::string((sql_type & ~1u) == kText ? "CHAR(" : "VARCHAR(") +
                   std::to_string(length / bytes_per_char(charset)) + ")" + charset_clause();
        case kDate: return "DATE";
        case kTime: return "TIME";
        case kTimeTz:
        case kTimeTzEx: return "TIME WITH TIME ZONE";
        case kTimestamp: return "TIMESTAMP";
        case kTimestampTz:
        case kTimestampTzEx: return "TIMESTAMP WITH TIME ZONE";
        case kBoolean: return "BOOLEAN";
        case kBlob:
            if (sub_type == 0) return "BLOB SUB_TYPE BINARY";
            if (sub_type == 1) return "BLOB SUB_TYPE TEXT" + charset_clause();
            return "BLOB SUB_TYPE " + std::to_string(sub_type);
        case kArray: return "ARRAY";
        case kNull: return "NULL";
        default: return "SQL type " + std::to_string(sql_type & ~1u);
    }
}

// The blr type code of RDB$FIELDS.RDB$FIELD_TYPE as an SQL type number
// (0 for codes that have none).
constexpr unsigned sql_of_blr(int blr) {
    switch (blr) {
        case 7: return kShort;
        case 8: return kLong;
        case 10: return kFloat;
        case 12: return kDate;
        case 13: return kTime;
        case 14: return kText;
        case 16: return kInt64;
        case 23: return kBoolean;
        case 24: return kDec16;
        case 25: return kDec34;
        case 26: return kInt128;
        case 27: return kDouble;
        case 28: return kTimeTz;
        case 29: return kTimestampTz;
        case 35: return kTimestamp;
        case 37: return kVarying;
        case 40: return kText;  // CSTRING: a text
        case 261: return kBlob;
        default: return 0;
    }
}

// The name of an entry point's type as a UDR declaration writes it
// ("INTEGER", "DOUBLE PRECISION", "VARCHAR", "BLOB").
constexpr const char* type_name(reg::Type t) {
    switch (t) {
        case reg::Type::Integer: return "INTEGER";
        case reg::Type::SmallInt: return "SMALLINT";
        case reg::Type::Double: return "DOUBLE PRECISION";
        case reg::Type::CString: return "VARCHAR";
        case reg::Type::Timestamp: return "TIMESTAMP";
        case reg::Type::Date: return "DATE";
        case reg::Type::Time: return "TIME";
        case reg::Type::Blob: return "BLOB";
        case reg::Type::None: break;
    }
    return "?";
}

// The refusal of a declared type: names the function, the argument (position
// from 1, with its declared name when known) or the result, and both types.
inline std::string refusal(const std::string& function, unsigned position, const std::string& argument_name,
                           const std::string& declared, reg::Type expected) {
    std::string where = position ? "argument " + std::to_string(position) : std::string("the result");
    if (position && !argument_name.empty()) where += " (" + argument_name + ")";
    return "function " + function + ": " + where + " is declared " + declared + ", the entry point " +
           (position ? "takes " : "gives ") + type_name(expected) + ", which CAST does not convert";
}

}  // namespace udf::declared
