// version(): the library's version text.
#include "misc_functions/version.h"

#include <cstring>

#include "udf/frame.h"
#include "udf/registry.h"

namespace {
constexpr char kVersion[] = "velko 20090925";
// Must stay at least as large as kVersion with its terminator, now 15 bytes, because the copy in
// version() does not check the size.
constexpr std::size_t kVersionBuffer = 255;
}  // namespace

UDF_EXPORT char* version() {
    auto* r = static_cast<char*>(udf::result_alloc(kVersionBuffer));
    // sizeof includes the terminating zero.
    if (r) std::memcpy(r, kVersion, sizeof kVersion);
    return r;
}

UDF_REGISTER(UDF_FUNCTION(version, ret_cstring(kShort, Charset::None), {})
                 .doc("The version text of the library.")
                 .example("version()", "velko 20090925"))
