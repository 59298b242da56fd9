// `est03 report` end to end, break 0 (por Linha de Produto), summary and analytic listing, on sample
// databases of 100,000 and 1,000,000 boxes: wall time split into queries, layout and output, and peak
// memory of the process. The floor is the same summary (or box list) as one raw SQL statement on the C
// API plus the same number of pages drawn with plain QPainter text into a PDF, run as its own process
// so its peak memory is measured the same way.
//
//   report_end_to_end_bench [--boxes 100000,1000000] [--dir DIR]
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "child_process.h"

namespace {

using Clock = std::chrono::steady_clock;

using Processo = est03::bench::ChildRun;

double campo(const std::string& texto, const char* nome) {
    const auto i = texto.find(std::string(nome) + "=");
    return i == std::string::npos ? -1 : std::atof(texto.c_str() + i + std::strlen(nome) + 1);
}

// The floor: one statement, rows drawn as plain text lines, the same page count as the report.
const char* const kSintetico =
    "SELECT L.CODIGO_LINHA, L.DESCRICAO, E.CODIGO_PRODUTO, E.DESCRICAO_PRODUTO,"
    " COUNT(CASE WHEN E.ID_CAMARA IS NULL THEN 1 END), SUM(CASE WHEN E.ID_CAMARA IS NULL THEN E.PESO END),"
    " COUNT(E.ID_CAMARA), SUM(CASE WHEN E.ID_CAMARA IS NOT NULL THEN E.PESO END), COUNT(*), SUM(E.PESO),"
    " SUM(E.QUANTIDADE)"
    " FROM \"KARVO_PCP.LOTE_ENTRADA\" E JOIN \"KARVO_VEN.LINHA\" L ON L.SEQUENCIAL_LINHA = E.SEQUENCIAL_LINHA"
    " WHERE IFNULL(E.CANCELADO, 0) = 0 AND IFNULL(E.EXPEDIDO, 0) = 0"
    " GROUP BY L.CODIGO_LINHA, L.DESCRICAO, E.SEQUENCIAL_PRODUTO, E.CODIGO_PRODUTO, E.DESCRICAO_PRODUTO"
    " ORDER BY L.CODIGO_LINHA, E.CODIGO_PRODUTO";
// The analytic floor has one row per box with no grouping; the summary floor above groups by line
// and product and splits count and weight by ID_CAMARA being null or not.
const char* const kAnalitico =
    "SELECT L.CODIGO_LINHA, L.DESCRICAO, E.CODIGO_PRODUTO, E.DESCRICAO_PRODUTO, E.NUMERO_CAIXA,"
    " E.DATA_PRODUCAO, E.PESO, E.QUANTIDADE, E.ID_CAMARA, E.CODIGO_SIF, E.ID_LOTE_ENTRADA"
    " FROM \"KARVO_PCP.LOTE_ENTRADA\" E JOIN \"KARVO_VEN.LINHA\" L ON L.SEQUENCIAL_LINHA = E.SEQUENCIAL_LINHA"
    " WHERE IFNULL(E.CANCELADO, 0) = 0 AND IFNULL(E.EXPEDIDO, 0) = 0"
    " ORDER BY L.CODIGO_LINHA, E.CODIGO_PRODUTO, E.ID_LOTE_ENTRADA";

// Child-process mode, reached when the program reruns itself with --floor. It needs its own
// QGuiApplication for the PDF painter. It reports its timings on stderr in the same key=value form
// as the report's --timings, and returns 1 if the database cannot be opened or the statement not
// prepared.
int piso(const std::string& banco, bool analitico, int paginas, const std::string& pdf) {
    int argc = 1;
    char nome[] = "floor";
    char* argv[] = {nome, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const auto t0 = Clock::now();
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(banco.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        return 1;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, analitico ? kAnalitico : kSintetico, -1, &st, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "floor: %s\n", sqlite3_errmsg(db));
        return 1;
    }
    std::vector<QString> linhas;
    double consultas = 0;
    auto t1 = Clock::now();
    // Each row becomes one string of all its columns, each followed by a space. A NULL column
    // gives a null text pointer, which fromUtf8 turns into an empty string.
    while (sqlite3_step(st) == SQLITE_ROW) {
        QString linha;
        for (int c = 0; c < sqlite3_column_count(st); ++c) {
            linha += QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c)));
            linha += QLatin1Char(' ');
        }
        linhas.push_back(std::move(linha));
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    // The query time covers stepping and text conversion, from after prepare to after close; t0
    // also covers opening and preparing.
    consultas = std::chrono::duration<double>(Clock::now() - t1).count();
    t1 = Clock::now();
    QPdfWriter writer(QString::fromStdString(pdf));
    // The page is 1200 dpi A4 portrait with no margins.
    writer.setResolution(1200);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
    QPainter painter(&writer);
    QFont fonte(QStringLiteral("Liberation Sans"));
    fonte.setPointSizeF(7);
    painter.setFont(fonte);
    // Rows per page is rounded up so the rows fill the report's page count, e.g. 1000 rows over 7
    // pages gives (1000+6)/7 = 143 per page and so 7 pages. When the report's count is unknown
    // (0), 60 rows per page are used.
    const int porPagina =
        paginas > 0 ? int((linhas.size() + std::size_t(paginas) - 1) / std::size_t(paginas)) : 60;
    // The page height is split into porPagina+4 line slots. Rows start at slot 2 and are indented
    // by one slot height, leaving room above and below the text.
    const double alturaLinha = double(writer.height()) / (porPagina + 4);
    for (std::size_t i = 0; i < linhas.size(); ++i) {
        // max(porPagina, 1) keeps the modulus nonzero. A new page starts at every multiple of
        // porPagina except the first row.
        const int naPagina = int(i % std::size_t(std::max(porPagina, 1)));
        if (i && naPagina == 0)
            writer.newPage();
        painter.drawText(QPointF(alturaLinha, alturaLinha * (naPagina + 2)), linhas[i]);
    }
    painter.end();
    const double desenho = std::chrono::duration<double>(Clock::now() - t1).count();
    // layout is printed as 0 because the floor has no layout phase, only drawing.
    std::fprintf(stderr, "timings: queries=%.3f layout=0 output=%.3f total=%.3f rows=%zu\n", consultas,
                 desenho, std::chrono::duration<double>(Clock::now() - t0).count(), linhas.size());
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    // Exactly four arguments after --floor select child mode: database, 1 for analytic, page
    // count, PDF path.
    if (args.size() == 5 && args[0] == "--floor")
        return piso(args[1], args[2] == "1", std::stoi(args[3]), args[4]);

    std::string est03 = EST03_CLI_PATH;
    std::string pasta = QDir::tempPath().toStdString() + "/est03-bench";
    std::vector<std::string> tamanhos = {"100000", "1000000"};
    // Options are read in pairs; an unknown key and its value are skipped, and a trailing lone
    // argument is ignored.
    for (std::size_t i = 0; i + 1 < args.size(); i += 2) {
        if (args[i] == "--dir")
            pasta = args[i + 1];
        else if (args[i] == "--boxes") {
            tamanhos.clear();
            std::string s = args[i + 1];
            // Splits on commas, e.g. "100000,1000000" gives two sizes; a value with no comma gives
            // one.
            for (std::size_t p; (p = s.find(',')) != std::string::npos; s.erase(0, p + 1))
                tamanhos.push_back(s.substr(0, p));
            tamanhos.push_back(s);
        }
    }
    QDir().mkpath(QString::fromStdString(pasta));
    // This program's own path, so it can rerun itself as the floor child.
    const std::string self = QFile::symLinkTarget(QStringLiteral("/proc/self/exe")).toStdString();

    std::printf("%-9s %-10s %6s %8s %8s %8s %8s %9s | %8s %9s | %6s %6s\n", "boxes", "listing", "pages",
                "queries", "layout", "output", "total", "peak MB", "floor", "floor MB", "ratio", "goal");
    for (const std::string& n : tamanhos) {
        const std::string banco = pasta + "/sample_" + n + ".db";
        // An existing sample file is reused as is, and make-db runs only when the file is missing.
        if (!QFile::exists(QString::fromStdString(banco))) {
            std::fprintf(stderr, "making %s ...\n", banco.c_str());
            const Processo m =
                est03::bench::runChild({est03, "make-db", banco, "--boxes", n, "--plant", "7"});
            if (m.code != 0) {
                std::fprintf(stderr, "%s", m.errors.c_str());
                return 1;
            }
        }
        for (const bool analitico : {false, true}) {
            const std::string pdf = pasta + "/report_" + n + (analitico ? "_a" : "_s") + ".pdf";
            // Every warehouse: the floor reads the whole stock, not the company's default warehouse.
            const Processo r = est03::bench::runChild({est03, "report", "--db", banco,
                                                       "--codigo-almoxarifado", "0", "--tipo-relatorio",
                                                       analitico ? "0" : "1", "--pdf", pdf, "--timings"});
            if (r.code != 0) {
                std::fprintf(stderr, "%s", r.errors.c_str());
                return 1;
            }
            // The page count is read from the report's stderr: after finding "pages written", it
            // takes the last ':' before it and parses the number following, e.g. "...: 42 pages
            // written" gives 42. If the text is absent, 0 is passed and the floor falls back to 60
            // rows per page.
            const auto pos = r.errors.find("pages written");
            int paginas = 0;
            if (pos != std::string::npos) {
                const auto inicio = r.errors.rfind(':', pos);
                paginas = std::atoi(r.errors.c_str() + inicio + 1);
            }
            const Processo f = est03::bench::runChild({self, "--floor", banco, analitico ? "1" : "0",
                                                       std::to_string(paginas), pasta + "/floor.pdf"});
            if (f.code != 0) {
                std::fprintf(stderr, "%s", f.errors.c_str());
                return 1;
            }
            // Both times are whole-process wall times, including process start. The goal is 2.0
            // for the analytic listing and 1.5 for the summary.
            const double ratio = r.seconds / f.seconds;
            const double meta = analitico ? 2.0 : 1.5;
            std::printf("%-9s %-10s %6d %8.2f %8.2f %8.2f %8.2f %9.1f | %8.2f %9.1f | %6.2f %6.1f %s\n",
                        n.c_str(), analitico ? "analitico" : "sintetico", paginas, campo(r.errors, "queries"),
                        campo(r.errors, "layout"), campo(r.errors, "output"), r.seconds,
                        double(r.peakKb) / 1024.0, f.seconds, double(f.peakKb) / 1024.0, ratio, meta,
                        ratio <= meta ? "met" : "MISSED");
            std::fflush(stdout);
        }
    }
    return 0;
}
