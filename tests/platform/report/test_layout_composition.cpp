// Layout files built on shared parts: what `extends`, `include` and `with` compose, and that every
// fault in a part names the chain of files it came through.
#include "platform/report/layout_reader.h"
#include "report_test_support.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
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

// Each test gets a fresh temporary directory with a comum subfolder, writes its parts there and
// loads layout.json from the directory's root, so 'comum/...' paths resolve beside the layout.
// ensureApplication creates the QApplication that element fonts need before any layout loads.
class LayoutCompositionTest : public ::testing::Test {
protected:
    void SetUp() override {
        test_support::ensureApplication();
        // QTemporaryDir removes the directory and its files when the fixture is destroyed.
        ASSERT_TRUE(dir_.isValid());
        ASSERT_TRUE(QDir(dir_.path()).mkdir(QStringLiteral("comum")));
    }

    // A failed ASSERT here leaves only this helper, not the test. Opening WriteOnly truncates any
    // file written earlier under the same name.
    void write(const QString& relative, const char* json) {
        QFile f(dir_.filePath(relative));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(json);
    }

    // Every load writes layout.json anew, so one test can load several layouts in turn.
    Layout load(const char* json) {
        write(QStringLiteral("layout.json"), json);
        return loadLayout(dir_.filePath(QStringLiteral("layout.json")));
    }

    // Joins element names in band order with spaces, and unnamed elements show as '(line)'. One
    // string then checks both the order and which entries were kept.
    static std::string names(const Band& band) {
        QStringList out;
        for (const Element& e : band.elements)
            out << (e.name.isEmpty() ? QStringLiteral("(line)") : e.name);
        return out.join(QLatin1Char(' ')).toStdString();
    }

    QTemporaryDir dir_;
};

// A page header shared by two layouts; one widens it for a landscape page and adds a row.
constexpr const char* kHeader = R"({"name": "cabecalho", "height": 20, "elements": [
    {"kind": "text", "name": "lblTitulo", "text": "${titulo}", "left": 50, "width": 147.3, "height": 8,
     "font": {"size": 14, "bold": true}, "align": "right"},
    {"kind": "field", "name": "fldEmpresa", "column": "P_EMPRESA", "top": 10, "width": 72, "height": 3.4},
    {"kind": "text", "name": "lblEmbalagem", "top": 13.6, "width": 72, "height": 3.4},
    {"kind": "text", "name": "lblDias", "top": 17.2, "width": 72, "height": 3.4},
    {"kind": "line", "left": 0, "top": 19, "width": 197.3}]})";

// The layout's elements merge with the part's by name: a matching name overrides only the keys it
// gives, and 'replaces' swaps an element whole. The LBLEMBALAGEM entry finds lblEmbalagem despite
// its case and keeps the part's spelling, and 'with' fills ${titulo}.
TEST_F(LayoutCompositionTest, ExtendsLaysTheLayoutOverItsPartsByName) {
    write(QStringLiteral("comum/cabecalho.json"), kHeader);
    const Layout layout = load(R"({"name": "wide",
        "pageHeader": {"extends": "comum/cabecalho.json", "with": {"titulo": "Estoque"}, "height": 24, "elements": [
            {"kind": "image", "name": "imgLogo", "image": "logo"},
            {"name": "lblTitulo", "width": 234.3, "font": {"size": 12}},
            {"replaces": "fldEmpresa", "kind": "text", "name": "lblEmpresa", "top": 10, "width": 72, "height": 3.4},
            {"kind": "text", "name": "lblAntes", "top": 12},
            {"name": "LBLEMBALAGEM"},
            {"kind": "text", "name": "lblEndereco", "top": 17.2, "width": 150, "height": 3.4},
            {"name": "lblDias", "top": 20.8},
            {"kind": "text", "name": "lblFim"}]},
        "detail": {}})");
    ASSERT_TRUE(layout.pageHeader);
    const Band& header = *layout.pageHeader;
    // The layout's height 24 replaces the part's 20. In the order below, imgLogo has no named
    // entry above it and so goes before lblTitulo; lblAntes follows lblEmpresa, lblEndereco
    // follows lblEmbalagem, and lblFim follows lblDias, ahead of the part's unnamed line.
    EXPECT_DOUBLE_EQ(header.height, 24);
    // New entries sit after the named entry above them (before the one below when none is above).
    EXPECT_EQ(names(header),
              "imgLogo lblTitulo lblEmpresa lblAntes lblEmbalagem lblEndereco lblDias lblFim (line)");
    const Element& title = header.elements[1];
    EXPECT_EQ(title.text, QStringLiteral("Estoque"));
    EXPECT_DOUBLE_EQ(title.rect.width(), 234.3);
    EXPECT_DOUBLE_EQ(title.rect.left(), 50); // kept from the part
    EXPECT_EQ(title.font.pointSizeF(), 12);
    EXPECT_TRUE(title.font.bold()); // objects are laid over key by key
    // The part's 'right' comes out combined with vertical centring.
    EXPECT_EQ(title.alignment, int(Qt::AlignRight | Qt::AlignVCenter));
    EXPECT_EQ(header.elements[2].kind, ElementKind::Text); // replaced whole: no column left behind
    EXPECT_TRUE(header.elements[2].column.isEmpty());
    // elements[6] is lblDias, moved from the part's 17.2 to 20.8.
    EXPECT_DOUBLE_EQ(header.elements[6].rect.top(), 20.8);
}

TEST_F(LayoutCompositionTest, IncludeMovesThePartsElementsAndFillsItsParameters) {
    write(QStringLiteral("comum/secoes.json"), R"({"elements": [
        {"kind": "colorBand", "name": "corNaoEnd${sufixo}", "left": 84.75, "width": 34, "height": "${altura}",
         "fill": [255, 255, 128]},
        {"kind": "total", "name": "tot${sufixo}", "column": "PESO", "left": 85, "top": 0.2, "reset": "${grupo}"}]})");
    // rodape.json includes 'secoes.json' by a path relative to its own folder. It forwards its
    // grupo parameter as both sufixo and grupo, so the layout's single grupo value reaches the
    // element names, the reset and the band name.
    write(QStringLiteral("comum/rodape.json"), R"({"name": "${grupo}Footer", "height": 3.8, "elements": [
        {"include": "secoes.json", "with": {"sufixo": "${grupo}", "grupo": "${grupo}", "altura": 3.8}}]})");
    const Layout layout = load(R"({"groups": [
            {"name": "grpLinha", "breakColumn": "SEQUENCIAL_LINHA",
             "footer": {"extends": "comum/rodape.json", "with": {"grupo": "grpLinha"}}}],
        "pageHeader": {"elements": [
            {"include": "comum/secoes.json", "with": {"sufixo": "Cab", "grupo": null, "altura": 7.8},
             "dx": 10, "dy": 49.7, "below": "lnRegua"},
            {"kind": "line", "name": "lnRegua", "top": 49, "width": 197.3}]},
        "detail": {}})");
    const Band& footer = *layout.groups[0].footer;
    EXPECT_EQ(footer.name, QStringLiteral("grpLinhaFooter"));
    EXPECT_EQ(names(footer), "corNaoEndgrpLinha totgrpLinha");
    EXPECT_DOUBLE_EQ(footer.elements[0].rect.height(), 3.8); // "${altura}" alone stays a number
    EXPECT_EQ(footer.elements[1].resetGroup, QStringLiteral("grpLinha"));

    const Band& header = *layout.pageHeader;
    // dx and dy shift each included element. The colour band moves to 84.75 + 10 = 94.75 and 0 +
    // 49.7 = 49.7; the total moves to 85 + 10 = 95 and 0.2 + 49.7 = 49.9.
    EXPECT_EQ(header.elements[0].rect.topLeft(), QPointF(94.75, 49.7));
    EXPECT_EQ(header.elements[1].rect.topLeft(), QPointF(95, 49.9));
    EXPECT_EQ(header.elements[0].below, QStringLiteral("lnRegua")); // set on every included element
    EXPECT_TRUE(header.elements[1].resetGroup.isEmpty());           // a null parameter leaves the key out
}

// null on a key drops what the part gave. lstAna loses the title, so its titleHeight reads 0,
// while lstEnd keeps 3.6 and swaps only source and text.
TEST_F(LayoutCompositionTest, NullRemovesWhatThePartGives) {
    write(QStringLiteral("comum/lista.json"), R"({"kind": "boxList", "source": "Q_Ana", "text": "Etiquetas",
        "title": {"height": 3.6}, "row": {"height": 2.8, "cells": [{"column": "NUMERO_CAIXA", "width": 16}]}})");
    const Layout layout = load(R"({"detail": {"elements": [
        {"extends": "comum/lista.json", "name": "lstAna", "title": null, "text": ""},
        {"extends": "comum/lista.json", "name": "lstEnd", "source": "Q_End", "text": "Endereçadas"}]}})");
    EXPECT_DOUBLE_EQ(layout.detail.elements[0].boxList->titleHeight, 0);
    EXPECT_DOUBLE_EQ(layout.detail.elements[1].boxList->titleHeight, 3.6);
    EXPECT_EQ(layout.detail.elements[1].boxList->source, QStringLiteral("Q_End"));
}

// One fault scenario: part is null when no part file should exist, and every mustMention word must
// appear in the LayoutError message.
struct BadPart {
    const char* label;
    const char* part; // written as comum/parte.json
    const char* layout;
    std::vector<const char*> mustMention;
};

TEST_F(LayoutCompositionTest, FaultsInPartsNameTheChainOfFiles) {
    // The cases cover a missing file, a part that extends itself, an unfilled or misspelt
    // parameter, an included file that is not a bare element list, replacing a name the part
    // lacks, 'with' where nothing uses it, and broken JSON.
    const BadPart cases[] = {
        {"missing part",
         nullptr,
         R"({"detail": {"extends": "comum/nada.json"}})",
         {"layout.json", "nada.json"}},
        {"part uses itself",
         R"({"extends": "parte.json"})",
         R"({"detail": {"extends": "comum/parte.json"}})",
         {"parte.json", "uses itself", "used by", "layout.json"}},
        {"parameter without a value",
         R"({"name": "${banda}"})",
         R"({"detail": {"extends": "comum/parte.json"}})",
         {"parte.json", "banda", "used by", "layout.json"}},
        {"misspelt parameter",
         R"({"name": "${banda}"})",
         R"({"detail": {"extends": "comum/parte.json", "with": {"banda": "d", "bnada": "x"}}})",
         {"parte.json", "bnada"}},
        {"included file is not an element list",
         R"({"elements": [], "height": 3})",
         R"({"detail": {"elements": [{"include": "comum/parte.json"}]}})",
         {"parte.json", "elements"}},
        {"replaces a name the part lacks",
         R"({"elements": [{"kind": "text", "name": "a"}]})",
         R"({"detail": {"extends": "comum/parte.json", "elements": [{"replaces": "b", "kind": "text"}]}})",
         {"layout.json", "'b'"}},
        {"with and nothing to pass it to",
         nullptr,
         R"({"detail": {"with": {"a": 1}}})",
         {"layout.json", "with"}},
        {"damaged part",
         R"({"elements": [)",
         R"({"detail": {"extends": "comum/parte.json"}})",
         {"parte.json", "invalid JSON"}},
    };
    for (const BadPart& c : cases) {
        // Removing the previous case's part first means the null-part cases find no file;
        // QFile::remove only returns false when none exists.
        QFile::remove(dir_.filePath(QStringLiteral("comum/parte.json")));
        if (c.part)
            write(QStringLiteral("comum/parte.json"), c.part);
        // AllOfArray turns the words into one matcher that needs every substring.
        std::vector<Matcher<std::string>> mentions;
        for (const char* word : c.mustMention)
            mentions.push_back(HasSubstr(word));
        // load throws out of the lambda, which captures the case by reference; c.label names the
        // case that failed.
        EXPECT_THAT([&] { load(c.layout); }, ThrowsMessage<LayoutError>(AllOfArray(mentions))) << c.label;
    }
}

} // namespace
