// A report that shows "page N of M" is laid out twice; the replay keeps the first pass's rows so the
// sources behind it are read once, and prints the same whether or not the rows fit in its budget.
#include "platform/report/layout_reader.h"
#include "platform/report/pass_replay.h"
#include "platform/report/report_engine.h"
#include "report_test_support.h"

#include <gtest/gtest.h>

using namespace est03::report;
using est03::report::test_support::texts;

namespace {

// The pageNofM footer is what makes the engine lay this layout out more than once.
const char* kTwoPassLayout = R"({
  "page": {"margin": 6.35},
  "detail": {"name": "detalhe", "height": 5, "elements": [
    {"kind": "field", "name": "fldProduto", "width": 40, "height": 4, "column": "PRODUTO"},
    {"kind": "boxList", "name": "lstAna", "top": 5, "source": "Q_Ana", "text": "Etiquetas",
     "row": {"height": 3, "cells": [{"column": "NUMERO_CAIXA", "width": 20}]}}]},
  "pageFooter": {"name": "rodape", "height": 5, "elements": [
    {"kind": "system", "name": "sysPagina", "left": 150, "width": 40, "height": 5, "value": "pageNofM"}]}
})";

// The outcome of one printing: the text on every page plus counters showing how often each source
// was really read.
struct Printed {
    QStringList texts;
    int masterReadings = 0; // first() on the master's own source
    int listQueries = 0;    // re-openings of the list by the detail handler
};

// Two products, X and Y; the list source starts empty and gets five boxes per product only when
// the detail handler queries it. budget is the recording's capacity.
Printed print(std::size_t budget) {
    MemoryDataSource master({QStringLiteral("PRODUTO")}, {{QStringLiteral("X")}, {QStringLiteral("Y")}});
    MemoryDataSource list({QStringLiteral("NUMERO_CAIXA"), QStringLiteral("PESO")}, {});
    PassRecording recording(budget);
    ReplayingDataSource replayedMaster(master, recording, ReplayingDataSource::Role::Master);
    ReplayingDataSource replayedList(list, recording, ReplayingDataSource::Role::List,
                                     {QStringLiteral("numero_caixa")});
    ReportEngine engine(parseLayout(kTwoPassLayout, QStringLiteral("two_pass.json")));
    engine.setMasterSource(&replayedMaster);
    engine.setDataSource(QStringLiteral("Q_Ana"), &replayedList);
    Printed out;
    // What a caller's handler does: query the product's boxes, unless a replayed pass has them.
    engine.setBeforePrint(QStringLiteral("detalhe"), [&](PrintContext& ctx) {
        // When the recording is replaying, the list rows are already kept, so querying again would
        // defeat the replay and be counted.
        if (recording.replaying())
            return;
        ++out.listQueries;
        const QString produto = ctx.value(QStringLiteral("PRODUTO")).toString();
        std::vector<QVariantList> rows;
        for (int i = 0; i < 5; ++i)
            rows.push_back({QStringLiteral("%1-%2").arg(produto).arg(i), 10.0 + i});
        list.setRows(std::move(rows));
    });
    for (const Page& page : engine.renderAll().pages)
        out.texts += texts(page);
    // Counts first() calls on the underlying master, not on the replaying wrapper.
    out.masterReadings = master.firstCount();
    return out;
}

TEST(PassReplayTest, LaterPassesReadTheFirstPassRowsAndPrintTheSame) {
    test_support::ensureApplication();
    struct Case {
        const char* label;
        std::size_t budget;
        int masterReadings;
        int listQueries;
    };
    // With room, the master is read once and the list queried once per product. With no room, or a
    // budget that runs out during the first pass, each pass reads both sources: 2 master readings
    // and 4 queries.
    const Case cases[] = {
        {"room for everything", 1000, 1, 2},
        {"no room", 0, 2, 4},
        {"the budget runs out in the first pass", 8, 2, 4},
    };
    // The printing with a budget of zero serves as the reference; Y-4 shows that the last box of
    // the second product was printed.
    const Printed plain = print(0);
    ASSERT_TRUE(plain.texts.contains(QStringLiteral("Y-4")));
    for (const Case& c : cases) {
        const Printed p = print(c.budget);
        EXPECT_EQ(p.masterReadings, c.masterReadings) << c.label;
        EXPECT_EQ(p.listQueries, c.listQueries) << c.label;
        EXPECT_EQ(p.texts, plain.texts) << c.label;
    }
}

TEST(PassReplayTest, AListKeepsOnlyItsColumns) {
    MemoryDataSource master({QStringLiteral("PRODUTO")}, {{QStringLiteral("X")}});
    MemoryDataSource list({QStringLiteral("NUMERO_CAIXA"), QStringLiteral("PESO")},
                          {{QStringLiteral("7001"), 12.5}});
    PassRecording recording;
    ReplayingDataSource replayedMaster(master, recording, ReplayingDataSource::Role::Master);
    ReplayingDataSource replayedList(list, recording, ReplayingDataSource::Role::List,
                                     {QStringLiteral("NUMERO_CAIXA")});
    // Pass 1 reads the underlying list, so every column is visible; pass 2 replays only the kept
    // columns. Calling first() on the master again is all it takes to begin the second pass here.
    for (int pass = 1; pass <= 2; ++pass) {
        SCOPED_TRACE(pass);
        replayedMaster.first();
        replayedList.first();
        EXPECT_EQ(replayedList.value(QStringLiteral("numero_caixa")).toString(), QStringLiteral("7001"));
        // Not kept, so not there to replay.
        EXPECT_EQ(replayedList.hasColumn(QStringLiteral("PESO")), pass == 1);
        replayedList.next();
        EXPECT_TRUE(replayedList.eof());
        replayedMaster.next();
        EXPECT_TRUE(replayedMaster.eof());
    }
    EXPECT_TRUE(recording.replaying());
    // The underlying list was opened once, so pass 2 came wholly from the recording.
    EXPECT_EQ(list.firstCount(), 1);
}

} // namespace
