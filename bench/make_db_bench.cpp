// Times `est03 make-db` phases at a few sizes and the base-date generation on the result.
// Usage: make_db_bench [BOXES ...]   (default 20000 200000)
#include <sqlite3.h>

#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "host/host_database.h"
#include "platform/base/day_count.h"
#include "platform/oracle_sqlite/oracle_sqlite.h"

namespace {

using Clock = std::chrono::steady_clock;

// Seconds elapsed from `since` to now.
double seconds(Clock::time_point since) {
    return std::chrono::duration<double>(Clock::now() - since).count();
}

} // namespace

int main(int argc, char** argv) {
    std::vector<long long> sizes;
    for (int i = 1; i < argc; ++i)
        sizes.push_back(std::atoll(argv[i]));
    if (sizes.empty())
        sizes = {20000, 200000};
    // One fixed day count serves as both the sample data's "today" and the base of the base-date
    // moment (30 days earlier), so every size is built and queried against the same moment.
    const double today = est03::base::dayCount(2026, 12, 16);
    std::printf("%10s %9s %9s %9s %9s %9s  %s\n", "boxes", "labels s", "index s", "stats s", "total s",
                "dbase s", "labels/s");
    for (long long boxes : sizes) {
        QTemporaryDir dir;
        const std::string path = (dir.path() + "/bench.db").toStdString();
        std::map<std::string, Clock::time_point> started;
        std::map<std::string, double> took;
        karvo::host::SampleOptions o;
        o.boxes = boxes;
        o.today = today;
        // The first call with fraction 0 for a phase records its start, and repeated zero calls
        // keep that first start. A call with fraction 1 or more records the phase's duration,
        // keyed by the phase name used in the printout.
        o.progress = [&](const std::string& phase, double fraction) {
            if (fraction == 0 && !started.count(phase))
                started[phase] = Clock::now();
            if (fraction >= 1)
                took[phase] = seconds(started[phase]);
        };
        const auto start = Clock::now();
        const auto summary = karvo::host::makeSampleDatabaseFile(path, o, false);
        const double total = seconds(start);

        // Base-date stock of 30 days ago for all warehouses, through the stored procedure.
        auto db = karvo::host::openHostDatabase(path);
        // The block is translated into SQLite statements before the clock starts, so only their
        // execution is timed. Each statement's result code is not checked.
        const auto statements = est03::oracle_sqlite::translate(
            db.get(), "BEGIN karvo_pcp.pkg_lote_entrada_dtbase.gerar_estoque_data_base(0, " +
                          std::to_string(today - 30) + "); END;");
        const auto dbaseStart = Clock::now();
        for (const std::string& sql : statements)
            sqlite3_exec(db.get(), sql.c_str(), nullptr, nullptr, nullptr);
        const double dbase = seconds(dbaseStart);

        // The last column divides the summary's label count by the "labels" phase time, e.g.
        // 200000 labels in 4 s gives 50000.
        std::printf("%10lld %9.2f %9.2f %9.2f %9.2f %9.2f  %.0f\n", boxes, took["labels"], took["indexes"],
                    took["statistics"], total, dbase, static_cast<double>(summary.labels) / took["labels"]);
    }
    return 0;
}
