#include "data/db_routines.h"
#include "platform/sql/database.h"
#include "platform/sql/query.h"

namespace est03::data {

namespace {

const std::string kPrefixo = "*BDE*";

std::string semPrefixo(std::string name) {
    for (std::size_t at = name.find(kPrefixo); at != std::string::npos; at = name.find(kPrefixo, at)) {
        name.erase(at, kPrefixo.size());
    }
    return name;
}

std::string lerParametros(sql::Query& q) {
    q.setSql("select * from karvo.karvo_session where name like '*BDE*%' order by n_value");
    q.open();
    std::string text;
    bool first = true;
    for (; !q.eof(); q.next()) {
        const sql::Value& value = q.fieldByName("c_value");
        text += (first ? "" : "\n") + semPrefixo(q.fieldByName("name").asText()) + "=" +
                (value.isNull() ? std::string() : value.asText());
        first = false;
    }
    q.close();
    // Only rows that were read are consumed. A session that found none has nothing to delete, and a
    // host on a read-only standby (where it could write no rows either) is not asked to write.
    if (!first) {
        q.setSql("delete karvo.karvo_session where name like '*BDE*%'");
        q.execSQL();
    }
    return text;
}

} // namespace

std::string LeParametrosSessao() {
    sql::Query q;
    return lerParametros(q);
}

std::string LeParametrosSessao(sql::Database& db) {
    sql::Query q(db);
    return lerParametros(q);
}

} // namespace est03::data
