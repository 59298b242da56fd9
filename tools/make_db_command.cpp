// `est03 make-db`: writes a sample host database with a deterministic meat plant.
#include <QDate>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/host_database.h"
#include "host/postgres/postgres_host.h"
#include "platform/base/day_count.h"
#include "platform/base/utf8_text.h"
#include "platform/sql/connection_text.h"
#include "reports/stock/indices_estoque.h"
#include "tools/commands.h"

namespace est03::tools {

namespace {

// Accepts only text that std::stoll consumes whole and that is not negative: "12x" stops after two
// characters, so used is 2 against a size of 3 and it throws; "-5" gives v = -5 and throws. An
// out-of-range number makes stoll throw, which also lands here, so it is reported under the
// option's name.
std::int64_t parseCount(const std::string& option, const std::string& text) {
    std::size_t used = 0;
    // Starting at -1 matters for an empty text: used and size are then both 0, and only the v < 0
    // test rejects it.
    long long v = -1;
    try {
        v = std::stoll(text, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    if (used != text.size() || v < 0)
        throw std::invalid_argument(option + " expects a whole number >= 0, got '" + text + "'");
    return v;
}

} // namespace

void makeDbUsage(std::FILE* out) {
    std::fprintf(out, "Command make-db:\n");
    std::fprintf(out,
                 "  make-db FILE|postgresql://... [--boxes N] [--plant N] [--today YYYY-MM-DD] [--force]\n"
                 "      write a sample host database: N labelled boxes (default 20000) over the ~400 days\n"
                 "      before --today (default: today); the same number and day give the same database;\n"
                 "      an existing FILE (or one that appears meanwhile) is only replaced with --force;\n"
                 "      about 600 bytes a box: a count the disk cannot hold is refused at the start;\n"
                 "      a PostgreSQL database (URI or libpq keywords) that already holds the host schemas\n"
                 "      is only replaced with --force; its password comes from PGPASSFILE (~/.pgpass) or\n"
                 "      a service file, never from the command line\n");
}

// Returns 2 for a bad command line, after printing the message and the usage. Returns 1 when
// making the database fails, and 0 once it is written.
int makeDbCommand(const std::vector<std::string>& args) {
    std::string file;
    // Declared outside the parsing try because the backend and index choice below read it. It is
    // given the real FILE only after all options have parsed.
    sql::ConnectionText target("");
    karvo::host::SampleOptions options;
    bool force = false;
    try {
        for (std::size_t i = 0; i < args.size(); ++i) {
            const std::string& a = args[i];
            // Consumes the next argument by advancing i, so the loop never takes an option's value
            // for FILE. An option given last throws instead of reading past the end.
            auto value = [&]() -> const std::string& {
                if (i + 1 >= args.size())
                    throw std::invalid_argument(a + " needs a value");
                return args[++i];
            };
            if (a == "--boxes") {
                options.boxes = parseCount(a, value());
            } else if (a == "--plant") {
                // The value goes through the signed parser first, so plants above the int64
                // maximum cannot be given.
                options.plant = static_cast<std::uint64_t>(parseCount(a, value()));
            } else if (a == "--today") {
                const std::string& text = value();
                const QDate d = QDate::fromString(QString::fromStdString(text), Qt::ISODate);
                if (!d.isValid())
                    throw std::invalid_argument("--today expects YYYY-MM-DD, got '" + text + "'");
                // Day counts start on 1899-12-30, and the count 0 would mean "today" to the generator.
                if (d <= QDate(1899, 12, 30))
                    throw std::invalid_argument("--today must be after 1899-12-30, got '" + text + "'");
                options.today = base::dayCount(d.year(), d.month(), d.day());
            } else if (a == "--force") {
                force = true;
            } else if (a == "--help" || a == "-h") {
                makeDbUsage(stdout);
                return 0;
            } else if (!a.empty() && a[0] == '-') {
                throw std::invalid_argument("unknown option " + a);
            } else if (file.empty()) {
                file = a;
            } else {
                throw std::invalid_argument("only one FILE, got '" + file + "' and '" + a + "'");
            }
        }
        if (file.empty())
            throw std::invalid_argument("FILE is missing");
        // The same text decides later whether the PostgreSQL or the file generator runs, through
        // server().
        target = sql::ConnectionText(file);
        try {
            // A password on the command line is visible to every user of the machine (ps, shell history).
            target.requireNoPassword();
        } catch (const sql::ConnectionTextError& e) {
            // Rethrown as invalid_argument so it gets the same treatment as any other bad command
            // line: message, usage, exit 2.
            throw std::invalid_argument(e.what());
        }
    } catch (const std::invalid_argument& e) {
        std::fprintf(stderr, "est03 make-db: %s\n",
                     est03::base::printable(e.what(), est03::base::LineBreaks::Kept).c_str());
        makeDbUsage(stderr);
        return 2;
    }

    // The clock starts after parsing, so the elapsed times count only generation.
    const auto start = std::chrono::steady_clock::now();
    std::string lastPhase;
    int lastPercent = -1;
    // On a terminal one line per phase is rewritten in place; in a log, one line per tenth.
    const bool terminal = ::isatty(2) != 0;
    // On a terminal, fraction 0.37 shows 37%; in a log it shows int(3.7) * 10 = 30%. Repeats of
    // the same phase and percent are skipped, so a log gets at most eleven lines per phase, from 0
    // to 100.
    options.progress = [&](const std::string& phase, double fraction) {
        const int percent =
            terminal ? static_cast<int>(fraction * 100.0) : static_cast<int>(fraction * 10.0) * 10;
        if (phase == lastPhase && percent == lastPercent)
            return;
        const double elapsed =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // On a terminal "\r" rewrites the same line, which is ended only once it reaches 100%.
        std::fprintf(stderr, terminal ? "\r%-10s %3d%%  %7.1fs" : "%-10s %3d%%  %7.1fs\n", phase.c_str(),
                     percent, elapsed);
        if (terminal && percent >= 100)
            std::fprintf(stderr, "\n");
        std::fflush(stderr);
        lastPhase = phase;
        lastPercent = percent;
    };
    // The plant is made to be reported on: with the stock report's indexes.
    const auto motor = target.server() ? stock::MotorBanco::Servidor : stock::MotorBanco::Arquivo;
    // The indexes are turned into creation commands for the chosen engine, so the generator only
    // runs the text.
    for (const stock::IndiceEstoque& indice : stock::indicesEstoque(motor))
        options.readerIndexes.push_back(stock::comandoCriacao(indice, motor));
    try {
        // Any refusal to replace an existing target without --force happens inside these calls. It
        // reaches the catch below as an exception.
        const karvo::host::SampleSummary s =
            target.server() ? karvo::host::postgres::makeSampleDatabase(file, options, force)
                            : karvo::host::makeSampleDatabaseFile(file, options, force);
        const double elapsed =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::fprintf(stderr, "%s: %lld labels, %lld products, %lld movements in %.1f s\n",
                     est03::base::printable(target.shown()).c_str(), static_cast<long long>(s.labels),
                     static_cast<long long>(s.products), static_cast<long long>(s.movements), elapsed);
        return 0;
    } catch (const std::exception& e) {
        // The leading newline ends any progress line a terminal left open mid-phase.
        std::fprintf(stderr, "\nest03 make-db: %s\n",
                     est03::base::printable(e.what(), est03::base::LineBreaks::Kept).c_str());
        return 1;
    }
}

} // namespace est03::tools
