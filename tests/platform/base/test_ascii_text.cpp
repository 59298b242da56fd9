// The one trimming, line splitting and case-blind comparison of names and typed values.
#include "platform/base/ascii_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace est03::base {
namespace {

TEST(AsciiText, LinesEndAtEachLineBreakWhateverItsKind) {
    struct Case {
        const char* text;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\n", {"a"}}, // the last break ends the last line
        {"a\n\n", {"a", ""}},
        {"a\r\nb\nc", {"a", "b", "c"}},
        {"\n", {""}},
        {"a\rb", {"a\rb"}}, // a lone carriage return is text
        {"DATABASE=x.db\r\nUSER NAME=KARVO\r\n", {"DATABASE=x.db", "USER NAME=KARVO"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(splitLines(c.text), c.lines) << c.text;
}

TEST(AsciiText, TrimmingTakesOnlyTheGivenBlanksAtTheEnds) {
    EXPECT_EQ(trimmed(" \t\r\n a b \r\n"), "a b");
    EXPECT_EQ(trimmed(" \t\r\n"), "");
    EXPECT_EQ(trimmed(""), "");
    EXPECT_EQ(trimmed(" 1,5\n", " \t"), "1,5\n"); // typed numbers: spaces and tabs only
    EXPECT_EQ(trimmed("\xC2\xA0x"), "\xC2\xA0x"); // a no-break space is not a blank here
}

TEST(AsciiText, CaseIsFoldedForAsciiLettersOnly) {
    EXPECT_TRUE(equalsIgnoreCase("Data_Base", "DATA_BASE"));
    EXPECT_FALSE(equalsIgnoreCase("DATA_BASE", "DATA_BAS"));
    EXPECT_FALSE(equalsIgnoreCase("DESCRIÇÃO", "descrição")); // accented names compare exactly
    EXPECT_EQ(upperAscii("karvo_ven.linha ç"), "KARVO_VEN.LINHA ç");
    EXPECT_EQ(lowerAscii("NLS_DATE_FORMAT Ç"), "nls_date_format Ç");
}

} // namespace
} // namespace est03::base
