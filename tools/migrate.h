// Moves a database's declarations of this library's entry points between the
// legacy form (DECLARE EXTERNAL FUNCTION) and UDRs (ENGINE UDR), under the
// database's own names and with its text lengths and character sets, in one
// transaction.
#pragma once

#include <iosfwd>

#include "catalog.h"

namespace udf::migrate {

struct Options {
    dba::Connect db;
    bool to_udr = true;            // false: back to legacy declarations
    bool dry_run = false;          // print the script, change nothing
    bool accept_warnings = false;  // move declarations that lack NULL (their NULL answers change)
};

// 0 moved (or nothing to move, or the dry run printed), 1 refused or failed
// (nothing changed), 2 the database cannot be read.
int run(const Options& o, std::ostream& out, std::ostream& err);

}  // namespace udf::migrate
