#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QFile>
#include <QTemporaryDir>

#include "host/host_database.h"
#include "host_fixture.h"
#include "platform/oracle_sqlite/oracle_sqlite.h"

using karvo::host::HostDatabaseError;

namespace {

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
        const std::string path = (dir.path() + "/h" + QString::number(++n) + ".db").toStdString();
        { auto db = karvo::host::createHostDatabase(path); }
        rawExec(path, c.removal);
        const std::string message = openError(path);
        EXPECT_NE(message.find(std::string("missing ") + c.named), std::string::npos) << message;
    }
    // An empty SQLite database lacks everything; the message names the objects.
    const std::string empty = (dir.path() + "/empty.db").toStdString();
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
    for (const char* view : {"KARVO.V_POSICAO_ETIQUETA", "KARVO.V_POSICAO_ETIQUETA_DBASE"}) {
        EXPECT_NO_THROW(f.scalar(std::string("SELECT ") + columns + " FROM " + view + " V")) << view;
    }
}
