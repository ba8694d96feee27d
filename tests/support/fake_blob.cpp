/*
 * Serves in-memory segments through the engine's BLOB callbacks and records what the called code
 * does with them. The constructor wires the record to static functions, which find their object
 * again through the handle. Reading moves a cursor of segment and offset, while writing only
 * updates counters, the hash and the optional copy, so the two directions share no position.
 */
#include "support/fake_blob.h"

#include <malloc.h>

#include <algorithm>
#include <cstring>

#if defined(__SANITIZE_ADDRESS__)
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace fake {

FakeBlob::FakeBlob(std::vector<std::string> segments) : segments_(std::move(segments)) {
    ISC_LONG total = 0, longest = 0;
    for (auto& s : segments_) {
        total += static_cast<ISC_LONG>(s.size());
        longest = std::max(longest, static_cast<ISC_LONG>(s.size()));
    }
    rec.blob_get_segment = &FakeBlob::get_segment;
    // The callbacks cast this handle back to the object, so the object must stay at its address
    // while the record is in use.
    rec.blob_handle = this;
    rec.blob_number_segments = static_cast<ISC_LONG>(segments_.size());
    rec.blob_max_segment = longest;
    rec.blob_total_length = total;
    rec.blob_put_segment = &FakeBlob::put_segment;
    rec.blob_lseek = &FakeBlob::lseek;
}

std::string FakeBlob::written() const {
    std::string out;
    for (auto& s : put) out += s;
    return out;
}

short FakeBlob::get_segment(void* h, ISC_UCHAR* buf, ISC_USHORT size, ISC_USHORT* len) {
    auto* b = static_cast<FakeBlob*>(h);
    if (b->on_call) b->on_call();
    const long call = b->get_calls++;
    b->get_sizes.push_back(size);
    *len = 0;
    // Tested before the end of data, so a caller that ignores the 0 answers is caught too.
    if (call >= kRunawayCalls) {
        b->runaway = true;
        return 0;
    }
    if (b->stop_after >= 0 && call >= b->stop_after) return 0;
    if (b->next_ >= b->segments_.size()) return 0;
    // Touch the last byte the caller says it has, so that a size larger than
    // the real buffer shows under AddressSanitizer even when the data is short.
    if (size > 0) {
        volatile ISC_UCHAR probe = buf[size - 1];
        (void)probe;
    }
    const std::string& seg = b->segments_[b->next_];
    // A 10-byte segment read with a 4-byte buffer gives 4 and 4 bytes with -1, then 2 with 1. An
    // empty segment gives length 0 with 1.
    const std::size_t n = std::min<std::size_t>(size, seg.size() - b->offset_);
    std::memcpy(buf, seg.data() + b->offset_, n);
    *len = static_cast<ISC_USHORT>(n);
    b->offset_ += n;
    if (b->offset_ < seg.size()) return -1;  // fragment: the buffer was too small
    ++b->next_;
    b->offset_ = 0;
    return 1;
}

void FakeBlob::put_segment(void* h, const ISC_UCHAR* buf, ISC_USHORT len) {
    auto* b = static_cast<FakeBlob*>(h);
    if (b->on_call) b->on_call();
    ++b->put_calls;
    b->put_bytes += len;
    // Hashed in place: a BLOB that keeps nothing allocates nothing while written.
    for (ISC_USHORT i = 0; i < len; ++i) b->put_hash = (b->put_hash ^ buf[i]) * 1099511628211ull;
    if (b->keep) b->put.emplace_back(reinterpret_cast<const char*>(buf), len);
}

ISC_LONG FakeBlob::lseek(void* h, ISC_USHORT, ISC_LONG) {
    static_cast<FakeBlob*>(h)->lseek_called = true;
    return 0;
}

std::vector<std::string> split(const std::string& text, std::size_t n) {
    std::vector<std::string> out;
    // n must be above 0, or i never advances. "abcde" with n = 2 gives "ab", "cd", "e".
    for (std::size_t i = 0; i < text.size(); i += n) out.push_back(text.substr(i, n));
    return out;
}

std::uint64_t hash(const std::string& bytes, std::uint64_t h) {
    // Unsigned, so bytes from 0x80 up are not sign-extended; put_segment hashes the same way, so
    // segment boundaries do not affect the result.
    for (unsigned char c : bytes) h = (h ^ c) * 1099511628211ull;
    return h;
}

std::size_t heap_in_use() {
#if defined(__SANITIZE_ADDRESS__)
    return __sanitizer_get_current_allocated_bytes();
#else
    const struct mallinfo2 m = mallinfo2();
    // Large blocks that malloc maps directly are counted only in hblkhd.
    return m.uordblks + m.hblkhd;
#endif
}

}  // namespace fake
