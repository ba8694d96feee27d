// A UDF module for the engine tests only (udftest.so in the private root's
// UDF directory, declared by the tests themselves, never part of udflib).
// It shows what happens inside the engine to memory from ib_util_malloc.
#include <dlfcn.h>
#include <ib_util.h>
#include <ibase.h>

#include <cstdlib>
#include <cstring>
#include <string>

#define UDFTEST_EXPORT extern "C" __attribute__((visibility("default")))

// The fault unit tests cannot see: inside the engine ib_util_malloc hands out
// memory of the server's pool, and free() on it aborts the server process.
UDFTEST_EXPORT int udftest_free_pool() {
    void* p = ib_util_malloc(100);
    std::free(p);
    return 1;
}

// The sound pattern: malloc/free for working memory, one ib_util_malloc
// result for the server (which frees it). Answers its argument reversed.
UDFTEST_EXPORT char* udftest_working_memory(const char* s) {
    if (!s) return nullptr;
    const std::size_t n = std::strlen(s);
    char* work = static_cast<char*>(std::malloc(n + 1));
    if (!work) return nullptr;
    for (std::size_t i = 0; i < n; ++i) work[i] = s[n - 1 - i];
    work[n] = '\0';
    char* r = static_cast<char*>(ib_util_malloc(static_cast<long>(n + 1)));
    if (r) std::memcpy(r, work, n + 1);
    std::free(work);
    return r;
}

// udflib's strblob given the whole of a BLOB as its text, so that the engine
// receives texts longer than a CSTRING argument can carry (32,765 bytes), as
// it does from the BLOB text functions. udflib.so is taken from this module's
// own directory. The input is read as it is: no white space is removed here.
UDFTEST_EXPORT BLOBCALLBACK udftest_strblob(BLOBCALLBACK in, BLOBCALLBACK out) {
    using StrBlob = BLOBCALLBACK (*)(const char*, BLOBCALLBACK);
    static const StrBlob strblob = [] {
        Dl_info self{};
        if (!dladdr(reinterpret_cast<void*>(&udftest_strblob), &self) || !self.dli_fname) return StrBlob{};
        std::string path = self.dli_fname;
        path.replace(path.rfind('/') + 1, std::string::npos, "udflib.so");
        void* lib = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        return lib ? reinterpret_cast<StrBlob>(dlsym(lib, "strblob")) : StrBlob{};
    }();
    if (!strblob || !in->blob_handle || in->blob_total_length < 0) return out;
    const std::size_t total = static_cast<std::size_t>(in->blob_total_length);
    char* text = static_cast<char*>(std::malloc(total + 1));
    if (!text) return out;
    std::size_t filled = 0;
    ISC_USHORT len = 0;
    while (filled < total) {
        const std::size_t room = total - filled < 65535 ? total - filled : 65535;
        if (!in->blob_get_segment(in->blob_handle, reinterpret_cast<ISC_UCHAR*>(text) + filled,
                                  static_cast<ISC_USHORT>(room), &len))
            break;
        filled += len < room ? len : room;
    }
    text[filled] = '\0';
    strblob(text, out);
    std::free(text);
    return out;
}

// A DOUBLE PRECISION result buffer holding what libm answers at its edges:
// kind 1 +infinity, 2 -infinity, 3 NaN, anything else 1.5. Shows what the
// engine does with such a result (udflib's math functions answer NULL).
UDFTEST_EXPORT double* udftest_raw_double(const int* kind) {
    if (!kind) return nullptr;
    auto* r = static_cast<double*>(ib_util_malloc(sizeof(double)));
    if (!r) return nullptr;
    *r = *kind == 1 ? __builtin_inf() : *kind == 2 ? -__builtin_inf() : *kind == 3 ? __builtin_nan("") : 1.5;
    return r;
}
