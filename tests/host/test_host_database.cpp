/*
 * Tests for opening a host database file. A created file opens complete and is never overwritten.
 * A file that is not a database, or is absent, is refused with a readable message, and each object
 * removed from a created file is named as missing. A read cut short by truncation ends in an
 * engine error, and a locked file is waited for before being reported busy. openError turns the
 * open's HostDatabaseError into its text, and rawExec damages files through plain SQLite,
 * bypassing the host layer, so a test can break a file before reopening it.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <unistd.h>

#include "host/host_database.h"
#include "host_fixture.h"
#include "platform/oracle_sqlite/oracle_sqlite.h"

using ::testing::HasSubstr;
using ::testing::ThrowsMessage;

using karvo::host::HostDatabaseError;

namespace {

// An empty result means the open succeeded, so any later search for a fragment in it fails.
std::string openError(const std::string& path) {
    try {
        karvo::host::openHostDatabase(path);
    } catch (const HostDatabaseError& e) {
        return e.what();
    }
    return {};
}

void rawExec(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
    // The text is copied before sqlite3_free because it is printed only after the memory is freed.
    const std::string message = error ? error : "";
    sqlite3_free(error);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << message;
}

} // namespace

TEST(HostDatabase, CreatedDatabaseOpensAndIsComplete) {
    QTemporaryDir dir;
    const std::string path = (dir.path() + "/h.db").toStdString();
    { auto db = karvo::host::createHostDatabase(path); }
    auto db = karvo::host::openHostDatabase(path);
    EXPECT_TRUE(karvo::host::missingObjects(db.get()).empty());
    EXPECT_THROW(karvo::host::createHostDatabase(path), HostDatabaseError)
        << "an existing file is never overwritten";
}

// 4096 bytes of 'x' carry no SQLite header, so the open must reject the file itself instead of
// reporting missing objects.
TEST(HostDatabase, FileThatIsNoDatabaseIsRefusedWithAClearError) {
    QTemporaryDir dir;
    const QString path = dir.path() + "/notes.db";
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(4096, 'x'));
    file.close();
    const std::string message = openError(path.toStdString());
    EXPECT_NE(message.find("is not a host database"), std::string::npos) << message;
    EXPECT_NE(openError((dir.path() + "/absent.db").toStdString()).find("no such file"), std::string::npos);
}

TEST(HostDatabase, MissingObjectsAreNamed) {
    QTemporaryDir dir;
    // Views, private tables and routines are removed by deleting their catalogue rows, while a
    // real table is dropped. The table name is quoted because the stored name contains a dot.
    struct Case {
        const char* removal;
        const char* named;
    } cases[] = {
        {"DELETE FROM ORA_CATALOGUE_PRIVATE_TABLE WHERE NAME = 'KARVO.V_POSICAO_ETIQUETA_DBASE'",
         "KARVO.V_POSICAO_ETIQUETA_DBASE"},
        {"DROP TABLE \"KARVO_PEC.QUALIDADE_CARCACA\"", "KARVO_PEC.QUALIDADE_CARCACA"},
        {"DELETE FROM ORA_CATALOGUE_ROUTINE WHERE NAME = 'KARVO.PKG_ERRO.MENSAGEM_ERRO'",
         "KARVO.PKG_ERRO.MENSAGEM_ERRO"},
        {"DELETE FROM ORA_CATALOGUE_PRIVATE_TABLE WHERE NAME = 'KARVO.CLAUSULA_IN'", "KARVO.CLAUSULA_IN"},
    };
    int n = 0;
    for (const Case& c : cases) {
        // Each case gets a fresh file, so one removal never hides behind another.
        const std::string path = (dir.path() + "/h" + QString::number(++n) + ".db").toStdString();
        { auto db = karvo::host::createHostDatabase(path); }
        rawExec(path, c.removal);
        const std::string message = openError(path);
        EXPECT_NE(message.find(std::string("missing ") + c.named), std::string::npos) << message;
    }
    // An empty SQLite database lacks everything; the message names the objects.
    const std::string empty = (dir.path() + "/empty.db").toStdString();
    // SQLite writes nothing to disk until the first change, so a table is created to make a real
    // but foreign database.
    rawExec(empty, "CREATE TABLE T (X)");
    const std::string message = openError(empty);
    EXPECT_NE(message.find("KARVO.V_POSICAO_ETIQUETA"), std::string::npos) << message;
    EXPECT_NE(message.find("KARVO_FIS.EMPRESA"), std::string::npos) << message;
}

TEST(HostDatabase, StockViewCarriesEveryColumnTheReportReads) {
    host_test::HostFixture f;
    const char* columns =
        "ID, TIPO, TIPO_CLASSIFICACAO, SEQUENCIAL_LINHA, SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, "
        "DESCRICAO_PRODUTO, PESO, "
        "QUANTIDADE, NUMERO_CAIXA, DATA_PRODUCAO, DATA_ETIQUETA, DATA_VALIDADE, CODIGO_ALMOXARIFADO, "
        "ID_CAMARA, "
        "ID_ENDERECO_ALMOXARIFADO, ID_PALLET, ID_ORDEM_VENDA, CODIGO_SIF, BLOQUEADO, CANCELADO, EXPEDIDO, "
        "LIBERADO_ENTRADA, LIBERADO_SAIDA, DATA_MOVIMENTACAO_SAIDA, ESPECIE_MOVIMENTO, ID_TIPO_CONSERVACAO, "
        "CODIGO_MATERIAL, ID_TABELA_PCP, ID_ITEM_TABELA_PCP, ID_NOMENCLATURA_ABATE, ID_QUALIDADE_CARCACA, "
        "ID_ITEM_RECEPCAO_PRODUTO, ID_ITEM_LOTE_DEVOLUCAO";
    // Both views are selected with the full column list, so any missing column makes the statement
    // fail and scalar throw.
    for (const char* view : {"KARVO.V_POSICAO_ETIQUETA", "KARVO.V_POSICAO_ETIQUETA_DBASE"}) {
        EXPECT_NO_THROW(f.scalar(std::string("SELECT ") + columns + " FROM " + view + " V")) << view;
    }
}

namespace {

// A host database whose line table is larger than the engine's page cache, so a scan reads the file.
std::string largeHostDatabase(const QTemporaryDir& dir) {
    const std::string path = (dir.path() + "/large.db").toStdString();
    { auto db = karvo::host::createHostDatabase(path); }
    // 20000 rows, each with a 200-character zero-padded text, for example '000…0001', make about 4
    // MB, which is larger than the cache.
    rawExec(path, "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000) "
                  "INSERT INTO \"KARVO_VEN.LINHA\" SELECT i, i, printf('%0200d', i) FROM n");
    return path;
}

} // namespace

// A file cut short by another program in the middle of a run's read: the read fails with the engine's
// error; it must not kill the process (a memory map of the file would, with SIGBUS).
TEST(HostDatabaseDeathTest, FileTruncatedDuringAReadGivesAnErrorNotACrash) {
    // The death-test child re-runs the test binary instead of relying on a plain fork, the style
    // gtest advises where threads may exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    QTemporaryDir dir;
    const std::string path = largeHostDatabase(dir);
    // The exit codes are 2 when the truncation itself failed, 3 when the scan ended normally, and
    // 0 when a step returned an error. Ten steps start the scan before the file is cut to 64 KiB,
    // and a death by signal also fails ExitedWithCode(0).
    EXPECT_EXIT(
        {
            auto db = karvo::host::openHostDatabase(path);
            sqlite3_stmt* scan = nullptr;
            sqlite3_prepare_v2(db.get(), "SELECT DESCRICAO FROM \"KARVO_VEN.LINHA\"", -1, &scan, nullptr);
            for (int i = 0; i < 10; ++i)
                sqlite3_step(scan);
            if (::truncate(path.c_str(), 64 * 1024) != 0)
                std::_Exit(2);
            int rc;
            while ((rc = sqlite3_step(scan)) == SQLITE_ROW) {
            }
            sqlite3_finalize(scan);
            std::_Exit(rc == SQLITE_DONE ? 3 : 0);
        },
        ::testing::ExitedWithCode(0), "");
}

// A writer holding its lock: the open waits for it, and says the file is busy when it lasts too long.
TEST(HostDatabase, LockedFileIsWaitedForThenReportedBusy) {
    QTemporaryDir dir;
    const std::string path = (dir.path() + "/h.db").toStdString();
    { auto db = karvo::host::createHostDatabase(path); }
    sqlite3* writer = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &writer), SQLITE_OK);
    // The exclusive transaction keeps the writer's lock for the whole first wait.
    ASSERT_EQ(sqlite3_exec(writer, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);

    const auto start = std::chrono::steady_clock::now();
    EXPECT_THAT([&] { karvo::host::openHostDatabase(path, std::chrono::milliseconds(300)); },
                ThrowsMessage<karvo::host::HostDatabaseBusy>(HasSubstr(path + " is busy")))
        << "opened a file another program keeps locked";
    // The busy error must come only after the full 300 ms wait.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(300));

    // A lock let go within the wait is no error.
    std::thread release([&] {
        // The lock is released after 300 ms, well inside the 10-second wait given below.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        sqlite3_exec(writer, "COMMIT", nullptr, nullptr, nullptr);
    });
    EXPECT_NO_THROW(karvo::host::openHostDatabase(path, std::chrono::seconds(10)));
    // The thread uses writer, so it is joined before writer is closed.
    release.join();
    sqlite3_close(writer);
}
