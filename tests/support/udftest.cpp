// A UDF module for the engine tests only (udftest.so in the private root's
// UDF directory, declared by the tests themselves, never part of udflib).
// It shows what happens inside the engine to memory from ib_util_malloc.
#include <ib_util.h>

#include <cstdlib>
#include <cstring>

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
