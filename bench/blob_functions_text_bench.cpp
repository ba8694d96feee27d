// In-process cost of the BLOB text functions on 100 KB and 10 MB of text,
// beside the plain libc loops the same job needs: the read of the segments
// into one buffer, then strstr, memchr or a byte loop, and for the
// replacement a strstr walk into a second buffer written back in segments.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "blob_functions/blob_text.h"
#include "udf/frame.h"

namespace {

// Words of a few bytes between blanks, a line feed about every 60 bytes, no
// NUL, no trailing white space: the whole BLOB is its text.
const std::string& text() {
    static const std::string t = [] {
        std::string s;
        s.reserve(10'000'100);
        for (unsigned i = 0; s.size() < 10'000'000; ++i) {
            s += "word";
            s += std::to_string(i % 1000);
            s += i % 8 == 7 ? '\n' : ' ';
        }
        s.resize(10'000'000);
        s.back() = 'x';
        return s;
    }();
    return t;
}

// Serves the first n bytes of text() in 65,535-byte segments; counts what is
// written.
struct MemBlob {
    blobcallback rec{};
    std::size_t pos = 0, size = 0, written = 0;

    explicit MemBlob(std::size_t n) : size(n) {
        rec.blob_get_segment = &get;
        rec.blob_put_segment = &put;
        rec.blob_handle = this;
        rec.blob_total_length = static_cast<ISC_LONG>(n);
        rec.blob_max_segment = static_cast<ISC_LONG>(std::min<std::size_t>(n, 65535));
        rec.blob_number_segments = static_cast<ISC_LONG>((n + 65534) / 65535);
    }
    static short get(void* h, ISC_UCHAR* buf, ISC_USHORT room, ISC_USHORT* len) {
        auto* b = static_cast<MemBlob*>(h);
        const std::size_t k = std::min({static_cast<std::size_t>(room), std::size_t{65535}, b->size - b->pos});
        *len = static_cast<ISC_USHORT>(k);
        if (k == 0) return 0;
        std::memcpy(buf, text().data() + b->pos, k);
        b->pos += k;
        return 1;
    }
    static void put(void* h, const ISC_UCHAR* buf, ISC_USHORT len) {
        benchmark::DoNotOptimize(buf);
        static_cast<MemBlob*>(h)->written += len;
    }
};

// The reference read: the segments into one malloc buffer with a NUL.
char* plain_read(MemBlob& b) {
    auto* s = static_cast<char*>(std::malloc(b.size + 1));
    std::size_t filled = 0;
    ISC_USHORT len = 0;
    while (filled < b.size && MemBlob::get(&b, reinterpret_cast<ISC_UCHAR*>(s) + filled,
                                           static_cast<ISC_USHORT>(std::min<std::size_t>(b.size - filled, 65535)), &len))
        filled += len;
    s[filled] = '\0';
    return s;
}

constexpr const char* kAbsent = "needle";

template <class F>
void run(benchmark::State& st, F f) {
    const auto n = static_cast<std::size_t>(st.range(0));
    for (auto _ : st) {
        MemBlob in(n);
        f(in);
    }
    st.SetBytesProcessed(static_cast<int64_t>(st.iterations() * n));
}

void BM_b_strpos(benchmark::State& st) {
    run(st, [](MemBlob& in) { std::free(b_strpos(kAbsent, &in.rec)); });
}
void BM_ref_read_strstr(benchmark::State& st) {
    run(st, [](MemBlob& in) {
        char* s = plain_read(in);
        benchmark::DoNotOptimize(std::strstr(s, kAbsent));
        std::free(s);
    });
}

void BM_bloblinecount(benchmark::State& st) {
    run(st, [](MemBlob& in) { std::free(bloblinecount(&in.rec)); });
}
void BM_ref_read_memchr(benchmark::State& st) {
    run(st, [](MemBlob& in) {
        char* s = plain_read(in);
        const char* end = s + std::strlen(s);
        long lines = 0;
        for (const char* p = s; (p = static_cast<const char*>(std::memchr(p, '\n', end - p))); ++p) ++lines;
        benchmark::DoNotOptimize(lines);
        std::free(s);
    });
}

void BM_blobwordcount(benchmark::State& st) {
    run(st, [](MemBlob& in) { std::free(blobwordcount(&in.rec)); });
}
void BM_ref_read_byteloop(benchmark::State& st) {
    run(st, [](MemBlob& in) {
        char* s = plain_read(in);
        long words = 0;
        bool sep = true;
        for (const char* p = s; *p; ++p) {
            const bool is_sep = *p == ' ' || *p == '\t' || *p == '\n';
            if (sep && !is_sep) ++words;
            sep = is_sep;
        }
        benchmark::DoNotOptimize(words);
        std::free(s);
    });
}

void BM_blobreplacestring(benchmark::State& st) {
    const ISC_LONG all = 1, exact = 0;
    run(st, [&](MemBlob& in) {
        MemBlob out(0);
        blobreplacestring(&in.rec, "word", "WORD!", &all, &exact, &out.rec);
        benchmark::DoNotOptimize(out.written);
    });
}
// strstr walk into a buffer sized for the worst case, then 65,535-byte segments.
void BM_ref_read_strstr_replace(benchmark::State& st) {
    run(st, [](MemBlob& in) {
        char* s = plain_read(in);
        const std::size_t ls = std::strlen(s);
        auto* r = static_cast<char*>(std::malloc((ls / 4 + 1) * 5 + 1));
        std::size_t n = 0;
        const char* p = s;
        for (const char* m; (m = std::strstr(p, "word")); p = m + 4) {
            std::memcpy(r + n, p, static_cast<std::size_t>(m - p));
            n += static_cast<std::size_t>(m - p);
            std::memcpy(r + n, "WORD!", 5);
            n += 5;
        }
        std::memcpy(r + n, p, static_cast<std::size_t>(s + ls - p));
        n += static_cast<std::size_t>(s + ls - p);
        std::free(s);
        MemBlob out(0);
        for (std::size_t k = 0; k < n; k += 65535)
            MemBlob::put(&out, reinterpret_cast<ISC_UCHAR*>(r) + k,
                         static_cast<ISC_USHORT>(std::min<std::size_t>(n - k, 65535)));
        std::free(r);
    });
}

}  // namespace

#define SIZES Arg(100'000)->Arg(1'000'000)->Arg(10'000'000)->Unit(benchmark::kMicrosecond)
BENCHMARK(BM_b_strpos)->SIZES;
BENCHMARK(BM_ref_read_strstr)->SIZES;
BENCHMARK(BM_bloblinecount)->SIZES;
BENCHMARK(BM_ref_read_memchr)->SIZES;
BENCHMARK(BM_blobwordcount)->SIZES;
BENCHMARK(BM_ref_read_byteloop)->SIZES;
BENCHMARK(BM_blobreplacestring)->SIZES;
BENCHMARK(BM_ref_read_strstr_replace)->SIZES;
