// blob_save and blob_load through a real engine under each FileAccess
// setting. The engine loads fileudf from a root of its own (FILEACCESS_ROOT)
// built with the tests' configuration file (FILEACCESS_CONF); the setting is
// read once per process, so each setting gets a child process that starts
// its own engine after the parent has written the file. A child reports each
// wrong answer on stderr and exits with their count.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "fbdb.h"
#include "support/bytes.h"

namespace {

namespace fs = std::filesystem;
using fb::Param;
using testdata::read_file;
using testdata::write_file;

struct Wrong {
    int count = 0;
    void operator()(bool ok, const std::string& what) {
        if (ok) return;
        std::fprintf(stderr, "wrong: %s\n", what.c_str());
        ++count;
    }
};

class FileAccessEngine : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::make_unique<fb::TempDir>("fileaccess-engine");
        for (const char* d : {"allowed/dir", "outside"}) fs::create_directories(p(d));
        write_file(p("allowed/present"), "present");
        write_file(p("outside/present"), "present");
    }
    void TearDown() override { fs::remove(FILEACCESS_CONF); }

    std::string p(const std::string& rel) const { return dir_->path() + "/" + rel; }

    // Writes the configuration file (nullopt: leaves the path as it is), then runs body in
    // a child process against a new database of the engine in
    // FILEACCESS_ROOT; the child's count of wrong answers, 50 for an engine
    // error, 200 + a signal.
    static int with_engine(const std::optional<std::string>& conf,
                           const std::function<int(fb::Connection&, const std::string& db)>& body) {
        if (conf) write_file(FILEACCESS_CONF, *conf);
        std::fflush(nullptr);
        const pid_t pid = fork();
        if (pid == 0) {
            setenv("FIREBIRD", FILEACCESS_ROOT, 1);
            setenv("FIREBIRD_LOCK", FILEACCESS_ROOT "/lock", 1);
            setenv("TMPDIR", FILEACCESS_ROOT "/tmp", 1);
            try {
                fb::TestDatabase db({FILEUDF_SQL});
                db.conn().execute("CREATE TABLE f (id INTEGER, b BLOB SUB_TYPE 0)");
                _exit(body(db.conn(), db.path()));
            } catch (const std::exception& e) {
                std::fprintf(stderr, "%s\n", e.what());
                _exit(50);
            }
        }
        int status = 0;
        waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : 200 + WTERMSIG(status);
    }

    static std::string save(fb::Connection& c, const std::string& path, const std::string& data = "data") {
        const auto rows = c.query_text("SELECT blob_save(?, CAST(? AS BLOB SUB_TYPE 0)) FROM RDB$DATABASE",
                                       {Param::text(path), Param::blob(data)});
        return rows.size() == 1 ? rows[0] : "<no row>";
    }
    // "NULL", or the BLOB's bytes in quotes.
    static std::string load(fb::Connection& c, const std::string& path) {
        const auto rows = c.query("SELECT blob_load(?) FROM RDB$DATABASE", {Param::text(path)});
        if (rows.size() != 1) return "<no row>";
        return rows[0][0].null ? "NULL" : "'" + rows[0][0].text + "'";
    }

    std::unique_ptr<fb::TempDir> dir_;
};

// Without the file the functions behave as before; a file that is empty, that
// cannot be read as one, or that names no existing directory closes them.
TEST_F(FileAccessEngine, EachSetting) {
    fs::create_directory(p("conf-dir"));
    const struct {
        const char* what;
        std::optional<std::string> conf;
        bool inside, outside;
    } cases[] = {
        {"no file", std::nullopt, true, true},
        {"empty", "", false, false},
        {"malformed", "FileAccess = Restricted " + p("allowed"), false, false},
        {"no existing directory", "FileAccess = Restrict " + p("nonexistent"), false, false},
        {"None", "FileAccess = None\n", false, false},
        {"Full", "FileAccess = Full\n", true, true},
        {"Restrict", "# files\nFileAccess = Restrict " + p("allowed") + "\n", true, false},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(p("allowed/new"));
        fs::remove(p("outside/new"));
        fs::remove(FILEACCESS_CONF);
        EXPECT_EQ(with_engine(
                      c.conf,
                      [&](fb::Connection& conn, const std::string&) {
                          Wrong w;
                          for (auto [d, ok] : {std::pair{"allowed", c.inside}, std::pair{"outside", c.outside}}) {
                              const std::string dir = p(d);
                              w(save(conn, dir + "/new") == (ok ? "4" : "-2"), std::string("save in ") + d);
                              w(load(conn, dir + "/present") == (ok ? "'present'" : "''"), std::string("load in ") + d);
                          }
                          return w.count;
                      }),
                  0);
        EXPECT_EQ(fs::exists(p("allowed/new")), c.inside);
        EXPECT_EQ(fs::exists(p("outside/new")), c.outside);
    }
    // A configuration file at a path the server cannot read as a file.
    fs::remove(FILEACCESS_CONF);
    fs::create_directory(FILEACCESS_CONF);
    const int wrong = with_engine(std::nullopt, [&](fb::Connection& conn, const std::string&) {
        Wrong w;
        w(save(conn, p("allowed/new")) == "-2", "save with an unreadable configuration");
        w(load(conn, p("allowed/present")) == "''", "load with an unreadable configuration");
        return w.count;
    });
    fs::remove(FILEACCESS_CONF);
    EXPECT_EQ(wrong, 0);
}

// Under Restrict nothing outside the directory is reached: not by an absolute
// path, not by "..", not through a symbolic link planted inside that points at
// the database file; directories and FIFOs (which must not block) are
// refused, and so is a file the server may not write.
TEST_F(FileAccessEngine, RestrictKeepsTheServerInsideItsDirectory) {
    const std::string A = p("allowed");
    ASSERT_EQ(mkfifo(p("allowed/fifo").c_str(), 0600), 0);
    write_file(p("allowed/readonly"), "precious");
    chmod(p("allowed/readonly").c_str(), 0444);
    const bool root = geteuid() == 0;  // root writes a read-only file regardless
    const int wrong = with_engine("FileAccess = Restrict " + A, [&](fb::Connection& conn, const std::string& db) {
        Wrong w;
        fs::create_symlink(db, A + "/db.fdb");
        const auto before = fs::file_size(db);
        for (const std::string& path : {p("outside/new"), db, A + "/../outside/present", A + "/db.fdb", A + "/dir",
                                        A + "/fifo", A, std::string("../outside/present")}) {
            w(save(conn, path) == "-2", "save " + path);
            w(load(conn, path) == "''", "load " + path);
        }
        if (!root) w(save(conn, A + "/readonly") == "-2", "save over a read-only file");
        w(fs::is_symlink(A + "/db.fdb") && fs::file_size(db) >= before, "the database file was not replaced");
        w(conn.query_text("SELECT COUNT(*) FROM f") == std::vector<std::string>{"0"}, "the database still answers");
        w(save(conn, "relative") == "4" && read_file(A + "/relative") == "data", "a relative path lies inside");
        return w.count;
    });
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(read_file(p("outside/present")), "present");
    EXPECT_FALSE(fs::exists(p("outside/new")));
    EXPECT_EQ(read_file(p("allowed/readonly")), "precious");
    EXPECT_TRUE(fs::is_fifo(p("allowed/fifo")));
}

// Ten megabytes through a BLOB column beneath the directory, and saves of
// different BLOBs to one file from several connections at once: the file
// always holds one whole BLOB.
TEST_F(FileAccessEngine, RestrictTenMegabytesAndConcurrentSaves) {
    const std::string A = p("allowed");
    const std::string big = testdata::pattern_bytes(10'000'000);
    write_file(A + "/big-in", big);
    const int wrong = with_engine("FileAccess = Restrict " + A, [&](fb::Connection& conn, const std::string& db) {
        Wrong w;
        conn.execute("INSERT INTO f SELECT 1, blob_load(?) FROM RDB$DATABASE", {Param::text(A + "/big-in")});
        w(conn.query_text("SELECT blob_save(?, b) FROM f", {Param::text(A + "/big-out")}) ==
              std::vector<std::string>{"10000000"},
          "save of 10 MB");
        w(read_file(A + "/big-out") == big, "10 MB round trip");

        constexpr int kConnections = 4, kRounds = 10;
        constexpr std::size_t kSize = 200'000;
        std::atomic<int> bad{0};
        std::vector<std::thread> threads;
        for (int i = 0; i < kConnections; ++i)
            threads.emplace_back([&, i] {
                try {
                    auto c = fb::Connection::attach(db, {});
                    for (int r = 0; r < kRounds; ++r)
                        if (save(c, A + "/shared", std::string(kSize, static_cast<char>('a' + i))) !=
                            std::to_string(kSize))
                            ++bad;
                } catch (const std::exception& e) {
                    std::fprintf(stderr, "%s\n", e.what());
                    ++bad;
                }
            });
        for (auto& t : threads) t.join();
        w(bad == 0, "every concurrent save wrote its whole BLOB");
        const std::string s = read_file(A + "/shared");
        w(s.size() == kSize && s.find_first_not_of(s[0]) == std::string::npos, "the file holds one whole BLOB");
        return w.count;
    });
    EXPECT_EQ(wrong, 0);
}

}  // namespace
