// The FileAccess setting: how the configuration file is read, and blob_save
// and blob_load through their C entry points under each setting. The setting
// is read once per process, so each setting runs in a child process of its
// own; a child reports each wrong answer on stderr and exits with their count.
#include <fcntl.h>
#include <grp.h>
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
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "file_functions/blob_file.h"
#include "file_functions/file_access.h"
#include "support/bytes.h"
#include "support/fake_blob.h"

namespace {

namespace fs = std::filesystem;
using fake::FakeBlob;
using fileudf::Access;
using testdata::read_file;
using testdata::write_file;

// The unit tests never read the machine's installed configuration file: the
// process's setting comes from a path that does not exist (Full) unless a
// child points it elsewhere before its first call.
const bool kNoInstalledConf = (fileudf::file_access_conf = "/nonexistent/fileudf-unit-tests.conf", true);

long save(const std::string& path, const std::string& data = "data") {
    FakeBlob b({data});
    ISC_LONG* r = blob_save(path.c_str(), b.get());
    const long v = r ? *r : -1000;
    std::free(r);
    return v;
}

// The loaded bytes, or nullopt for an empty BLOB.
std::optional<std::string> load(const std::string& path) {
    FakeBlob out;
    blob_load(path.c_str(), out.get());
    if (out.put.empty()) return std::nullopt;
    return out.written();
}

// Runs body in a child process that reads the setting afresh at its first
// call; its exit code (wrong answers), or 200 + the signal that ended it.
int in_child(const std::function<int()>& body) {
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        fileudf::forget_file_access();
        _exit(body());
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 200 + WTERMSIG(status);
}

struct Wrong {
    int count = 0;
    void operator()(bool ok, const std::string& what) {
        if (ok) return;
        std::fprintf(stderr, "wrong: %s\n", what.c_str());
        ++count;
    }
};

// A private directory tree:
//   allowed/ sub/in ("inside")  dir/  fifo  link-db -> <abs>/outside/db
//            link-rel -> ../outside/db  dirlink -> <abs>/outside
//            inlink -> sub/in  sublink -> sub  loop -> loop
//   alias -> allowed   allowed2/sub2/   allowedx/
//   outside/ db ("database")  dir/
class FileAccessTree : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "fileaccess-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        base_ = tmpl;
        for (const char* d : {"allowed/sub", "allowed/dir", "allowed2/sub2", "allowedx", "outside/dir"})
            fs::create_directories(p(d));
        write_file(p("allowed/sub/in"), "inside");
        write_file(p("outside/db"), "database");
        ASSERT_EQ(mkfifo(p("allowed/fifo").c_str(), 0600), 0);
        fs::create_symlink(p("outside/db"), p("allowed/link-db"));
        fs::create_symlink("../outside/db", p("allowed/link-rel"));
        fs::create_directory_symlink(p("outside"), p("allowed/dirlink"));
        fs::create_symlink("sub/in", p("allowed/inlink"));
        fs::create_directory_symlink("sub", p("allowed/sublink"));
        fs::create_symlink("loop", p("allowed/loop"));
        fs::create_directory_symlink(p("allowed"), p("alias"));
    }
    void TearDown() override { fs::remove_all(base_); }

    std::string p(const std::string& rel) const { return (base_ / rel).string(); }

    // A configuration file of the given text; its path.
    std::string conf(const std::string& text) const {
        write_file(p("fileudf.conf"), text);
        return p("fileudf.conf");
    }

    // The directory's entries.
    std::set<std::string> entries(const std::string& rel) const {
        std::set<std::string> names;
        for (auto& e : fs::directory_iterator(p(rel))) names.insert(e.path().filename().string());
        return names;
    }

    fs::path base_;
};

// ---- reading the file ----

TEST_F(FileAccessTree, ReadsTheSettingAndClosesOnAnythingItCannotUse) {
    const std::string A = p("allowed"), B = p("allowed2");
    fs::create_directory(p("conf-dir"));
    ASSERT_EQ(mkfifo(p("conf-fifo").c_str(), 0600), 0);
    write_file(p("world-writable.conf"), "FileAccess = Full\n");
    fs::permissions(p("world-writable.conf"), fs::perms::all);
    write_file(p("huge.conf"), "FileAccess = Full\n" + std::string(70'000, '#'));
    const struct {
        std::optional<std::string> text;  // nullopt: the path given as is
        std::string path;
        Access want;
        std::vector<std::string> dirs;  // real paths
    } cases[] = {
        {std::nullopt, p("missing.conf"), Access::Full, {}},
        {std::nullopt, p("missing-dir/fileudf.conf"), Access::Full, {}},
        {std::nullopt, p("conf-dir"), Access::None, {}},   // cannot be read as a file
        {std::nullopt, p("conf-fifo"), Access::None, {}},  // and opening it does not block
        {std::nullopt, p("world-writable.conf"), Access::None, {}},
        {std::nullopt, p("huge.conf"), Access::None, {}},
        {"", "", Access::None, {}},
        {"# nothing but a comment\n\n", "", Access::None, {}},
        {"FileAccess = Full\n", "", Access::Full, {}},
        {"  fileaccess=NONE  # off\n", "", Access::None, {}},
        {"FileAccess = Restrict " + A + "\n", "", Access::Restrict, {A}},
        {"# fileudf\r\nFileAccess = Restrict " + A + "/ ; " + B + ";\r\n", "", Access::Restrict, {A, B}},
        {"FileAccess = Restrict " + p("alias"), "", Access::Restrict, {A}},
        {"FileAccess = Restrict " + p("nonexistent") + ";" + B, "", Access::Restrict, {B}},
        {"FileAccess = Restrict " + p("nonexistent"), "", Access::None, {}},
        {"FileAccess = Restrict " + p("allowed/sub/in"), "", Access::None, {}},  // a file, not a directory
        {"FileAccess = Restrict", "", Access::None, {}},
        {"FileAccess = Restrict allowed", "", Access::None, {}},  // relative
        {"FileAccess = Restrict " + A + ";allowed2", "", Access::None, {}},
        {"FileAccess = Sometimes", "", Access::None, {}},
        {"FileAccess = Full /tmp", "", Access::None, {}},
        {"FileAcess = Full", "", Access::None, {}},
        {"FileAccess Full", "", Access::None, {}},
        {"FileAccess = Full\nFileAccess = Full\n", "", Access::None, {}},
        {"FileAccess = Full\nUdfAccess = Full\n", "", Access::None, {}},
    };
    auto* fa = new fileudf::FileAccess;
    for (auto& c : cases) {
        const std::string path = c.text ? conf(*c.text) : c.path;
        SCOPED_TRACE(c.text ? *c.text : c.path);
        fa->dirs = -1;
        fileudf::read_file_access(path.c_str(), fa);
        EXPECT_EQ(static_cast<int>(fa->access), static_cast<int>(c.want));
        std::vector<std::string> dirs;
        for (int i = 0; i < fa->dirs; ++i) dirs.emplace_back(fa->real[i]);
        EXPECT_EQ(dirs, c.dirs);
    }
    delete fa;
}

// ---- the functions under each setting ----

// One save and one load inside the allowed directory and outside, under the
// setting each file gives the process.
TEST_F(FileAccessTree, EachSettingThroughTheEntryPoints) {
    fs::create_directory(p("conf-dir"));
    const std::string A = p("allowed");
    write_file(p("allowed/present"), "present");
    write_file(p("outside/present"), "present");
    const struct {
        std::optional<std::string> text;  // nullopt: no file
        std::string path;
        bool inside, outside;  // saves and loads allowed
    } cases[] = {
        {std::nullopt, p("missing.conf"), true, true},
        {std::nullopt, p("conf-dir"), false, false},
        {"", "", false, false},
        {"FileAccess = Restrict " + p("nonexistent"), "", false, false},
        {"FileAccess = None", "", false, false},
        {"FileAccess = Full", "", true, true},
        {"FileAccess = Restrict " + A, "", true, false},
    };
    for (auto& c : cases) {
        const std::string path = c.text ? conf(*c.text) : c.path;
        SCOPED_TRACE(c.text ? *c.text : c.path);
        fs::remove(p("allowed/new"));
        fs::remove(p("outside/new"));
        const int wrong = in_child([&] {
            fileudf::file_access_conf = path.c_str();
            Wrong w;
            for (auto [dir, allowed] : {std::pair{"allowed", c.inside}, std::pair{"outside", c.outside}}) {
                const std::string d = p(dir);
                w(save(d + "/new") == (allowed ? 4 : -2), std::string("save in ") + dir);
                w(fs::exists(d + "/new") == allowed, std::string("file made in ") + dir);
                w(load(d + "/present") == (allowed ? std::optional<std::string>("present") : std::nullopt),
                  std::string("load in ") + dir);
            }
            return w.count;
        });
        EXPECT_EQ(wrong, 0);
    }
}

// Under Restrict: which paths are beneath an allowed directory, through
// openat2 and again through the walk used without it.
TEST_F(FileAccessTree, RestrictOpensOnlyBeneathTheDirectories) {
    const std::string A = p("allowed");
    const std::string cf = conf("FileAccess = Restrict " + p("alias") + ";" + p("allowed2") + "\n");
    const std::optional<std::string> none;
    const struct {
        std::string path;
        long save;                        // -2 refused
        std::optional<std::string> load;  // after the save
    } cases[] = {
        {A + "/new", 4, "data"},
        {p("alias") + "/new-alias", 4, "data"},  // as the file writes it
        {p("allowed2/sub2/new"), 4, "data"},
        {"rel-new", 4, "data"},  // beneath the first directory
        {A + "/sub/../new-up", 4, "data"},
        {A + "//sub/./new-dots", 4, "data"},
        {A + "/sublink/new-via-link", 4, "data"},
        {A + "/inlink", -2, "inside"},  // a link that stays inside: loads, never written through
        {p("outside/new"), -2, none},
        {p("outside/db"), -2, none},
        {A + "/../outside/db", -2, none},
        {A + "/sub/../../outside/db", -2, none},
        {"../outside/db", -2, none},
        {p("allowedx/new"), -2, none},  // a sibling whose name begins like the directory's
        {A, -2, none},
        {A + "/", -2, none},
        {A + "/link-db", -2, none},
        {A + "/link-rel", -2, none},
        {A + "/dirlink/db", -2, none},
        {A + "/dirlink/new", -2, none},
        {A + "/loop", -2, none},
        {A + "/dir", -2, none},
        {A + "/fifo", -2, none},
        {A + "/missing-dir/new", -2, none},
        {A + "/sub/in/new", -2, none},
        {"/", -2, none},
        {"", -2, none},
    };
    const int wrong = in_child([&] {
        fileudf::file_access_conf = cf.c_str();
        Wrong w;
        for (bool walk : {false, true}) {
            fileudf::force_walk = walk;
            const std::string how = walk ? " (walk)" : " (openat2)";
            for (auto& c : cases) {
                w(save(c.path) == c.save, "save " + c.path + how);
                w(load(c.path) == c.load, "load " + c.path + how);
            }
        }
        return w.count;
    });
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(read_file(p("outside/db")), "database");
    EXPECT_EQ(entries("outside"), (std::set<std::string>{"db", "dir"}));
    EXPECT_TRUE(fs::is_empty(p("outside/dir")));
    EXPECT_TRUE(fs::is_symlink(p("allowed/link-db")));
    EXPECT_EQ(read_file(p("allowed/sub/in")), "inside");
    EXPECT_EQ(read_file(p("allowed/rel-new")), "data");
    EXPECT_EQ(read_file(p("allowed/sub/new-via-link")), "data");
    EXPECT_TRUE(fs::is_fifo(p("allowed/fifo")));
}

// Ten megabytes beneath an allowed directory, both ways.
TEST_F(FileAccessTree, RestrictMovesTenMegabytes) {
    const std::string cf = conf("FileAccess = Restrict " + p("allowed"));
    const std::string big = testdata::pattern_bytes(10'000'000);
    const int wrong = in_child([&] {
        fileudf::file_access_conf = cf.c_str();
        Wrong w;
        FakeBlob b(fake::split(big, 65535));
        ISC_LONG* r = blob_save(p("allowed/big").c_str(), b.get());
        w(r && *r == 10'000'000, "save of 10 MB");
        std::free(r);
        FakeBlob out;
        out.keep = false;
        blob_load(p("allowed/big").c_str(), out.get());
        w(out.put_bytes == big.size() && out.put_hash == fake::hash(big), "load of 10 MB");
        return w.count;
    });
    EXPECT_EQ(wrong, 0);
    EXPECT_TRUE(read_file(p("allowed/big")) == big);
}

// The setting is read once, at the first call, by whichever of many threads
// comes first; a later change of the file does not reach the process.
TEST_F(FileAccessTree, ReadOncePerProcessFromAnyThread) {
    const std::string cf = conf("FileAccess = Restrict " + p("allowed"));
    const int wrong = in_child([&] {
        fileudf::file_access_conf = cf.c_str();
        std::atomic<int> bad{0};
        std::atomic<bool> go{false};
        std::vector<std::thread> threads;
        for (int i = 0; i < 16; ++i)
            threads.emplace_back([&, i] {
                while (!go) std::this_thread::yield();
                if (save(p("allowed/t" + std::to_string(i))) != 4) ++bad;
                if (save(p("outside/t" + std::to_string(i))) != -2) ++bad;
            });
        go = true;
        for (auto& t : threads) t.join();
        Wrong w;
        w(bad == 0, "a thread's first call saw another setting");
        write_file(cf, "FileAccess = None\n");
        w(save(p("allowed/later")) == 4, "the file was read again");
        return w.count;
    });
    EXPECT_EQ(wrong, 0);
}

// A file the server's user may not write is refused and left as it was (the
// new content would otherwise be renamed over it), and a configuration file
// it may not read closes everything. Root passes every permission check, so
// as root the child gives up root for "nobody".
TEST_F(FileAccessTree, UnwritableFileAndUnreadableConfiguration) {
    const std::string cf = conf("FileAccess = Restrict " + p("allowed"));
    write_file(p("allowed/readonly"), "precious");
    fs::permissions(p("allowed/readonly"), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    write_file(p("secret.conf"), "FileAccess = Full\n");
    fs::permissions(p("secret.conf"), fs::perms::none);
    fs::permissions(p("allowed"), fs::perms::all);  // the directory lets anyone replace the file
    fs::permissions(base_, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    const int wrong = in_child([&] {
        if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0)) return 100;
        if (access(p("allowed/readonly").c_str(), W_OK) == 0 || access(p("secret.conf").c_str(), R_OK) == 0)
            return 101;  // still permitted: the checks would prove nothing
        fileudf::file_access_conf = cf.c_str();
        Wrong w;
        w(save(p("allowed/readonly")) == -2, "save over a read-only file");
        w(save(p("allowed/new")) == 4, "save of a new file beside it");
        auto* fa = new fileudf::FileAccess;
        fileudf::read_file_access(p("secret.conf").c_str(), fa);
        w(fa->access == Access::None, "an unreadable configuration file is None");
        delete fa;
        return w.count;
    });
    EXPECT_EQ(wrong, 0) << "100: cannot drop root, 101: still permitted, else wrong answers (stderr)";
    EXPECT_EQ(read_file(p("allowed/readonly")), "precious");
    EXPECT_EQ(entries("allowed").count("new"), 1u);
}

// Saves of different BLOBs to one file at once, with loads beside them: every
// load and the file at the end hold exactly one of the BLOBs, and no
// temporary file is left.
TEST_F(FileAccessTree, ConcurrentSavesToOneFileNeverMix) {
    constexpr int kWriters = 8, kRounds = 20;
    constexpr std::size_t kSize = 300'000;
    const std::string target = p("allowed/shared");
    auto content = [](int i) { return std::string(kSize, static_cast<char>('a' + i)); };
    write_file(target, content(0));
    std::atomic<int> bad_saves{0}, bad_loads{0}, loads{0};
    std::atomic<bool> done{false};
    auto whole = [&](const std::string& s) {
        return s.size() == kSize && s.find_first_not_of(s[0]) == std::string::npos && s[0] >= 'a' &&
               s[0] < 'a' + kWriters;
    };
    std::thread reader([&] {
        while (!done) {
            const auto got = load(target);
            ++loads;
            if (!got || !whole(*got)) ++bad_loads;
        }
    });
    std::vector<std::thread> writers;
    for (int i = 0; i < kWriters; ++i)
        writers.emplace_back([&, i] {
            for (int r = 0; r < kRounds; ++r) {
                FakeBlob b(fake::split(content(i), 4096));  // many writes per save
                ISC_LONG* res = blob_save(target.c_str(), b.get());
                if (!res || *res != static_cast<ISC_LONG>(kSize)) ++bad_saves;
                std::free(res);
            }
        });
    for (auto& t : writers) t.join();
    done = true;
    reader.join();
    EXPECT_EQ(bad_saves, 0);
    EXPECT_EQ(bad_loads, 0) << "of " << loads << " loads";
    EXPECT_TRUE(whole(read_file(target)));
    EXPECT_EQ(entries("allowed"), (std::set<std::string>{"dir", "dirlink", "fifo", "inlink", "link-db", "link-rel",
                                                         "loop", "shared", "sub", "sublink"}));
}

}  // namespace
