// The UDR binding copies each result into the output message and frees it
// with the module's own allocator: the server's memory must stay flat over
// millions of calls. The engine runs embedded, so the memory of this process
// is the server's; the attachment's pool is read from MON$MEMORY_USAGE.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "fbdb.h"
#include "support/engine_suite.h"

namespace {

long resident_kib() {
    std::ifstream in("/proc/self/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    return -1;
}

// Five calls per turn: text and integer result buffers, a timestamp result
// buffer and the argument-returning form.
std::string calls(long turns) {
    return "EXECUTE BLOCK RETURNS (total BIGINT) AS DECLARE i INTEGER = 0; BEGIN total = 0; "
           "WHILE (i < " +
           std::to_string(turns) +
           ") DO BEGIN "
           "total = total + stringlength(mid('abcdefgh', 2, 3)) "
           "+ EXTRACT(DAY FROM addmonth(TIMESTAMP '2009-09-25 14:05:09', 1)) + stringlength(r_c('ab')); "
           "i = i + 1; END SUSPEND; END";
}

struct UdrMemory : fbtest::EngineTest {};

// The short-text UDR script: the memory does not depend on the declared
// lengths, and at 32,765 bytes the engine's copies of the messages would make
// these 10,000,000 calls take minutes on a loaded machine.
TEST_F(UdrMemory, TenMillionCallsLeaveTheServersMemoryFlat) {
    fb::TestDatabase db({UDFLIB_UDR_SHORT_SQL});
    auto pool = [&] {
        const auto rows = db.conn().query_text(
            "SELECT m.MON$MEMORY_USED FROM MON$MEMORY_USAGE m JOIN MON$ATTACHMENTS a "
            "ON a.MON$STAT_ID = m.MON$STAT_ID WHERE a.MON$ATTACHMENT_ID = CURRENT_CONNECTION");
        return rows.empty() ? -1L : std::atol(rows[0].c_str());
    };
    // Warm-up: every function's factory, message layout and caches are made.
    ASSERT_EQ(db.conn().query_text(calls(200000)), std::vector<std::string>{"6000000"});
    const long rss_before = resident_kib(), pool_before = pool();
    ASSERT_EQ(db.conn().query_text(calls(2000000)), std::vector<std::string>{"60000000"});
    const long rss_after = resident_kib(), pool_after = pool();
    RecordProperty("rss_kib_before", std::to_string(rss_before));
    RecordProperty("rss_kib_after", std::to_string(rss_after));
    RecordProperty("pool_bytes_before", std::to_string(pool_before));
    RecordProperty("pool_bytes_after", std::to_string(pool_after));
    std::printf("resident %ld -> %ld KiB, attachment pool %ld -> %ld bytes\n", rss_before, rss_after, pool_before,
                pool_after);
    // A result kept per call would be at least 16 bytes of heap each:
    // 160 MB over these 10,000,000 calls.
    EXPECT_LT(rss_after - rss_before, 8 * 1024) << "KiB of resident memory grown";
    EXPECT_LT(pool_after - pool_before, 1 << 20) << "bytes of the attachment's pool grown";
}

}  // namespace
