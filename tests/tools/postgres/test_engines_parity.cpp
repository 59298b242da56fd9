// The report on the server gives what it gives on the file: every break of both report types, the CSV
// of the master rows and the text of the PDF pages, also under the filters the run's tests use.
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <algorithm>
#include <cmath>

#include "cli_support.h"

namespace {

struct Case {
    std::string name;
    QStringList options;
};

std::vector<Case> cases() {
    std::vector<Case> list;
    for (int tipo : {0, 1}) {
        for (int quebra = 0; quebra <= 16; ++quebra) {
            Case c{"quebra " + std::to_string(quebra) + (tipo ? " sintético" : " analítico"),
                   {"--quebra", QString::number(quebra), "--tipo-relatorio", QString::number(tipo)}};
            if (quebra == 14)
                c.options << "--codigo-camara"
                          << "4";
            list.push_back(c);
        }
    }
    const std::vector<std::pair<std::string, QStringList>> filters = {
        {"data base", {"--data-base", "20/11/2025 14:30"}},
        {"produção", {"--producao", "01/09/2025,30/11/2025"}},
        {"embalagem", {"--embalagem", "01/10/2025,15/11/2025"}},
        {"dias em estoque", {"--dias-estoque", "10,120"}},
        {"disponível para venda", {"--somente-disponivel-venda"}},
        {"só bloqueada", {"--producao-bloqueada", "2"}},
        {"empresa 1, alfabética", {"--codigo-empresa", "1", "--ordenacao", "1"}},
        {"sem tendal", {"--no-tendal", "--no-miudos"}},
        {"endereçadas à parte", {"--agrupar-enderecadas"}},
        {"listas",
         {"--sif", "3108", "--sif", "1234", "--especie-movimento", "PRD", "--especie-movimento", "REC"}},
        {"lotes de abate", {"--codigo-empresa", "2", "--lote-abate", "4", "--lote-abate", "7"}},
    };
    for (const auto& [name, options] : filters) {
        for (const char* quebra : {"0", "5"}) {
            list.push_back({name + ", quebra " + quebra + " analítico",
                            QStringList{"--quebra", quebra, "--tipo-relatorio", "0"} + options});
        }
        list.push_back(
            {name + ", quebra 2 sintético", QStringList{"--quebra", "2", "--tipo-relatorio", "1"} + options});
    }
    return list;
}

// What differs between two runs by nature, not by engine: the moment of emission on the page header.
std::string withoutEmission(std::string text) {
    static const QRegularExpression now(QStringLiteral(R"(\d\d/\d\d/\d\d\d\d \d\d:\d\d(:\d\d)?)"));
    const QString today = QDate::currentDate().toString("dd/MM/yyyy");
    QString t = QString::fromStdString(text);
    QString out;
    for (const QString& line : t.split('\n')) {
        QString l = line;
        if (l.contains(today))
            l.replace(now, QStringLiteral("<emissão>"));
        out += l + '\n';
    }
    return out.toStdString();
}

// CSV texts compare field by field; numbers may differ in the last of their fifteen digits, where the
// file's binary arithmetic rounds a quotient (547.155 / 13) one way and the server's decimal NUMBER (as
// Oracle's) the other.
::testing::AssertionResult sameCsv(const std::string& server, const std::string& file) {
    const QStringList a = QString::fromStdString(server).split('\n');
    const QStringList b = QString::fromStdString(file).split('\n');
    if (a.size() != b.size())
        return ::testing::AssertionFailure()
               << a.size() << " lines on the server, " << b.size() << " in the file";
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a[i] == b[i])
            continue;
        const QStringList fa = a[i].split(',');
        const QStringList fb = b[i].split(',');
        bool same = fa.size() == fb.size();
        for (qsizetype f = 0; same && f < fa.size(); ++f) {
            bool na = false, nb = false;
            const double x = fa[f].toDouble(&na);
            const double y = fb[f].toDouble(&nb);
            same = fa[f] == fb[f] ||
                   (na && nb && std::fabs(x - y) <= 1e-12 * std::max(std::fabs(x), std::fabs(y)));
        }
        if (!same)
            return ::testing::AssertionFailure() << "line " << i + 1 << "\nserver: " << a[i].toStdString()
                                                 << "\nfile:   " << b[i].toStdString();
    }
    return ::testing::AssertionSuccess();
}

} // namespace

TEST(EnginesParity, EveryBreakAndFilterGivesTheFilesReport) {
    EST03_REQUIRE_POSTGRES();
    auto& plants = cli_test::Plants::get();
    QTemporaryDir out;
    int nonEmpty = 0;
    for (const Case& c : cases()) {
        for (const char* kind : {"--csv", "--pdf"}) {
            const QString fileOut = out.filePath("file");
            const QString serverOut = out.filePath("server");
            QStringList common = QStringList{"--codigo-almoxarifado", "0"} + c.options;
            // Both at once: the engines are independent, and the run takes half the time.
            auto onFile = cli_test::start(QStringList{"report", "--db", QString::fromStdString(plants.file)} +
                                          common + QStringList{kind, fileOut});
            auto onServer =
                cli_test::start(QStringList{"report", "--db", QString::fromStdString(plants.server.uri())} +
                                common + QStringList{kind, serverOut});
            const cli_test::Outcome f = cli_test::finish(*onFile);
            const cli_test::Outcome s = cli_test::finish(*onServer);
            if (s.code != f.code) {
                ADD_FAILURE() << c.name << " " << kind << "\nfile: " << f.errors << "\nserver: " << s.errors;
                continue;
            }
            if (f.code != 0) {
                // No data on either: the same message.
                EXPECT_EQ(s.errors.substr(s.errors.find("est03 report")),
                          f.errors.substr(f.errors.find("est03 report")))
                    << c.name;
                continue;
            }
            if (std::string(kind) == "--csv") {
                ++nonEmpty;
                EXPECT_TRUE(sameCsv(cli_test::readFile(serverOut), cli_test::readFile(fileOut)))
                    << c.name << " CSV";
            } else {
                EXPECT_EQ(withoutEmission(cli_test::pdfText(serverOut)),
                          withoutEmission(cli_test::pdfText(fileOut)))
                    << c.name << " PDF";
            }
            QFile::remove(fileOut);
            QFile::remove(serverOut);
        }
    }
    EXPECT_GT(nonEmpty, 40) << "most cases have rows to compare";
}

// A key-list value the database could not hold (a movement kind of 4,001 characters) is reported like any
// line that is not a list member, and the run goes on: the same on both engines, a warning, exit 0 and no
// rows (the filter is on and nothing matches); 4,000 characters are a member like any other.
TEST(EnginesParity, AKeyListValueTooLongIsWarnedAboutAndTheRunGoesOn) {
    EST03_REQUIRE_POSTGRES();
    auto& plants = cli_test::Plants::get();
    QTemporaryDir out;
    struct Caso {
        int tamanho;
        bool aviso;
    };
    for (const Caso& c : {Caso{4001, true}, Caso{4000, false}}) {
        const QString especie(c.tamanho, QChar('x'));
        for (const std::string& db : {plants.file, plants.server.uri()}) {
            SCOPED_TRACE(std::to_string(c.tamanho) + " on " + db);
            const QString csv = out.filePath("r.csv");
            const cli_test::Outcome o =
                cli_test::run({"report", "--db", QString::fromStdString(db), "--codigo-almoxarifado", "0",
                               "--especie-movimento", especie, "--csv", csv});
            EXPECT_EQ(o.code, 0) << o.errors;
            EXPECT_EQ(o.errors.find("Campo Inválido: xxxx") != std::string::npos, c.aviso) << o.errors;
            const std::string rows = cli_test::readFile(csv);
            EXPECT_EQ(std::count(rows.begin(), rows.end(), '\n'), 1) << "the header alone";
        }
    }
}

// Master rows equal in the keys their listing ordered by came out in each engine's own order: on this
// plant, break 16's rows of one line, product and day from several suppliers, and break 6's rows of one
// product description under "Ordem Alfabética". Every listing ends its order in the keys that make it
// total, so the master rows are the same file byte for byte, in both orderings. (Break 16 in
// alphabetical order is listed as it groups, without an ORDER BY, and is left out.)
TEST(EnginesParity, RowsEqualInTheirOrderingKeysComeInOneOrder) {
    EST03_REQUIRE_POSTGRES();
    auto& plants = cli_test::Plants::larger();
    QTemporaryDir out;
    int compared = 0;
    for (int ordenacao : {0, 1}) {
        for (const auto& [quebra, tipo] :
             {std::pair{0, 1}, std::pair{1, 1}, std::pair{2, 1}, std::pair{3, 1}, std::pair{4, 1},
              std::pair{5, 1}, std::pair{6, 1}, std::pair{7, 1}, std::pair{8, 1}, std::pair{9, 1},
              std::pair{10, 1}, std::pair{11, 1}, std::pair{12, 1}, std::pair{13, 1}, std::pair{14, 0},
              std::pair{14, 1}, std::pair{15, 1}, std::pair{16, 1}}) {
            if (quebra == 16 && ordenacao == 1)
                continue;
            const std::string name = "quebra " + std::to_string(quebra) + " tipo " + std::to_string(tipo) +
                                     " ordenação " + std::to_string(ordenacao);
            QStringList options{"--codigo-almoxarifado",
                                "0",
                                "--quebra",
                                QString::number(quebra),
                                "--tipo-relatorio",
                                QString::number(tipo),
                                "--ordenacao",
                                QString::number(ordenacao)};
            if (quebra == 11)
                options << "--no-desossa"
                        << "--no-miudos"
                        << "--no-sub-produto";
            if (quebra == 14)
                options << "--codigo-camara"
                        << "4";
            const QString fileOut = out.filePath("file.csv");
            const QString serverOut = out.filePath("server.csv");
            auto onFile = cli_test::start(QStringList{"report", "--db", QString::fromStdString(plants.file)} +
                                          options + QStringList{"--csv", fileOut});
            auto onServer =
                cli_test::start(QStringList{"report", "--db", QString::fromStdString(plants.server.uri())} +
                                options + QStringList{"--csv", serverOut});
            const cli_test::Outcome f = cli_test::finish(*onFile);
            const cli_test::Outcome s = cli_test::finish(*onServer);
            ASSERT_EQ(f.code, 0) << name << "\n" << f.errors;
            ASSERT_EQ(s.code, 0) << name << "\n" << s.errors;
            EXPECT_EQ(cli_test::readFile(serverOut), cli_test::readFile(fileOut)) << name;
            ++compared;
        }
    }
    EXPECT_EQ(compared, 35);
}
