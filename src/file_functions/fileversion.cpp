// fileversion(): the version text of the file library.
#include "file_functions/fileversion.h"

#include <cstring>

#include "udf/frame.h"
#include "udf/registry.h"

UDF_EXPORT char* fileversion() {
    static constexpr char kVersion[] = "velko 20090925";
    auto* r = static_cast<char*>(udf::result_alloc(255));
    // The size counts the terminating zero, so 15 bytes are copied, well within the 255 requested.
    // If the allocation yields null, the copy is skipped and null is returned.
    if (r) std::memcpy(r, kVersion, sizeof kVersion);
    return r;
}

UDF_REGISTER(UDF_FUNCTION(fileversion, ret_cstring(kShort, Charset::None), {})
                 .doc("The version text of the file library.")
                 .example("fileversion()", "velko 20090925"))
