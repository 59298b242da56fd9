// `est03 report` end to end on the two engines: the same plant in a file and in a PostgreSQL database
// (both made with `est03 make-db ... --seed S --today D`), each break's summary to CSV and the analytic
// report of a few breaks to PDF, timed as the user waits for them (process start to exit).
//
//     report_engines_bench FILE postgresql://... [REPEAT]
//
// Each run is repeated REPEAT times (default 3), the best time kept; the table gives both times and the
// server's time over the file's.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

double melhorTempo(const QString& banco, const QStringList& opcoes, int repeticoes, const QString& saida) {
    double melhor = 1e300;
    for (int i = 0; i < repeticoes; ++i) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        p.setProcessEnvironment(env);
        QElapsedTimer relogio;
        relogio.start();
        p.start(EST03_CLI_PATH, QStringList{"report", "--db", banco} + opcoes + QStringList{saida});
        p.waitForFinished(-1);
        const double segundos = double(relogio.nsecsElapsed()) / 1e9;
        if (p.exitCode() != 0) {
            std::fprintf(stderr, "est03 report %s failed: %s\n", qPrintable(opcoes.join(' ')),
                         p.readAllStandardError().constData());
            return -1;
        }
        melhor = std::min(melhor, segundos);
    }
    return melhor;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s FILE postgresql://... [REPEAT]\n", argv[0]);
        return 2;
    }
    const QString arquivo = QString::fromLocal8Bit(argv[1]);
    const QString servidor = QString::fromLocal8Bit(argv[2]);
    const int repeticoes = argc > 3 ? std::max(1, std::atoi(argv[3])) : 3;
    QTemporaryDir pasta;

    struct Caso {
        QString nome;
        QStringList opcoes;
    };
    std::vector<Caso> casos;
    for (int quebra : {0, 1, 2, 5, 9, 15})
        casos.push_back({QString("quebra %1 sintético csv").arg(quebra),
                         {"--codigo-almoxarifado", "0", "--quebra", QString::number(quebra),
                          "--tipo-relatorio", "1", "--csv"}});
    for (int quebra : {0, 5})
        casos.push_back({QString("quebra %1 analítico pdf").arg(quebra),
                         {"--codigo-almoxarifado", "0", "--quebra", QString::number(quebra),
                          "--tipo-relatorio", "0", "--pdf"}});
    casos.push_back({"data base, quebra 0 sintético csv",
                     {"--codigo-almoxarifado", "0", "--data-base", "01/11/2025 12:00", "--quebra", "0",
                      "--tipo-relatorio", "1", "--csv"}});

    std::printf("%-36s %10s %10s %7s\n", "run", "file s", "server s", "ratio");
    double pior = 0, somaArquivo = 0, somaServidor = 0;
    for (const Caso& c : casos) {
        const QString extensao = c.opcoes.last() == "--pdf" ? ".pdf" : ".csv";
        const double a = melhorTempo(arquivo, c.opcoes, repeticoes, pasta.filePath("a" + extensao));
        const double s = melhorTempo(servidor, c.opcoes, repeticoes, pasta.filePath("s" + extensao));
        if (a < 0 || s < 0)
            return 1;
        pior = std::max(pior, s / a);
        somaArquivo += a;
        somaServidor += s;
        std::printf("%-36s %10.3f %10.3f %7.2f\n", qPrintable(c.nome), a, s, s / a);
    }
    std::printf("total: file %.3f s, server %.3f s, ratio %.2f; worst ratio %.2f\n", somaArquivo,
                somaServidor, somaServidor / somaArquivo, pior);
    return 0;
}
