// A database's external function declarations as its catalogue holds them,
// legacy (DECLARE EXTERNAL FUNCTION) and UDR (CREATE FUNCTION ... ENGINE UDR),
// and what depends on each; and one transaction of DDL statements.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

namespace udf::dba {

struct DbError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct Connect {
    std::string database;  // path or host[/port]:path
    std::string user;      // empty: ISC_USER / the OS user
    std::string password;  // empty: ISC_PASSWORD
};

// An argument (position from 1) or the result (position 0).
struct Param {
    int position = 0;
    std::string name;  // UDR: the declared name
    int mechanism =
        0;        // legacy: RDB$MECHANISM (0 by value, 1 by reference, -1 FREE_IT, 2 descriptor, 3 BLOB, 5 with NULL)
    int blr = 0;  // RDB$FIELD_TYPE
    int sub_type = 0, scale = 0, precision = 0;
    int bytes = 0;  // RDB$FIELD_LENGTH
    int chars = 0;  // length in characters (texts)
    int charset_id = -1;
    std::string charset;  // its name ("ISO8859_1"), empty for other types
    int bytes_per_char = 1;
};

// An expression index, as CREATE INDEX spells it again.
struct Index {
    std::string name;    // as a statement spells it
    std::string create;  // CREATE [UNIQUE] [DESCENDING] INDEX name ON table COMPUTED BY (...)
};

struct Declaration {
    std::string schema;  // Firebird 6 and later, else empty
    std::string name;
    bool udr = false;
    std::string module;  // legacy: MODULE_NAME; UDR: the module of 'module!entry'
    std::string entry;   // the entry point
    int return_argument = 0;
    std::vector<Param> params;            // by position; the result (0) first unless RETURNS PARAMETER
    std::vector<std::string> dependents;  // "view V", "procedure P", ...
    std::vector<Index> indexes;           // the expression indexes among them
};

// The statement's spelling of a name: plain when it is an unquoted
// identifier, else quoted; with its schema when there is one.
std::string sql_identifier(const std::string& name);
std::string qualified_name(const Declaration& d);

// The SQL spelling of a declared type, texts in characters with their
// character set ("VARCHAR(80) CHARACTER SET ISO8859_1", "NUMERIC(9,2)").
std::string type_text(const Param& p);

// Every external function of the database that is not a system one.
std::vector<Declaration> read_declarations(const Connect& c);

// An object that uses a function, with the statements that release it (so
// that the function can be dropped within the transaction) and that make it
// again as it was, from the catalogue's own types and source texts. Releasing
// keeps every name and type that other objects see: a view keeps its columns'
// types, a procedure or a PSQL function its parameters.
struct Dependent {
    std::string what;                  // "view V", as Declaration::dependents spells it
    std::vector<std::string> release;  // statements, without terminators
    std::vector<std::string> restore;
    std::string refusal;  // not empty: why it cannot be released and made again exactly
};

// What uses the function (legacy or UDR), each object once.
std::vector<Dependent> dependents_of(const Connect& c, const Declaration& d);

// The GRANT statements that give again the privileges on the function that
// a DROP removes (its owner's own come with the declaration); unknown kinds
// of grantee go to refusals.
std::vector<std::string> grants_on(const Connect& c, const Declaration& d, std::vector<std::string>& refusals);

// A text as an SQL string literal.
std::string sql_literal(const std::string& text);

// Runs the statements in one transaction and commits; on the first failure
// rolls back and throws DbError naming the statement.
void run_in_one_transaction(const Connect& c, const std::vector<std::string>& statements);

}  // namespace udf::dba
