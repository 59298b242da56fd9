// A host database attached as DBSync leaves it, with a small table of products made for each case, and
// the recorders of the window tests.
#pragma once

#include <QTemporaryDir>
#include <string>
#include <vector>

#include "../forms/form_test_support.h"
#include "data/data_module.h"
#include "host/host_database.h"
#include "platform/sql/database.h"
#include "platform/sql/query.h"

namespace lookup_test {

struct HostFixture {
    est03::forms::testing::WithGuiApp app;
    QTemporaryDir dir;
    std::string path = (dir.path() + "/host.db").toStdString();
    karvo::host::HostDatabase host = karvo::host::createHostDatabase(path);
    est03::data::TDataModule_Library module{est03::data::DeploymentSettings{}};

    HostFixture() { module.attach(host.get()); }

    void exec(const std::string& sql) {
        est03::sql::Query q;
        q.setSql(sql);
        q.execSQL();
    }

    // PROD(CODIGO number, DESCRICAO text, ATIVO number) with the given rows, in this order.
    struct Produto {
        int codigo;
        std::string descricao;
        int ativo = 1;
    };
    void produtos(const std::vector<Produto>& rows) {
        exec("CREATE TABLE PROD (CODIGO NUMBER, DESCRICAO VARCHAR2(200), ATIVO NUMBER)");
        for (const auto& r : rows) {
            est03::sql::Query q;
            q.setSql("INSERT INTO PROD VALUES (:c, :d, :a)");
            q.bindInteger("c", r.codigo);
            q.bindText("d", r.descricao);
            q.bindInteger("a", r.ativo);
            q.execSQL();
        }
    }
    // N rows "Produto 1" .. "Produto N" with codes 1..N.
    void produtosNumerados(int n) {
        exec("CREATE TABLE PROD (CODIGO NUMBER, DESCRICAO VARCHAR2(200), ATIVO NUMBER)");
        exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + std::to_string(n) +
             ") INSERT INTO PROD SELECT i, 'Produto ' || i, 1 FROM n");
    }
};

} // namespace lookup_test
