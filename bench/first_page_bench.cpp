// How soon the preview has its first page: the time from the start of a stock report run (checks, key
// lists, master query) to the first page the engine hands over, for each break and listing type, on a
// host database (est03 make-db FILE --boxes 1000000), a file or a PostgreSQL database (est03 make-db
// postgresql://... --boxes 1000000). Goal: within 1 s. The preview asks for the pages
// of the counting pass at once (ReportEngine::renderEarlyPages); before, it had nothing to show until
// the counting pass was over, which `before=1` measures for comparison.
//
//   first_page_bench FILE|postgresql://... [breaks=0-16] [types=0,1] [repeat=3] [before=0] [full=0]
//                    [cancel=0]
//
// breaks and types: comma lists or ranges. Each run is repeated and the medians are printed: the wall
// time, and the processor time of this process up to the first page, which on the file is the run's
// whole work and does not grow when other programs share the machine (on a server it is the client's
// share only). full=1 lets each run make all its pages, as the preview goes on doing while the window
// is in use, and prints when the last page came. cancel=S (seconds) times a Cancel instead: the user
// presses it S seconds into each run (within its master query, for S well under the figures above), and
// the table gives how long the run took from there to give up (goal: 0.5 s), on the file as on the
// server.
#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/host_database.h"
#include "platform/base/run_progress.h"
#include "platform/sql/connection_text.h"
#include "platform/sql/database.h"
#include "platform/sql/query.h"
#include "reports/stock/descricoes_filtro.h"
#include "reports/stock/estoque_saidas.h"
#include "reports/stock/quebras_estoque.h"
#include "reports/stock/queries/registro_consultas.h"

using namespace est03;

namespace {

class PrintedMessages : public stock::UserInteraction {
public:
    void showMessage(stock::MessageIcon, const std::string& text) override {
        std::printf("  message: %s\n", text.c_str());
    }
    void focusField(const std::string&) override {}
};

double processorSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? -1 : values[values.size() / 2];
}

std::set<int> numbers(const std::string& text) {
    std::set<int> out;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find(',', at);
        if (end == std::string::npos)
            end = text.size();
        const std::string part = text.substr(at, end - at);
        const auto dash = part.find('-');
        const int from = std::stoi(part.substr(0, dash));
        const int to = dash == std::string::npos ? from : std::stoi(part.substr(dash + 1));
        for (int n = from; n <= to; ++n)
            out.insert(n);
        at = end + 1;
    }
    return out;
}

// The preview's side of the run: the pages as the engine hands them over, timed from the run's start.
class TimedPages : public stock::SaidaRelatorio {
public:
    TimedPages(const QElapsedTimer& clock, bool early, bool full)
        : clock_(clock), early_(early), full_(full), processorStart_(processorSeconds()) {}
    void emitir(const stock::RelatorioPronto& pronto) override {
        masterReady = seconds();
        stock::RelatorioEstoque relatorio = stock::relatorioDaExecucao(pronto);
        auto sink = [this](report::Page&&, int index, int count) {
            if (firstPage < 0) {
                firstPage = seconds();
                firstPageProcessor = processorSeconds() - processorStart_;
            }
            if (count >= 0 && index + 1 == count)
                lastPage = seconds();
            pages = std::max(pages, count);
            if (!full_)
                throw base::RunCancelled(); // the preview would now show the page; enough measured
        };
        try {
            if (early_)
                relatorio.engine().renderEarlyPages(sink);
            else
                relatorio.engine().render(sink);
        } catch (const base::RunCancelled&) {
        }
    }
    double masterReady = -1, firstPage = -1, firstPageProcessor = -1, lastPage = -1;
    int pages = 0;

private:
    double seconds() const { return double(clock_.nsecsElapsed()) / 1e9; }
    const QElapsedTimer& clock_;
    bool early_, full_;
    double processorStart_;
};

// The user's Cancel, pressed `after` seconds into the run: the first look of the run at its watcher from
// then on gives up.
class CancelAfter : public base::RunProgress {
public:
    CancelAfter(const QElapsedTimer& clock, double after) : clock_(clock), after_(after) {}
    void progress(base::ProgressStage, int, int) override {
        const double now = double(clock_.nsecsElapsed()) / 1e9;
        if (now < after_)
            return;
        if (pressed < 0)
            pressed = now;
        throw base::RunCancelled();
    }
    double pressed = -1; // when the run first looked after the Cancel
private:
    const QElapsedTimer& clock_;
    double after_;
};

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(
            stderr,
            "usage: %s FILE|postgresql://... [breaks=0-16] [types=0,1] [repeat=3] [before=0] [full=0]\n",
            argv[0]);
        return 2;
    }
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    try {
        std::set<int> breaks = numbers("0-16"), types = numbers("0,1");
        bool before = false, full = false;
        double cancelAfter = 0;
        int repeat = 3;
        for (int i = 2; i < argc; ++i) {
            const std::string arg = argv[i];
            const auto eq = arg.find('=');
            const std::string key = arg.substr(0, eq),
                              value = eq == std::string::npos ? "" : arg.substr(eq + 1);
            if (key == "breaks")
                breaks = numbers(value);
            else if (key == "types")
                types = numbers(value);
            else if (key == "repeat")
                repeat = std::max(1, std::stoi(value));
            else if (key == "before")
                before = std::stoi(value) != 0;
            else if (key == "full")
                full = std::stoi(value) != 0;
            else if (key == "cancel")
                cancelAfter = std::stod(value);
            else
                throw std::invalid_argument("unknown argument " + arg);
        }
        const sql::ConnectionText alvo(argv[1]);
        karvo::host::HostDatabase host;
        sql::PgConnection servidor;
        sql::Database db("Data_Base");
        if (alvo.server()) {
            servidor = sql::connectServer(alvo);
            db.setSchemas(karvo::host::hostSchemas());
            db.adoptHandle(servidor.get());
        } else {
            host = karvo::host::openHostDatabase(argv[1]);
            db.adoptHandle(host.get());
        }
        sql::Query empresa(db);
        empresa.setSql("BEGIN KARVO.PKG_KARVO.SET_EMPRESA(1); END;");
        empresa.execSQL();

        if (cancelAfter > 0) {
            std::printf("break type | Cancel pressed at | run given up at | Cancel to given up\n");
            double worstCancel = 0;
            for (const int quebra : breaks)
                for (const int tipo : types) {
                    std::vector<double> latency;
                    double pressedAt = 0, endedAt = 0;
                    for (int r = 0; r < repeat; ++r) {
                        stock::TFiltroEstoque filtro;
                        filtro.Quebra = quebra;
                        filtro.TipoRelatorio = tipo;
                        if (quebra == 11) {
                            filtro.Tendal = true;
                            filtro.Desossa = filtro.Miudos = filtro.SubProduto = false;
                        }
                        stock::TEstadoExecucao estado;
                        PrintedMessages ui;
                        QElapsedTimer clock;
                        clock.start();
                        TimedPages pages(clock, true, true);
                        CancelAfter watcher(clock, cancelAfter);
                        bool cancelled = false;
                        try {
                            base::ProgressScope scope(&watcher);
                            if (!stock::preencherDescricoes(filtro, estado, ui))
                                throw std::runtime_error("the filter's descriptions failed");
                            stock::ConsultasEstoque consultas(filtro, estado, &db);
                            stock::executarRelatorioEstoque(filtro, estado, consultas, ui, pages);
                        } catch (const base::RunCancelled&) {
                        }
                        // (the pages' own handler also stops at a Cancel, so the watcher says whether one
                        // came)
                        cancelled = watcher.pressed >= 0;
                        endedAt = double(clock.nsecsElapsed()) / 1e9;
                        pressedAt = cancelAfter;
                        latency.push_back(cancelled ? endedAt - cancelAfter : -1);
                    }
                    const double m = median(latency);
                    if (m < 0)
                        std::printf("%5d %4s | %9.2f s | ended before the Cancel\n", quebra,
                                    tipo == 0 ? "A" : "S", pressedAt);
                    else
                        std::printf("%5d %4s | %9.2f s | %9.2f s | %9.2f s\n", quebra, tipo == 0 ? "A" : "S",
                                    pressedAt, endedAt, m);
                    worstCancel = std::max(worstCancel, m);
                    std::fflush(stdout);
                }
            std::printf("slowest Cancel (median of %d): %.2f s (goal <= 0.50 s)\n", repeat, worstCancel);
            return 0;
        }

        std::printf("break type | master query | first page (early pages) | processor%s%s\n",
                    before ? " | first page (after the count)" : "", full ? " | last page, pages" : "");
        double worst = 0;
        for (const int quebra : breaks)
            for (const int tipo : types) {
                auto run = [&](bool early, bool all) {
                    stock::TFiltroEstoque filtro;
                    filtro.Quebra = quebra;
                    filtro.TipoRelatorio = tipo;
                    if (stock::quebraEstoque(quebra).somenteTendal) {
                        filtro.Tendal = true;
                        filtro.Desossa = filtro.Miudos = filtro.SubProduto = false;
                    }
                    stock::TEstadoExecucao estado;
                    PrintedMessages ui;
                    QElapsedTimer clock;
                    clock.start();
                    TimedPages pages(clock, early, all);
                    if (!stock::preencherDescricoes(filtro, estado, ui))
                        throw std::runtime_error("the filter's descriptions failed");
                    stock::ConsultasEstoque consultas(filtro, estado, &db);
                    stock::executarRelatorioEstoque(filtro, estado, consultas, ui, pages);
                    return pages;
                };
                std::vector<double> master, first, processor, before_, last;
                int pageCount = 0;
                for (int r = 0; r < repeat; ++r) {
                    const TimedPages early = run(true, full);
                    master.push_back(early.masterReady);
                    first.push_back(early.firstPage);
                    processor.push_back(early.firstPageProcessor);
                    last.push_back(early.lastPage);
                    pageCount = early.pages;
                    if (before)
                        before_.push_back(run(false, false).firstPage);
                }
                std::printf("%5d %4s | %9.2f s | %9.2f s | %9.2f s", quebra, tipo == 0 ? "A" : "S",
                            median(master), median(first), median(processor));
                worst = std::max(worst, median(first));
                if (before)
                    std::printf(" | %9.2f s", median(before_));
                if (full)
                    std::printf(" | %9.2f s, %d", median(last), pageCount);
                std::printf("\n");
                std::fflush(stdout);
            }
        std::printf("slowest first page (median of %d): %.2f s (goal <= 1.00 s)\n", repeat, worst);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "error: %s\n", e.what());
        return 1;
    }
}
