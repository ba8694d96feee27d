// Turns the registry into the SQL declaration scripts and the smoke test.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "udf/registry.h"

namespace udf::decl {

// The name a function is declared under: its entry point, or "udf_" + entry
// point when any supported Firebird version (3 to 6) takes the name as a
// keyword or built-in function. One name for every version: a script runs
// unchanged on each.
std::string sql_name(const char* entry);
bool needs_rename(const char* entry);

// The Firebird major versions whose names the rename rule knows.
inline constexpr int kFirstFirebird = 3;
inline constexpr int kLastFirebird = 6;
// The first of those versions that takes the (lower-case) name, 0 when none does.
int taken_since(std::string_view name);
// Every name a version takes (keywords, reserved or not, and built-in
// function names), lower case and sorted.
std::vector<std::string> taken_names(int version);

std::string declaration(const reg::Function& f, reg::Module m);
// The same declaration under another SQL name (a database's own name for the entry point).
std::string declaration_as(const reg::Function& f, reg::Module m, const std::string& name);

// The SQL spelling of a type ("CSTRING(255) CHARACTER SET ISO8859_1").
std::string sql_type(reg::Type t, int length, reg::Charset cs);
// A registry table's source file relative to the project ("src/<family>/<topic>.cpp").
std::string source_file(const char* file);
std::string script(reg::Module m);

// The UDR binding (CREATE FUNCTION ... ENGINE UDR, module <library>_udr).
// Texts are declared as VARCHAR; a UDR call moves every declared byte, so the
// lengths are a choice of the script: each text argument and result is
// declared with the registry's length, capped at the limit of its class.
struct UdrLengths {
    int text = 0;    // cap in bytes for single-byte texts (kText class and longer)
    int utf8 = 0;    // cap in characters for UTF-8 texts
    int result = 0;  // cap in bytes for text results (0: as the arguments' class)
};
// The default lengths of sql/*_udr.sql are the legacy declarations' own
// (single-byte texts 32,765 bytes, UTF-8 texts 8,191 characters, codes and
// formats 255, paths 1,024): the UDR scripts take every input the legacy
// scripts take. A UDR call moves every declared byte of its messages, so
// shorter texts are cheaper; the short scripts (sql/<library>_udr_text4000.sql)
// cap texts at 4,000 bytes (UTF-8: 1,000 characters) and refuse longer
// arguments (bench/README.md, "UDR binding").
inline constexpr int kUdrText = 32765;
inline constexpr int kUdrUtf8Text = 8191;
inline constexpr int kUdrShortText = 4000;
inline constexpr int kUdrShortUtf8Text = 1000;
UdrLengths default_udr_lengths();
UdrLengths short_udr_lengths();
// The length a UDR declaration gives a text of the registry's length: capped
// at cap_bytes (single-byte) or cap_utf8 (UTF-8, in characters; 0: no cap)
// and at the longest VARCHAR.
int udr_text_length(int declared, reg::Charset cs, int cap_bytes, int cap_utf8);
// The most characters a UTF8 connection binds to a text parameter or fetches
// of a text: the server reserves four bytes a character of the 32,765.
inline constexpr int kUtf8ParameterChars = 8191;
std::string udr_module_name(reg::Module m);  // "udflib_udr": the file plugins/udr/libudflib_udr.so
std::string udr_declaration(const reg::Function& f, reg::Module m, const UdrLengths& l);
std::string udr_script(reg::Module m, const UdrLengths& l);
// The file name of the short UDR script ("udflib_udr_text4000.sql"), and
// whether a library has one: a library without long texts has none, its
// default script being as short.
std::string short_udr_script_name(reg::Module m);
bool has_short_udr_script(reg::Module m);

// EXECUTE privileges (sql/<library>_grant.sql), for either binding: the
// declared names are the same. Every udflib function to PUBLIC; the file
// functions, which read and write files with the server's rights, never to
// PUBLIC but to the role kFileRole, which the script creates when the
// database lacks it.
inline constexpr const char* kFileRole = "UDFLIB_FILES";
std::string grant_script_name(reg::Module m);  // "udflib_grant.sql"
std::string grant_script(reg::Module m);

// A text argument's or result's length (in characters) and character set as
// a database declares it; 0 / empty: the registry's.
struct TextAs {
    int length = 0;
    std::string charset;
};
// The declarations of an entry point under a database's own name, with that
// database's text lengths and character sets: texts[i] for argument i + 1
// (entries for other types and missing entries take the registry's), result
// for a text result. The UDR form keeps the given argument names (p<i> where
// none is given).
std::string udr_declaration_as(const reg::Function& f, reg::Module m, const std::string& name,
                               const std::vector<TextAs>& texts, const TextAs& result,
                               const std::vector<std::string>& arg_names = {});
std::string declaration_as(const reg::Function& f, reg::Module m, const std::string& name,
                           const std::vector<TextAs>& texts, const TextAs& result);
// The SQL name of a registry character set ("ISO8859_1").
std::string charset_sql_name(reg::Charset c);

// A harmless SQL value of an argument's type, used by the smoke test.
std::string sample(const reg::Arg& a);
// An SQL NULL of an argument's type (a typed CAST, so the call resolves).
std::string null_literal(const reg::Arg& a);

// The SQL values of a smoke call: the entry's own, or one sample per argument
// passed from SQL.
std::vector<std::string> smoke_values(const reg::Function& f);

// A test file for the SQL runner that calls every declared function once.
std::string smoke_test(reg::Module m);

// A test file for the SQL runner that runs every example of the registry.
std::string examples_test(reg::Module m);

// Every registered function in file order.
struct Entry {
    const reg::Table* table;
    const reg::Function* function;
};
std::vector<Entry> functions(reg::Module m);
std::vector<std::string> internals(reg::Module m);

const char* module_name(reg::Module m);
// The module of a library name ("udflib", "fileudf"); none for any other text.
std::optional<reg::Module> module_named(std::string_view name);

}  // namespace udf::decl
