// Splits a declaration or test script into statements the way isql reads
// it: statements end with the terminator (';', changed by SET TERM) at a
// line end; comment lines between statements are skipped; isql's session
// settings (SET NAMES, SET SQL DIALECT, ...) are dropped.
#pragma once

#include <string>
#include <vector>

namespace fb {

struct ScriptStatement {
    enum class Kind { Sql, Commit, Rollback } kind = Kind::Sql;
    std::string sql;  // Kind::Sql
    int line = 0;     // 1-based line where the statement starts
};

std::vector<ScriptStatement> split_script(const std::string& text);

}  // namespace fb
