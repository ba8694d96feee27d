// encryptmd5(text): the MD5 digest of the text's bytes (without the
// terminating zero) as 32 lower-case hexadecimal digits.
#include "checksum_functions/encryptmd5.h"

#include <cstring>

#include "shared/md5.h"
#include "udf/frame.h"
#include "udf/registry.h"

UDF_EXPORT char* encryptmd5(const char* text) {
    if (udf::any_null(text)) return nullptr;
    unsigned char digest[16];
    md5(text, static_cast<std::uint32_t>(std::strlen(text)), digest);
    auto* r = static_cast<char*>(udf::result_alloc(33));
    if (!r) return nullptr;
    static constexpr char kHex[] = "0123456789abcdef";
    for (int i = 0; i < 16; ++i) {
        r[2 * i] = kHex[digest[i] >> 4];
        r[2 * i + 1] = kHex[digest[i] & 15];
    }
    r[32] = '\0';
    return r;
}

// The text's bytes are hashed as stored (CHARACTER SET NONE): a column's bytes
// in its own character set, a UTF8 client's literal as UTF-8.
UDF_REGISTER(UDF_FUNCTION(encryptmd5, ret_cstring(32, Charset::None), {cstring("text", kText, Charset::None)})
                 .doc("The MD5 digest of the text's bytes as stored (a UTF8 text as UTF-8, a Latin-1 column as Latin-1) as "
                      "32 lower-case hexadecimal digits.")
                 .example("encryptmd5('abc')", "900150983cd24fb0d6963f7d28e17f72")
                 .example("encryptmd5('')", "d41d8cd98f00b204e9800998ecf8427e"))
