// `est03 report` end to end on the two engines: the same plant in a file and in a PostgreSQL database
// (both made with `est03 make-db ... --plant N --today D`), each break's summary to CSV and the analytic
// report of a few breaks to PDF, timed as the user waits for them (process start to exit).
//
//     report_engines_bench FILE postgresql://... [REPEAT]
//
// Each run is repeated REPEAT times (default 3), the best time kept; the table gives both times and the
// server's time over the file's.
#include "report_pairs.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s FILE postgresql://... [REPEAT]\n", argv[0]);
        return 2;
    }
    const QString arquivo = QString::fromLocal8Bit(argv[1]);
    const QString servidor = QString::fromLocal8Bit(argv[2]);
    const int repeticoes = argc > 3 ? std::max(1, std::atoi(argv[3])) : 3;
    if (!est03::bench::compararPares("file", arquivo, "server", servidor,
                                     est03::bench::casosDeRelatorio(false), repeticoes))
        return 1;
    return 0;
}
