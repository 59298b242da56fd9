// Pages per second of the stock report, end to end (master query, box-list queries re-opened per
// product line, page headers with the logo read per page, PDF), against a plain QPainter/QPdfWriter
// program drawing the report's own pages (the same texts, fonts, lines and image, laid out beforehand),
// speed and PDF size; and the peak memory.
//
//   report_pages_bench DATABASE [break=0] [type=0] [group=0] [pdf=FILE] [raw=FILE] [cache-mb=0]
//   [breakdown=0] [company=1]
//
// DATABASE is a host database (est03 make-db FILE --boxes 1000000); type 0 is "Analítico", 1
// "Sintético"; group=1 lists the addressed boxes apart; pdf=FILE keeps the report's PDF there (for
// looking at the pages), raw=FILE the plain drawing's; cache-mb sets the host connection's page cache
// and memory map (as a host may configure its connection), 0 keeps the engine's defaults; breakdown=1
// prints the time of the report laid out once more from the kept rows without drawing the pages, to
// tell the layout work from queries and drawing;
// company is the session's current company (whose logo the headers print).
#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <stdexcept>
#include <string>
#include <sys/resource.h>

#include <sqlite3.h>

#include "detail/modelo_parametros.h"
#include "host/host_database.h"
#include "platform/report/output_devices.h"
#include "platform/report/page.h"
#include "platform/sql/database.h"
#include "reports/stock/layouts/relatorio_estoque.h"
#include "reports/stock/queries/registro_consultas.h"

using namespace est03;

namespace {

class PrintedMessages : public stock::UserInteraction {
public:
    void showMessage(stock::MessageIcon, const std::string& text) override {
        std::printf("message: %s\n", text.c_str());
    }
    void focusField(const std::string&) override {}
};

long peakKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

double cpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

double wallSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

struct Timing {
    double wall = 0;
    double cpu = 0;
};

QPdfWriter* rawWriter(QPdfWriter& writer, bool landscape) {
    writer.setResolution(1200);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4),
                                     landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                     QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
    return &writer;
}

// `texts[p]` text items on page p, drawn in rows of six-character numbers with one font, as cheaply
// as a program that knows its page in advance can. The earlier floor: the same number of texts, but
// not the report's texts, fonts or lines (its repeated numbers compress better than a listing does).
[[gnu::noinline]] Timing rawNumbers(const QString& file, const std::vector<int>& texts, bool landscape) {
    const double w0 = wallSeconds(), c0 = cpuSeconds();
    QPdfWriter writer(file);
    rawWriter(writer, landscape);
    QPainter painter(&writer);
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPointSizeF(6);
    painter.setFont(font);
    const double k = 1200 / 25.4;
    for (std::size_t page = 0; page < texts.size(); ++page) {
        if (page > 0)
            writer.newPage();
        for (int i = 0; i < texts[page]; ++i) {
            const double x = 6.35 + (i % 8) * 24.6, y = 6.35 + (i / 8) % 90 * 3.1;
            painter.drawText(QRectF(x * k, y * k, 24 * k, 3 * k), Qt::AlignRight | Qt::AlignVCenter,
                             QString::number(100000 + i));
        }
    }
    painter.end();
    return {wallSeconds() - w0, cpuSeconds() - c0};
}

// The report's own pages drawn by a plain QPainter program: every text with its font, colour, box and
// alignment through QPainter::drawText, every line, frame, fill and image as it is, the font set only
// when it changes, one image object for the logo every page shows. What a program that knew the
// report's pages in advance would write.
[[gnu::noinline]] Timing rawPages(const QString& file, const std::vector<report::Page>& pages,
                                  bool landscape) {
    const double w0 = wallSeconds(), c0 = cpuSeconds();
    QPdfWriter writer(file);
    rawWriter(writer, landscape);
    QPainter painter(&writer);
    const double k = 1200 / 25.4;
    std::vector<QImage> images; // the report's handler reads the logo afresh for every page header
    const auto image = [&images](const QImage& drawn) {
        for (const QImage& known : images)
            if (known == drawn)
                return known;
        images.push_back(drawn);
        return drawn;
    };
    const auto at = [k](const QRectF& r) {
        return QRectF(r.x() * k, r.y() * k, r.width() * k, r.height() * k);
    };
    for (std::size_t page = 0; page < pages.size(); ++page) {
        if (page > 0)
            writer.newPage();
        const QFont* font = nullptr;
        for (const report::Primitive& p : pages[page].items) {
            switch (p.kind) {
            case report::Primitive::Kind::Text:
                if (!font || *font != p.font) {
                    painter.setFont(p.font);
                    font = &p.font;
                }
                painter.setPen(p.color);
                painter.drawText(at(p.rect),
                                 (p.alignment ? p.alignment : int(Qt::AlignLeft | Qt::AlignVCenter)) |
                                     (p.wordWrap ? int(Qt::TextWordWrap) : 0),
                                 p.text);
                break;
            case report::Primitive::Kind::Line:
                painter.setPen(QPen(p.color, std::max(p.penWidthMm * k, 0.5), Qt::SolidLine, Qt::FlatCap));
                painter.drawLine(at(p.rect).topLeft(), at(p.rect).bottomRight());
                break;
            case report::Primitive::Kind::Rect:
                if (p.fill.isValid())
                    painter.fillRect(at(p.rect), p.fill);
                if (p.penWidthMm > 0) {
                    painter.setPen(
                        QPen(p.color, std::max(p.penWidthMm * k, 0.5), Qt::SolidLine, Qt::FlatCap));
                    painter.setBrush(Qt::NoBrush);
                    painter.drawRect(at(p.rect));
                }
                break;
            case report::Primitive::Kind::Image:
                painter.drawImage(at(p.rect), image(p.image));
                break;
            }
        }
    }
    painter.end();
    return {wallSeconds() - w0, cpuSeconds() - c0};
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr,
                     "usage: %s DATABASE [break=0] [type=0] [group=0] [pdf=FILE] [raw=FILE] [breakdown=0]\n",
                     argv[0]);
        return 2;
    }
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    try {
        const std::string path = argv[1];
        stock::TFiltroEstoque filtro;
        filtro.TipoRelatorio = 0;
        QString keep, keepRaw;
        long cacheMb = 0;
        bool breakdown = false;
        int company = 1;
        for (int i = 2; i < argc; ++i) {
            const std::string arg = argv[i];
            const auto eq = arg.find('=');
            const std::string key = arg.substr(0, eq),
                              value = eq == std::string::npos ? "" : arg.substr(eq + 1);
            if (key == "break")
                filtro.Quebra = std::stoi(value);
            else if (key == "type")
                filtro.TipoRelatorio = std::stoi(value);
            else if (key == "group")
                filtro.AgruparEnderecadas = std::stoi(value) != 0;
            else if (key == "pdf")
                keep = QString::fromLocal8Bit(value.c_str());
            else if (key == "raw")
                keepRaw = QString::fromLocal8Bit(value.c_str());
            else if (key == "breakdown")
                breakdown = std::stoi(value) != 0;
            else if (key == "company")
                company = std::stoi(value);
            else if (key == "cache-mb")
                cacheMb = std::stol(value);
            else
                throw std::invalid_argument("unknown argument " + arg);
        }

        karvo::host::HostDatabase host = karvo::host::openHostDatabase(path);
        if (cacheMb > 0) {
            const std::string pragmas = "PRAGMA cache_size = -" + std::to_string(cacheMb * 1024) +
                                        "; PRAGMA mmap_size = " + std::to_string(cacheMb * 1024 * 1024) + ";";
            if (sqlite3_exec(host.get(), pragmas.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
                throw std::runtime_error(sqlite3_errmsg(host.get()));
        }
        sql::Database db("Data_Base");
        db.adoptHandle(host.get());

        // The host's session has its current company (the logo in the page headers is that company's).
        sql::Query empresa(db);
        empresa.setSql("BEGIN KARVO.PKG_KARVO.SET_EMPRESA(" + std::to_string(company) + "); END;");
        empresa.execSQL();

        stock::TEstadoExecucao estado;
        PrintedMessages ui;
        const double t0 = wallSeconds();
        stock::ResolverLinha(filtro, estado);
        stock::LimparEstadoExecucao(estado);
        stock::GravarListasChave(filtro, estado, ui);
        stock::ConsultasEstoque consultas(filtro, estado, &db);
        stock::ConsultasRelatorio c = stock::consultasDoRelatorio(consultas, filtro.Quebra);
        c.mestre->close();
        stock::AtribuirParametrosMestre(*c.mestre, filtro.Quebra, filtro, estado);
        c.mestre->open();
        const double masterOpen = wallSeconds() - t0;

        stock::RelatorioEstoque relatorio(filtro, estado, c);
        QTemporaryDir dir;
        const QString pdf = keep.isEmpty() ? dir.filePath(QStringLiteral("report.pdf")) : keep;
        std::vector<int> texts;
        long long textTotal = 0;

        // The report's own PDF output (report::output into a report::PdfFile, as `est03 report --pdf`
        // writes it), with a count of the text items each page draws.
        struct CountedPdf : report::PageTarget {
            CountedPdf(const QString& file, const QString& title, std::vector<int>& texts, long long& total)
                : pdf(file, title), texts(texts), total(total) {}
            void addPage(report::Page&& page, int index) override {
                int n = 0;
                for (const report::Primitive& p : page.items)
                    n += p.kind == report::Primitive::Kind::Text;
                texts.push_back(n);
                total += n;
                pdf.addPage(std::move(page), index);
            }
            void finish(const report::RenderSummary& summary) override { pdf.finish(summary); }
            void abort() noexcept override { pdf.abort(); }
            report::PdfFile pdf;
            std::vector<int>& texts;
            long long& total;
        };
        const double w0 = wallSeconds(), c0 = cpuSeconds();
        report::OutputResult out;
        {
            const report::PageDocument document = relatorio.documento();
            CountedPdf target(pdf, document.title(), texts, textTotal);
            out = report::output(document, target);
        }
        const int pages = out.pageCount;
        const Timing report{wallSeconds() - w0, cpuSeconds() - c0};
        const long peak = peakKb();
        const double reportMb = double(QFile(pdf).size()) / 1e6;

        const bool landscape = relatorio.engine().layout().page.landscape;

        // The same report again, its pages kept instead of drawn: it replays the rows the first rendering
        // kept (no query runs), so its time is the layout work of all passes alone, and its pages are what
        // the plain drawing below draws.
        std::vector<report::Page> kept;
        const double w1 = wallSeconds(), c1 = cpuSeconds();
        relatorio.engine().render(
            [&kept](report::Page&& page, int, int) { kept.push_back(std::move(page)); });
        const Timing layoutAlone{wallSeconds() - w1, cpuSeconds() - c1};

        const QString rawFile = keepRaw.isEmpty() ? dir.filePath(QStringLiteral("raw.pdf")) : keepRaw;
        const Timing raw = rawPages(rawFile, kept, landscape);
        const double rawMb = double(QFile(rawFile).size()) / 1e6;
        kept.clear();
        const Timing numbers = rawNumbers(dir.filePath(QStringLiteral("numbers.pdf")), texts, landscape);
        const double numbersMb = double(QFile(dir.filePath(QStringLiteral("numbers.pdf"))).size()) / 1e6;

        std::printf("layout %s, break %d, type %s%s\n", qPrintable(relatorio.layout().nome), filtro.Quebra,
                    filtro.TipoRelatorio == 0 ? "Analítico" : "Sintético",
                    filtro.AgruparEnderecadas ? ", addressed boxes apart" : "");
        std::printf("host connection cache: %s\n",
                    cacheMb > 0 ? (std::to_string(cacheMb) + " MB page cache and memory map").c_str()
                                : "engine defaults");
        std::printf("master query opened in %.2f s\n", masterOpen);
        std::printf("report: %d pages, %lld text items, %.2f s wall / %.2f s CPU -> %.1f pages/s (wall), PDF "
                    "%.2f MB\n",
                    pages, textTotal, report.wall, report.cpu, pages / report.wall, reportMb);
        std::printf(
            "of which laying out (queries, bands, handlers) %.2f s, drawing into the PDF %.2f s (wall)\n",
            out.layoutSeconds, out.drawSeconds);
        std::printf(
            "raw QPdfWriter, the report's pages (same texts, fonts, lines, image): %.2f s wall / %.2f s "
            "CPU -> %.1f pages/s, PDF %.2f MB\n",
            raw.wall, raw.cpu, pages / raw.wall, rawMb);
        std::printf(
            "report / raw rate: %.2f wall, %.2f CPU (goal >= 0.8); PDF size / raw: %.2f (goal <= 1.3)\n",
            raw.wall / report.wall, raw.cpu / report.cpu, reportMb / rawMb);
        std::printf(
            "raw QPdfWriter, as many six-digit numbers in one font: %.2f s wall / %.2f s CPU, PDF %.2f "
            "MB; report / numbers rate %.2f wall, %.2f CPU, size %.2f\n",
            numbers.wall, numbers.cpu, numbersMb, numbers.wall / report.wall, numbers.cpu / report.cpu,
            reportMb / numbersMb);
        if (breakdown)
            std::printf("layout alone (same report again, rows replayed, pages not drawn): %.2f s wall / "
                        "%.2f s CPU\n",
                        layoutAlone.wall, layoutAlone.cpu);
        std::printf("peak RSS after the report: %ld kB\n", peak);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "error: %s\n", e.what());
        return 1;
    }
}
