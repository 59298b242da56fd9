/*
 * Runs single queries on the shared connection for the session's database user, one value by key,
 * and the server's clock.
 */
#include "data/db_routines.h"
#include "platform/sql/query.h"

namespace est03::data {

std::string UsuarioBanco() {
    sql::Query q;
    q.setSql("select user \"USER\" from dual");
    q.open();
    return q.eof() ? std::string() : q.fieldByName("USER").asText();
}

sql::Value BuscaValor(const std::string& table, const std::string& column, const std::string& keyColumn,
                      const std::string& condition, const sql::Value& key) {
    sql::Query q;
    // Table, column and key column names are spliced into the statement text; only the key travels
    // as parameter :1.
    q.addLine("SELECT " + column + " FROM " + table + " WHERE " + keyColumn + " = :1");
    if (!condition.empty())
        q.addLine("AND (" + condition + ")");
    // A null key is bound as an empty text rather than as null.
    q.bindText("1", key.isNull() ? std::string() : key.asText());
    q.open();
    if (q.eof())
        return sql::Value::null();
    return q.field(0);
}

double DataHoraServidor() {
    sql::Query q;
    q.setSql("SELECT SYSDATE \"Data\" FROM DUAL");
    q.open();
    return q.fieldByName("Data").asDateTime();
}

} // namespace est03::data
