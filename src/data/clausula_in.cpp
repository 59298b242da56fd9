#include "data/db_routines.h"
#include "platform/sql/query.h"

namespace est03::data {

void ApagaClausulaIn(int chave) {
    sql::Query q;
    q.setSql("DELETE KARVO.CLAUSULA_IN WHERE CHAVE = :Chave");
    q.bindInteger("Chave", chave);
    q.execSQL();
}

// Each member is bound with its own type: a number formatted with the local decimal comma would reach
// NUMERO as text on the embedded engine and compare wrongly.
void GravaClausulaIn(int chave, const sql::Value& valor) {
    const char* coluna = nullptr;
    switch (valor.type()) {
    case sql::Value::Type::Double:
        coluna = "NUMERO ) ";
        break;
    case sql::Value::Type::DateTime:
        coluna = "DATA )";
        break;
    case sql::Value::Type::Text:
        coluna = "CARACTER ) ";
        break;
    default:
        throw TipoDadoInvalido();
    }
    sql::Query q;
    q.setLines({"INSERT INTO KARVO.CLAUSULA_IN ( CHAVE , ", coluna, "VALUES ( :CHAVE , :DADOS )"});
    q.bindInteger("CHAVE", chave);
    switch (valor.type()) {
    case sql::Value::Type::Double:
        q.bindDouble("DADOS", valor.asDouble());
        break;
    case sql::Value::Type::DateTime:
        q.bindDateTime("DADOS", valor.asDateTime());
        break;
    default:
        q.bindText("DADOS", valor.asText());
        break;
    }
    q.execSQL();
}

} // namespace est03::data
