// Reserved words of Firebird 3, 4, 5 and 6 (RDB$KEYWORDS of 5.0 and of the 6.0
// line, and Firebird 3's list), with the date-part words EXTRACT and DATEADD
// take as keywords. An SQL parameter named by one fails to declare.
#pragma once

#include <string_view>

namespace udf::reg {

// Answers, at compile time or at run time, whether a name is one of a fixed set of SQL words, by
// comparing it with each entry of a constant table. The entries are lower case and the comparison
// is exact, so a new entry must be lower case too, and callers must fold a name before asking. The
// array takes its size from the initializer and has no end marker; a null entry must not be added,
// since each entry is turned into a string_view.
inline constexpr const char* kReservedWords[] = {
    "add", "admin", "all", "alter", "and", "any", "as", "at", "avg", "begin", "between", "bigint", "binary",
    "bit_length", "blob", "boolean", "both", "btrim", "by", "call", "case", "cast", "char", "char_length",
    "character", "character_length", "check", "close", "collate", "column", "comment", "commit", "connect",
    "constraint", "corr", "count", "covar_pop", "covar_samp", "create", "cross", "current", "current_connection",
    "current_date", "current_role", "current_schema", "current_time", "current_timestamp", "current_transaction",
    "current_user", "cursor", "date", "day", "dec", "decfloat", "decimal", "declare", "default", "delete",
    "deleting", "deterministic", "disconnect", "distinct", "double", "drop", "else", "end", "escape", "execute",
    "exists", "external", "extract", "false", "fetch", "filter", "float", "for", "foreign", "from", "full",
    "function", "gdscode", "global", "grant", "greatest", "group", "groups", "having", "hour", "in", "index",
    "inner", "insensitive", "insert", "inserting", "int", "int128", "integer", "into", "is", "join", "lateral",
    "leading", "least", "left", "like", "listagg", "local", "localtime", "localtimestamp", "long", "lower",
    "ltrim", "max", "merge", "millisecond", "min", "minute", "month", "national", "natural", "nchar", "no", "not",
    "null", "numeric", "octet_length", "of", "offset", "on", "only", "open", "or", "order", "outer", "over",
    "parameter", "percentile_cont", "percentile_disc", "plan", "position", "post_event", "precision", "primary",
    "procedure", "publication", "rdb$db_key", "rdb$error", "rdb$get_context", "rdb$get_transaction_cn",
    "rdb$record_version", "rdb$reset_context", "rdb$role_in_use", "rdb$set_context", "rdb$system_privilege",
    "real", "record_version", "recreate", "recursive", "references", "regr_avgx", "regr_avgy", "regr_count",
    "regr_intercept", "regr_r2", "regr_slope", "regr_sxx", "regr_sxy", "regr_syy", "release", "resetting",
    "return", "returning_values", "returns", "revoke", "right", "rollback", "row", "row_count", "rows", "rtrim",
    "savepoint", "schema", "scroll", "second", "select", "sensitive", "set", "similar", "smallint", "some",
    "sqlcode", "sqlstate", "start", "stddev_pop", "stddev_samp", "sum", "table", "then", "time", "timestamp",
    "timezone_hour", "timezone_minute", "to", "trailing", "trigger", "trim", "true", "truncate", "unbounded",
    "union", "unique", "unknown", "update", "updating", "upper", "user", "using", "value", "values", "var_pop",
    "var_samp", "varbinary", "varchar", "variable", "varying", "view", "week", "weekday", "when", "where", "while",
    "window", "with", "within", "without", "year", "yearday",
};

// The match covers the whole name and respects case: "date" gives true, while "Date", "dates" and
// "dat" give false. The view needs no terminating NUL, so a slice of a longer text can be passed.
constexpr bool is_reserved_word(std::string_view name) {
    // A linear scan that does not rely on the order of the table, so a misplaced entry is still
    // found and a duplicate does no harm.
    for (const char* w : kReservedWords)
        if (name == w) return true;
    // An empty name also ends here, because no entry is empty.
    return false;
}

}  // namespace udf::reg
