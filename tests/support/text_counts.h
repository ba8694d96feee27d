// The word and line counts of the BLOB text functions, computed plainly from
// the text: a word is a run of bytes other than blank, tab and line feed; the
// lines are the line feeds, and one more for a text that is not empty. For
// texts that do not end in white space (the functions drop trailing white
// space before they count).
#pragma once

#include <string_view>

namespace testdata {

struct TextCounts {
    long words = 0;
    long lines = 0;
};

inline TextCounts count_words_and_lines(std::string_view s) {
    TextCounts n;
    bool sep = true;
    for (char c : s) {
        const bool is_sep = c == ' ' || c == '\t' || c == '\n';
        n.words += sep && !is_sep;
        sep = is_sep;
        n.lines += c == '\n';
    }
    if (!s.empty()) ++n.lines;
    return n;
}

}  // namespace testdata
