/*
 * Plans the whole move before it touches the database. One pass over the declarations sorts what
 * it finds into refusals, statements, notes and dependent objects to release, and a single refusal
 * ends the run. What is left becomes one ordered sequence, releases, then declarations, then
 * restores, which is either printed as an isql script or handed to dba::run_in_one_transaction.
 * Both outputs are built separately from the same vectors, so a change to the order of one has to
 * be made in the other.
 */
#include "migrate.h"

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "checkdb.h"

namespace udf::migrate {
namespace {

// A statement as isql reads it: PSQL (a ';' inside) between SET TERM.
std::string terminated(const std::string& statement) {
    // The test is purely textual: a ';' inside a string literal also selects the SET TERM form,
    // which suits plain statements as well.
    if (statement.find(';') == std::string::npos) return statement + ";\n";
    // With '^' as terminator isql sends the body whole instead of cutting it at its first ';'. The
    // last line puts ';' back for the statement that follows.
    return "SET TERM ^ ;\n" + statement + "^\nSET TERM ; ^\n";
}

}  // namespace

int run(const Options& o, std::ostream& out, std::ostream& err) {
    std::vector<dba::Declaration> decls;
    try {
        decls = dba::read_declarations(o.db);
    } catch (const dba::DbError& e) {
        err << "cannot read " << o.db.database << ": " << e.what() << "\n";
        return 2;
    }
    // Refusals are collected rather than returned at the first one, so that one run reports every
    // obstacle it meets.
    std::vector<std::string> refusals, statements, notes;
    // Back to legacy: what uses a function is released before the DROP and
    // made again after the declaration, each object once.
    std::vector<dba::Dependent> released;
    // Counts declarations, not statements: one moved back to legacy adds at least a DROP and a
    // DECLARE but counts once.
    int moved = 0;
    for (const auto& d : decls) {
        const auto mine = checkdb::ours(d);
        if (!mine) continue;
        const auto v = checkdb::judge(d, *mine);
        const std::string name = dba::qualified_name(d);
        // A declaration the check calls wrong is never carried over.
        for (const auto& e : v.errors)
            refusals.push_back(name + " is wrong: " + e + " (udflib-dba check prints its fix)");
        // This comes after the error check and before the warnings: a wrong declaration stops the
        // run even if it already has the target form, while warnings count only for declarations
        // that would move.
        if (d.udr == o.to_udr) continue;
        const reg::Function& f = *mine->function;
        if (o.to_udr && !o.accept_warnings)
            for (const auto& w : v.warnings)
                refusals.push_back(name + ": " + w + "; as a UDR an SQL NULL gives the library's answer instead " +
                                   "(--accept-warnings moves it all the same)");
        if (!o.to_udr && !d.schema.empty()) {
            refusals.push_back(name + ": this server (Firebird 6 and later) calls no legacy UDF");
            continue;
        }
        // The names in d.dependents are enough to tell whether anything uses the function; only
        // then is the database read again for the release and restore texts.
        if (!o.to_udr && !d.dependents.empty()) {
            // DECLARE EXTERNAL FUNCTION has no CREATE OR ALTER form and a DROP
            // fails while anything uses the function.
            std::vector<dba::Dependent> uses;
            try {
                uses = dba::dependents_of(o.db, d);
            } catch (const dba::DbError& e) {
                err << "cannot read " << o.db.database << ": " << e.what() << "\n";
                return 2;
            }
            for (auto& x : uses) {
                if (!x.refusal.empty()) {
                    refusals.push_back(name + " is used by " + x.what +
                                       ", which cannot be released and made again: " + x.refusal);
                    continue;
                }
                // A view that calls two of the functions turns up under both. The second find is
                // dropped, or its release and restore would run twice.
                if (std::none_of(released.begin(), released.end(),
                                 [&](const dba::Dependent& e) { return e.what == x.what; }))
                    released.push_back(std::move(x));
            }
        }
        // The engine's garbage collector thread crashes the server (Firebird 3,
        // 4, 5 and the 6 snapshot; udr_index_gc_test) when it computes an
        // expression index's key through a UDR to remove an old row version:
        // such functions stay legacy.
        if (o.to_udr)
            for (const auto& x : d.dependents)
                if (x.rfind("expression index ", 0) == 0)
                    refusals.push_back(name + " is used by " + x +
                                       ": the engine's garbage collector crashes the server computing such an index key "
                                       "through a UDR when it removes old row versions; it stays legacy (drop the "
                                       "index to move it)");
        const auto t = checkdb::texts_of(d, f, o.to_udr);
        for (const auto& n : t.notes) notes.push_back(name + ", " + n);
        if (o.to_udr) {
            statements.push_back(decl::udr_declaration_as(f, mine->module, name, t.args, t.result));
        } else {
            // The dry run prints this list as it stands, so the DROP carries its own ';', whereas
            // release and restore texts get theirs from terminated().
            statements.push_back("DROP FUNCTION " + name + ";\n");
            statements.push_back(decl::declaration_as(f, mine->module, name, t.args, t.result));
            // A DROP takes the privileges on the function with it.
            try {
                // The grants follow the declaration because they need the new function to exist.
                for (auto& g : dba::grants_on(o.db, d, refusals)) statements.push_back(std::move(g));
            } catch (const dba::DbError& e) {
                err << "cannot read " << o.db.database << ": " << e.what() << "\n";
                return 2;
            }
        }
        ++moved;
    }
    // Statements may already have been gathered for refused declarations; returning here discards
    // them, so the move is all or nothing.
    if (!refusals.empty()) {
        err << "refused, nothing changed:\n";
        for (const auto& r : refusals) err << "  " << r << "\n";
        return 1;
    }
    const char* to = o.to_udr ? "UDR" : "legacy";
    if (!moved) {
        out << "no declaration of this library to move to " << to << " declarations\n";
        return 0;
    }
    if (o.dry_run) {
        // With AUTODDL on, isql commits each DDL statement by itself. Turning it off leaves
        // everything to the single COMMIT at the end.
        out << "-- " << moved << " declarations to " << to << ", in one transaction\nSET AUTODDL OFF;\n";
        for (const auto& n : notes) out << "-- " << n << "\n";
        if (!released.empty()) {
            out << "\n-- Released, so that the functions can be dropped:";
            // Comparing addresses finds the first element, which works only while x is a reference
            // into the vector.
            for (const auto& x : released) out << (&x == &released[0] ? " " : ", ") << x.what;
            out << "\n";
            for (const auto& x : released)
                for (const auto& s : x.release) out << "\n" << terminated(s);
        }
        for (const auto& s : statements) out << "\n" << s;
        if (!released.empty()) {
            out << "\n-- Made again as they were:\n";
            for (const auto& x : released)
                for (const auto& s : x.restore) out << "\n" << terminated(s);
        }
        out << "\nCOMMIT;\n";
        return 0;
    }
    // Every release precedes the first DROP because one object may use several functions, and the
    // restores wait until all of them are declared again.
    std::vector<std::string> script;
    for (const auto& x : released) script.insert(script.end(), x.release.begin(), x.release.end());
    script.insert(script.end(), statements.begin(), statements.end());
    for (const auto& x : released) script.insert(script.end(), x.restore.begin(), x.restore.end());
    try {
        dba::run_in_one_transaction(o.db, script);
    } catch (const dba::DbError& e) {
        err << "failed, nothing changed: " << e.what() << "\n";
        return 1;
    }
    for (const auto& n : notes) out << "note: " << n << "\n";
    if (!released.empty()) {
        out << "released and made again:";
        for (const auto& x : released) out << (&x == &released[0] ? " " : ", ") << x.what;
        out << "\n";
    }
    out << moved << " declarations moved to " << to << " declarations\n";
    return 0;
}

}  // namespace udf::migrate
