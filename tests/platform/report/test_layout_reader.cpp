/*
 * Checks that parseLayout turns JSON layout text into a Layout with its page size, bands, groups
 * and elements resolved. It also checks that each LayoutError it throws names the file along with
 * the offending element, key or value. loadLayout on a path that does not exist must throw as
 * well. The fixture's SetUp ensures the test application exists before any layout is parsed.
 */
#include "platform/report/layout_reader.h"
#include "report_test_support.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace est03::report;
using ::testing::AllOfArray;
using ::testing::HasSubstr;
using ::testing::Matcher;
using ::testing::ThrowsMessage;

namespace {

class LayoutReaderTest : public ::testing::Test {
protected:
    // Runs before each test, so every parse below happens with the shared test application already
    // in place.
    void SetUp() override { test_support::ensureApplication(); }
};

TEST_F(LayoutReaderTest, ReadsPageBandsGroupsAndElements) {
    // The sample covers every section the reader handles: Carta paper, a layout-wide default font,
    // position chaining through "below", a group, a masked and filled field, and a boxList with
    // its own title, heading and row parts.
    const Layout layout = parseLayout(R"({
        "name": "sample",
        "page": {"paper": "Carta", "orientation": "portrait", "margin": 6.35},
        "font": {"family": "Arial", "size": 7},
        "pageHeader": {"height": 20, "elements": [
            {"kind": "text", "name": "lblTitulo", "left": 100, "top": 0, "width": 90, "height": 6,
             "text": "Título", "align": "right", "font": {"size": 14, "bold": true}},
            {"kind": "image", "name": "imgLogo", "width": 46.6, "height": 14.6, "image": "logo"},
            {"kind": "memo", "name": "memSif", "top": 10, "height": 3},
            {"kind": "text", "name": "lblDepois", "top": 14, "height": 3, "below": "memSif"},
            {"kind": "text", "name": "lblLonge", "top": 14, "height": 3, "below": "memSif", "gap": 0.5}]},
        "groups": [{"name": "grpLinha", "breakColumn": "SEQUENCIAL_LINHA", "reprintHeader": false,
                    "keepTogether": true, "header": {"height": 5}}],
        "detail": {"height": 4, "elements": [
            {"kind": "field", "name": "fldPeso", "column": "PESO", "mask": "#,0.000;-#,0.000",
             "align": "right", "fill": [255, 255, 128]},
            {"kind": "boxList", "name": "lstAna", "source": "Q_Ana", "top": 4, "columns": 4,
             "title": {"height": 4, "font": {"bold": true}},
             "heading": {"height": 3, "cells": [{"text": "Etiqueta", "width": 15}]},
             "row": {"height": 3, "cells": [{"column": "NUMERO_CAIXA", "width": 15}]}}]}
    })",
                                      QStringLiteral("sample.json"));
    // Carta paper in portrait orientation comes out as 215.9 × 279.4 mm.
    EXPECT_EQ(layout.page.sizeMm(), QSizeF(215.9, 279.4));
    ASSERT_TRUE(layout.pageHeader);
    const Element& title = layout.pageHeader->elements[0];
    // The element inherits the family Arial from the layout, yet the resulting font reports
    // Liberation Sans, so the reader substitutes the family.
    EXPECT_EQ(title.font.family(), QStringLiteral("Liberation Sans"));
    EXPECT_EQ(title.font.pointSizeF(), 14);
    EXPECT_TRUE(title.font.bold());
    // Only "right" was asked for; the reader adds vertical centring to the horizontal alignment.
    EXPECT_EQ(title.alignment, int(Qt::AlignRight | Qt::AlignVCenter));
    EXPECT_DOUBLE_EQ(layout.pageHeader->elements[3].belowGap, 1.0); // 14 - (10 + 3)
    // An explicit "gap" overrides the distance that would otherwise be derived from the element's
    // top.
    EXPECT_DOUBLE_EQ(layout.pageHeader->elements[4].belowGap, 0.5);
    ASSERT_EQ(layout.groups.size(), 1u);
    EXPECT_FALSE(layout.groups[0].reprintHeader);
    EXPECT_TRUE(layout.groups[0].keepTogether);
    const Element& peso = layout.detail.elements[0];
    EXPECT_EQ(peso.font.pointSizeF(), 7); // the layout's default font
    // An RGB array in the JSON becomes a QColor.
    EXPECT_EQ(peso.fill, QColor(255, 255, 128));
    const Element& list = layout.detail.elements[1];
    ASSERT_TRUE(list.boxList);
    EXPECT_EQ(list.boxList->source, QStringLiteral("Q_Ana"));
    EXPECT_TRUE(list.boxList->titleFont.bold());
    EXPECT_EQ(list.boxList->entry[0].column, QStringLiteral("NUMERO_CAIXA"));
}

// One broken layout: label only tags the failure output, and every string in mustMention has to
// appear in the thrown message.
struct BadLayout {
    const char* label;
    const char* json;
    std::vector<const char*> mustMention;
};

TEST_F(LayoutReaderTest, FaultsNameTheFileAndTheElement) {
    // The "duplicate name" case uses names that differ only in letter case and still expects a
    // duplicate fault.
    const BadLayout cases[] = {
        {"bad JSON", R"({"detail": {"height": 4,})", {"broken.json", "invalid JSON"}},
        {"unknown kind",
         R"({"detail": {"elements": [{"kind": "barcode", "name": "bcCaixa"}]}})",
         {"broken.json", "bcCaixa", "barcode", "detail"}},
        {"misspelt key",
         R"({"detail": {"elements": [{"kind": "field", "name": "fldPeso", "colum": "PESO"}]}})",
         {"broken.json", "fldPeso", "colum"}},
        {"field without column",
         R"({"detail": {"elements": [{"kind": "field", "name": "fldPeso"}]}})",
         {"broken.json", "fldPeso", "column"}},
        {"duplicate name",
         R"({"detail": {"elements": [{"kind": "text", "name": "a"}, {"kind": "text", "name": "A"}]}})",
         {"broken.json", "duplicate"}},
        {"no detail", R"({"page": {"paper": "A4"}})", {"broken.json", "detail"}},
        {"unknown paper", R"({"page": {"paper": "A3"}, "detail": {}})", {"broken.json", "A3"}},
        {"break on a missing element",
         R"({"groups": [{"name": "g", "breakElement": "fldNada"}], "detail": {}})",
         {"broken.json", "fldNada"}},
        {"total resets on a missing group",
         R"({"detail": {"elements": [{"kind": "total", "name": "totPeso", "column": "PESO", "reset": "grpX"}]}})",
         {"broken.json", "totPeso", "grpX"}},
        {"below names another band's element",
         R"({"detail": {"elements": [{"kind": "text", "name": "t", "below": "lstNada"}]}})",
         {"broken.json", "lstNada"}},
    };
    for (const BadLayout& c : cases) {
        std::vector<Matcher<std::string>> mentions;
        // Each required word becomes a HasSubstr matcher, and AllOfArray makes the message match
        // all of them at once.
        for (const char* word : c.mustMention)
            mentions.push_back(HasSubstr(word));
        // Every case is parsed under the name broken.json, so each message has to carry the file
        // name as well as the element-level detail.
        EXPECT_THAT([&] { parseLayout(QByteArray(c.json), QStringLiteral("broken.json")); },
                    ThrowsMessage<LayoutError>(AllOfArray(mentions)))
            << c.label;
    }
}

TEST_F(LayoutReaderTest, MissingFileIsAnError) {
    // A ":/" path names a Qt resource; loading one that does not exist must throw LayoutError.
    EXPECT_THROW(loadLayout(QStringLiteral(":/no/such/layout.json")), LayoutError);
}

} // namespace
