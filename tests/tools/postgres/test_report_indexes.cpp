// The stock report's indexes are a deployment's choice: `est03 check-db` says which a database lacks and
// prints the statement that creates each (the one the plug-in's README lists), and every report runs
// without them, giving the same rows as with them.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cctype>

#include "cli_support.h"

namespace {

// One index the stock report wants: its name as check-db prints it, the table printed beside it in
// the "missing" line, and whether the server is also checked for it.
struct Index {
    std::string name;
    std::string table;
    bool onServer; // the server's planner hashes the lot-separation tables: those are the file's alone
};
// The file is checked for all five and the server for the two flagged true, so check-db's "N of M
// indexes missing" counts up to 5 on the file and 2 on the server.
const std::vector<Index> kIndexes = {
    {"IX_ESTOQUE_PRODUTO", "KARVO_PCP.LOTE_ENTRADA", true},
    {"IX_ESTOQUE_MATERIAL", "KARVO_PCP.LOTE_ENTRADA", true},
    {"IX_ESTOQUE_PRODUCAO_AUTOMATICA", "KARVO_PCP.PRODUCAO_AUTOMATICA", false},
    {"IX_ESTOQUE_PRE_ETIQUETA", "KARVO_PCP.PRE_ETIQUETA", false},
    {"IX_ESTOQUE_ITEM_TABELA_PCP", "KARVO_PCP.ITEM_TABELA_PCP", false},
};

// Keeps every index for the file and only the flagged ones for the server, in the order of
// kIndexes.
std::vector<Index> indexesOn(bool server) {
    std::vector<Index> on;
    for (const Index& index : kIndexes)
        if (index.onServer || !server)
            on.push_back(index);
    return on;
}

// Lowers byte by byte for the DROP on the server; the cast to unsigned char keeps std::tolower
// defined for bytes above 127.
std::string lower(std::string s) {
    for (char& c : s)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Like cli_test::Outcome, but keeps standard output, where check-db prints its findings.
struct CheckOutcome {
    int code = -1;
    std::string out;
};

// The exit code is mapped as cli_test::finish maps it: a run that did not end normally gives 128
// plus its code.
CheckOutcome checkDb(const std::string& target) {
    auto p = cli_test::start({"check-db", "--db", QString::fromStdString(target)});
    EXPECT_TRUE(p->waitForFinished(600000)) << "est03 did not end";
    return {p->exitStatus() == QProcess::NormalExit ? p->exitCode() : 128 + p->exitCode(),
            p->readAllStandardOutput().toStdString()};
}

// The statements check-db gives for the indexes it misses, in its order.
std::vector<std::string> statementsGiven(const std::string& out) {
    std::vector<std::string> statements;
    // MultilineOption lets ^ and $ match at every line, so each line that starts with two spaces
    // and "create it with:" yields one statement.
    static const QRegularExpression line(QStringLiteral("^  create it with: (.+)$"),
                                         QRegularExpression::MultilineOption);
    auto it = line.globalMatch(QString::fromStdString(out));
    while (it.hasNext())
        statements.push_back(it.next().captured(1).toStdString());
    return statements;
}

// Opens its own connection to the SQLite file and closes it before asserting; an ASSERT here
// leaves only this helper, and the caller goes on.
void onFile(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
    // On success sqlite3 leaves error null, so the message is then empty.
    const std::string message = error ? error : "";
    sqlite3_free(error);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << message << " in: " << sql;
}

// When the README cannot be read, readFile gives "<no file>", and every statement is then reported
// as unlisted.
std::string readme() {
    return cli_test::readFile(EST03_SOURCE_DIR "/src/plugin/README.md");
}

// The CSV of a summary and of a box list of every break.
std::vector<std::pair<std::string, std::string>> everyBreak(const std::string& target,
                                                            const QString& folder) {
    // Runs 34 reports one after another (two types times breaks 0 to 16), each paired with its
    // case name; a failed run is kept as "exit N: " plus its errors, so failures are compared too.
    std::vector<std::pair<std::string, std::string>> csvs;
    for (int tipo : {0, 1}) {
        for (int quebra = 0; quebra <= 16; ++quebra) {
            QStringList args{"report",
                             "--db",
                             QString::fromStdString(target),
                             "--quebra",
                             QString::number(quebra),
                             "--tipo-relatorio",
                             QString::number(tipo),
                             "--codigo-almoxarifado",
                             "0"};
            // Break 14 is run with chamber 4, as in the other tests.
            if (quebra == 14)
                args << "--codigo-camara"
                     << "4";
            const QString out = folder + "/" + QString::number(tipo) + "_" + QString::number(quebra) + ".csv";
            const cli_test::Outcome o = cli_test::run(args + QStringList{"--csv", out});
            csvs.emplace_back("quebra " + std::to_string(quebra) + (tipo ? " sintético" : " analítico"),
                              o.code == 0 ? cli_test::readFile(out)
                                          : "exit " + std::to_string(o.code) + ": " +
                                                o.errors.substr(o.errors.find("est03")));
            // Removing the CSV keeps a later case that writes nothing from reading this one's
            // rows.
            QFile::remove(out);
        }
    }
    return csvs;
}

} // namespace

TEST(ReportIndexes, CheckDbNamesWhatIsMissingAndItsStatementMakesItWhole) {
    EST03_REQUIRE_POSTGRES();
    auto& plants = cli_test::Plants::get();
    QTemporaryDir dir;
    // Indexes are dropped only on a copy, so the shared plant of Plants::get() stays whole for the
    // other tests.
    const std::string file = (dir.path() + "/without.db").toStdString();
    ASSERT_TRUE(QFile::copy(QString::fromStdString(plants.file), QString::fromStdString(file)));
    // The server gets a database of its own, made with the same options as the shared plant.
    host_test::ScratchDatabase server;
    const cli_test::Outcome made = cli_test::run({"make-db", QString::fromStdString(server.uri()), "--boxes",
                                                  "1500", "--plant", "5", "--today", "2025-12-09"});
    ASSERT_EQ(made.code, 0) << made.errors;

    for (const std::string& target : {file, server.uri()}) {
        SCOPED_TRACE(target);
        const bool onServer = target == server.uri();
        const std::vector<Index> wanted = indexesOn(onServer);
        const std::string count = std::to_string(wanted.size());
        const CheckOutcome whole = checkDb(target);
        EXPECT_EQ(whole.code, 0) << whole.out;
        // Before any drop, check-db exits 0 and reports none missing.
        EXPECT_NE(whole.out.find("0 of " + count + " indexes missing"), std::string::npos) << whole.out;
        // Each index name appears in the output just when that engine is checked for it: all five
        // on the file, only the flagged ones on the server.
        for (const Index& index : kIndexes)
            EXPECT_EQ(whole.out.find(index.name) != std::string::npos, index.onServer || !onServer)
                << index.name << " is wanted on the server: " << index.onServer << "\n"
                << whole.out;

        for (const Index& index : wanted) {
            if (onServer) {
                auto c = host_test::connectPg(target);
                host_test::pgExec(c.get(), "DROP INDEX karvo_pcp." + lower(index.name));
            } else {
                onFile(target, "DROP INDEX \"" + index.name + "\"");
            }
        }
        const CheckOutcome lacking = checkDb(target);
        // A database that lacks them makes check-db exit with a nonzero code.
        EXPECT_NE(lacking.code, 0) << "a database without them is not as the report wants it";
        for (const Index& index : wanted) {
            EXPECT_NE(lacking.out.find(index.name + " on " + index.table + ": missing"), std::string::npos)
                << lacking.out;
        }
        EXPECT_NE(lacking.out.find(count + " of " + count + " indexes missing"), std::string::npos)
            << lacking.out;
        const std::vector<std::string> statements = statementsGiven(lacking.out);
        // One statement per missing index; when the count differs, the ASSERT ends the whole test.
        ASSERT_EQ(statements.size(), wanted.size()) << lacking.out;
        // What it prints is what the README lists, and it makes the index the report wants.
        const std::string listed = readme();
        for (const std::string& statement : statements) {
            EXPECT_NE(listed.find(statement), std::string::npos) << "src/plugin/README.md does not list\n"
                                                                 << statement;
            if (onServer) {
                auto c = host_test::connectPg(target);
                host_test::pgExec(c.get(), statement);
            } else {
                onFile(target, statement);
            }
        }
        // On the file, ANALYZE runs after the statements and before the last check; the server
        // gets no such step.
        if (!onServer)
            onFile(target, "ANALYZE");
        const CheckOutcome mended = checkDb(target);
        EXPECT_EQ(mended.code, 0) << mended.out;
        // After running the printed statements, check-db is back to exit 0 with none missing.
        EXPECT_NE(mended.out.find("0 of " + count + " indexes missing"), std::string::npos) << mended.out;
    }
}

// Drops the indexes on a copied file and on a fresh server database, then compares each break's
// output with the shared plant that keeps them.
TEST(ReportIndexes, EveryBreakGivesTheSameRowsWithoutThem) {
    EST03_REQUIRE_POSTGRES();
    auto& plants = cli_test::Plants::get();
    QTemporaryDir dir;
    const std::string file = (dir.path() + "/without.db").toStdString();
    ASSERT_TRUE(QFile::copy(QString::fromStdString(plants.file), QString::fromStdString(file)));
    for (const Index& index : indexesOn(false))
        onFile(file, "DROP INDEX \"" + index.name + "\"");
    host_test::ScratchDatabase server;
    const cli_test::Outcome made = cli_test::run({"make-db", QString::fromStdString(server.uri()), "--boxes",
                                                  "1500", "--plant", "5", "--today", "2025-12-09"});
    ASSERT_EQ(made.code, 0) << made.errors;
    {
        auto c = host_test::connectPg(server.uri());
        for (const Index& index : indexesOn(true))
            host_test::pgExec(c.get(), "DROP INDEX karvo_pcp." + lower(index.name));
    }

    // Row 0 is the file and row 1 the server; in each, element 0 comes with the indexes and
    // element 1 without them. All four sets (136 report runs) finish before any comparison.
    const std::vector<std::pair<std::string, std::string>> pairs[][2] = {
        {everyBreak(plants.file, dir.path()), everyBreak(file, dir.path())},
        {everyBreak(plants.server.uri(), dir.path()), everyBreak(server.uri(), dir.path())},
    };
    int withRows = 0;
    for (const auto& [with, without] : pairs) {
        ASSERT_EQ(with.size(), without.size());
        for (std::size_t i = 0; i < with.size(); ++i) {
            EXPECT_EQ(without[i].second, with[i].second) << with[i].first;
            // A case counts when its text has a newline and does not start with "exit"; a CSV
            // holding only its header also counts.
            withRows +=
                with[i].second.find('\n') != std::string::npos && with[i].second.rfind("exit", 0) != 0;
        }
    }
    // Of the 68 compared cases over both engines, more than 40 must have produced output.
    EXPECT_GT(withRows, 40) << "most breaks have rows to compare";
}
