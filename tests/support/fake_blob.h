// A stand-in for the server's BLOB record (BLOBCALLBACK) in unit tests.
//
// An input FakeBlob serves a given sequence of segments through
// blob_get_segment the way the engine does: a buffer smaller than the segment
// gets a fragment (status -1) and the rest comes with the next call; the last
// piece of a segment comes with status 1; no segment left answers 0. Every
// FakeBlob collects what is written into it through blob_put_segment, so the
// same type serves as a result BLOB.
//
// The record fields start out consistent with the segments; tests overwrite
// rec.blob_total_length, rec.blob_max_segment or rec.blob_number_segments to
// make them disagree, set stop_after to make blob_get_segment give up early,
// or call set_null() for an SQL NULL BLOB.
#pragma once

#include <ibase.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace fake {

class FakeBlob {
public:
    explicit FakeBlob(std::vector<std::string> segments = {});
    FakeBlob(const FakeBlob&) = delete;
    FakeBlob& operator=(const FakeBlob&) = delete;

    // The record handed to the library.
    BLOBCALLBACK get() { return &rec; }
    // An SQL NULL BLOB: the record stays valid, its handle is null.
    void set_null() { rec.blob_handle = nullptr; }

    blobcallback rec{};

    // blob_get_segment answers 0 from this call on (counted from 0); -1 never.
    long stop_after = -1;
    // false: written segments are only counted and hashed, not kept.
    bool keep = true;
    // Called on every blob_get_segment and blob_put_segment call.
    std::function<void()> on_call;

    // ---- what the library did ----
    std::vector<std::string> put;     // segments written, in order
    std::vector<unsigned> get_sizes;  // buffer sizes passed to blob_get_segment
    long get_calls = 0;
    std::size_t put_calls = 0, put_bytes = 0;
    std::uint64_t put_hash = kHashStart;  // hash() of everything written
    bool lseek_called = false;
    // blob_get_segment was called so often without an end that the library
    // would have looped for ever; the fake ended it by answering 0.
    bool runaway = false;

    // All segments written, joined.
    std::string written() const;

    static constexpr long kRunawayCalls = 1'000'000;
    static constexpr std::uint64_t kHashStart = 1469598103934665603ull;

private:
    static short get_segment(void* h, ISC_UCHAR* buf, ISC_USHORT size, ISC_USHORT* len);
    static void put_segment(void* h, const ISC_UCHAR* buf, ISC_USHORT len);
    static ISC_LONG lseek(void* h, ISC_USHORT mode, ISC_LONG offset);

    std::vector<std::string> segments_;
    std::size_t next_ = 0;    // segment being served
    std::size_t offset_ = 0;  // bytes of it already served
};

// A text cut into segments of at most n bytes (an empty text gives no segment).
using Segs = std::vector<std::string>;

std::vector<std::string> split(const std::string& text, std::size_t n);

// FNV-1a of the bytes, continuing from h.
std::uint64_t hash(const std::string& bytes, std::uint64_t h = FakeBlob::kHashStart);

// Bytes of heap the process holds now (the sanitizer's count under ASan).
std::size_t heap_in_use();

// The largest growth of the heap over what it held at construction, sampled
// at each call: hand it to on_call of the BLOBs a function works on.
struct HeapWatch {
    std::size_t base = heap_in_use(), peak = 0;
    void operator()() {
        const std::size_t now = heap_in_use();
        if (now > base && now - base > peak) peak = now - base;
    }
};

}  // namespace fake
