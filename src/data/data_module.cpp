#include "data/data_module.h"

#include <charconv>
#include <cstdlib>
#include <stdexcept>

#include "data/db_routines.h"
#include "language/translators.h"
#include "platform/base/ascii_text.h"
#include "platform/sql/database.h"
#include "platform/sql/query.h"
#include "platform/sql/stored_objects.h"
#include "platform/sql/value.h"

namespace est03::data {

namespace {

TDataModule_Library* theInstance = nullptr;

// A whole number as the whole text, or the fallback.
int integerOr(const std::string& text, int fallback) {
    const std::string t(base::trimmed(text));
    if (t.empty())
        return fallback;
    char* end = nullptr;
    const long v = std::strtol(t.c_str(), &end, 10);
    if (*end != '\0' || v < -2147483647L || v > 2147483647L)
        return fallback;
    return static_cast<int>(v);
}

// A number as the whole text (decimal point or comma), or the fallback.
double numberOr(const std::string& text, double fallback) {
    std::string t(base::trimmed(text));
    if (t.empty())
        return fallback;
    for (char& c : t)
        if (c == ',')
            c = '.';
    // from_chars, not strtod: the process locale (the host's user's) must not decide what a point is.
    const char* first = t.data() + (t[0] == '+' ? 1 : 0);
    const char* last = t.data() + t.size();
    double v = 0;
    const auto [end, error] = std::from_chars(first, last, v);
    return error == std::errc{} && end == last ? v : fallback;
}

// What the library reads of a host database before any report: the session rows (DBSync) and the
// session's company (the report screen).
const std::vector<std::string>& objetosDoHost() {
    static const std::vector<std::string> objetos = {"KARVO.KARVO_SESSION", "KARVO.PKG_KARVO.GET_EMPRESA",
                                                     "KARVO.PKG_KARVO.SET_EMPRESA"};
    return objetos;
}

// The user of a host session the host did not log in (its USER is NULL): the host's own, the owner of
// its schemas.
constexpr const char* kUsuarioDoHost = "KARVO";

void assumirUsuarioDoHost(sql::Database& db) {
    sql::Query q(db);
    q.setSql("SELECT USER FROM DUAL");
    q.open();
    if (q.eof() || q.field(0).isNull())
        db.setSessionUser(kUsuarioDoHost);
}

} // namespace

const std::vector<std::string>& hostSchemas() {
    static const std::vector<std::string> schemas = {"KARVO",     "KARVO_VEN", "KARVO_MAT", "KARVO_PCP",
                                                     "KARVO_PEC", "KARVO_FIS", "KARVO_FIN"};
    return schemas;
}

TDataModule_Library::TDataModule_Library(DeploymentSettings settings)
    : settings_(std::move(settings)), database_(std::make_unique<sql::Database>("Data_Base")) {
    database_->setParams(defaultParams(settings_));
    database_->setSchemas(hostSchemas());
    database_->afterConnect = [this](sql::Database& db) { Database1AfterConnect(db); };
    theInstance = this;
    language::instalarTradutores(language_); // Qt's own dialogs speak Portuguese from the start
}

TDataModule_Library::~TDataModule_Library() {
    if (theInstance == this)
        theInstance = nullptr;
}

TDataModule_Library* TDataModule_Library::instance() {
    return theInstance;
}

sql::Database& TDataModule_Library::Database1() {
    return *database_;
}

std::vector<std::string> TDataModule_Library::defaultParams(const DeploymentSettings& s) {
    return {
        "SERVER NAME=" + s.serverName,
        "NET PROTOCOL=TNS",
        "OPEN MODE=READ/WRITE",
        "SCHEMA CACHE SIZE=8",
        "LANGDRIVER=BLLT1PT0",
        "SQLQRYMODE=SERVER",
        "SQLPASSTHRU MODE=SHARED AUTOCOMMIT",
        "SCHEMA CACHE TIME=-1",
        "MAX ROWS=-1",
        "BATCH COUNT=200",
        "ENABLE SCHEMA CACHE=FALSE",
        "SCHEMA CACHE DIR=",
        "ENABLE BCD=FALSE",
        "ENABLE INTEGERS=FALSE",
        "LIST SYNONYMS=NONE",
        "ROWSET SIZE=20",
        "BLOBS TO CACHE=6144",
        "BLOB SIZE=8192",
        "USER NAME=" + s.userName,
        "PASSWORD=" + s.password,
        "DEFAULT COMPANY=1",
        // The embedded engine finds its database by file; the service name is that file.
        "DATABASE=" + s.serverName,
    };
}

int TDataModule_Library::languageFromParams(const sql::Database& db) {
    const int language = integerOr(db.param("LANGUAGE"), 1);
    // The dispatcher knows three languages; any other index would leave the windows without texts.
    return language >= 1 && language <= 3 ? language : 1;
}

// Failures: a handle the engine refuses leaves the object detached; a database that is no host database
// (every later call then says so, conferirBancoDoHost) or a failing read or delete of the session rows
// leaves it attached with the old parameter list and language.
void TDataModule_Library::attach(sqlite3* hostHandle) {
    attachWith([hostHandle] { return sql::missingObjects(hostHandle, objetosDoHost()); },
               [hostHandle](sql::Database& db) {
                   db.adoptHandle(hostHandle);
                   assumirUsuarioDoHost(db);
               });
}

void TDataModule_Library::attach(PGconn* hostHandle) {
    attachWith([hostHandle] { return sql::missingObjects(hostHandle, objetosDoHost()); },
               [hostHandle](sql::Database& db) {
                   db.adoptHandle(hostHandle);
                   assumirUsuarioDoHost(db);
               });
}

void TDataModule_Library::attachWith(const std::function<std::vector<std::string>()>& missing,
                                     const std::function<void(sql::Database&)>& adopt) {
    naoEhBancoDoHost_.clear();
    // A database without the host's session table and company routines is no host database: said
    // once, in those words, instead of the engine's words for the first statement that misses one (or,
    // on a server without the Oracle personality, for its installation). It stays attached, as a
    // failing read of the session rows leaves it.
    if (const std::vector<std::string> faltam = missing(); !faltam.empty()) {
        naoEhBancoDoHost_ = "not a host database: missing " + faltam.front();
        for (std::size_t i = 1; i < faltam.size(); ++i)
            naoEhBancoDoHost_ += ", " + faltam[i];
    }
    if (!settings_.reportServer.empty()) {
        // The host's handle is only read for the session rows; the reports keep their own connection.
        conferirBancoDoHost();
        attachForReplica(adopt);
        return;
    }
    database_->close();
    try {
        adopt(*database_);
    } catch (const std::exception&) {
        conferirBancoDoHost();
        throw;
    }
    conferirBancoDoHost();
    const std::string parametros = LeParametrosSessao();
    database_->close();
    database_->setParamsText(parametros);
    adopt(*database_);
    setLanguage(languageFromParams(*database_));
}

// The session rows are the host's: they are read (and consumed) on its connection, by a connection
// object of their own, while Data_Base keeps its connection to the replica.
void TDataModule_Library::attachForReplica(const std::function<void(sql::Database&)>& adopt) {
    std::string parametros;
    {
        sql::Database sessao("Data_Base_Sessao");
        sessao.setSchemas(hostSchemas());
        adopt(sessao);
        parametros = LeParametrosSessao(sessao);
    }
    // The replica's login comes first: a session row cannot point the reports elsewhere.
    std::vector<std::string> lines = {"DATABASE=" + settings_.reportServer};
    if (!settings_.userName.empty())
        lines.push_back("USER NAME=" + settings_.userName);
    if (!settings_.password.empty())
        lines.push_back("PASSWORD=" + settings_.password);
    for (std::string& line : base::splitLines(parametros))
        lines.push_back(std::move(line));
    const bool aberta = database_->connected() && database_->ownsHandle();
    if (!aberta)
        database_->close(); // a handle adopted before (none in this mode) is let go of
    database_->setParams(lines);
    if (aberta)
        SetEmpresa(numberOr(database_->param("DEFAULT COMPANY"), 1.0)); // the rows may name another
    else
        database_->connect(); // the own-connection handler sets the session up
    setLanguage(languageFromParams(*database_));
}

void TDataModule_Library::conferirBancoDoHost() const {
    if (!naoEhBancoDoHost_.empty())
        throw std::runtime_error(naoEhBancoDoHost_);
}

void TDataModule_Library::Database1AfterConnect(sql::Database& db) {
    // An own login runs as the configured user. On a server it then enables the application role, as
    // the server enables roles: SET ROLE with the deployment's role name (PostgreSQL roles take no
    // password; membership decides). The embedded engine has no roles, so nothing is enabled there and
    // the role password is sent nowhere.
    const std::string user = db.param("USER NAME");
    db.setSessionUser(user.empty() ? kUsuarioDoHost : user);
    if (!settings_.roleName.empty() && db.postgresHandle())
        db.enableRole(settings_.roleName);
    sql::Query q(db);
    q.setSql("BEGIN KARVO.SET_NLS_PARAMETERS; END;");
    q.execSQL();
    q.setSql("BEGIN KARVO.PKG_KARVO.SET_EMPRESA(:empresa); END;");
    q.bindDouble("empresa", numberOr(db.param("DEFAULT COMPANY"), 1.0));
    q.execSQL();
}

void TDataModule_Library::SetEmpresa(double codigo_empresa) {
    sql::Query q(*database_);
    q.setSql("BEGIN KARVO.PKG_KARVO.SET_EMPRESA(:empresa); END;");
    q.bindDouble("empresa", codigo_empresa);
    q.execSQL();
}

void TDataModule_Library::setLanguage(int language) {
    language_ = language;
    language::instalarTradutores(language_);
    const auto listeners = listeners_; // a listener may remove itself
    for (const auto& [id, listener] : listeners)
        listener(language_);
}

int TDataModule_Library::addLanguageListener(std::function<void(int)> listener) {
    const int id = nextListenerId_++;
    listeners_.emplace_back(id, std::move(listener));
    return id;
}

void TDataModule_Library::removeLanguageListener(int id) {
    std::erase_if(listeners_, [id](const auto& entry) { return entry.first == id; });
}

} // namespace est03::data
