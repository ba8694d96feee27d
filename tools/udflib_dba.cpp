// udflib-dba: the database administrator's tool of udflib.
//   udflib-dba check <database> [--user U] [--password P]
//   udflib-dba migrate <database> [--to udr|legacy] [--dry-run] [--accept-warnings] [--user U] [--password P]
#include <cstring>
#include <iostream>
#include <string>

#include "checkdb.h"
#include "migrate.h"

using namespace udf;

namespace {

// Goes to stderr after a mistake on the command line and to stdout as the head of the help text.
const char kUsage[] =
    "usage: udflib-dba check <database> [--user U] [--password P]\n"
    "       udflib-dba migrate <database> [--to udr|legacy] [--dry-run] [--accept-warnings]\n"
    "                  [--user U] [--password P]\n"
    "       udflib-dba --help\n";

// Starts with an empty line because it is printed straight after kUsage. The exit statuses
// described here come from checkdb::run and migrate::run, so a change there has to be repeated in
// this text.
const char kHelp[] =
    "\n"
    "The database is a path (embedded) or host[/port]:path (a server). Without --user and\n"
    "--password the client library takes ISC_USER and ISC_PASSWORD from the environment.\n"
    "\n"
    "check    Compares every declaration of a udflib or fileudf entry point, legacy\n"
    "         (DECLARE EXTERNAL FUNCTION) and UDR (ENGINE UDR), with the library:\n"
    "           ERROR    the server would pass the wrong bytes (legacy) or the binding\n"
    "                    refuses the declared types (UDR); the fix follows\n"
    "           WARNING  a legacy argument lacks NULL: an SQL NULL arrives as 0 or an\n"
    "                    empty text; or a UDR that an expression index uses (the\n"
    "                    engine's garbage collector crashes the server computing\n"
    "                    such a key through a UDR); the fix follows\n"
    "           note     other lengths, character sets or converted types\n"
    "         Exit status: 0 all fit, 1 an error, 3 warnings only, 2 unreadable database.\n"
    "\n"
    "migrate  Turns the legacy declarations of the library's entry points into UDR\n"
    "         declarations (--to udr, the default) or back (--to legacy), under the\n"
    "         database's own names, keeping each text's length and character set, in one\n"
    "         transaction. CREATE OR ALTER FUNCTION keeps the views, procedures, triggers,\n"
    "         computed columns and indexes that use the functions. Back to legacy, what\n"
    "         uses a function is released before the DROP and made again from its own\n"
    "         source text after the declaration, in the same transaction; a view whose\n"
    "         query uses it outside its columns is refused. A database with a declaration\n"
    "         that check calls wrong is refused; so is one with warnings, unless\n"
    "         --accept-warnings. --dry-run prints the script instead.\n"
    "         Exit status: 0 moved (or nothing to move), 1 refused or failed (nothing\n"
    "         changed), 2 unreadable database.\n";

}  // namespace

int main(int argc, char** argv) {
    // Tested before the argument count below, since a help request needs no database and would
    // fail that check.
    if (argc >= 2 && (!std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h") || !std::strcmp(argv[1], "help"))) {
        std::cout << kUsage << kHelp;
        return 0;
    }
    // strcmp gives nonzero for a difference, so the middle test holds when the word is neither
    // command. The count is tested first, which keeps argv[2] from being read when it is absent. A
    // leading '-' means an option stands where the database belongs, as in "check --user".
    if (argc < 3 || (std::strcmp(argv[1], "check") && std::strcmp(argv[1], "migrate")) || argv[2][0] == '-') {
        std::cerr << kUsage;
        return 2;
    }
    const bool check = !std::strcmp(argv[1], "check");
    // One Options serves both commands; check uses only its db part.
    migrate::Options m;
    m.db.database = argv[2];
    for (int i = 3; i < argc; ++i) {
        const std::string a = argv[i];
        // Null when the option is the last word. The option then misses the branch that takes a
        // value and is reported as unknown.
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        // The !check conditions make the options of migrate unknown to check, instead of being
        // silently ignored there.
        if ((a == "--user" || a == "--password" || (!check && a == "--to")) && value) {
            ++i;
            // For --to the comparison is exact, so "UDR" in capitals is refused rather than
            // falling back to the default direction. A repeated option overrides the earlier one:
            // "--to legacy --to udr" moves to UDR.
            if (a == "--user") m.db.user = value;
            else if (a == "--password") m.db.password = value;
            else if (!std::strcmp(value, "udr") || !std::strcmp(value, "legacy")) m.to_udr = !std::strcmp(value, "udr");
            else {
                std::cerr << "--to takes udr or legacy\n" << kUsage;
                return 2;
            }
        } else if (!check && a == "--dry-run") {
            m.dry_run = true;
        } else if (!check && a == "--accept-warnings") {
            m.accept_warnings = true;
        } else {
            std::cerr << "unknown option " << a << "\n" << kUsage;
            return 2;
        }
    }
    // The command's status becomes the exit status of the process. Refusals and failures of
    // migrate go to stderr, so the script of a dry run can be redirected from stdout into a file
    // without them.
    return check ? checkdb::run(m.db, std::cout, std::cerr) : migrate::run(m, std::cout, std::cerr);
}
