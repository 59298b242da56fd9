// The single-selection lookup over a statement of 1,000,000 rows (a plant's label table), offscreen:
// from Open to its first screen painted, and a "Contendo" search to its rows painted, against the raw
// statement producing its first 100 rows through Query. Also the memory the dialog's row cache takes as
// the user scrolls.
//
//   lookup_dialog_bench [rows]
#include <sys/resource.h>

#include <QApplication>
#include <QLineEdit>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "data/data_module.h"
#include "detail/query_grid_model.h"
#include "host/host_database.h"
#include "lookup/tf_pesquisa_global5.h"
#include "platform/sql/query.h"

using est03::lookup::pgWordSearch;
using est03::lookup::TF_PesquisaGlobal5;
using Clock = std::chrono::steady_clock;

namespace {

// Each printed figure is the median of this many runs, and the table header in main says "median
// of 9", so the two must change together; an odd count makes the median one actual run.
constexpr int kRepetitions = 9;

double ms(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// Takes the vector by value, so sorting does not reorder the caller's samples. Index size/2 is the
// middle value: with 9 samples it is the fifth. The vector must not be empty, and measure always
// passes kRepetitions values.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Resident memory now, in MiB.
double residentMiB() {
    // The first number in /proc/self/statm is the program's total pages and the second its
    // resident pages. Only the second is used, times the page size. If the file cannot be read,
    // both stay 0 and the result is 0 MiB.
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// Runs statements that return no rows (the table's creation and fill); main calls it only after
// the host database has been attached to the module.
void exec(const std::string& sql) {
    est03::sql::Query q;
    q.setSql(sql);
    q.execSQL();
}

// The raw statement's first 100 rows through Query, every field read.
double rawFirstRows(const std::string& sql) {
    // The clock starts before setSql and open, so preparing and executing the statement are
    // counted, as they are in the dialog's Open.
    const auto start = Clock::now();
    est03::sql::Query q;
    q.setSql(sql);
    q.open();
    std::size_t bytes = 0;
    // Stops at 100 rows or at the end of the result, whichever comes first. Reading every field as
    // text makes the fetch do the same conversion work the grid would.
    for (int row = 0; row < 100 && !q.eof(); ++row, q.next())
        for (int c = 0; c < q.fieldCount(); ++c)
            bytes += q.field(c).asText().size();
    const auto end = Clock::now();
    // Checked after the clock has stopped, so the warning never adds to the time; a result with no
    // rows still returns its time.
    if (bytes == 0)
        std::fprintf(stderr, "no rows\n");
    return ms(start, end);
}

// Open until the first screen has been painted; then `afterShown` inside the modal loop.
double dialogFirstScreen(TF_PesquisaGlobal5& janela, const std::string& sql,
                         const std::function<void()>& afterShown = {}) {
    // The zero-delay timer is queued before Open, which runs its own event loop, so the lambda
    // fires inside that loop once the dialog is up. repaint() paints at once rather than
    // scheduling a paint, and reject() ends the loop so Open returns. The result spans start to
    // painted only, so afterShown's work is not included.
    Clock::time_point start, painted;
    QTimer::singleShot(0, &janela, [&] {
        janela.grid()->viewport()->repaint();
        painted = Clock::now();
        if (afterShown)
            afterShown();
        janela.reject();
    });
    start = Clock::now();
    janela.Open(sql, 1, 2, 3, pgWordSearch, "");
    return ms(start, painted);
}

// Medians in milliseconds: raw first 100 rows, dialog first screen, raw search statement, and
// dialog search.
struct Figures {
    double raw, dialog, rawSearch, search;
};

Figures measure(TF_PesquisaGlobal5& janela, const std::string& sql, const std::string& palavra,
                const std::string& rawSearchSql) {
    std::vector<double> raw, dialog, rawSearch, search;
    // The four measures are interleaved within each repetition rather than run in four separate
    // blocks.
    for (int i = 0; i < kRepetitions; ++i) {
        raw.push_back(rawFirstRows(sql));
        rawSearch.push_back(rawFirstRows(rawSearchSql));
        double searchTime = 0;
        // The search is timed inside afterShown, while the dialog is open. It sets the Word_Search
        // field, calls B_LocalizaClick directly and repaints. searchTime is captured by reference
        // and set before dialogFirstScreen returns, so it is filled in by the time it is pushed.
        dialog.push_back(dialogFirstScreen(janela, sql, [&] {
            janela.findChild<QLineEdit*>("Word_Search")->setText(QString::fromStdString(palavra));
            const auto start = Clock::now();
            janela.B_LocalizaClick();
            janela.grid()->viewport()->repaint();
            searchTime = ms(start, Clock::now());
        }));
        search.push_back(searchTime);
    }
    return {median(raw), median(dialog), median(rawSearch), median(search)};
}

} // namespace

int main(int argc, char** argv) {
    // atoi gives 0 for a non-numeric argument.
    const int rows = argc > 1 ? std::atoi(argv[1]) : 1'000'000;
    // Offscreen is set only when no platform is given in the environment, so an explicit choice is
    // kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The temporary directory, and the database file inside it, are removed when dir goes out of
    // scope at the end of main.
    QTemporaryDir dir;
    const std::string path = (dir.path() + "/host.db").toStdString();
    auto host = karvo::host::createHostDatabase(path);
    est03::data::TDataModule_Library module{est03::data::DeploymentSettings{}};
    module.attach(host.get());

    std::printf("filling %d labels...\n", rows);
    exec("CREATE TABLE ETIQUETA_BENCH (ETIQUETA NUMBER, DESCRICAO VARCHAR2(60), LOTE NUMBER)");
    // The table is filled in one statement by a recursive counter from 1 to rows.
    exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + std::to_string(rows) +
         ") INSERT INTO ETIQUETA_BENCH SELECT 10000000 + i, 'Caixa ' || (i * 7919 % " + std::to_string(rows) +
         ") || ' picanha', i % 997 FROM n");

    // The same dialog object is reused for every measurement.
    TF_PesquisaGlobal5 janela; // the shared instance exists before any lookup, as in the library
    const std::string plain =
        "select ETIQUETA \"Etiqueta\", DESCRICAO \"Descrição\", LOTE \"Lote\" from ETIQUETA_BENCH";
    const std::string ordered = plain + " order by DESCRICAO";
    // The raw search statement wraps the dialog's statement as a subquery and filters on the
    // quoted column alias. The search word "caixa 12345" therefore appears here in upper case
    // inside LIKE '%...%'.
    const std::string where = " WHERE Upper(\"Descrição\") LIKE '%CAIXA 12345%' ";
    auto wrapped = [&](const std::string& sql) { return "SELECT * FROM (\n" + sql + "\n)" + where; };

    std::printf("\n%-34s %12s %12s %8s\n", "statement (median of 9)", "raw 100 rows", "dialog", "ratio");
    for (const auto& [name, sql] :
         {std::pair{"unordered", plain}, std::pair{"ordered by description", ordered}}) {
        const Figures f = measure(janela, sql, "caixa 12345", wrapped(sql));
        std::printf("%-34s %9.2f ms %9.2f ms %7.2fx\n", (std::string(name) + ": first screen").c_str(), f.raw,
                    f.dialog, f.dialog / f.raw);
        std::printf("%-34s %9.2f ms %9.2f ms %7.2fx\n", (std::string(name) + ": Contendo search").c_str(),
                    f.rawSearch, f.search, f.search / f.rawSearch);
    }

    // Memory: the cache grows with the rows scrolled through, not with the result.
    std::printf("\n%-34s %12s %12s\n", "rows scrolled through", "cached rows", "resident");
    // Runs inside the open dialog. Target 0 reports the rows the first screen loaded. Each later
    // target asks the model to fetch up to that row, and the last target, rows, fetches the whole
    // result.
    dialogFirstScreen(janela, plain, [&] {
        auto& model = janela.model();
        for (int target : {0, 10'000, 100'000, rows}) {
            if (target > 0)
                model.fetchUpTo(target);
            char label[40];
            std::snprintf(label, sizeof label, "%d", target == 0 ? model.rowCount() : target);
            std::printf("%-34s %12d %9.1f MiB\n", label, model.rowCount(), residentMiB());
        }
    });
    // The cached-rows column here is a fixed "0", not read from the model; only the resident
    // memory is measured.
    std::printf("%-34s %12s %9.1f MiB\n", "after the dialog closed", "0", residentMiB());
    return 0;
}
