// In-process throughput of the BLOB and file functions on 10 MB, with a BLOB
// record that serves segments from memory and discards what is written, beside
// memcpy and a plain file copy of the same bytes.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "blob_functions/blob_access.h"
#include "file_functions/blob_file.h"
#include "udf/frame.h"

namespace {

// Times calls that move 10,000,000 bytes and reports them as throughput. A MemBlob plays the BLOB
// on either side: its record holds pointers to get and put, the functions under test call these
// back, get copies out of the shared data(), and put adds up the lengths. Reading advances pos, so
// a MemBlob serves one pass and the loops build a new one per iteration. Benchmarks that need an
// input file write it with blob_save before the timed loop, and temporary files are removed after
// it.
constexpr std::size_t kSize = 10'000'000;

const std::string& data() {
    static const std::string d = [] {
        std::string s(kSize, 'x');
        // '!' is 33 and i % 90 is at most 89, so the bytes run from 33 to 122 ('z') and none of
        // them is a NUL.
        for (std::size_t i = 0; i < kSize; ++i) s[i] = static_cast<char>('!' + i % 90);
        return s;
    }();
    return d;
}

// Serves data() in segments of `segment` bytes; counts what is written.
struct MemBlob {
    blobcallback rec{};
    std::size_t pos = 0, segment, written = 0;

    explicit MemBlob(std::size_t seg, bool input = true) : segment(seg) {
        rec.blob_get_segment = &get;
        rec.blob_put_segment = &put;
        // The callbacks find their object through this pointer, so a MemBlob must not be copied or
        // moved once its record is in use.
        rec.blob_handle = this;
        if (input) {
            rec.blob_total_length = static_cast<ISC_LONG>(kSize);
            rec.blob_max_segment = static_cast<ISC_LONG>(seg);
            // Rounded up: 10,000,000 bytes at 65,535 per segment give 153 segments, of which the
            // last holds 38,680 bytes. An output record skips this block and keeps zeros in the
            // three fields.
            rec.blob_number_segments = static_cast<ISC_LONG>((kSize + seg - 1) / seg);
        }
    }
    static short get(void* h, ISC_UCHAR* buf, ISC_USHORT size, ISC_USHORT* len) {
        auto* b = static_cast<MemBlob*>(h);
        // The caller's buffer size, the segment size and the remaining bytes all limit the copy.
        // As size is 16 bits wide, n fits the length field.
        const std::size_t n = std::min({static_cast<std::size_t>(size), b->segment, kSize - b->pos});
        *len = static_cast<ISC_USHORT>(n);
        // At the end of the data the length is already stored as 0, and the return value 0 tells
        // the caller that nothing came.
        if (n == 0) return 0;
        std::memcpy(buf, data().data() + b->pos, n);
        b->pos += n;
        return 1;
    }
    static void put(void* h, const ISC_UCHAR* buf, ISC_USHORT len) {
        auto* b = static_cast<MemBlob*>(h);
        benchmark::DoNotOptimize(buf);
        b->written += len;
    }
};

// The process id in the name keeps benchmark processes running at the same time off each other's
// files.
std::string temp_path(const char* name) {
    const char* dir = std::getenv("TMPDIR");
    return std::string(dir ? dir : "/tmp") + "/" + name + "." + std::to_string(getpid());
}

void BM_intern_blobaspchar(benchmark::State& st) {
    for (auto _ : st) {
        MemBlob in(65535);
        char* s = intern_blobaspchar(&in.rec, udf::kWorkingMemory);
        benchmark::DoNotOptimize(s);
        std::free(s);
    }
    st.SetBytesProcessed(static_cast<int64_t>(st.iterations()) * kSize);
}

void BM_blobcat(benchmark::State& st) {
    for (auto _ : st) {
        MemBlob a(65535), none(1, false), out(1, false);
        // Turns the record into one without a BLOB behind it. The callbacks stay set, but get
        // would dereference this null handle, so the benchmark relies on blobcat not reading from
        // such a record.
        none.rec.blob_handle = nullptr;
        blobcat(&a.rec, &none.rec, &out.rec);
        benchmark::DoNotOptimize(out.written);
    }
    st.SetBytesProcessed(static_cast<int64_t>(st.iterations()) * kSize);
}

void BM_memcpy_reference(benchmark::State& st) {
    // Allocated once, outside the loop, so that the reference times the copy alone.
    std::vector<char> dst(kSize);
    for (auto _ : st) {
        std::memcpy(dst.data(), data().data(), kSize);
        benchmark::DoNotOptimize(dst.data());
    }
    st.SetBytesProcessed(static_cast<int64_t>(st.iterations()) * kSize);
}

void BM_blob_save(benchmark::State& st) {
    const std::string path = temp_path("blob_bench_save");
    for (auto _ : st) {
        MemBlob in(65535);
        ISC_LONG* r = blob_save(path.c_str(), &in.rec);
        // Compares the returned byte count with the full size, so a short save is reported as an
        // error and not as a fast run.
        if (!r || *r != static_cast<ISC_LONG>(kSize)) st.SkipWithError("blob_save failed");
        std::free(r);
    }
    unlink(path.c_str());
    st.SetBytesProcessed(static_cast<int64_t>(st.iterations()) * kSize);
}

void BM_blob_load(benchmark::State& st) {
    const std::string path = temp_path("blob_bench_load");
    {
        MemBlob in(65535);
        // The returned count is only freed here; a failed or short save shows up in the loop,
        // where the loaded bytes then differ from kSize.
        std::free(blob_save(path.c_str(), &in.rec));
    }
    for (auto _ : st) {
        MemBlob out(1, false);
        blob_load(path.c_str(), &out.rec);
        if (out.written != kSize) st.SkipWithError("blob_load failed");
    }
    unlink(path.c_str());
    st.SetBytesProcessed(static_cast<int64_t>(st.iterations()) * kSize);
}

// The same bytes from one file into another, 65,535 bytes per read and write.
void BM_file_copy_reference(benchmark::State& st) {
    const std::string from = temp_path("blob_bench_from"), to = temp_path("blob_bench_to");
    {
        MemBlob in(65535);
        std::free(blob_save(from.c_str(), &in.rec));
    }
    std::vector<char> buf(65535);
    for (auto _ : st) {
        const int in = open(from.c_str(), O_RDONLY);
        const int out = open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ssize_t n;
        // read returns 0 at the end of the file and -1 on an error, and both end the loop. A short
        // write counts as a failure and is not continued.
        while ((n = read(in, buf.data(), buf.size())) > 0)
            if (write(out, buf.data(), static_cast<std::size_t>(n)) != n) st.SkipWithError("write failed");
        // There is no fsync, so the time covers handing the bytes to the kernel, not their arrival
        // on the disk.
        close(in);
        close(out);
    }
    unlink(from.c_str());
    unlink(to.c_str());
    st.SetBytesProcessed(static_cast<int64_t>(st.iterations()) * kSize);
}

}  // namespace

BENCHMARK(BM_intern_blobaspchar)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_blobcat)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_memcpy_reference)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_blob_save)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_blob_load)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_file_copy_reference)->Unit(benchmark::kMillisecond);
