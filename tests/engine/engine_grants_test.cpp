// EXECUTE privileges, in both bindings: after the declaration scripts a user
// who is not the owner may call none of the functions; after the grant
// scripts every udflib function, and the file functions only through the role
// the fileudf grant script creates, never without it.
//
// Embedded by default (the engine takes the user name as given); with
// FB_SERVER_ADDRESS (host/port) and ISC_USER/ISC_PASSWORD, as ctest's
// server.grants runs it, over TCP against a real server, with a user made for
// the run.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "declarations.h"
#include "fbdb.h"
#include "support/engine_suite.h"

namespace {

using namespace udf;

const char* const kGrantee = "UDF_GRANTEE";

std::string env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

fb::ConnectOptions owner_options() {
    fb::ConnectOptions o;
    o.server = env("FB_SERVER_ADDRESS");
    if (!o.server.empty()) {
        o.user = env("ISC_USER");
        o.password = env("ISC_PASSWORD");
    }
    return o;
}

// The declaration scripts of a binding ("legacy" or "udr").
std::vector<std::string> scripts_of(const std::string& binding) {
    return fb::library_scripts(binding == "udr" ? fb::Binding::Udr : fb::Binding::Legacy);
}

std::string script_path(const std::string& name) { return std::string(UDFLIB_SOURCE_DIR) + "/sql/" + name; }

std::string smoke_call(const reg::Function& f) {
    std::string sql = "SELECT " + decl::sql_name(f.name) + "(";
    const auto values = decl::smoke_values(f);
    for (std::size_t i = 0; i < values.size(); ++i) sql += (i ? ", " : "") + values[i];
    return sql + ") FROM RDB$DATABASE";
}

// The functions of a library that the connection may not call (the engine's
// "no permission" at prepare), and those that fail otherwise.
struct Outcome {
    std::vector<std::string> refused, failed;
    std::size_t called = 0;
};

Outcome call_all(fb::Connection& c, reg::Module m) {
    Outcome out;
    for (auto& e : decl::functions(m)) {
        try {
            c.query(smoke_call(*e.function));
            ++out.called;
        } catch (const fb::Error& err) {
            const std::string msg = err.what();
            (msg.find("no permission for EXECUTE") != std::string::npos ? out.refused : out.failed)
                .push_back(decl::sql_name(e.function->name) +
                           (msg.find("no permission") != std::string::npos ? "" : ": " + msg));
        }
    }
    return out;
}

class Grants : public ::testing::TestWithParam<std::string> {
protected:
    static void SetUpTestSuite() { fb::use_private_root(); }

    void SetUp() override {
        const std::string only = env("UDF_BINDING");
        if (!only.empty() && only != GetParam()) GTEST_SKIP() << "UDF_BINDING=" << only;
        owner_ = owner_options();
        grantee_ = owner_;
        grantee_.user = kGrantee;
        grantee_.password.clear();
        if (!owner_.server.empty()) {
            // Over TCP the user must exist: one with a password of this run.
            std::random_device rd;
            for (int i = 0; i < 16; ++i) grantee_.password += "abcdefghijklmnopqrstuvwxyz0123456789"[rd() % 36];
        }
    }

    fb::ConnectOptions owner_, grantee_;
};

TEST_P(Grants, NothingBeforeTheGrantsEveryFunctionAfterFileFunctionsOnlyWithTheRole) {
    fb::TestDatabase db(scripts_of(GetParam()), owner_);
    struct UserGuard {
        fb::Connection* c = nullptr;
        ~UserGuard() {
            if (c) try {
                    c->execute(std::string("DROP USER ") + kGrantee);
                } catch (const fb::Error&) {
                }
        }
    } guard;
    if (!owner_.server.empty()) {
        db.conn().execute(std::string("CREATE USER ") + kGrantee + " PASSWORD '" + grantee_.password + "'");
        guard.c = &db.conn();
    }
    const auto n_udflib = decl::functions(reg::Module::Udflib).size();
    const auto n_files = decl::functions(reg::Module::Fileudf).size();

    {
        auto c = fb::Connection::attach(db.path(), grantee_);
        const auto u = call_all(c, reg::Module::Udflib), f = call_all(c, reg::Module::Fileudf);
        EXPECT_EQ(u.refused.size(), n_udflib) << "called: " << u.called;
        EXPECT_EQ(f.refused.size(), n_files) << "called: " << f.called;
        EXPECT_TRUE(u.failed.empty() && f.failed.empty()) << (u.failed.empty() ? f.failed : u.failed).front();
    }

    // Both grant scripts, the fileudf one twice: the role then exists already.
    db.conn().run_script_file(script_path(decl::grant_script_name(reg::Module::Udflib)));
    db.conn().run_script_file(script_path(decl::grant_script_name(reg::Module::Fileudf)));
    db.conn().run_script_file(script_path(decl::grant_script_name(reg::Module::Fileudf)));
    EXPECT_EQ(db.conn().query_text(std::string("SELECT COUNT(*) FROM RDB$ROLES WHERE RDB$ROLE_NAME = '") +
                                   decl::kFileRole + "'"),
              std::vector<std::string>{"1"});
    // Nothing of the file functions is granted to PUBLIC.
    EXPECT_EQ(db.conn().query_text("SELECT COUNT(*) FROM RDB$USER_PRIVILEGES WHERE RDB$USER = 'PUBLIC' AND "
                                   "RDB$RELATION_NAME IN ('BLOB_SAVE', 'BLOB_LOAD', 'FILEVERSION')"),
              std::vector<std::string>{"0"});

    {
        auto c = fb::Connection::attach(db.path(), grantee_);
        const auto u = call_all(c, reg::Module::Udflib), f = call_all(c, reg::Module::Fileudf);
        EXPECT_EQ(u.called, n_udflib);
        EXPECT_TRUE(u.refused.empty()) << u.refused.size() << " refused, the first " << u.refused.front();
        EXPECT_TRUE(u.failed.empty()) << u.failed.front();
        EXPECT_EQ(f.refused.size(), n_files) << "file functions without the role";
    }

    // The role, asked for but not granted, gives nothing; granted, the file functions.
    fb::ConnectOptions with_role = grantee_;
    with_role.role = decl::kFileRole;
    {
        auto c = fb::Connection::attach(db.path(), with_role);
        EXPECT_EQ(call_all(c, reg::Module::Fileudf).refused.size(), n_files) << "the role is not the user's yet";
    }
    db.conn().execute(std::string("GRANT ") + decl::kFileRole + " TO " + kGrantee);
    {
        auto c = fb::Connection::attach(db.path(), with_role);
        EXPECT_EQ(c.query_text("SELECT CURRENT_ROLE FROM RDB$DATABASE"), std::vector<std::string>{decl::kFileRole});
        const auto f = call_all(c, reg::Module::Fileudf);
        EXPECT_EQ(f.called, n_files);
        EXPECT_TRUE(f.refused.empty() && f.failed.empty()) << (f.refused.empty() ? f.failed : f.refused).front();
        EXPECT_EQ(call_all(c, reg::Module::Udflib).called, n_udflib);
    }
    {
        auto c = fb::Connection::attach(db.path(), grantee_);
        EXPECT_EQ(call_all(c, reg::Module::Fileudf).refused.size(), n_files) << "without the role";
    }
}

INSTANTIATE_TEST_SUITE_P(Bindings, Grants, ::testing::Values("legacy", "udr"),
                         [](const auto& info) { return info.param; });

}  // namespace
