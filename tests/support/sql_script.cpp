/*
 * Turns script text into a list of statements, reading line by line and gathering lines until one
 * ends with the current terminator. Each gathered statement then goes to a local handler, which
 * records it, drops it or changes the terminator for the lines that follow. Keywords are compared
 * on a normalised copy, so recorded SQL keeps its own case and inner spacing.
 */
#include "sql_script.h"

#include <cctype>
#include <sstream>

namespace fb {

namespace {

std::string trim(const std::string& s) {
    std::size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
    return s.substr(b, e - b);
}

// A blank is written only once the next word starts, so "commit \n work" gives "COMMIT WORK".
std::string upper_words(const std::string& s) {
    std::string out;
    bool space = false;
    for (char ch : trim(s)) {
        if (std::isspace(static_cast<unsigned char>(ch))) {
            space = true;
            continue;
        }
        if (space) out += ' ';
        space = false;
        out += char(std::toupper(static_cast<unsigned char>(ch)));
    }
    return out;
}

}  // namespace

std::vector<ScriptStatement> split_script(const std::string& text) {
    std::vector<ScriptStatement> out;
    std::string term = ";";
    std::string stmt;
    int stmt_line = 0, line_no = 0;
    std::istringstream in(text);
    std::string line;
    auto finish = [&](const std::string& sql) {
        const std::string key = upper_words(sql);
        if (key.empty()) return;
        if (key == "COMMIT" || key == "COMMIT WORK") {
            out.push_back({ScriptStatement::Kind::Commit, {}, stmt_line});
            return;
        }
        if (key == "ROLLBACK" || key == "ROLLBACK WORK") {
            out.push_back({ScriptStatement::Kind::Rollback, {}, stmt_line});
            return;
        }
        if (key.rfind("SET TERM ", 0) == 0) {
            // Cut from the statement itself, not the upper-cased key, so a terminator with letters
            // keeps its case; "SET TERM ^ " gives "^".
            term = trim(trim(sql).substr(9));
            return;
        }
        for (const char* ignored : {"SET SQL DIALECT", "SET NAMES", "SET AUTODDL", "SET ECHO", "SET BAIL", "SET LIST"})
            if (key.rfind(ignored, 0) == 0) return;
        out.push_back({ScriptStatement::Kind::Sql, sql, stmt_line});
    };
    while (std::getline(in, line)) {
        ++line_no;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::string t = trim(line);
        // Applies only between statements; blank and comment lines inside one stay in its SQL.
        if (stmt.empty() && (t.empty() || t.rfind("--", 0) == 0)) continue;
        if (stmt.empty()) stmt_line = line_no;
        // SET TERM itself ends with the terminator in force before it.
        if (t.size() >= term.size() && t.compare(t.size() - term.size(), term.size(), term) == 0) {
            stmt += t.substr(0, t.size() - term.size());
            std::string sql;
            // Leaves stmt empty, so the next line can start a new statement.
            sql.swap(stmt);
            finish(sql);
        } else {
            stmt += line;
            stmt += '\n';
        }
    }
    // A last statement without a terminator still counts.
    if (!trim(stmt).empty()) finish(stmt);
    return out;
}

}  // namespace fb
