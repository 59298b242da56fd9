// Pages per second of the report engine rendering an analytic-stock-like listing (product lines with a
// box list of 40 entries) into a PDF, against a plain QPainter/QPdfWriter program drawing the same
// number of texts on the same number of pages. Then the peak memory of a 5,000-page report streamed
// to PDF (run in a child process so that the first part does not count).
//
//   report_render_bench [pages=300] [memory-pages=5000]
#include "platform/report/layout_reader.h"
#include "platform/report/output_devices.h"

#include <QApplication>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <ctime>
#include <sys/resource.h>

using namespace est03::report;

namespace {

// 12 columns in the product line over yellow/white/yellow sections, as the standard family has.
QByteArray layoutJson() {
    // The detail band's elements gathered as JSON objects, each followed by a comma except the box
    // list appended last, so the text can sit directly inside the band's "elements" array.
    QByteArray detail;
    const char* columns[] = {"CODIGO_PRODUTO",
                             "DESCRICAO_PRODUTO",
                             "CAIXAS_NAO_END",
                             "QTDE_NAO_ENDERECADAS",
                             "PESO_NAO_END",
                             "CAIXAS_END",
                             "QTDE_ENDERECADA",
                             "PESO_END",
                             "CAIXAS",
                             "QUANTIDADE",
                             "PESO",
                             "MEDIA"};
    // Parallel arrays indexed by column, all of length 12 to match the loop bound. Left edges and
    // widths in the layout's units: the two yellow bands (84 to 120 and 154 to 190) cover columns
    // 2 to 4 (85 up to 103+16=119) and 8 to 10 (155 up to 173+16=189), leaving columns 5 to 7 on
    // white.
    const double lefts[] = {0, 14, 85, 94, 103, 120, 128, 138, 155, 164, 173, 190};
    const double widths[] = {13, 70, 8, 8, 16, 7, 9, 16, 8, 9, 16, 7};
    // Empty masks for code and description; the weight columns get three decimals and MEDIA two.
    const char* masks[] = {"",
                           "",
                           "#,0;-#,0",
                           "#,0;-#,0",
                           "#,0.000;-#,0.000",
                           "#,0;-#,0",
                           "#,0;-#,0",
                           "#,0.000;-#,0.000",
                           "#,0;-#,0",
                           "#,0;-#,0",
                           "#,0.000;-#,0.000",
                           "#,0.00;-#,0.00"};
    detail +=
        R"json({"kind": "colorBand", "left": 84, "width": 36, "height": 3.5, "fill": [255,255,128]},)json";
    detail +=
        R"json({"kind": "colorBand", "left": 154, "width": 36, "height": 3.5, "fill": [255,255,128]},)json";
    // Fields are named f0 to f11; only the description (i == 1) is left-aligned, every number
    // right-aligned.
    for (int i = 0; i < 12; ++i)
        detail +=
            QStringLiteral(R"json({"kind": "field", "name": "f%1", "left": %2, "width": %3, "height": 3.5,
            "column": "%4", "mask": "%5", "align": "%6"},)json")
                .arg(i)
                .arg(lefts[i])
                .arg(widths[i])
                .arg(QLatin1String(columns[i]), QLatin1String(masks[i]),
                     QLatin1String(i == 1 ? "left" : "right"))
                .toUtf8();
    // "Q_Ana" must match the name prepare registers for data.boxes, and its row columns must match
    // that source's two columns; top 4 puts the list under the 4-high product row.
    detail += R"json({"kind": "boxList", "name": "lstAna", "top": 4, "source": "Q_Ana", "text": "Etiquetas",
        "title": {"height": 3.5, "font": {"size": 7, "bold": true}},
        "heading": {"height": 3, "cells": [{"text": "Produção", "width": 15}, {"text": "Etiqueta", "left": 20, "width": 25}]},
        "row": {"height": 3, "cells": [{"column": "DATA_PRODUCAO", "mask": "dd/mm/yyyy", "width": 15},
                                       {"text": "-", "left": 16, "width": 3},
                                       {"column": "NUMERO_CAIXA", "left": 20, "width": 25}]}})json";
    // Nine caption/value pairs stacked 3.5 apart from top 16: the last (i = 8) sits at 44 and ends
    // at 47.5, above the rule at 49 and within the 50-high page header.
    QByteArray header;
    const char* captions[] = {"Empresa:", "Linha:",    "Câmara:",    "Contrato:",    "Tipo Conservação:",
                              "Produto:", "Produção:", "Embalagem:", "Dias Estoque:"};
    for (int i = 0; i < 9; ++i)
        header += QStringLiteral(R"json({"kind": "text", "name": "c%1", "top": %2, "width": 25, "height": 3.5,
            "text": "%3", "align": "right", "font": {"italic": true}},
            {"kind": "text", "name": "v%1", "left": 26, "top": %2, "width": 70, "height": 3.5, "text": "<Todas>"},)json")
                      .arg(i)
                      .arg(16 + i * 3.5)
                      .arg(QString::fromUtf8(captions[i]))
                      .toUtf8();
    // Title, print time and rule close the header array, so the last object has no trailing comma.
    header += R"json({"kind": "text", "name": "titulo", "left": 60, "width": 137, "height": 7,
                  "text": "Estoque Físico por Linha de Produto (Analítico)", "align": "right", "font": {"size": 14, "bold": true}},
                 {"kind": "system", "name": "agora", "left": 150, "top": 16, "width": 47, "height": 3.5, "value": "printDateTime"},
                 {"kind": "line", "top": 49, "width": 197}
    )json";
    // The group breaks on SEQUENCIAL_LINHA and its two totals reset at each break; t1 (left 155)
    // and t2 (left 173) line up under the CAIXAS and PESO detail fields.
    return QByteArray(
               R"json({"name": "bench", "page": {"paper": "A4", "margin": 6.35}, "font": {"family": "Arial", "size": 6},
        "pageHeader": {"name": "cabecalho", "height": 50, "elements": [)json") +
           header + R"json(]},
        "groups": [{"name": "grpLinha", "breakColumn": "SEQUENCIAL_LINHA",
            "header": {"height": 6, "elements": [
              {"kind": "text", "name": "lblLinha", "width": 15, "height": 5, "text": "Linha", "font": {"size": 10, "bold": true}},
              {"kind": "field", "name": "fldLinha", "left": 16, "width": 100, "height": 5, "column": "DESCRICAO_LINHA", "font": {"size": 10, "bold": true}}]},
            "footer": {"height": 4, "elements": [
              {"kind": "total", "name": "t1", "left": 155, "width": 8, "height": 3.5, "column": "CAIXAS", "mask": "#,0;-#,0", "reset": "grpLinha", "align": "right", "font": {"bold": true}},
              {"kind": "total", "name": "t2", "left": 173, "width": 16, "height": 3.5, "column": "PESO", "mask": "#,0.000;-#,0.000", "reset": "grpLinha", "align": "right", "font": {"bold": true}}]}}],
        "detail": {"name": "detalhe", "height": 4, "elements": [)json" +
           detail + R"json(]},
        "pageFooter": {"height": 5, "elements": [
          {"kind": "line", "width": 197},
          {"kind": "text", "name": "marca", "top": 0.5, "width": 40, "height": 4, "text": "TORVELIA Software"},
          {"kind": "system", "name": "pagina", "left": 150, "top": 0.5, "width": 47, "height": 4, "value": "pageNofM", "text": "Página %1 de %2", "align": "right"}]}
    })json";
}

// Enough product lines for about `pages` pages (a product line with 40 boxes takes 45.5 mm).
struct Data {
    // Builds only the master rows; box rows are produced per product while rendering.
    explicit Data(int pages) {
        const int products = pages * 5 + 2;
        for (int p = 0; p < products; ++p)
            master.addRow({p / 20, QStringLiteral("LINHA %1").arg(p / 20), 10000 + p,
                           QStringLiteral("PRODUTO CONGELADO %1 KG").arg(p), 3, 30, 61.5, 37, 370, 760.25, 40,
                           400, 821.75, 20.54});
    }
    // The addRow values above are positional and follow this column order, 14 in all.
    MemoryDataSource master{{QStringLiteral("SEQUENCIAL_LINHA"), QStringLiteral("DESCRICAO_LINHA"),
                             QStringLiteral("CODIGO_PRODUTO"), QStringLiteral("DESCRICAO_PRODUTO"),
                             QStringLiteral("CAIXAS_NAO_END"), QStringLiteral("QTDE_NAO_ENDERECADAS"),
                             QStringLiteral("PESO_NAO_END"), QStringLiteral("CAIXAS_END"),
                             QStringLiteral("QTDE_ENDERECADA"), QStringLiteral("PESO_END"),
                             QStringLiteral("CAIXAS"), QStringLiteral("QUANTIDADE"), QStringLiteral("PESO"),
                             QStringLiteral("MEDIA")},
                            {}};
    // Starts empty; the before-print handler replaces its rows for each product.
    MemoryDataSource boxes{{QStringLiteral("DATA_PRODUCAO"), QStringLiteral("NUMERO_CAIXA")}, {}};
};

// Must run before render or writePdf: it registers both sources and the handler that refills the
// box list.
void prepare(ReportEngine& engine, Data& data) {
    engine.setMasterSource(&data.master);
    engine.setDataSource(QStringLiteral("Q_Ana"), &data.boxes);
    // A fixed print time, so the "agora" field prints the same text whatever the clock says.
    engine.setPrintDateTime(QDateTime(QDate(2026, 12, 16), QTime(7, 0)));
    // The handler re-opens the box list for the product now printing, as a caller's query would.
    engine.setBeforePrint(QStringLiteral("detalhe"), [&data](PrintContext& ctx) {
        // Reads the master row now printing, so each product gets its own box numbers.
        const int product = ctx.value(QStringLiteral("CODIGO_PRODUTO")).toInt();
        std::vector<QVariantList> rows;
        rows.reserve(40);
        // Forty rows: the date value cycles through seven numbers and the box number is
        // product*1000+i, e.g. product 10003 gives "10003000" to "10003039".
        for (int i = 0; i < 40; ++i)
            rows.push_back({45000.0 + i % 7, QString::number(product * 1000 + i)});
        data.boxes.setRows(std::move(rows));
    });
}

// ru_maxrss is the process's peak resident size, reported in kB on Linux.
long peakKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// The high-water mark of this process image alone (ru_maxrss may include the parent's, see main).
long highWaterKb() {
    // Returns -1 when the file can't be opened or has no VmHWM line.
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // "VmHWM:   123456 kB" loses its 6-character key, is trimmed to "123456 kB" and split at the
    // space, giving 123456.
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

// CPU time of the whole process, all threads included, so waiting is not counted.
double cpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + ts.tv_nsec / 1e9;
}

// One text item: its box in millimetres, and Qt alignment flags with TextWordWrap added when the
// primitive wraps.
struct PlainText {
    QRectF rectMm;
    QString text;
    int flags;
};

// The same texts at the same places, drawn directly with one font: what any program printing this
// listing through QPdfWriter pays at least.
double rawPdf(const QString& file, const std::vector<std::vector<PlainText>>& pages) {
    // Returns CPU seconds, not wall time, to be compared with the engine's CPU time.
    const double start = cpuSeconds();
    QPdfWriter writer(file);
    writer.setResolution(1200);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter(&writer);
    QFont font(QStringLiteral("Liberation Sans"));
    // 6 pt scaled by 1200 over the writer's logical DPI; it stays 6 when the two are equal.
    font.setPointSizeF(6 * 1200.0 / writer.logicalDpiY());
    painter.setFont(font);
    // Millimetres to device units at 1200 dpi: 1 mm is about 47.24 units.
    const double k = 1200 / 25.4;
    for (std::size_t page = 0; page < pages.size(); ++page) {
        // The writer already holds a first page, so a new page is started only before the second
        // and later ones.
        if (page > 0)
            writer.newPage();
        for (const PlainText& t : pages[page]) {
            const QRectF r(t.rectMm.x() * k, t.rectMm.y() * k, t.rectMm.width() * k, t.rectMm.height() * k);
            painter.drawText(r, t.flags, t.text);
        }
    }
    painter.end();
    return cpuSeconds() - start;
}

// Runs in the child process; `before` is read once the data is built, so the peak after writePdf
// shows what streaming the pages added.
int memoryRun(int pages) {
    Data data(pages);
    ReportEngine engine(parseLayout(layoutJson(), QStringLiteral("bench.json")));
    prepare(engine, data);
    QTemporaryDir dir;
    const long before = peakKb();
    const double start = cpuSeconds();
    const RenderSummary summary = writePdf(engine, dir.filePath(QStringLiteral("big.pdf")));
    const double seconds = cpuSeconds() - start;
    std::printf(
        "memory run: %d pages in %.1f CPU s (%.0f pages/s), PDF %.1f MB\n"
        "  peak RSS (ru_maxrss) %ld kB, VmHWM %ld kB; before rendering (data built) ru_maxrss %ld kB\n",
        summary.pageCount, seconds, summary.pageCount / seconds,
        QFile(dir.filePath(QStringLiteral("big.pdf"))).size() / 1e6, peakKb(), highWaterKb(), before);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // The default locale is set for the whole process, child included, before any engine is built.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    const QStringList args = app.arguments();
    // The child's entry point: "--memory N" runs only the memory measure and exits.
    if (args.size() > 2 && args[1] == QLatin1String("--memory"))
        return memoryRun(args[2].toInt());
    // Positional arguments; memory-pages 0 skips the child entirely.
    const int pages = args.size() > 1 ? args[1].toInt() : 300;
    const int memoryPages = args.size() > 2 ? args[2].toInt() : 5000;

    // The memory run goes first, in a child: Linux carries ru_maxrss over exec, so the child must
    // start while this process is still small.
    if (memoryPages > 0) {
        QProcess child;
        // The child's printout goes straight to this process's terminal.
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--memory"), QString::number(memoryPages)});
        child.waitForFinished(-1);
        // A failing child stops the benchmark with the child's exit code.
        if (child.exitCode() != 0)
            return child.exitCode();
    }

    QTemporaryDir dir;
    Data data(pages);
    ReportEngine engine(parseLayout(layoutJson(), QStringLiteral("bench.json")));
    prepare(engine, data);

    // Layout only: the engine's own cost, pages dropped.
    std::vector<std::vector<PlainText>> plain;
    double start = cpuSeconds();
    // Keeps only the text primitives of each page; lines, fills and images are dropped, so the
    // plain drawing renders texts only.
    engine.render([&](Page&& page, int, int) {
        std::vector<PlainText> texts;
        for (const Primitive& p : page.items)
            if (p.kind == Primitive::Kind::Text)
                texts.push_back({p.rect, p.text, p.alignment | (p.wordWrap ? int(Qt::TextWordWrap) : 0)});
        plain.push_back(std::move(texts));
    });
    // This time also includes copying the texts out of each page.
    const double layoutSeconds = cpuSeconds() - start;
    long texts = 0;
    for (const auto& page : plain)
        texts += long(page.size());
    // The page count of this layout run serves both rates below.
    const int pageCount = int(plain.size());

    // Font loading and glyph caches warm up once per process: pay that before either is timed.
    rawPdf(dir.filePath(QStringLiteral("warm.pdf")), {plain.front()});

    // CPU time, best of two alternating runs: the machine is shared, wall time is not ours alone.
    double engineSeconds = 1e9, rawSeconds = 1e9;
    // Each round times the engine and then the plain drawing; keeping the minimum of each leaves
    // the less disturbed run.
    for (int round = 0; round < 2; ++round) {
        start = cpuSeconds();
        // Each round overwrites the same engine.pdf in the temporary directory.
        writePdf(engine, dir.filePath(QStringLiteral("engine.pdf")));
        engineSeconds = std::min(engineSeconds, cpuSeconds() - start);
        rawSeconds = std::min(rawSeconds, rawPdf(dir.filePath(QStringLiteral("raw.pdf")), plain));
    }

    const double engineRate = pageCount / engineSeconds;
    const double rawRate = pageCount / rawSeconds;
    std::printf("pages: %d, texts: %ld (%.0f per page); CPU seconds, best of two\n", pageCount, texts,
                double(texts) / pageCount);
    std::printf("engine layout only (two passes, no device): %.2f s, %.0f pages/s\n", layoutSeconds,
                pageCount / layoutSeconds);
    std::printf("engine to PDF: %.2f s, %.1f pages/s\n", engineSeconds, engineRate);
    std::printf("raw QPainter/QPdfWriter, same texts: %.2f s, %.1f pages/s\n", rawSeconds, rawRate);
    // Equals rawSeconds / engineSeconds: an engine at 4 s against raw at 1.5 s gives 0.375, below
    // the goal.
    std::printf("engine / raw: %.2f (goal >= 0.50)\n", engineRate / rawRate);
    // Flushes the report so it is written out before the process exits.
    std::fflush(stdout);

    return 0;
}
