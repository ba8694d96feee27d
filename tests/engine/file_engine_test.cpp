// blob_save and blob_load through a real Firebird engine: files round-trip
// byte for byte through a BLOB column, and every failure has a clear answer.
// fileudf is declared by its own script, without udflib.
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "fbdb.h"
#include "support/bytes.h"
#include "support/engine_suite.h"

namespace {

using fb::Param;
using testdata::pattern_bytes;
using testdata::read_file;
using testdata::write_file;

bool same_files(const std::string& a, const std::string& b) {
    return std::system(("cmp -s '" + a + "' '" + b + "'").c_str()) == 0;
}

std::string fileudf_script() {
    for (auto& s : fb::library_scripts(fb::Binding::Legacy))
        if (s.size() >= 11 && s.compare(s.size() - 11, 11, "fileudf.sql") == 0) return s;
    return {};
}

// A copy of the private Firebird root in dir/root, with fileudf.so and its
// script, that a process which gave up root can read wherever the build lies.
void copy_private_root(const std::string& root, const std::string& dir) {
    namespace fs = std::filesystem;
    const fs::path from = root, to = fs::path(dir) / "root";
    fs::create_directories(to / "UDF");
    for (const char* entry : {"firebird.msg", "lib", "plugins"})
        fs::copy(from / entry, to / entry, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
    fs::copy(from / "intl", to / "intl", fs::copy_options::recursive);
    for (const char* file : {"databases.conf", "plugins.conf"})
        if (fs::exists(from / file)) fs::copy_file(from / file, to / file);
    fs::copy_file(from / "UDF" / "fileudf.so", to / "UDF" / "fileudf.so");
    fs::copy_file(fileudf_script(), fs::path(dir) / "fileudf.sql");
    write_file((to / "firebird.conf").string(),
               "UdfAccess = Restrict " + (to / "UDF").string() + "\nTempDirectories = " + dir + "\n");
}

class FileEngine : public fbtest::EngineSuite<FileEngine> {
protected:
    static void SetUpTestSuite() {
        open({fileudf_script()}, "f", "CREATE TABLE f (id INTEGER, b BLOB SUB_TYPE 0)");
        dir_ = std::make_unique<fb::TempDir>("fileengine");
    }
    static void TearDownTestSuite() {
        EngineSuite::TearDownTestSuite();
        dir_.reset();
    }

    static std::string path(const std::string& name) { return dir_->path() + "/" + name; }
    static std::string one(const std::string& sql, const std::vector<Param>& p = {}) {
        auto rows = conn().query_text(sql, p);
        return rows.size() == 1 ? rows[0] : "<" + std::to_string(rows.size()) + " rows>";
    }

    static inline std::unique_ptr<fb::TempDir> dir_;
};

// A file loaded into a BLOB column arrives in 4,096-byte segments and a
// shorter last one; saved again, it is the same file.
TEST_F(FileEngine, FilesRoundTripThroughABlobColumn) {
    for (std::size_t size : {0u, 1u, 4096u, 4097u, 10'000'000u}) {
        SCOPED_TRACE(size);
        const std::string bytes = pattern_bytes(size);
        write_file(path("in"), bytes);
        conn().execute("DELETE FROM f");
        conn().execute("INSERT INTO f (id, b) SELECT 1, blob_load(?) FROM RDB$DATABASE", {Param::text(path("in"))});
        const auto rows = conn().query("SELECT b FROM f");
        ASSERT_EQ(rows.size(), 1u);
        ASSERT_FALSE(rows[0][0].null);
        EXPECT_TRUE(rows[0][0].text == bytes);

        EXPECT_EQ(one("SELECT blob_save(?, b) FROM f", {Param::text(path("out"))}), std::to_string(size));
        EXPECT_TRUE(same_files(path("in"), path("out")));
    }
}

// A BLOB the client stored in segments of any size is saved byte for byte.
TEST_F(FileEngine, SavesBlobsStoredInAnySegments) {
    const struct {
        std::size_t size, seg;
    } cases[] = {{5000, 1},      {200'000, 4096}, {200'000, 65535}, {0, 100},           {1, 1},
                 {65535, 65535}, {65536, 65535},  {65537, 4096},    {10'000'000, 65535}};
    for (auto [size, seg] : cases) {
        const std::string bytes = pattern_bytes(size);
        conn().execute("DELETE FROM f");
        conn().execute("INSERT INTO f VALUES (1, ?)", {Param::blob(bytes, seg)});
        EXPECT_EQ(one("SELECT blob_save(?, b) FROM f", {Param::text(path("seg"))}), std::to_string(bytes.size()));
        EXPECT_TRUE(read_file(path("seg")) == bytes) << size << " bytes in segments of " << seg;
    }
}

TEST_F(FileEngine, SaveAnswersMinusTwoWhenItCannotWrite) {
    mkdir(path("dir").c_str(), 0755);
    write_file(path("target"), "kept");
    symlink(path("target").c_str(), path("link").c_str());
    conn().execute("INSERT INTO f VALUES (1, ?)", {Param::blob("data", 10)});
    for (const char* name : {"missing-dir/f", "dir", "link"})
        EXPECT_EQ(one("SELECT blob_save(?, b) FROM f", {Param::text(path(name))}), "-2") << name;
    EXPECT_EQ(read_file(path("target")), "kept");
    EXPECT_EQ(one("SELECT blob_save(NULL, b), blob_save(?, NULL) FROM f", {Param::text(path("never"))}), "NULL|NULL");
    EXPECT_NE(access(path("never").c_str(), F_OK), 0);
}

// A file that cannot be read loads as an empty BLOB, never as NULL.
TEST_F(FileEngine, LoadOfNoFileIsAnEmptyBlob) {
    mkdir(path("dir2").c_str(), 0755);
    for (const char* name : {"missing", "missing-dir/f", "dir2"}) {
        SCOPED_TRACE(name);
        const auto rows = conn().query("SELECT blob_load(?) FROM RDB$DATABASE", {Param::text(path(name))});
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_FALSE(rows[0][0].null);
        EXPECT_EQ(rows[0][0].text, "");
    }
    const auto rows = conn().query("SELECT blob_load(NULL) FROM RDB$DATABASE");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_FALSE(rows[0][0].null);
    EXPECT_EQ(rows[0][0].text, "");
}

// A file the server may not read loads as an empty BLOB, not NULL. Root reads
// any file, so as root the engine runs in a child process (re-executed, no
// engine started yet) that first gives up root for the user "nobody", with a
// lock directory and databases of its own; a readable file beside the secret
// one shows that the child's engine did load files.
TEST(FileEngineUnreadable, LoadOfAFileWithoutReadPermission) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The re-executed child runs this body again and finds the parent's directory.
    constexpr const char* kDirVar = "FILEENGINE_UNREADABLE_DIR";
    std::unique_ptr<fb::TempDir> made;
    std::string dir;
    if (const char* given = std::getenv(kDirVar)) {
        dir = given;
    } else {
        fb::use_private_root();
        // Below /tmp, not the build tree: a checkout under /root cannot be
        // entered by "nobody".
        const std::string tmpdir = std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "";
        setenv("TMPDIR", "/tmp", 1);
        made = std::make_unique<fb::TempDir>("unreadable");
        if (tmpdir.empty()) unsetenv("TMPDIR");
        else setenv("TMPDIR", tmpdir.c_str(), 1);
        dir = made->path();
        if (geteuid() == 0) copy_private_root(std::getenv("FIREBIRD"), dir);
        write_file(dir + "/secret", "secret");
        write_file(dir + "/open", "open");
        chmod((dir + "/secret").c_str(), 0);
        chmod((dir + "/open").c_str(), 0644);
        mkdir((dir + "/lock").c_str(), 0777);
        chmod((dir + "/lock").c_str(), 0777);
        chmod(dir.c_str(), 0777);
        setenv(kDirVar, dir.c_str(), 1);
    }
    const std::string sql = "SELECT blob_load('" + dir + "/secret') IS NULL, octet_length(blob_load('" + dir +
                            "/secret')), blob_load('" + dir + "/open') FROM RDB$DATABASE";
    const std::vector<std::string> want{"false|0|open"};
    if (geteuid() != 0) {
        fb::TestDatabase db({fileudf_script()});
        EXPECT_EQ(db.conn().query_text(sql), want);
        return;
    }
    EXPECT_EXIT(
        {
            if (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0) _exit(2);
            if (access((dir + "/secret").c_str(), R_OK) == 0) _exit(3);  // still readable: proves nothing
            setenv("FIREBIRD", (dir + "/root").c_str(), 1);
            setenv("FIREBIRD_LOCK", (dir + "/lock").c_str(), 1);
            setenv("TMPDIR", dir.c_str(), 1);
            try {
                fb::TestDatabase db({dir + "/fileudf.sql"});
                const auto rows = db.conn().query_text(sql);
                if (rows != want) {
                    for (auto& r : rows) std::fprintf(stderr, "row: %s\n", r.c_str());
                    _exit(1);
                }
            } catch (const std::exception& e) {
                std::fprintf(stderr, "%s\n", e.what());
                _exit(4);
            }
            _exit(0);
        },
        ::testing::ExitedWithCode(0), "")
        << "2: cannot drop root, 3: file still readable, 4: engine error, 1: wrong rows";
    unsetenv(kDirVar);
}

}  // namespace
