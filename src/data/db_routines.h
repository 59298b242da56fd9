// Database utility routines: company, user, one value by key, current company, server clock, the key
// lists of KARVO.CLAUSULA_IN and the session parameters. Each runs its own statement on the shared
// connection (alias Data_Base) and releases it before returning, on the error path as well.
#pragma once

#include <QImage>
#include <optional>
#include <stdexcept>
#include <string>

#include "platform/sql/value.h"

namespace est03::sql {
class Database;
}

namespace est03::data {

// The value handed to GravaClausulaIn has a kind that no member column takes.
class TipoDadoInvalido : public std::runtime_error {
public:
    TipoDadoInvalido() : std::runtime_error("Tipo de dado inválido!") {}
};

// The company's name with a to z in upper case (other characters as stored); "<Todas>" for a code of 0
// or less, without a statement; an empty text for an unknown code.
std::string NomeEmpresa(double codigoEmpresa);

// The logo of the session's current company, or none when it has no logo, the content is not a
// device-independent bitmap, or anything fails on the way (nothing is raised).
std::optional<QImage> LogotipoEmpresa();

// The database user of the session.
std::string UsuarioBanco();

// The first column of the first row of `SELECT column FROM table WHERE keyColumn = :1 [AND (condition)]`
// with the key bound as text; null when there is no row. Table, columns and condition are fixed names
// of the calling code, never user input; only the key is.
sql::Value BuscaValor(const std::string& table, const std::string& column, const std::string& keyColumn,
                      const std::string& condition, const sql::Value& key);

// The session's current company (KARVO.PKG_KARVO.GET_EMPRESA), rounded; 0 when none is set.
int EmpresaAtual();

// The server's date and time (SYSDATE) as a day count.
double DataHoraServidor();

// Deletes every row of the list `chave` from KARVO.CLAUSULA_IN.
void ApagaClausulaIn(int chave);

// Inserts one member into the list `chave`: a number (Value::number) into NUMERO, a date-time into DATA,
// a text into CARACTER, each bound with its own type. Null, 64-bit integers (Value::integer) and blobs
// raise TipoDadoInvalido ("Tipo de dado inválido!") and write nothing.
void GravaClausulaIn(int chave, const sql::Value& valor);

// Reads the host's session rows (names starting with "*BDE*", case-sensitive) in n_value order as
// NAME=value lines with every "*BDE*" removed from the name, then deletes those rows (no statement at
// all when there were none: nothing is written then, so a session on a read-only standby attaches).
std::string LeParametrosSessao();
// The same on the connection object `db` (the host's, when the reports read elsewhere).
std::string LeParametrosSessao(sql::Database& db);

} // namespace est03::data
