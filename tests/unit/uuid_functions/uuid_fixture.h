// Helpers of the UUID tests: a private TMP directory for the state file,
// timestamp results as text, and UUID texts built for a given time.
#pragma once

#include <gtest/gtest.h>
#include <ibase.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>

#include "support/results.h"
#include "uuid_functions/generator.h"
#include "uuid_functions/sysdep.h"
#include "uuid_functions/uuid.h"

namespace uuidfix {

inline std::string compressed(const std::string& guid) { return res::text(compressuuid(guid.c_str())).value(); }

inline std::string lower(std::string s) {
    for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// "YYYY-MM-DD HH:MM:SS" or "NULL"; the result buffer is freed.
inline std::string timestamp_text(ISC_QUAD* r) {
    if (!r) return "NULL";
    struct tm t {};
    isc_decode_date(r, &t);
    std::free(r);
    char b[96];
    std::snprintf(b, sizeof b, "%04d-%02d-%02d %02d:%02d:%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour,
                  t.tm_min, t.tm_sec);
    return b;
}

// Seconds since 1970 of a timestamp result (the tests run with TZ=UTC).
inline std::int64_t timestamp_seconds(ISC_QUAD* r) {
    if (!r) return -1;
    struct tm t {};
    isc_decode_date(r, &t);
    std::free(r);
    return static_cast<std::int64_t>(timegm(&t));
}

// A version-1 UUID text of the given UTC time and node 45:67:89:ab:cd:ef.
inline std::string v1_at(const char* when) {
    struct tm t {};
    std::sscanf(when, "%d-%d-%d %d:%d:%d", &t.tm_year, &t.tm_mon, &t.tm_mday, &t.tm_hour, &t.tm_min, &t.tm_sec);
    t.tm_year -= 1900;
    t.tm_mon -= 1;
    const std::uint64_t ts = static_cast<std::uint64_t>(timegm(&t)) * 10000000u + kUuidEpochOffset;
    uuid_record u{static_cast<std::uint32_t>(ts),
                  static_cast<std::uint16_t>(ts >> 32),
                  static_cast<std::uint16_t>(((ts >> 48) & 0x0FFF) | 0x1000),
                  0x81,
                  0x23,
                  {0x45, 0x67, 0x89, 0xab, 0xcd, 0xef}};
    char g[37];
    return _uuid_to_guid(&u, g);
}

// True when the 'mac' node is a random one here (no eth0, or an address
// that has bit 0x80 set).
inline bool mac_is_random() {
    unsigned char hw[6];
    return get_mac_address(hw) != 0 || (hw[0] & 0x80);
}

// Each test gets its own TMP directory (TEMP unset) and starts as a fresh
// process would: no clock sequence, no node identifiers.
class PrivateTmp : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* v : {"TMP", "TEMP"}) {
            const char* old = std::getenv(v);
            saved_[v[1] == 'M' ? 0 : 1] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        char tmpl[] = "/tmp/uuidtest.XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        setenv("TMP", dir_.c_str(), 1);
        unsetenv("TEMP");
        uuidgen::reset_process_state(true);
    }
    void TearDown() override {
        uuidgen::node_interface = "eth0";
        uuidgen::reset_process_state(true);
        const char* names[] = {"TMP", "TEMP"};
        for (int i = 0; i < 2; ++i) {
            if (saved_[i]) setenv(names[i], saved_[i]->c_str(), 1);
            else unsetenv(names[i]);
        }
        std::error_code ec;
        std::filesystem::permissions(dir_, std::filesystem::perms::owner_all, ec);
        std::filesystem::remove_all(dir_, ec);
    }
    std::string state_path() const { return dir_ + "/uuid.state"; }

    std::string dir_;
    std::optional<std::string> saved_[2];
};

}  // namespace uuidfix
