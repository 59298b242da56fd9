// Text from outside made fit for the system: Latin-1 bytes of migrated data read as the letters they
// are, and a terminal shown what a message carries instead of acting on it.
#include "platform/base/utf8_text.h"

#include <gtest/gtest.h>

#include <string>

namespace est03::base {
namespace {

// validUtf8 keeps well-formed UTF-8 as it is. Each byte that is not part of a valid sequence (cut
// short, overlong, surrogate or past U+10FFFF) is re-encoded as the Latin-1 letter of that byte,
// which takes two bytes.
TEST(Utf8Text, BytesThatAreNotUtf8AreReadAsLatin1AndValidTextIsKept) {
    struct Case {
        const char* what;
        std::string in;
        std::string out;
    };
    const Case cases[] = {
        {"ascii", "Picanha", "Picanha"},
        {"utf-8 kept",
         "Picanha V\xC3\xA1"
         "cuo",
         "Picanha V\xC3\xA1"
         "cuo"},
        {"latin-1 letter",
         "Picanha V\xE1"
         "cuo",
         "Picanha V\xC3\xA1"
         "cuo"},
        {"latin-1 at the end", "Ac\xE9", "Ac\xC3\xA9"},
        {"both in one text", "C\xC3\xA2mara \xE9", "C\xC3\xA2mara \xC3\xA9"},
        {"sequence cut short", "a\xC3", "a\xC3\x83"},
        {"overlong form", "\xC0\xAF", "\xC3\x80\xC2\xAF"},
        {"surrogate", "\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xC2\x80"},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", "\xC3\xB4\xC2\x90\xC2\x80\xC2\x80"},
        {"four bytes kept", "\xF0\x9F\x90\x82", "\xF0\x9F\x90\x82"},
        {"a long ascii run then latin-1", std::string(20, 'x') + "\xE1", std::string(20, 'x') + "\xC3\xA1"},
        {"empty", "", ""},
    };
    // For each case the loop checks four things: the expected text, that the result is valid, that
    // a second pass changes nothing, and that isValidUtf8 is true exactly when the input needed no
    // change.
    for (const Case& c : cases) {
        EXPECT_EQ(validUtf8(c.in), c.out) << c.what;
        EXPECT_TRUE(isValidUtf8(validUtf8(c.in))) << c.what;
        EXPECT_EQ(validUtf8(validUtf8(c.in)), c.out) << c.what << ": a second pass changes nothing";
        EXPECT_EQ(isValidUtf8(c.in), c.in == c.out) << c.what;
    }
}

TEST(Utf8Text, WhatATerminalWouldActOnIsShownEscaped) {
    struct Case {
        const char* what;
        std::string in;
        std::string escaped;
        std::string kept; // with line breaks kept
    };
    const Case cases[] = {
        {"colour", "\x1B[31mRED", "\\e[31mRED", "\\e[31mRED"},
        {"clear screen", "no\x1B[2J...", "no\\e[2J...", "no\\e[2J..."},
        {"line break", "a\nb", "a\\nb", "a\nb"},
        {"carriage return", "a\rb", "a\\rb", "a\\rb"},
        {"tab and bell", "a\tb\a", "a\\tb\\a", "a\\tb\\a"},
        {"other controls and DEL", std::string("\x01\x7F", 2), "\\x01\\x7f", "\\x01\\x7f"},
        {"nul", std::string("a\0b", 3), "a\\x00b", "a\\x00b"},
        {"C1 control sequence introducer",
         "\xC2\x9B"
         "2J",
         "\\u009b2J", "\\u009b2J"},
        {"not utf-8",
         "V\xE1"
         "cuo",
         "V\\xe1cuo", "V\\xe1cuo"},
        {"printable utf-8", "C\xC3\xA2mara n\xC2\xBA 2", "C\xC3\xA2mara n\xC2\xBA 2",
         "C\xC3\xA2mara n\xC2\xBA 2"},
        {"a backslash stays", "C:\\x", "C:\\x", "C:\\x"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(printable(c.in), c.escaped) << c.what;
        EXPECT_EQ(printable(c.in, LineBreaks::Kept), c.kept) << c.what;
    }
}

} // namespace
} // namespace est03::base
