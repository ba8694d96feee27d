// UTF-8 words and lines, through the C entry points.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "support/results.h"
#include "utf8_functions/lines.h"

namespace {

using res::Text;
using res::text;

TEST(Utf8Findword, WordAtOrAfterThePosition) {
    struct Case {
        const char* s;
        ISC_LONG pos;
        Text want;
    };
    const Case cases[] = {
        {"ab  cd", 1, "b"},   {"ab  cd", 2, "cd"},   {"ab  cd", -3, "ab"},  {"ab  cd", 6, std::nullopt},
        {"ab  ", 2, ""},      {"", 0, std::nullopt}, {"äö\tжу", 2, "жу"},   {"a\u00A0b c", 0, "a"},
        {"a\u2003b", 0, "a"}, {"x😀y z", 1, "😀y"},    {"ab", INT_MIN, "ab"}, {"ab", INT_MAX, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(text(u_findword(c.s, &c.pos)), c.want) << c.s << " " << c.pos;
}

TEST(Utf8Linewrap, BreaksBeforeWhiteSpace) {
    struct Case {
        const char* s;
        ISC_LONG start, width;
        const char* want;
    };
    const Case cases[] = {
        {"hello world", 0, 5, "hello"},                                       // the unit after the window is a blank
        {"hello world", 0, 8, "hello"},   {"abcdefghij klm", 0, 5, "abcde"},  // hard cut
        {"abcdefghij klm", 11, 5, "klm"}, {"hello world", 6, 100, "world"},  {"hello world", -4, 11, "hello world"},
        {"hello world", 99, 3, ""},       {"hello world", 0, 0, ""},         {"hello world", 0, -2, ""},
        {" hello", 0, 3, " he"},  // position start itself is never the break
        {"жук на\tлугу", 0, 8, "жук на"}, {"a\u2003bc", 0, 2, "a"},          {"ab cd", 0, INT_MAX, "ab cd"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.s) + " " + std::to_string(c.start) + " " + std::to_string(c.width));
        EXPECT_EQ(text(u_linewrap(c.s, &c.start, &c.width)), c.want);
    }
}

// A caller wraps a text by going on after each break.
TEST(Utf8Linewrap, WrapsAWholeText) {
    const std::string s = "Über den Wolken muss die Freiheit wohl grenzenlos sein";
    std::string joined;
    ISC_LONG start = 0;
    const ISC_LONG width = 12;
    const ISC_LONG units = 54;
    int lines = 0;
    while (start < units && lines < 20) {
        const std::string line = *text(u_linewrap(s.c_str(), &start, &width));
        EXPECT_LE(line.size(), 2u * width);
        joined += (joined.empty() ? "" : " ") + line;
        // The line's units (Ü is one unit) and the blank it broke at.
        ISC_LONG n = 0;
        for (unsigned char c : line) n += (c & 0xC0) != 0x80;
        start += n + 1;
        ++lines;
    }
    EXPECT_EQ(joined, s);
    EXPECT_EQ(lines, 6);
}

}  // namespace
