// The report base's spreadsheet exports against a plain libxlsxwriter loop writing the same cells from the
// same query: 140,000 rows, the box list of a 1,000,000-box plant. Also the peak memory of each (the
// exports write in libxlsxwriter's constant-memory mode, so it must not grow with the rows).
//
// With --db, also the command line's two spreadsheet exports end to end: `est03 report --quebra 14
// --tipo-relatorio 0` (by chamber and address, analytic: 140,085 rows at 1,000,000 boxes) to --csv and
// --xlsx, each run as its own process: wall time and peak resident memory (the goal: 64 MiB or less at
// 1,000,000 boxes). Then the report workbook (--planilha) of break 6 (by traceability code, 78,413
// product rows at 1,000,000 boxes) in both listings and of breaks 0 and 5 in the summary one, with the
// summary CSV of the same break beside each (the same master rows without charts), and the PDF of break
// 6's summary with and without the chart page (--graficos). --est03 runs another build of the command
// line instead (an older one, to compare); --sem-planilha leaves the report workbook's rows out.
//
//   workbook_export_bench [rows] [--db big.db] [--est03 PATH] [--sem-planilha]
#include <sqlite3.h>
#include <sys/resource.h>
#include <xlsxwriter.h>

#include <QDir>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "child_process.h"
#include "forms/spreadsheet/workbook_exports.h"
#include "platform/oracle_sqlite/oracle_sqlite.h"
#include "platform/sql/database.h"
#include "platform/sql/query.h"

namespace {

constexpr int kRepetitions = 3;

const char* const kSelect =
    "SELECT ETIQUETA, CODIGO_PRODUTO, DESCRICAO, DATA_PRODUCAO, DATA_VALIDADE, PESO_LIQUIDO, "
    "QTDE_PECAS, CAMARA, ENDERECO, SIF FROM CAIXAS ORDER BY ETIQUETA";

void check(int rc, sqlite3* db, const char* what) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        throw std::runtime_error(std::string(what) + ": " + sqlite3_errmsg(db));
}

void fill(sqlite3* db, int rows) {
    check(sqlite3_exec(db,
                       "CREATE TABLE CAIXAS (ETIQUETA NUMBER, CODIGO_PRODUTO NUMBER, DESCRICAO VARCHAR2(60), "
                       "DATA_PRODUCAO DATE, DATA_VALIDADE DATE, PESO_LIQUIDO NUMBER, QTDE_PECAS NUMBER, "
                       "CAMARA VARCHAR2(20), ENDERECO VARCHAR2(20), SIF VARCHAR2(10))",
                       nullptr, nullptr, nullptr),
          db, "create");
    check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db, "begin");
    sqlite3_stmt* insert = nullptr;
    check(sqlite3_prepare_v2(db, "INSERT INTO CAIXAS VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)", -1,
                             &insert, nullptr),
          db, "prepare");
    static const char* const products[] = {"Picanha bovina resfriada a vácuo", "Fraldinha congelada",
                                           "Costela em tiras", "Acém sem osso", "Músculo traseiro"};
    unsigned lcg = 12345; // a fixed pseudo-random sequence, the same on every run
    for (int i = 0; i < rows; ++i) {
        lcg = lcg * 1103515245u + 12345u;
        const int product = int((lcg >> 8) % 5);
        const double produced = 46000 + double((lcg >> 4) % 300);
        sqlite3_bind_int64(insert, 1, 10'000'000 + i);
        sqlite3_bind_int(insert, 2, 1000 + product);
        sqlite3_bind_text(insert, 3, products[product], -1, SQLITE_STATIC);
        sqlite3_bind_double(insert, 4, produced);
        sqlite3_bind_double(insert, 5, produced + 120);
        sqlite3_bind_double(insert, 6, double((lcg >> 6) % 30000) / 1000.0 + 5);
        sqlite3_bind_int(insert, 7, int((lcg >> 10) % 12) + 1);
        const std::string chamber = "Câmara " + std::to_string((lcg >> 12) % 8 + 1);
        const std::string address =
            "R" + std::to_string((lcg >> 14) % 40) + "-N" + std::to_string((lcg >> 3) % 9);
        sqlite3_bind_text(insert, 8, chamber.c_str(), -1, SQLITE_TRANSIENT);
        if (i % 3 == 0)
            sqlite3_bind_null(insert, 9); // boxes without a chamber address
        else
            sqlite3_bind_text(insert, 9, address.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 10, "SIF 1234", -1, SQLITE_STATIC);
        check(sqlite3_step(insert), db, "insert");
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db, "commit");
}

// The floor: the same query, each value written as it comes, no typing rules, no widths, no rename.
void plainLoop(est03::sql::Query& q, const std::string& file) {
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    lxw_workbook* wb = workbook_new_opt(file.c_str(), &options);
    lxw_worksheet* ws = workbook_add_worksheet(wb, "Relatório");
    lxw_format* date = workbook_add_format(wb);
    format_set_num_format(date, "dd/mm/yyyy");
    q.open();
    for (int c = 0; c < q.fieldCount(); ++c)
        worksheet_write_string(ws, 0, lxw_col_t(c), q.fieldName(c).c_str(), nullptr);
    lxw_row_t r = 1;
    for (; !q.eof(); q.next(), ++r) {
        for (int c = 0; c < q.fieldCount(); ++c) {
            const est03::sql::Value& v = q.field(c);
            switch (v.type()) {
            case est03::sql::Value::Type::Integer:
            case est03::sql::Value::Type::Double:
                worksheet_write_number(ws, r, lxw_col_t(c), v.asDouble(), nullptr);
                break;
            case est03::sql::Value::Type::DateTime:
                worksheet_write_number(ws, r, lxw_col_t(c), v.asDouble(), date);
                break;
            case est03::sql::Value::Type::Text:
                worksheet_write_string(ws, r, lxw_col_t(c), v.asText().c_str(), nullptr);
                break;
            default:
                break;
            }
        }
    }
    if (workbook_close(wb) != LXW_NO_ERROR)
        throw std::runtime_error("plain loop: cannot write " + file);
}

// Peak resident memory since the last reset, in MiB (Linux: VmHWM, reset through clear_refs).
void resetPeak() {
    std::ofstream("/proc/self/clear_refs") << "5";
}
double peakMiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

struct Measure {
    double seconds = 1e9; // wall clock, which includes the exports' flush to disk before the rename
    double cpu = 1e9;
    double peak = 0;
};

Measure measure(const std::function<void()>& run) {
    Measure m;
    for (int i = 0; i < kRepetitions; ++i) {
        resetPeak();
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = cpuSeconds();
        run();
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        m.seconds = std::min(m.seconds, took.count());
        m.cpu = std::min(m.cpu, cpuSeconds() - cpuStart);
        m.peak = std::max(m.peak, peakMiB());
    }
    return m;
}

// est03 report's --csv and --xlsx of break 14 analytic on `db`, best time of the repetitions.
void commandLineExports(const std::string& est03, const std::string& db, const QTemporaryDir& dir) {
    std::printf("\n%s report --db %s --codigo-almoxarifado 0 --quebra 14 --tipo-relatorio 0\n", est03.c_str(),
                db.c_str());
    std::printf("               wall     peak (goal: 64 MiB)\n");
    for (const char* format : {"--csv", "--xlsx"}) {
        double seconds = 1e300, peakMiB = 0;
        for (int i = 0; i < kRepetitions; ++i) {
            const est03::bench::ChildRun p = est03::bench::runChild(
                {est03, "report", "--db", db, "--codigo-almoxarifado", "0", "--quebra", "14",
                 "--tipo-relatorio", "0", format, QDir(dir.path()).filePath("export").toStdString()});
            if (p.code != 0) {
                std::printf("  %-6s       failed (exit %d): %s\n", format, p.code, p.errors.c_str());
                return;
            }
            seconds = std::min(seconds, p.seconds);
            peakMiB = std::max(peakMiB, double(p.peakKb) / 1024.0);
        }
        std::printf("  %-6s  %7.2f s  %5.0f MiB%s\n", format, seconds, peakMiB,
                    peakMiB <= 64 ? "" : "  over the goal");
    }
}

struct Execucao {
    double seconds = 1e300;
    double peakMiB = 0;
    bool failed = false;
};

// `est03 report --db db` with `args`, best wall time of `repetitions` runs (each its own process).
Execucao executar(const std::string& est03, const std::string& db, const std::vector<std::string>& args,
                  int repetitions) {
    Execucao e;
    for (int i = 0; i < repetitions; ++i) {
        std::vector<std::string> cmd = {est03, "report", "--db", db, "--codigo-almoxarifado", "0"};
        cmd.insert(cmd.end(), args.begin(), args.end());
        const est03::bench::ChildRun p = est03::bench::runChild(cmd);
        if (p.code != 0) {
            std::printf("  failed (exit %d): %s\n", p.code, p.errors.c_str());
            e.failed = true;
            return e;
        }
        e.seconds = std::min(e.seconds, p.seconds);
        e.peakMiB = std::max(e.peakMiB, double(p.peakKb) / 1024.0);
    }
    return e;
}

// The report workbook against the summary CSV of the same master rows, and the chart page's cost in the
// PDF.
void reportWorkbooks(const std::string& est03, const std::string& db, const QTemporaryDir& dir) {
    const std::string out = QDir(dir.path()).filePath("report").toStdString();
    struct Row {
        const char* quebra;
        const char* tipo;
    };
    std::printf("\n%s report --db %s --codigo-almoxarifado 0 (best of %d; wall, peak)\n", est03.c_str(),
                db.c_str(), kRepetitions);
    std::printf("  break listing   --planilha             --csv (the master rows)\n");
    for (const Row& r : {Row{"6", "1"}, Row{"6", "0"}, Row{"0", "1"}, Row{"5", "1"}}) {
        const std::vector<std::string> base = {"--quebra", r.quebra, "--tipo-relatorio", r.tipo};
        std::vector<std::string> planilha = base, csv = base;
        planilha.insert(planilha.end(), {"--planilha", out + ".xlsx"});
        csv.insert(csv.end(), {"--csv", out + ".csv"});
        const Execucao p = executar(est03, db, planilha, kRepetitions);
        const Execucao c = executar(est03, db, csv, kRepetitions);
        if (p.failed || c.failed)
            continue;
        std::printf("  %5s %-9s %7.2f s %5.0f MiB     %7.2f s %5.0f MiB\n", r.quebra,
                    r.tipo[0] == '1' ? "summary" : "analytic", p.seconds, p.peakMiB, c.seconds, c.peakMiB);
    }
    const std::vector<std::string> pdf = {"--quebra", "6", "--tipo-relatorio", "1", "--pdf", out + ".pdf"};
    std::vector<std::string> comGraficos = pdf;
    comGraficos.push_back("--graficos");
    const Execucao semPagina = executar(est03, db, pdf, kRepetitions);
    const Execucao comPagina = executar(est03, db, comGraficos, kRepetitions);
    if (!semPagina.failed && !comPagina.failed)
        std::printf("  break 6 summary --pdf: %.2f s %.0f MiB; with --graficos: %.2f s %.0f MiB\n",
                    semPagina.seconds, semPagina.peakMiB, comPagina.seconds, comPagina.peakMiB);
}

} // namespace

int main(int argc, char** argv) {
    int rows = 140'000;
    std::string db;
    std::string est03 = EST03_CLI_PATH;
    bool planilha = true;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--sem-planilha")
            planilha = false;
        else if (a == "--db" && i + 1 < argc)
            db = argv[++i];
        else if (a == "--est03" && i + 1 < argc)
            est03 = argv[++i];
        else
            rows = std::stoi(a);
    }
    QTemporaryDir dir;
    sqlite3* handle =
        est03::oracle_sqlite::openDatabase(QDir(dir.path()).filePath("caixas.db").toStdString(), {}, true);
    fill(handle, rows);
    {
        est03::sql::Database database("Bench");
        database.adoptHandle(handle);
        est03::sql::Query q(database);
        q.setSql(kSelect);
        const double before = peakMiB();
        const std::string plainFile = QDir(dir.path()).filePath("plain.xlsx").toStdString();
        const QString byKind = QDir(dir.path()).filePath("excel2.xlsx");
        const QString byText = QDir(dir.path()).filePath("excel.xlsx");
        const Measure plain = measure([&] { plainLoop(q, plainFile); });
        const Measure excel2 = measure([&] { est03::forms::gravarPlanilhaPorTipo(q, byKind); });
        const Measure excel = measure([&] { est03::forms::gravarPlanilhaPorTexto(q, byText, 0); });
        std::printf("%d rows x %d columns, best of %d (peak memory of the process; %.0f MiB before)\n", rows,
                    q.fieldCount(), kRepetitions, before);
        std::printf("                              wall       CPU      peak   wall/CPU against the loop\n");
        auto line = [&](const char* what, const Measure& m) {
            std::printf("  %-26s %6.3f s  %6.3f s  %4.0f MiB  %.2fx / %.2fx\n", what, m.seconds, m.cpu,
                        m.peak, m.seconds / plain.seconds, m.cpu / plain.cpu);
        };
        line("plain libxlsxwriter loop", plain);
        line("exportar_excel2 (by kind)", excel2);
        line("exportar_excel (by text)", excel);
        database.close();
    }
    est03::oracle_sqlite::uninstall(handle);
    sqlite3_close_v2(handle);
    if (!db.empty())
        commandLineExports(est03, db, dir);
    if (!db.empty() && planilha)
        reportWorkbooks(est03, db, dir);
    return 0;
}
