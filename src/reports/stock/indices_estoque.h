// The indexes the stock report reads the host's database through. The database is the ERP's, so each
// is a deployment's choice: `est03 make-db` creates them, src/plugin/README.md lists them with the
// statement that creates each, `est03 check-db` says which a database lacks and what that costs. A run
// without them gives the same report, read the long way.
#pragma once

#include <string>
#include <vector>

namespace est03::stock {

enum class MotorBanco { Arquivo, Servidor }; // the embedded engine (a file), a PostgreSQL server

struct IndiceEstoque {
    std::string nome;                         // IX_ESTOQUE_PRODUTO (the server folds it to lower case)
    std::string tabela;                       // the host's table, KARVO_PCP.LOTE_ENTRADA
    std::vector<std::string> chave;           // the columns it is ordered by
    std::vector<std::string> cobertas;        // columns it carries so that a read needs no table row
    std::string condicao;                     // the rows it holds ("" = all), in both engines' SQL
    std::vector<std::string> colunasCondicao; // the columns the condition reads
    std::string serve;                        // which reads go through it
    std::string sem;                          // what those reads do without it
    bool somenteArquivo = false; // the file's planner reads through it; the server's hashes the table
};

// Those the report wants on that engine, in the order make-db creates them.
std::vector<IndiceEstoque> indicesEstoque(MotorBanco motor);

// The statement that creates the index on that engine: a partial index on both, the carried columns as
// INCLUDE on the server, after the key on the file (which also carries the columns of the condition:
// its planner reads them from the index to see that the condition holds).
std::string comandoCriacao(const IndiceEstoque& indice, MotorBanco motor);

} // namespace est03::stock
