// Checks a database's existing declarations against the library: every
// external function whose entry point is one of ours must pass the bytes the
// entry point expects (argument count, types, mechanisms, NULL flags, result
// form). Lengths and character sets that differ are reported as notes.
#pragma once

#include <iosfwd>
#include <string>

namespace udf::checkdb {

struct Options {
    std::string database;  // path or host[/port]:path
    std::string user;      // empty: ISC_USER / the OS user
    std::string password;  // empty: ISC_PASSWORD
};

// Writes the report (and the DROP/DECLARE statements that fix each error) to
// out. Returns 0 when every declaration fits, 1 on a mismatch, 2 when the
// database cannot be read.
int run(const Options& o, std::ostream& out, std::ostream& err);

}  // namespace udf::checkdb
