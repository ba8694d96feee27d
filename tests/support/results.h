// Reading the library's result buffers in unit tests. Every reader takes the
// buffer over and releases it: outside the engine ib_util_malloc is plain
// malloc, so free() is right here (inside the engine it never is).
//
//   text(r)     a CSTRING result, std::nullopt for a NULL result
//   value(r)    an INTEGER, SMALLINT or DOUBLE result, std::nullopt for NULL
//   take(r)     text() for char*, value() for any other pointer
//   present(r)  the value of a result that must not be NULL (a failure, T{})
//   Owned<T>    holds a result for the length of a check
//   UDF_FN(f)   a function and its name, for the rows of a case table
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

namespace res {

using Text = std::optional<std::string>;

inline Text text(char* r) {
    if (!r) return std::nullopt;
    std::string s = r;
    std::free(r);
    return s;
}

template <class T>
std::optional<T> value(T* r) {
    if (!r) return std::nullopt;
    const T v = *r;
    std::free(r);
    return v;
}

inline Text take(char* r) { return text(r); }

template <class T>
std::optional<T> take(T* r) {
    return value(r);
}

template <class T>
T present(T* r) {
    EXPECT_NE(r, nullptr);
    if (!r) return T{};
    const T v = *r;
    std::free(r);
    return v;
}

struct Free {
    void operator()(void* p) const { std::free(p); }
};
template <class T>
using Owned = std::unique_ptr<T, Free>;

}  // namespace res

#define UDF_FN(f) f, #f
