// `est03 check-db`: which of the stock report's indexes a host database lacks, and what each costs the
// reports when it is missing. The database is the ERP's; the indexes are a deployment's choice, so
// this only reads and tells: it creates nothing.
#include <libpq-fe.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "host/host_database.h"
#include "host/postgres/postgres_host.h"
#include "platform/base/ascii_text.h"
#include "platform/sql/connection_text.h"
#include "reports/stock/indices_estoque.h"
#include "tools/commands.h"

namespace est03::tools {

namespace {

using stock::IndiceEstoque;
using stock::MotorBanco;

// What a database holds under an index's name.
struct Encontrado {
    // Set only when a row names the index; the other fields are filled only in that case.
    bool existe = false;
    // Compared as a whole against colunasDesejadas, so both the set and the order of the columns
    // must match.
    std::vector<std::string> colunas; // key and carried columns, upper case, in order
    bool parcial = false;
    // Each entry is printed as a warning even when the index is otherwise as the report wants it.
    std::vector<std::string> avisos; // what keeps the planner from reading through it
};

// Label counts from KARVO_PCP.LOTE_ENTRADA: all rows, and those neither cancelled nor shipped.
struct Contagem {
    long long etiquetas = -1;
    long long emEstoque = -1;
};

// ---- the file ----

void consultarArquivo(sqlite3* db, const std::string& sql, const std::vector<std::string>& valores,
                      const std::function<void(sqlite3_stmt*)>& linha) {
    // Runs one statement, binding each value as text to ?1, ?2, … in order, and calls linha once
    // per result row.
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
        // The message is copied before finalizing, so the exception text is kept.
        const std::string erro = sqlite3_errmsg(db);
        sqlite3_finalize(st);
        throw std::runtime_error(erro);
    }
    // SQLITE_TRANSIENT makes SQLite copy each value, so the strings need only live until the bind
    // returns.
    for (std::size_t i = 0; i < valores.size(); ++i)
        sqlite3_bind_text(st, int(i) + 1, valores[i].c_str(), -1, SQLITE_TRANSIENT);
    int rc;
    // Stepping stops at the first result that is not a row; only SQLITE_DONE counts as success,
    // anything else throws after the statement is finalized.
    while ((rc = sqlite3_step(st)) == SQLITE_ROW)
        linha(st);
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE)
        throw std::runtime_error(sqlite3_errmsg(db));
}

// A NULL column comes back from SQLite as a null pointer and becomes an empty string here.
std::string texto(sqlite3_stmt* st, int coluna) {
    const auto* t = sqlite3_column_text(st, coluna);
    return t ? reinterpret_cast<const char*>(t) : "";
}

// Each later query is run only when the first finds the index, so a missing index comes back with
// no columns, not partial, and no warnings.
Encontrado procurarNoArquivo(sqlite3* db, const IndiceEstoque& indice) {
    Encontrado e;
    // The COLLATE applies to the name comparison only; the table name must match exactly.
    consultarArquivo(db,
                     "SELECT name FROM sqlite_schema WHERE type = 'index' AND tbl_name = ?1 AND name = ?2 "
                     "COLLATE NOCASE",
                     {indice.tabela, indice.nome}, [&](sqlite3_stmt*) { e.existe = true; });
    if (!e.existe)
        return e;
    // Rows ordered by seqno give the columns in index order, upper-cased as on the server, so both
    // engines compare the same form.
    consultarArquivo(db, "SELECT name FROM pragma_index_info(?1) ORDER BY seqno", {indice.nome},
                     [&](sqlite3_stmt* st) { e.colunas.push_back(base::upperAscii(texto(st, 0))); });
    consultarArquivo(db, "SELECT partial FROM pragma_index_list(?1) WHERE name = ?2 COLLATE NOCASE",
                     {indice.tabela, indice.nome},
                     [&](sqlite3_stmt* st) { e.parcial = sqlite3_column_int(st, 0) != 0; });
    // Without statistics the planner does not know how few rows the index holds.
    bool estatistica = false;
    try {
        // If sqlite_stat1 does not exist, preparing fails and throws; any runtime_error here is
        // taken to mean no statistics.
        consultarArquivo(db, "SELECT 1 FROM sqlite_stat1 WHERE idx = ?1 COLLATE NOCASE", {indice.nome},
                         [&](sqlite3_stmt*) { estatistica = true; });
    } catch (const std::runtime_error&) {
        // no sqlite_stat1 at all: the database was never analysed
    }
    if (!estatistica)
        e.avisos.push_back("no statistics for it: run ANALYZE, or the planner may read past it");
    return e;
}

Contagem contarNoArquivo(sqlite3* db) {
    // COUNT always yields one row; on an empty table SUM is NULL, which sqlite3_column_int64 reads
    // as 0, so both counts come out 0.
    Contagem c;
    consultarArquivo(db,
                     "SELECT COUNT(*), SUM(CASE WHEN CANCELADO = 0 AND EXPEDIDO = 0 THEN 1 ELSE 0 END) "
                     "FROM \"KARVO_PCP.LOTE_ENTRADA\"",
                     {}, [&](sqlite3_stmt* st) {
                         c.etiquetas = sqlite3_column_int64(st, 0);
                         c.emEstoque = sqlite3_column_int64(st, 1);
                     });
    return c;
}

// ---- the server ----

struct Resultado {
    // Owns the result: the destructor clears it, and a move leaves the source null so only one
    // owner clears it.
    PGresult* r;
    explicit Resultado(PGresult* resultado) : r(resultado) {}
    ~Resultado() { PQclear(r); }
    Resultado(Resultado&& outro) noexcept : r(std::exchange(outro.r, nullptr)) {}
    Resultado(const Resultado&) = delete;
    Resultado& operator=(const Resultado&) = delete;
};

// Parameters go as text ($1, $2, …) and results come back as text; any status other than rows
// returned throws with the server's trimmed message, and the result is still cleared by
// Resultado's destructor.
Resultado consultarServidor(PGconn* conn, const std::string& sql, const std::vector<std::string>& valores) {
    std::vector<const char*> ponteiros;
    for (const std::string& v : valores)
        ponteiros.push_back(v.c_str());
    Resultado r(PQexecParams(conn, sql.c_str(), int(ponteiros.size()), nullptr, ponteiros.data(), nullptr,
                             nullptr, 0));
    if (PQresultStatus(r.r) != PGRES_TUPLES_OK)
        throw std::runtime_error(std::string(base::trimmed(PQresultErrorMessage(r.r))));
    return r;
}

// SCHEMA.TABLE as the server names it: the schema and the relation, lower case.
std::pair<std::string, std::string> nomeServidor(const std::string& tabela) {
    // Splits at the first dot; for example KARVO_PCP.LOTE_ENTRADA becomes karvo_pcp and
    // lote_entrada.
    const std::string t = base::lowerAscii(tabela);
    const auto ponto = t.find('.');
    return {t.substr(0, ponto), t.substr(ponto + 1)};
}

// Looks the index up by schema, table and lower-cased index name, then reads the table's page and
// statistics figures to decide on warnings.
Encontrado procurarNoServidor(PGconn* conn, const IndiceEstoque& indice) {
    Encontrado e;
    const auto [esquema, tabela] = nomeServidor(indice.tabela);
    // One row per column of the index, key and included, in index order; the LEFT JOIN keeps
    // expression positions, whose empty name then never matches a wanted column.
    const Resultado r = consultarServidor(
        conn,
        "SELECT i.indisvalid, i.indpred IS NOT NULL, a.attname "
        "FROM pg_catalog.pg_index i "
        "JOIN pg_catalog.pg_class c ON c.oid = i.indexrelid "
        "JOIN pg_catalog.pg_class t ON t.oid = i.indrelid "
        "JOIN pg_catalog.pg_namespace n ON n.oid = t.relnamespace "
        "CROSS JOIN LATERAL pg_catalog.unnest(i.indkey::int2[]) WITH ORDINALITY k(attnum, ordem) "
        "LEFT JOIN pg_catalog.pg_attribute a ON a.attrelid = t.oid AND a.attnum = k.attnum "
        "WHERE n.nspname = $1 AND t.relname = $2 AND c.relname = $3 ORDER BY k.ordem",
        {esquema, tabela, base::lowerAscii(indice.nome)});
    // Every row carries the same validity and predicate flags, so they are read from each row but
    // reported once.
    for (int i = 0; i < PQntuples(r.r); ++i) {
        e.existe = true;
        // Booleans come back as text, 't' or 'f'; a predicate (indpred) marks a partial index.
        e.parcial = PQgetvalue(r.r, i, 1)[0] == 't';
        e.colunas.push_back(base::upperAscii(PQgetvalue(r.r, i, 2)));
        if (i == 0 && PQgetvalue(r.r, i, 0)[0] != 't')
            e.avisos.push_back("invalid (a build that did not finish): drop it and create it again");
    }
    if (!e.existe)
        return e;
    // An index-only read skips the table only on pages the visibility map marks all-visible. Whether
    // the table was analysed is read from the statistics the planner uses, which (unlike the counters
    // of pg_stat_all_tables) a restart after a crash keeps.
    const Resultado v = consultarServidor(
        conn,
        "SELECT c.relpages, c.relallvisible, EXISTS (SELECT 1 FROM pg_catalog.pg_stats st "
        "WHERE st.schemaname = n.nspname AND st.tablename = c.relname) "
        "FROM pg_catalog.pg_class c JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace "
        "WHERE n.nspname = $1 AND c.relname = $2",
        {esquema, tabela});
    // Exactly one row is expected for an existing table; otherwise no page or statistics warnings
    // are added.
    if (PQntuples(v.r) == 1) {
        const double paginas = std::atof(PQgetvalue(v.r, 0, 0));
        const double visiveis = std::atof(PQgetvalue(v.r, 0, 1));
        // Warns below half: with 1,000 pages and 300 all-visible the message reads 30%. A table
        // with 0 pages (never vacuumed or analysed, or empty) is skipped, which also avoids
        // dividing by zero.
        if (paginas > 0 && visiveis < 0.5 * paginas) {
            char texto[200];
            std::snprintf(texto, sizeof texto,
                          "%.0f%% of the table's pages are marked all-visible: run VACUUM, or every read "
                          "through it also visits the table",
                          100.0 * visiveis / paginas);
            e.avisos.push_back(texto);
        }
        if (PQgetvalue(v.r, 0, 2)[0] != 't')
            e.avisos.push_back("the table was never analysed: run ANALYZE, or the planner may read past it");
    }
    return e;
}

// count with FILTER yields 0, not NULL, on an empty table, so both counts are plain integers.
Contagem contarNoServidor(PGconn* conn) {
    const Resultado r = consultarServidor(
        conn,
        "SELECT count(*), count(*) FILTER (WHERE cancelado = 0 AND expedido = 0) FROM karvo_pcp.lote_entrada",
        {});
    return {std::atoll(PQgetvalue(r.r, 0, 0)), std::atoll(PQgetvalue(r.r, 0, 1))};
}

// ---- the report ----

std::vector<std::string> colunasDesejadas(const IndiceEstoque& indice, MotorBanco motor) {
    // The wanted list is the key, then the covered columns; only the file engine adds the
    // condition's columns at the end, since the server keeps the condition as a predicate.
    std::vector<std::string> colunas = indice.chave;
    colunas.insert(colunas.end(), indice.cobertas.begin(), indice.cobertas.end());
    if (motor == MotorBanco::Arquivo)
        colunas.insert(colunas.end(), indice.colunasCondicao.begin(), indice.colunasCondicao.end());
    return colunas;
}

// Groups digits in threes from the right: 1234567 becomes 1,234,567.
std::string milhares(long long n) {
    const std::string digitos = std::to_string(n);
    std::string s;
    for (std::size_t i = 0; i < digitos.size(); ++i) {
        if (i > 0 && (digitos.size() - i) % 3 == 0)
            s += ',';
        s += digitos[i];
    }
    return s;
}

} // namespace

void checkDbUsage(std::FILE* out) {
    std::fprintf(out, "Command check-db:\n");
    std::fprintf(out,
                 "  check-db --db FILE|postgresql://...\n"
                 "      which of the stock report's indexes the host database lacks, what each costs the\n"
                 "      reports when it is missing, and the statement that creates it; creates nothing.\n"
                 "      Exit status 0 when all are there as the report wants them, 1 when not\n");
}

// Exit status: 0 when all indexes are as wanted or help was asked, 1 when any is not or any error
// is thrown, 2 for a usage error.
int checkDbCommand(const std::vector<std::string>& args) {
    std::string banco;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "-h" || args[i] == "--help") {
            checkDbUsage(stdout);
            return 0;
        }
        // --db takes its value from the next argument, or from the text after --db=; a second
        // --db, or one with no value after it, falls through as an unexpected argument.
        if ((args[i] == "--db") && i + 1 < args.size() && banco.empty()) {
            banco = args[++i];
        } else if (args[i].rfind("--db=", 0) == 0 && banco.empty()) {
            banco = args[i].substr(5);
        } else {
            std::fprintf(stderr, "est03 check-db: unexpected argument '%s'\n", args[i].c_str());
            checkDbUsage(stderr);
            return 2;
        }
    }
    if (banco.empty()) {
        std::fprintf(stderr, "est03 check-db: --db is missing\n");
        checkDbUsage(stderr);
        return 2;
    }
    try {
        const sql::ConnectionText conexao(banco);
        try {
            // A ConnectionTextError from this check is reported as a usage error, status 2, not
            // the status 1 of other failures.
            conexao.requireNoPassword();
        } catch (const sql::ConnectionTextError& e) {
            std::fprintf(stderr, "est03 check-db: %s\n", e.what());
            return 2;
        }
        const MotorBanco motor = conexao.server() ? MotorBanco::Servidor : MotorBanco::Arquivo;
        // Both handles are declared and only the engine's own is opened; the other stays empty and
        // is never used.
        karvo::host::HostDatabase arquivo;
        sql::PgConnection servidor;
        if (motor == MotorBanco::Servidor) {
            servidor = sql::connectServer(conexao);
            // Only the first missing object is named, followed by ", ..." when there are more.
            if (const auto faltam = karvo::host::postgres::missingObjects(servidor.get()); !faltam.empty())
                throw std::runtime_error(conexao.shown() + " is not a complete host database: missing " +
                                         faltam.front() + (faltam.size() > 1 ? ", ..." : ""));
        } else {
            arquivo = karvo::host::openHostDatabase(banco);
        }
        const Contagem contagem =
            motor == MotorBanco::Servidor ? contarNoServidor(servidor.get()) : contarNoArquivo(arquivo.get());
        std::printf("%s: %s labels, %s of them in stock\n", conexao.shown().c_str(),
                    milhares(contagem.etiquetas).c_str(), milhares(contagem.emEstoque).c_str());

        // Counts indexes that are missing or differ from what the report wants, and sets the exit
        // status.
        int faltando = 0;
        const std::vector<IndiceEstoque> indices = stock::indicesEstoque(motor);
        for (const IndiceEstoque& indice : indices) {
            const Encontrado e = motor == MotorBanco::Servidor ? procurarNoServidor(servidor.get(), indice)
                                                               : procurarNoArquivo(arquivo.get(), indice);
            // A partial index where the report wants none, or a full one where it wants a
            // condition, also counts as not as wanted.
            const bool comoDesejado = e.existe && e.colunas == colunasDesejadas(indice, motor) &&
                                      e.parcial == !indice.condicao.empty();
            std::printf("\n%s on %s: %s\n", indice.nome.c_str(), indice.tabela.c_str(),
                        !e.existe      ? "missing"
                        : comoDesejado ? "present"
                                       : "present, but not as the report wants it");
            for (const std::string& aviso : e.avisos)
                std::printf("  warning: %s\n", aviso.c_str());
            if (comoDesejado)
                continue;
            ++faltando;
            std::printf("  serves: %s\n", indice.serve.c_str());
            std::printf("  without it: %s", indice.sem.c_str());
            // The ratio is shown only for conditional indexes and only when stock is nonzero:
            // 120,000 labels with 8,000 in stock prints 15.0 times as many.
            if (contagem.emEstoque > 0 && !indice.condicao.empty())
                std::printf(" (here %s labels for the %s in stock, %.1f times as many)",
                            milhares(contagem.etiquetas).c_str(), milhares(contagem.emEstoque).c_str(),
                            double(contagem.etiquetas) / double(contagem.emEstoque));
            // An existing index that differs is offered as "replace", a missing one as "create";
            // the statement comes from the report's own definition for this engine.
            std::printf("\n  %s it with: %s\n", e.existe ? "replace" : "create",
                        stock::comandoCriacao(indice, motor).c_str());
        }
        std::printf("\n%d of %zu indexes %s\n", faltando, indices.size(),
                    faltando ? "missing or not as the report wants them: the reports run, the long way"
                             : "missing");
        return faltando ? 1 : 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "est03 check-db: %s\n", e.what());
        return 1;
    }
}

} // namespace est03::tools
