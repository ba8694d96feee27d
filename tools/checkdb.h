// Checks a database's existing declarations against the library: every
// legacy declaration whose entry point is one of ours must pass the bytes the
// entry point expects (argument count, types, mechanisms, result form); every
// UDR declaration of one of our entry points must declare types the binding
// converts (include/udf/declared_type.h). A legacy argument declared without
// NULL where ours has it is a warning (SQL NULL then arrives as 0 or an empty
// text); lengths and character sets that differ are notes.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "catalog.h"
#include "declarations.h"

namespace udf::checkdb {

using Options = dba::Connect;

// The entry point a declaration names, when it is one of ours.
struct Ours {
    const reg::Function* function;
    reg::Module module;
};
std::optional<Ours> ours(const dba::Declaration& d);

struct Verdict {
    std::vector<std::string> errors;    // the server would pass the wrong bytes / the binding refuses
    std::vector<std::string> warnings;  // works, but SQL NULL arrives as a value
    std::vector<std::string> notes;     // other lengths and character sets
};
Verdict judge(const dba::Declaration& d, const Ours& o);

// The database's own text lengths (characters) and character sets of a
// declaration's texts, per argument of the entry point and for its result;
// where a position is not declared as a text, the registry's.
struct Texts {
    std::vector<decl::TextAs> args;
    decl::TextAs result;
    std::vector<std::string> notes;  // lengths cut to what a VARCHAR holds
};
Texts texts_of(const dba::Declaration& d, const reg::Function& f, bool for_udr);

// The statements that repair a declaration under its own name. A legacy
// declaration that nothing uses is dropped and declared again; one that
// views, procedures, triggers or computed columns use becomes a UDR through
// CREATE OR ALTER FUNCTION, which keeps them; a UDR is altered. A function
// that expression indexes use is never made a UDR (the engine's garbage
// collector crashes computing such a key through a UDR): when nothing else
// uses it, the indexes are dropped, the legacy declaration made anew and the
// indexes made again; otherwise, and for a UDR on Firebird 6 (which calls
// no legacy UDF), there is no fix (empty).
std::string fix(const dba::Declaration& d, const Ours& o);

// The expression indexes that use a declaration ("expression index T_UPPER").
std::vector<std::string> expression_indexes(const dba::Declaration& d);

// Writes the report (and the fix of each declaration that needs one) to
// out. Returns 0 when every declaration fits, 1 on an error, 3 on warnings
// alone, 2 when the database cannot be read.
int run(const Options& o, std::ostream& out, std::ostream& err);

}  // namespace udf::checkdb
