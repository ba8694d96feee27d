// blob_save and blob_load through the C entry points, on real files in a
// private temporary directory, with a fake BLOB record.
#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "file_functions/blob_file.h"
#include "support/bytes.h"
#include "support/fake_blob.h"
#include "support/results.h"
#include "udf/frame.h"

namespace {

namespace fs = std::filesystem;
using fake::FakeBlob;
using testdata::read_file;
using testdata::write_file;

class BlobFile : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "blobfile-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
        fs::permissions(dir_, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string path(const std::string& name) const { return (dir_ / name).string(); }

    // blob_save's answer: the count, or a distinct value for a NULL result.
    static long save(const char* p, FakeBlob& b) {
        const auto v = res::value(blob_save(p, b.get()));
        if (!v) return kNullResult;
        EXPECT_FALSE(b.runaway);
        return *v;
    }

    static constexpr long kNullResult = -1000;
    fs::path dir_;
};

// A file loaded into a BLOB and saved again is the same file, byte for byte,
// and the BLOB holds 4,096-byte segments and a shorter last one.
TEST_F(BlobFile, RoundTripsFilesByteForByte) {
    for (std::size_t size : {0u, 1u, 4095u, 4096u, 4097u, 8192u, 10'000u, 10'000'000u}) {
        SCOPED_TRACE(size);
        const std::string bytes = testdata::pattern_bytes(size);
        write_file(path("in"), bytes);
        FakeBlob loaded;
        EXPECT_EQ(blob_load(path("in").c_str(), loaded.get()), loaded.get());
        ASSERT_TRUE(loaded.written() == bytes);
        ASSERT_EQ(loaded.put.size(), size / 4096 + 1);
        for (std::size_t i = 0; i + 1 < loaded.put.size(); ++i) ASSERT_EQ(loaded.put[i].size(), 4096u);
        EXPECT_EQ(loaded.put.back().size(), size % 4096);

        FakeBlob blob(loaded.put);
        EXPECT_EQ(save(path("out").c_str(), blob), static_cast<long>(size));
        EXPECT_TRUE(read_file(path("out")) == bytes);
    }
}

// Ten megabytes each way: blob_save holds one segment buffer, blob_load only
// its 4,096 bytes on the stack.
TEST_F(BlobFile, MovesTenMegabytesInSegmentSizedMemory) {
    const std::string big = testdata::pattern_bytes(10'000'000);
    {
        FakeBlob b(fake::split(big, 65535));
        b.get_sizes.reserve(1000);
        fake::HeapWatch heap;
        b.on_call = [&] { heap(); };
        EXPECT_EQ(save(path("big").c_str(), b), 10'000'000);
        EXPECT_GE(heap.peak, 65535u);
        EXPECT_LE(heap.peak, 65535u + 4096);
    }
    EXPECT_TRUE(read_file(path("big")) == big);
    FakeBlob out;
    out.keep = false;
    fake::HeapWatch heap;
    out.on_call = [&] { heap(); };
    blob_load(path("big").c_str(), out.get());
    EXPECT_EQ(out.put_bytes, big.size());
    EXPECT_EQ(out.put_hash, fake::hash(big));
    EXPECT_LE(heap.peak, 4096u);
}

TEST_F(BlobFile, SaveWritesWhatTheBlobDelivers) {
    const std::string big = testdata::pattern_bytes(150'000);
    const struct {
        fake::Segs segs;
        ISC_LONG max_segment;  // -1: as the segments make it
        long stop_after;
        std::string want;
    } cases[] = {
        {{"abc", "", "de"}, -1, -1, "abcde"},
        {{}, -1, -1, ""},
        {{"hello"}, 0, -1, "hello"},        // max segment 0: full-size reads
        {{"hello"}, 0x10002, -1, "hello"},  // low 16 bits 2: fragments of 2
        {{"hello"}, 70'000, -1, "hello"},
        {fake::split(big, 65535), -1, -1, big},
        {{big}, -1, -1, big},                 // one long segment, read in fragments
        {{"ab", "cd", "ef"}, -1, 2, "abcd"},  // get_segment stops early
    };
    for (auto& c : cases) {
        FakeBlob b(c.segs);
        if (c.max_segment >= 0) b.rec.blob_max_segment = c.max_segment;
        b.stop_after = c.stop_after;
        EXPECT_EQ(save(path("out").c_str(), b), static_cast<long>(c.want.size()));
        EXPECT_TRUE(read_file(path("out")) == c.want) << c.want.size();
        for (unsigned s : b.get_sizes) EXPECT_GT(s, 0u);
    }
}

TEST_F(BlobFile, SaveRefusesPathsItCannotOrMustNotWrite) {
    fs::create_directory(path("dir"));
    write_file(path("target"), "precious");
    fs::create_symlink(path("target"), path("link"));
    ASSERT_EQ(mkfifo(path("fifo").c_str(), 0600), 0);
    for (const char* name : {"missing-dir/f", "dir", "link", "fifo", ""}) {
        SCOPED_TRACE(name);
        FakeBlob b({"data"});
        EXPECT_EQ(save(name[0] ? path(name).c_str() : "", b), -2);
        EXPECT_EQ(b.get_calls, 0);
    }
    EXPECT_EQ(read_file(path("target")), "precious");  // the symlink was not followed
    EXPECT_TRUE(fs::is_directory(path("dir")));
}

TEST_F(BlobFile, SaveOfNullTouchesNoFile) {
    FakeBlob b({"data"}), null_blob({"data"});
    null_blob.set_null();
    EXPECT_EQ(save(nullptr, b), kNullResult);
    EXPECT_EQ(save(path("f").c_str(), null_blob), kNullResult);
    EXPECT_FALSE(fs::exists(path("f")));
    EXPECT_EQ(b.get_calls + null_blob.get_calls, 0);
}

TEST_F(BlobFile, SaveTruncatesAnExistingFileAndCreatesPrivateNewOnes) {
    write_file(path("old"), "a much longer old content");
    fs::permissions(path("old"), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    FakeBlob b({"new"});
    EXPECT_EQ(save(path("old").c_str(), b), 3);
    EXPECT_EQ(read_file(path("old")), "new");
    EXPECT_EQ(fs::status(path("old")).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);  // kept

    FakeBlob c({"x"});
    EXPECT_EQ(save(path("new").c_str(), c), 1);
    EXPECT_EQ(fs::status(path("new")).permissions() & (fs::perms::group_all | fs::perms::others_all), fs::perms::none);
}

TEST_F(BlobFile, SaveWithoutMemoryLeavesAnEmptyFileAndAnswersMinusOne) {
    write_file(path("f"), "old content");
    auto* const saved = fileudf::segment_buffer_alloc;
    fileudf::segment_buffer_alloc = [](std::size_t) -> void* { return nullptr; };
    FakeBlob b({"data"});
    const long r = save(path("f").c_str(), b);
    fileudf::segment_buffer_alloc = saved;
    EXPECT_EQ(r, -1);
    EXPECT_TRUE(fs::exists(path("f")));
    EXPECT_EQ(fs::file_size(path("f")), 0u);
}

// A write the system refuses half-way shows as a count below the BLOB's
// length, never as the full length. The file size limit plays the full disk.
TEST_F(BlobFile, SaveCountsOnlyWhatReachedTheFile) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        signal(SIGXFSZ, SIG_IGN);
        struct rlimit lim = {10'000, 10'000};
        setrlimit(RLIMIT_FSIZE, &lim);
        FakeBlob b(fake::split(testdata::pattern_bytes(50'000), 4096));
        ISC_LONG* r = blob_save(path("f").c_str(), b.get());
        const bool ok = r && *r == 10'000 && b.get_calls < 10;
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(fs::file_size(path("f")), 10'000u);
}

TEST_F(BlobFile, LoadLeavesTheBlobEmptyWhenThereIsNoFileToRead) {
    fs::create_directory(path("dir"));
    ASSERT_EQ(mkfifo(path("fifo").c_str(), 0600), 0);
    for (const char* name : {"missing", "missing-dir/f", "dir", "fifo"}) {
        SCOPED_TRACE(name);
        FakeBlob out;
        EXPECT_EQ(blob_load(path(name).c_str(), out.get()), out.get());
        EXPECT_TRUE(out.put.empty());
    }
    FakeBlob out;
    EXPECT_EQ(blob_load(nullptr, out.get()), out.get());
    EXPECT_TRUE(out.put.empty());
}

TEST_F(BlobFile, LoadFollowsSymlinks) {
    write_file(path("target"), "content");
    fs::create_symlink(path("target"), path("link"));
    FakeBlob out;
    blob_load(path("link").c_str(), out.get());
    EXPECT_EQ(out.put, fake::Segs{"content"});
}

// A file the server's user may not read loads as an empty BLOB. Root reads
// regardless of permission bits, so as root the load runs in a child that has
// given up root for the "nobody" user.
TEST_F(BlobFile, LoadOfAnUnreadableFileIsEmpty) {
    write_file(path("secret"), "secret");
    fs::permissions(path("secret"), fs::perms::none);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(2);
        if (access(path("secret").c_str(), R_OK) == 0) _exit(3);  // still readable: proves nothing
        FakeBlob out;
        blob_load(path("secret").c_str(), out.get());
        _exit(out.put.empty() ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "2: cannot drop root, 3: file still readable, 1: loaded";
}

// Files and directories the server's user may not use: a file it may not
// read loads as an empty BLOB, one it may not write is refused (-2) and stays
// as it was, a directory it may not write gets no new file and keeps its
// files (a save replaces the file through the directory), one it may not
// enter gives neither read nor write. As root the calls run in a child that
// has given up root for "nobody" (root passes every permission check); the
// child reports each wrong answer and exits with their count.
TEST_F(BlobFile, PermissionDeniedPaths) {
    write_file(path("unreadable"), "secret");
    fs::permissions(path("unreadable"), fs::perms::owner_write);
    write_file(path("readonly"), "precious");
    fs::permissions(path("readonly"), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const auto r_x = fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read | fs::perms::group_exec |
                     fs::perms::others_read | fs::perms::others_exec;
    fs::create_directory(path("nowrite"));
    write_file(path("nowrite/inside"), "inside");
    fs::permissions(path("nowrite/inside"), fs::perms::all);
    fs::permissions(path("nowrite"), r_x);
    fs::create_directory(path("noenter"));
    write_file(path("noenter/inside"), "inside");
    fs::permissions(path("noenter/inside"), fs::perms::all);
    fs::permissions(path("noenter"),
                    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0)) _exit(100);
        // Still allowed: the checks would prove nothing.
        if (access(path("unreadable").c_str(), R_OK) == 0 || access(path("readonly").c_str(), W_OK) == 0 ||
            access(path("nowrite").c_str(), W_OK) == 0 || access(path("noenter/inside").c_str(), F_OK) == 0)
            _exit(101);
        int wrong = 0;
        auto check = [&](bool ok, const char* what) {
            if (!ok) {
                std::fprintf(stderr, "wrong: %s\n", what);
                ++wrong;
            }
        };
        auto load = [&](const std::string& p) {
            FakeBlob out;
            blob_load(p.c_str(), out.get());
            return out.written();
        };
        auto save = [&](const std::string& p) {
            FakeBlob b({"data"});
            ISC_LONG* r = blob_save(p.c_str(), b.get());
            const long v = r ? *r : kNullResult;
            std::free(r);
            return v;
        };
        check(load(path("unreadable")).empty(), "load of an unreadable file is empty");
        check(save(path("readonly")) == -2, "save over a read-only file is -2");
        check(load(path("readonly")) == "precious", "the read-only file is unchanged and still loads");
        check(save(path("nowrite/new")) == -2, "save of a new file in an unwritable directory is -2");
        check(access(path("nowrite/new").c_str(), F_OK) != 0, "no file appeared in the unwritable directory");
        check(save(path("nowrite/inside")) == -2, "an existing writable file in it cannot be replaced");
        check(load(path("nowrite/inside")) == "inside", "and keeps its content");
        check(load(path("noenter/inside")).empty(), "load through a directory it may not enter is empty");
        check(save(path("noenter/inside")) == -2, "save through a directory it may not enter is -2");
        check(save(path("noenter/new")) == -2, "save of a new file there is -2");
        _exit(wrong);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "100: cannot drop root, 101: still permitted, else wrong answers (stderr)";
    fs::permissions(path("noenter"), fs::perms::owner_all);
    fs::permissions(path("nowrite"), fs::perms::owner_all);
    EXPECT_EQ(read_file(path("noenter/inside")), "inside");
    EXPECT_EQ(read_file(path("readonly")), "precious");
}

}  // namespace
