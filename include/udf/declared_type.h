// Which declared SQL types a UDR declaration may give an entry point.
//
// A UDR's argument and result types are the DBA's choice; the binding asks
// the engine for the types the entry point reads and gives, and the engine
// converts between the two as CAST does. That is exact where CAST between the
// two kinds is defined for the values concerned (numbers among themselves,
// texts to and from numbers and dates, a timestamp to its date or time). Kinds
// that CAST never converts (a number and a date, a DATE and a TIME, a BLOB and
// anything but a BLOB) are refused when the function is declared or first
// called. The UDR binding and the database check both judge by this rule.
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
// both directions: true for the pairs the binding accepts.
constexpr bool converts(Kind declared, Kind expected) {
    if (declared == Kind::Other || expected == Kind::Other) return false;
    if (declared == expected) return true;
    if (declared == Kind::Blob || expected == Kind::Blob) return false;
    if (declared == Kind::Text || expected == Kind::Text) return true;
    auto dated = [](Kind k) { return k == Kind::Date || k == Kind::Time || k == Kind::Timestamp; };
    if (dated(declared) && dated(expected)) return declared == Kind::Timestamp || expected == Kind::Timestamp;
    return false;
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
