// The same `est03 report` runs timed on two databases side by side (the file and a server, a primary and
// its standby): the runs, the best of N of each, and the table of ratios both benchmarks print.
#pragma once

#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace est03::bench {

// Starts `est03 report --db banco OPCOES SAIDA` (the last option names the output's kind).
inline QProcess* iniciarRelatorio(const QString& banco, const QStringList& opcoes, const QString& saida) {
    auto* p = new QProcess;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    p->setProcessEnvironment(env);
    p->start(EST03_CLI_PATH, QStringList{"report", "--db", banco} + opcoes + QStringList{saida});
    return p;
}

// The best wall time of `repeticoes` runs; -1 when a run fails (its message on stderr).
inline double melhorTempo(const QString& banco, const QStringList& opcoes, int repeticoes,
                          const QString& saida) {
    double melhor = 1e300;
    for (int i = 0; i < repeticoes; ++i) {
        QElapsedTimer relogio;
        relogio.start();
        std::unique_ptr<QProcess> p(iniciarRelatorio(banco, opcoes, saida));
        p->waitForFinished(-1);
        const double segundos = double(relogio.nsecsElapsed()) / 1e9;
        if (p->exitCode() != 0) {
            std::fprintf(stderr, "est03 report %s failed: %s\n", qPrintable(opcoes.join(' ')),
                         p->readAllStandardError().constData());
            return -1;
        }
        melhor = std::min(melhor, segundos);
    }
    return melhor;
}

struct CasoRelatorio {
    QString nome;
    QStringList opcoes;
};

// Summaries of six breaks as CSV, two analytic PDFs and a base-date summary; `baseDateAnalitica` adds a
// base-date analytic PDF.
inline std::vector<CasoRelatorio> casosDeRelatorio(bool baseDateAnalitica) {
    std::vector<CasoRelatorio> casos;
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
    if (baseDateAnalitica)
        casos.push_back({"data base, quebra 5 analítico pdf",
                         {"--codigo-almoxarifado", "0", "--data-base", "01/11/2025 12:00", "--quebra", "5",
                          "--tipo-relatorio", "0", "--pdf"}});
    return casos;
}

// Times every case on `a` and on `b` and prints one line each and the totals; false when a run failed.
inline bool compararPares(const char* nomeA, const QString& a, const char* nomeB, const QString& b,
                          const std::vector<CasoRelatorio>& casos, int repeticoes) {
    QTemporaryDir pasta;
    std::printf("%-36s %8s s %8s s %7s\n", "run", nomeA, nomeB, "ratio");
    double pior = 0, somaA = 0, somaB = 0;
    for (const CasoRelatorio& c : casos) {
        const QString extensao = c.opcoes.last() == "--pdf" ? ".pdf" : ".csv";
        const double ta = melhorTempo(a, c.opcoes, repeticoes, pasta.filePath("a" + extensao));
        const double tb = melhorTempo(b, c.opcoes, repeticoes, pasta.filePath("b" + extensao));
        if (ta < 0 || tb < 0)
            return false;
        pior = std::max(pior, tb / ta);
        somaA += ta;
        somaB += tb;
        std::printf("%-36s %10.3f %10.3f %7.2f\n", qPrintable(c.nome), ta, tb, tb / ta);
    }
    std::printf("total: %s %.3f s, %s %.3f s, ratio %.2f; worst ratio %.2f\n", nomeA, somaA, nomeB, somaB,
                somaB / somaA, pior);
    return true;
}

} // namespace est03::bench
