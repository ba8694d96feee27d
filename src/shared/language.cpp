// Language codes shared by the date names and the number words.
#include "shared/language.h"

#include <cstring>

#include "udf/registry.h"

UDF_EXPORT const char* const LANG_INDEX =
    "uk-de-fr-it-es-pt-nl-no-se-dk-fi-hu-ie-ee-is-al-va-v1-c1-s1-s2-w1-b1-b2-n1-za-fo-lu-w2-";

UDF_EXPORT int decode_language(const char* code) {
    if (!code || !code[0] || !code[1]) return -1;
    const char pair[3] = {static_cast<char>(code[0] | 0x20), static_cast<char>(code[1] | 0x20), '\0'};
    if (pair[0] == 'u' && pair[1] == 's') return 0;
    // The first occurrence anywhere in the text, as the index is defined:
    // a pair that straddles a hyphen ("k-") counts for the code it starts in.
    const char* hit = std::strstr(LANG_INDEX, pair);
    return hit ? static_cast<int>((hit - LANG_INDEX) / 3) : -1;
}

UDF_REGISTER_INTERNALS("LANG_INDEX", "decode_language")
