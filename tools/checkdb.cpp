/*
 * Compares the function declarations read from a database with the registry's entries for the same
 * module and entry point, and reports the differences with SQL that repairs them. run reads the
 * declarations, ours picks those that name one of our entry points, judge sorts the differences
 * into errors, warnings and notes, and fix builds the repair, which is written out as text and not
 * run. Legacy and UDR declarations are judged apart, since a legacy mismatch means wrong bytes
 * while the UDR binding converts between many types. Parameters are matched by position, where 0
 * is the result. The one state kept between calls is the lookup table that ours builds on first
 * use.
 */
#include "checkdb.h"

#include <algorithm>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "udf/declared_type.h"

namespace udf::checkdb {
namespace {

using dba::Declaration;
using dba::Param;

// The longest VARCHAR, in bytes.
constexpr int kMaxVarchar = 32765;

// Gives the catalogue's number for a registry type, in the same numbering as type_word, so that it
// can be compared with a declared Param's blr.
int field_type(reg::Type t) {
    switch (t) {
        case reg::Type::Integer: return 8;
        case reg::Type::SmallInt: return 7;
        case reg::Type::Double: return 27;
        case reg::Type::CString: return 40;
        case reg::Type::Timestamp: return 35;
        case reg::Type::Date: return 12;
        case reg::Type::Time: return 13;
        case reg::Type::Blob: return 261;
        // None ends up as 0, which no case of type_word has, so a message would call it "another
        // type".
        case reg::Type::None: break;
    }
    return 0;
}

// Knows more numbers than field_type returns, because a database may declare types the registry
// has no counterpart for, such as 16 (BIGINT) or 37 (VARCHAR).
const char* type_word(int field_type) {
    switch (field_type) {
        case 7: return "SMALLINT";
        case 8: return "INTEGER";
        case 10: return "FLOAT";
        case 12: return "DATE";
        case 13: return "TIME";
        case 14: return "CHAR";
        case 16: return "BIGINT";
        case 27: return "DOUBLE PRECISION";
        case 35: return "TIMESTAMP";
        case 37: return "VARCHAR";
        case 40: return "CSTRING";
        case 261: return "BLOB";
    }
    return "another type";
}

// The sign matters: 1 and -1 are both by reference, but -1 adds FREE_IT. Mechanism 2 can come from
// a declaration alone, as expected_arg and expected_result never ask for it.
const char* mechanism_word(int m) {
    switch (m) {
        case 0: return "BY VALUE";
        case 1: return "by reference";
        case -1: return "by reference, FREE_IT";
        case 2: return "BY DESCRIPTOR";
        case 3: return "a BLOB";
        case 5: return "by reference with NULL";
    }
    return "another mechanism";
}

// What the catalogue holds for one argument or result of our legacy declarations.
struct Expected {
    // mechanism uses the codes of mechanism_word and field_type those of type_word.
    int mechanism, field_type;
    int chars;  // texts: length in characters
    reg::Charset charset;
};

Expected expected_arg(const reg::Arg& a) {
    // Blobs are settled before the null flag is looked at: declaration_as writes no NULL after a
    // BLOB, so a nullable one must still expect 3 and not 5.
    if (a.type == reg::Type::Blob) return {3, 261, 0, reg::Charset::None};
    return {a.null ? 5 : 1, field_type(a.type), a.length, a.charset};
}

Expected expected_result(const reg::Function& f) {
    const auto& r = f.result;
    // What is neither FREE_IT nor BY VALUE counts as by reference. The Parameter form would too,
    // but judge_legacy does not ask for it here.
    const int mech = r.form == reg::Form::FreeIt ? -1 : r.form == reg::Form::ByValue ? 0 : 1;
    return {mech, field_type(r.type), r.length, r.charset};
}

// Reduces a declared module to its bare name, so that a path or suffix does not hide a match:
// "/opt/udf/udflib.so" and "udflib" both give "udflib". Both kinds of slash end a directory, and a
// name that is just ".so" stays as it is.
std::string module_base(std::string m) {
    const auto slash = m.find_last_of("/\\");
    if (slash != std::string::npos) m = m.substr(slash + 1);
    if (m.size() > 3 && m.compare(m.size() - 3, 3, ".so") == 0) m.resize(m.size() - 3);
    return m;
}

std::string charset_of(const Param& p) { return p.charset.empty() ? "the database's default" : p.charset; }

// Notes on a text's length and character set against ours.
void text_notes(const std::string& what, const Param& p, int chars, reg::Charset cs, bool result,
                std::vector<std::string>& notes) {
    // The added remark appears where the declaration is shorter than ours: 100 against 255 gets
    // it, 300 against 255 gets the bare note.
    if (p.chars != chars)
        notes.push_back(what + " is " + std::to_string(p.chars) + " characters long, ours " + std::to_string(chars) +
                        (p.chars >= chars ? ""
                         : result         ? " (longer results are the server's string right truncation)"
                                          : " (longer texts are refused)"));
    const std::string want = decl::charset_sql_name(cs);
    // A declaration without a character set of its own has an empty charset here, which equals no
    // name of ours, so it is noted even if the database's default happens to be the same set.
    if (p.charset != want)
        notes.push_back(what + " has character set " + charset_of(p) + ", ours " + want +
                        " (the function then sees other bytes)");
}

// The map points into d.params, so d must outlive it and its params must not change meanwhile. If
// a position occurs twice, the later parameter wins.
std::map<int, const Param*> by_position(const Declaration& d) {
    std::map<int, const Param*> at;
    for (const auto& p : d.params) at[p.position] = &p;
    return at;
}

// Leaves out position 0, the result, so the number can be compared with the registry's argument
// count.
std::size_t declared_args(const std::map<int, const Param*>& at) {
    return static_cast<std::size_t>(std::count_if(at.begin(), at.end(), [](auto& e) { return e.first > 0; }));
}

void judge_legacy(const Declaration& d, const reg::Function& f, Verdict& v) {
    const bool parameter = f.result.form == reg::Form::Parameter;
    // A return_argument of 0 means there is no RETURNS PARAMETER. Both the form and the number
    // have to agree: PARAMETER 2 where the registry has 3 is an error as well.
    if (parameter != (d.return_argument != 0) || (parameter && d.return_argument != f.result.parameter))
        v.errors.push_back(parameter ? "the result must be RETURNS PARAMETER " + std::to_string(f.result.parameter)
                                     : "the result must not be RETURNS PARAMETER");
    const auto at = by_position(d);
    const std::size_t n = reg::arg_count(f);
    const std::size_t declared = declared_args(at);
    if (declared != n)
        v.errors.push_back(std::to_string(declared) + " arguments declared, the entry point takes " + std::to_string(n));
    // Reports at most one error or warning per parameter, in the order missing, type, mechanism,
    // because a mechanism says little once the type is wrong. The length and character set notes
    // come on top of that.
    auto compare = [&](const std::string& what, const Param* p, const Expected& e, bool result) {
        if (!p) {
            v.errors.push_back(what + " is missing");
            return;
        }
        if (p->blr != e.field_type) {
            v.errors.push_back(what + " is " + type_word(p->blr) + ", the entry point takes " + type_word(e.field_type));
        } else if (p->mechanism == 1 && e.mechanism == 5) {
            // The server passes a zero value instead of a null pointer: no wrong bytes.
            v.warnings.push_back(what + " is declared without NULL: an SQL NULL arrives as " +
                                 (p->blr == 40 ? "an empty text" : "0") +
                                 " and the function answers for that value, where the library gives " +
                                 (f.nulls_as_values ? "the answer for NULL" : "NULL"));
        } else if (p->mechanism != e.mechanism) {
            // The opposite case lands here too: an argument declared with NULL (5) where the
            // function expects a plain reference (1) is an error, not a warning.
            v.errors.push_back(what + " is passed " + mechanism_word(p->mechanism) + ", the entry point needs " +
                               mechanism_word(e.mechanism));
        }
        if (p->blr == 40 && e.field_type == 40) text_notes(what, *p, e.chars, e.charset, result, v.notes);
    };
    // With RETURNS PARAMETER the result is one of the declared arguments, so there is no separate
    // result to compare.
    if (!parameter) {
        auto r0 = at.find(0);
        compare("the result", r0 == at.end() ? nullptr : r0->second, expected_result(f), true);
    }
    // With a wrong count the arguments may be shifted, and comparing them would add misleading
    // errors, so the count error stands alone. An equal count can still leave a gap: positions 1
    // and 3 for two arguments report argument 2 as missing.
    for (std::size_t i = 0; i < n && declared == n; ++i) {
        auto r = at.find(static_cast<int>(i + 1));
        compare("argument " + std::to_string(i + 1), r == at.end() ? nullptr : r->second, expected_arg(f.args[i]), false);
    }
}

// Differs from judge_legacy in that another type is an error just where the binding cannot convert
// it, and a note otherwise. It adds no warnings, which run relies on when it picks its heading.
void judge_udr(const Declaration& d, const reg::Function& f, Verdict& v) {
    const auto at = by_position(d);
    const std::size_t n = reg::sql_arg_count(f);
    const std::size_t declared = declared_args(at);
    if (declared != n)
        v.errors.push_back(std::to_string(declared) + " arguments declared, the entry point takes " + std::to_string(n));
    auto compare = [&](unsigned position, const Param* p, reg::Type t, int chars, reg::Charset cs) {
        const std::string what = position ? "argument " + std::to_string(position) : std::string("the result");
        if (!p) {
            v.errors.push_back(what + " is missing");
            return;
        }
        // Both sides are reduced to a kind first, so the question is whether the binding converts
        // between them and not whether the types are identical.
        const auto declared_kind = declared::kind_of_sql(declared::sql_of_blr(p->blr));
        if (!declared::converts(declared_kind, declared::kind_of(t))) {
            v.errors.push_back(declared::refusal(qualified_name(d), position, p->name, dba::type_text(*p), t));
            return;
        }
        const bool text = p->blr == 14 || p->blr == 37;
        // Finds types that convert but are not the same. The scale is checked because a scaled
        // number can have the same field type as a plain integer: blr 8 with scale -2 matches
        // Integer by number alone, yet it needs a conversion. After this note the length and
        // character set are not compared.
        if (declared_kind != declared::kind_of(t) ||
            (t != reg::Type::CString && (field_type(t) != p->blr || p->scale != 0)) ||
            (t == reg::Type::CString && !text)) {
            v.notes.push_back(what + " is " + dba::type_text(*p) + ", the entry point " +
                              (position ? "takes " : "gives ") + declared::type_name(t) +
                              ": the engine converts it as CAST does");
            return;
        }
        if (t == reg::Type::CString) text_notes(what, *p, chars, cs, position == 0, v.notes);
    };
    // Arguments are compared one by one when the counts agree; the result is compared in either
    // case.
    if (declared == n)
        for (std::size_t i = 0; i < n; ++i) {
            auto r = at.find(static_cast<int>(i + 1));
            const auto& a = f.args[i];
            compare(static_cast<unsigned>(i + 1), r == at.end() ? nullptr : r->second, a.type, a.length, a.charset);
        }
    auto r0 = at.find(0);
    const auto& r = f.result;
    // A result in Parameter form is a BLOB to the UDR, just as udr_declaration_as declares it.
    compare(0, r0 == at.end() ? nullptr : r0->second, r.form == reg::Form::Parameter ? reg::Type::Blob : r.type,
            r.length, r.charset);
}

std::string joined(const std::vector<std::string>& v) {
    std::string s;
    for (const auto& x : v) s += (s.empty() ? "" : ", ") + x;
    return s;
}

}  // namespace

std::optional<Ours> ours(const Declaration& d) {
    // Built once, on the first call. Each entry point is entered under both its legacy and its UDR
    // module name, so one lookup serves both kinds of declaration.
    static const auto table = [] {
        std::map<std::pair<std::string, std::string>, Ours> t;
        for (auto m : {reg::Module::Udflib, reg::Module::Fileudf})
            for (auto& e : decl::functions(m)) {
                t[{decl::module_name(m), e.function->name}] = {e.function, m};
                t[{decl::udr_module_name(m), e.function->name}] = {e.function, m};
            }
        return t;
    }();
    std::string module = module_base(d.module);
    // A UDR module may be written with its file's "lib" prefix. It is removed when the shorter
    // name is known together with this entry point, so "libudflib_udr" becomes "udflib_udr" and a
    // foreign module keeps its name.
    if (d.udr && module.rfind("lib", 0) == 0 && module.size() > 3 && table.count({module.substr(3), d.entry}))
        module = module.substr(3);
    auto it = table.find({module, d.entry});
    if (it == table.end()) return std::nullopt;
    // A legacy declaration names the legacy library, a UDR the UDR module.
    if ((module == decl::udr_module_name(it->second.module)) != d.udr) return std::nullopt;
    return it->second;
}

Verdict judge(const Declaration& d, const Ours& o) {
    Verdict v;
    if (d.udr) judge_udr(d, *o.function, v);
    else judge_legacy(d, *o.function, v);
    return v;
}

Texts texts_of(const Declaration& d, const reg::Function& f, bool for_udr) {
    Texts t;
    const auto at = by_position(d);
    // An empty TextAs tells the declaration writers to use the registry's length and character
    // set. It is returned for non-texts, for positions not declared and for those declared as
    // something other than CHAR, VARCHAR or CSTRING.
    auto take = [&](int position, reg::Type type, const std::string& what) -> decl::TextAs {
        auto it = at.find(position);
        if (type != reg::Type::CString || it == at.end()) return {};
        const Param& p = *it->second;
        if (p.blr != 14 && p.blr != 37 && p.blr != 40) return {};
        decl::TextAs a{p.chars, p.charset};
        // VARCHAR's limit is in bytes while lengths are in characters, so it depends on the
        // character set: at 4 bytes per character, 32765 / 4 gives 8191, and a CSTRING(10000) is
        // cut to that for a UDR. bytes_per_char must not be 0.
        const int most = kMaxVarchar / p.bytes_per_char;
        if (for_udr && a.length > most) {
            t.notes.push_back(what + ": " + std::to_string(a.length) + " characters of " + charset_of(p) +
                              " are more than a VARCHAR holds; declared with " + std::to_string(most));
            a.length = most;
        }
        return a;
    };
    const std::size_t n = reg::arg_count(f);
    // Non-texts get an entry too, because the declaration writers look texts up by argument index.
    for (std::size_t i = 0; i < n; ++i)
        t.args.push_back(take(static_cast<int>(i + 1), f.args[i].type, "argument " + std::to_string(i + 1)));
    if (f.result.form != reg::Form::Parameter) t.result = take(0, f.result.type, "the result");
    return t;
}

std::vector<std::string> expression_indexes(const Declaration& d) {
    std::vector<std::string> v;
    // Dependents are plain descriptions, so the kind of object is told by how the text begins.
    for (const auto& x : d.dependents)
        if (x.rfind("expression index ", 0) == 0) v.push_back(x);
    return v;
}

std::string fix(const Declaration& d, const Ours& o) {
    const reg::Function& f = *o.function;
    const std::string name = dba::qualified_name(d);
    // indexes is compared with dependents by size: one index and one view give 1 against 2, so
    // something besides the indexes uses the function and a DROP would fail. The empty string
    // tells run to explain why there is no fix.
    if (!expression_indexes(d).empty()) {
        // Schemas mean Firebird 6, whose snapshot calls no legacy UDF.
        if (d.indexes.size() != d.dependents.size() || (d.udr && !d.schema.empty())) return {};
        std::string s;
        // The order follows the dependencies: the indexes go first, as they would block dropping
        // the function, and come back after the new declaration they compute their keys with.
        for (const auto& x : d.indexes) s += "DROP INDEX " + x.name + ";\n";
        // The outcome is a legacy CSTRING declaration even if d is a UDR, so the lengths are not
        // cut to VARCHAR's limit.
        const Texts t = texts_of(d, f, false);
        s += (d.udr ? "DROP FUNCTION " : "DROP EXTERNAL FUNCTION ") + name + ";\n" +
             decl::declaration_as(f, o.module, name, t.args, t.result);
        // The stored statements are appended unchanged and with nothing between them, so each must
        // bring its own terminator.
        for (const auto& x : d.indexes) s += x.create;
        return s;
    }
    // True when the function has to be altered in place as a UDR, either because it already is one
    // or because something depends on it.
    const bool keep = d.udr || !d.dependents.empty();
    const Texts t = texts_of(d, f, keep);
    if (!keep)
        return "DROP EXTERNAL FUNCTION " + name + ";\n" + decl::declaration_as(f, o.module, name, t.args, t.result);
    std::vector<std::string> names;
    const auto at = by_position(d);
    // An existing UDR keeps its own parameter names as long as the count fits. Otherwise names
    // stays empty and the registry's names are used. The lookup needs positions 1 to n without a
    // gap.
    if (d.udr && declared_args(at) == reg::sql_arg_count(f))
        for (std::size_t i = 0; i < reg::sql_arg_count(f); ++i) names.push_back(at.at(static_cast<int>(i + 1))->name);
    return decl::udr_declaration_as(f, o.module, name, t.args, t.result, names);
}

int run(const Options& o, std::ostream& out, std::ostream& err) {
    std::vector<Declaration> decls;
    // Nothing has been written to out yet, so a failed read leaves the report empty. Exceptions
    // other than DbError pass on to the caller.
    try {
        decls = dba::read_declarations(o);
    } catch (const dba::DbError& e) {
        err << "cannot read " << o.database << ": " << e.what() << "\n";
        return 2;
    }
    int checked = 0, errors = 0, warnings = 0, notes = 0, udrs = 0;
    for (const auto& d : decls) {
        const auto mine = ours(d);
        // Functions of other libraries are skipped without a word and do not enter the totals.
        if (!mine) continue;
        ++checked;
        udrs += d.udr;
        Verdict v = judge(d, *mine);
        const auto indexes = expression_indexes(d);
        // A UDR used by an expression index gets a warning even if its types fit perfectly, so it
        // is added after judge.
        const bool udr_in_index = d.udr && !indexes.empty();
        if (udr_in_index)
            v.warnings.push_back("used by " + joined(indexes) +
                                 ": the engine's garbage collector thread crashes the server (SIGSEGV) computing such "
                                 "a key through a UDR when it removes an old row version (Firebird 3.0.11, 4.0.5, "
                                 "5.0.4, 6.0 snapshot); GCPolicy = cooperative for the database avoids it" +
                                 (d.schema.empty() ? ", or the fix makes it a legacy declaration again" : ""));
        const std::string head = dba::qualified_name(d) + " (" +
                                 (d.udr ? decl::udr_module_name(mine->module) : decl::module_name(mine->module)) + "!" +
                                 mine->function->name + (d.udr ? ", UDR)" : ")");
        // Counted before the branches, so the total includes the notes of declarations that are
        // otherwise ok.
        notes += static_cast<int>(v.notes.size());
        if (v.errors.empty() && v.warnings.empty()) {
            out << "ok      " << head << "\n";
            for (auto& n : v.notes) out << "        note: " << n << "\n";
            continue;
        }
        // A declaration with both errors and warnings counts as wrong only, though its warnings
        // are still printed below. The ok, wrong and warned declarations thus add up to checked.
        if (!v.errors.empty()) {
            ++errors;
            out << "ERROR   " << head
                << (d.udr ? ": the binding refuses the declared types\n" : ": the server would pass the wrong bytes\n");
        } else {
            ++warnings;
            // judge_udr gives no warnings, so a UDR that gets here has just the index warning and
            // takes the second heading. A legacy declaration has NULL warnings and takes the
            // first.
            out << "WARNING " << head
                << (v.warnings.size() > 1 || !udr_in_index ? ": an SQL NULL reaches the function as a value\n"
                                                           : ": a UDR that an expression index uses\n");
        }
        for (auto& p : v.errors) out << "        " << p << "\n";
        for (auto& w : v.warnings) out << "        " << w << "\n";
        for (auto& n : v.notes) out << "        note: " << n << "\n";
        // Says why the fix changes the binding. Functions in expression indexes are left to the
        // next message, since they are not turned into UDRs.
        if (!d.udr && !d.dependents.empty() && indexes.empty())
            out << "        used by " << joined(d.dependents)
                << ": a DROP would fail, so the fix turns it into a UDR declaration (CREATE OR ALTER keeps them; the "
                   "server needs plugins/udr/lib"
                << decl::udr_module_name(mine->module) << ".so)\n";
        if (!d.udr && !indexes.empty())
            out << "        used by " << joined(d.dependents) << ": no UDR fix for a function that " << joined(indexes)
                << " uses (the engine's garbage collector crashes computing such a key through a UDR)\n";
        const std::string repair = fix(d, *mine);
        // A UDR in a schema is asked about first, because making it a legacy declaration again is
        // no way out there, whatever else uses it.
        if (repair.empty() && d.udr && !d.schema.empty())
            out << "        no fix printed: this server (Firebird 6) calls no legacy UDF; set GCPolicy = cooperative "
                   "for the database or drop the index\n";
        else if (repair.empty())
            out << "        no fix printed: other objects use it beside the expression indexes; drop the indexes, "
                   "declare it anew once nothing uses it, and make the indexes again\n";
        else out << "        fix:\n" << repair << "\n";
    }
    out << checked << " declarations of this library checked (" << udrs << " UDR), " << errors << " wrong, " << warnings
        << " warnings, " << notes << " notes\n";
    // Errors outrank warnings: one wrong declaration and four warnings return 1. Notes alone still
    // return 0.
    return errors ? 1 : warnings ? 3 : 0;
}

}  // namespace udf::checkdb
