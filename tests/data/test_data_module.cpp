/*
 * Tests how the data module takes over a host's SQLite handle and how it loads its deployment
 * settings. An attach reads the session table's "*BDE*" rows into Database1's parameter list and
 * deletes them. The first LANGUAGE line sets the language and notifies listeners. A failed read
 * leaves the earlier parameters and language in place. DeploymentSettings::load reads an INI file
 * named by EST03_SETTINGS, and EST03_* variables override it. Two helpers seed the session table
 * with prepared inserts and list the names left afterwards, so each case checks both what was read
 * and what was consumed.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>

#include "data/data_module.h"
#include "data/db_routines.h"
#include "data_fixture.h"

using est03::data::TDataModule_Library;

namespace {

// One row to insert; a null value or a zero order leaves that parameter unbound, which SQLite
// stores as NULL.
struct SessionRow {
    const char* name;
    const char* value; // nullptr: null
    int order;         // 0: null
};

// Uses a fresh prepared statement per row; a failed ASSERT_EQ returns only from this helper, so
// the calling test carries on with fewer rows.
void writeSessionRows(sqlite3* db, const std::vector<SessionRow>& rows) {
    for (const SessionRow& r : rows) {
        sqlite3_stmt* st = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(
                      db, "INSERT INTO \"KARVO.KARVO_SESSION\" (NAME, C_VALUE, N_VALUE) VALUES (?, ?, ?)", -1,
                      &st, nullptr),
                  SQLITE_OK);
        // SQLITE_TRANSIENT makes SQLite copy the text, so the row's pointers need not outlive the
        // step.
        sqlite3_bind_text(st, 1, r.name, -1, SQLITE_TRANSIENT);
        // Skipping the bind is what turns a nullptr value into a NULL C_VALUE.
        if (r.value)
            sqlite3_bind_text(st, 2, r.value, -1, SQLITE_TRANSIENT);
        // A zero order leaves N_VALUE NULL, for the case that checks where unordered rows land.
        if (r.order)
            sqlite3_bind_int(st, 3, r.order);
        ASSERT_EQ(sqlite3_step(st), SQLITE_DONE);
        sqlite3_finalize(st);
    }
}

// Returns the names still in the session table, sorted by NAME so the result does not depend on
// insertion order; an empty vector means every row was consumed.
std::vector<std::string> remainingNames(sqlite3* db) {
    std::vector<std::string> names;
    sqlite3_stmt* st = nullptr;
    // The prepare result is not checked; a missing table gives a statement whose step fails at
    // once, so the result is empty.
    sqlite3_prepare_v2(db, "SELECT NAME FROM \"KARVO.KARVO_SESSION\" ORDER BY NAME", -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW)
        names.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    return names;
}

} // namespace

// Table-driven test with a fresh fixture per case, so rows consumed by one case cannot leak into
// the next.
TEST(DataModule, AttachReadsAndConsumesTheSessionRows) {
    // Per case: the rows inserted, Database1's expected parameter list in order, the resulting
    // language and the names left unconsumed. In "first line wins", N_VALUE 1 sorts LANGUAGE=2
    // ahead of LANGUAGE=3, so the language becomes 2. Non-numeric or out-of-range values (7) fall
    // back to 1. Every "*BDE*" occurrence is stripped, so "*BDE*LANG*BDE*UAGE" reads as LANGUAGE.
    // The match is case-sensitive, so "*bde*" rows stay put. A NULL order sorts after order 5, and
    // a NULL value gives "USER NAME=".
    struct Case {
        const char* what;
        std::vector<SessionRow> rows;
        std::vector<std::string> params;
        int language;
        std::vector<std::string> left;
    } cases[] = {
        {"language and company",
         {{"*BDE*LANGUAGE", "3", 1}, {"*BDE*DEFAULT COMPANY", "12", 2}},
         {"LANGUAGE=3", "DEFAULT COMPANY=12"},
         3,
         {}},
        {"first line wins",
         {{"*BDE*LANGUAGE", "3", 2}, {"*BDE*LANGUAGE", "2", 1}},
         {"LANGUAGE=2", "LANGUAGE=3"},
         2,
         {}},
        {"language not a number", {{"*BDE*LANGUAGE", "inglês", 1}}, {"LANGUAGE=inglês"}, 1, {}},
        {"language out of range", {{"*BDE*LANGUAGE", "7", 1}}, {"LANGUAGE=7"}, 1, {}},
        {"prefix twice", {{"*BDE*LANG*BDE*UAGE", "2", 1}}, {"LANGUAGE=2"}, 2, {}},
        {"lower-case prefix is not ours",
         {{"*bde*LANGUAGE", "3", 1}, {"OTHER", "x", 2}},
         {},
         1,
         {"*bde*LANGUAGE", "OTHER"}},
        {"rows without order come last and null values are empty",
         {{"*BDE*USER NAME", nullptr, 0}, {"*BDE*SERVER NAME", "prod", 5}},
         {"SERVER NAME=prod", "USER NAME="},
         1,
         {}},
    };
    for (const Case& c : cases) {
        data_test::AttachedModule f;
        f.module.setLanguage(2); // a previous language must not survive the attach
        writeSessionRows(f.host.get(), c.rows);
        f.module.attach(f.host.get());
        // The parameter list has the prefix removed and is ordered by N_VALUE.
        EXPECT_EQ(f.module.Database1().params(), c.params) << c.what;
        EXPECT_EQ(f.module.language(), c.language) << c.what;
        // Only prefixed rows are deleted; other rows stay for the host.
        EXPECT_EQ(remainingNames(f.host.get()), c.left) << c.what;
        // After an attach the connection borrows the host's handle: it is connected but does not
        // own the handle, so it must not close it.
        EXPECT_TRUE(f.module.Database1().connected()) << c.what;
        EXPECT_FALSE(f.module.Database1().ownsHandle()) << c.what;
    }
}

// The listener receives the language read on the first attach. After removal, the second attach is
// not heard, and the language falls back to 1 because the first attach already deleted the
// LANGUAGE row.
TEST(DataModule, LanguageListenersHearTheAttach) {
    data_test::AttachedModule f;
    std::vector<int> heard;
    const int id = f.module.addLanguageListener([&](int language) { heard.push_back(language); });
    writeSessionRows(f.host.get(), {{"*BDE*LANGUAGE", "3", 1}});
    f.module.attach(f.host.get());
    f.module.removeLanguageListener(id);
    f.module.attach(f.host.get());
    EXPECT_EQ(heard, std::vector<int>{3});
    EXPECT_EQ(f.module.language(), 1);
}

// Dropping the session table after a successful attach makes the next attach throw the exact
// runtime_error message. The language and parameters from the first attach must remain.
TEST(DataModule, FailedSessionReadKeepsTheOldParametersAndLanguage) {
    data_test::AttachedModule f;
    writeSessionRows(f.host.get(), {{"*BDE*LANGUAGE", "3", 1}});
    f.module.attach(f.host.get());
    char* error = nullptr;
    ASSERT_EQ(sqlite3_exec(f.host.get(), "DROP TABLE \"KARVO.KARVO_SESSION\"", nullptr, nullptr, &error),
              SQLITE_OK);
    // Without its session table the database is no host database, and said to be so in those words.
    EXPECT_THAT(
        [&] { f.module.attach(f.host.get()); },
        ::testing::ThrowsMessage<std::runtime_error>("not a host database: missing KARVO.KARVO_SESSION"));
    // State from the first attach (language 3, one parameter line) is not replaced by anything
    // partly read before the throw.
    EXPECT_EQ(f.module.language(), 3);
    EXPECT_EQ(f.module.Database1().params(), std::vector<std::string>{"LANGUAGE=3"});
    EXPECT_TRUE(f.module.Database1().connected()) << "stays on the host's handle";
}

TEST(DataModule, SetEmpresaMakesTheCompanyCurrent) {
    data_test::AttachedModule f;
    EXPECT_EQ(est03::data::EmpresaAtual(), 0);
    f.module.SetEmpresa(12);
    EXPECT_EQ(est03::data::EmpresaAtual(), 12);
    f.module.SetEmpresa(2.6);
    EXPECT_EQ(est03::data::EmpresaAtual(), 3) << "rounded";
}

// With empty settings, defaultParams gives 22 lines that start with "SERVER NAME=", including an
// empty "PASSWORD=" and "DEFAULT COMPANY=1". With settings filled in, the server becomes DATABASE
// and the user becomes USER NAME, while the fourth field appears in no line.
TEST(DataModule, DefaultParametersCarryTheDeploymentSettingsAndNoBuiltInSecrets) {
    const auto empty = TDataModule_Library::defaultParams({});
    EXPECT_EQ(empty.front(), "SERVER NAME=");
    EXPECT_NE(std::find(empty.begin(), empty.end(), "PASSWORD="), empty.end());
    EXPECT_NE(std::find(empty.begin(), empty.end(), "DEFAULT COMPANY=1"), empty.end());
    EXPECT_EQ(empty.size(), 22u);
    const auto filled = TDataModule_Library::defaultParams({"/srv/karvo.db", "vendas", "s3nha", "r0le"});
    EXPECT_NE(std::find(filled.begin(), filled.end(), "USER NAME=vendas"), filled.end());
    EXPECT_NE(std::find(filled.begin(), filled.end(), "DATABASE=/srv/karvo.db"), filled.end());
    // Every line is searched, not just the password line, so the role password cannot surface
    // under any key.
    for (const std::string& line : filled)
        EXPECT_EQ(line.find("r0le"), std::string::npos) << "role password stays out";
}

// The INI file named by EST03_SETTINGS supplies server, user, passwords, role and report server,
// with comma-bearing values kept whole. EST03_DB_USER overrides user=karvo with "vendas".
// EST03_DB_REPORT_SERVER later overrides the file's report server.
TEST(DataModule, DeploymentSettingsComeFromTheFileAndTheEnvironmentWins) {
    QTemporaryDir dir;
    const QString ini = dir.path() + "/est03.ini";
    QFile file(ini);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Servers in libpq's form with several hosts, a password with a comma: unquoted, the INI reader
    // would take each for a list.
    file.write(
        "[database]\nserver=postgresql://primary,standby1/erp\nuser=karvo\npassword=a,bc\n"
        "role_password=xyz\nrole=karvo_user\n"
        "report_server=postgresql://standby1,standby2,primary/erp?target_session_attrs=prefer-standby\n");
    file.close();
    ::setenv("EST03_SETTINGS", ini.toUtf8().constData(), 1);
    ::setenv("EST03_DB_USER", "vendas", 1);
    // load is read again after each environment change, so it reflects the variables at the time
    // of the call.
    auto s = est03::data::DeploymentSettings::load();
    EXPECT_EQ(s.serverName, "postgresql://primary,standby1/erp");
    EXPECT_EQ(s.userName, "vendas");
    EXPECT_EQ(s.password, "a,bc");
    EXPECT_EQ(s.rolePassword, "xyz");
    EXPECT_EQ(s.roleName, "karvo_user");
    EXPECT_EQ(s.reportServer,
              "postgresql://standby1,standby2,primary/erp?target_session_attrs=prefer-standby");
    ::setenv("EST03_DB_REPORT_SERVER", "host=standby1,primary dbname=erp target_session_attrs=prefer-standby",
             1);
    s = est03::data::DeploymentSettings::load();
    EXPECT_EQ(s.reportServer, "host=standby1,primary dbname=erp target_session_attrs=prefer-standby");
    ::unsetenv("EST03_DB_REPORT_SERVER");
    ::unsetenv("EST03_SETTINGS");
    ::unsetenv("EST03_DB_USER");
    // setenv is process-wide, so all three variables are unset before this check and before later
    // tests run. With no settings path the report server is empty.
    EXPECT_EQ(est03::data::DeploymentSettings::load().reportServer, "") << "the host's connection by default";
}

// Which engine the host's handle belongs to: the embedded one unless the file or the environment (which
// wins) names the server; a word the library does not know is kept as unknown (the attach refuses it)
// rather than guessed.
TEST(DataModule, TheHostEngineIsADeploymentSettingThatDefaultsToTheEmbeddedEngine) {
    using Engine = est03::data::DeploymentSettings::HostEngine;
    // One directory serves every case; each case rewrites the same est03.ini.
    QTemporaryDir dir;
    const struct {
        const char* file;        // engine= in the settings file; nullptr: no such line
        const char* environment; // EST03_DB_ENGINE; nullptr: unset
        Engine expected;
    } cases[] = {
        {nullptr, nullptr, Engine::Embedded},       {"sqlite", nullptr, Engine::Embedded},
        {"PostgreSQL", nullptr, Engine::Postgres},  {nullptr, "postgresql", Engine::Postgres},
        {"postgresql", "sqlite", Engine::Embedded}, {"oracle", nullptr, Engine::Unknown},
        {nullptr, "pg", Engine::Unknown},
    };
    for (const auto& c : cases) {
        const QString ini = dir.path() + "/est03.ini";
        QFile file(ini);
        // Truncate drops the previous case's engine line, so a case without one really has none.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("[database]\nserver=/data/karvo.db\n");
        if (c.file)
            file.write(QByteArray("engine=") + c.file + "\n");
        file.close();
        ::setenv("EST03_SETTINGS", ini.toUtf8().constData(), 1);
        if (c.environment)
            ::setenv("EST03_DB_ENGINE", c.environment, 1);
        // Both variables are unset right after load, so the next case's nullptr environment means
        // unset. The cases show the engine name matches case-insensitively ("PostgreSQL") and the
        // environment's "sqlite" beats the file's "postgresql".
        const Engine engine = est03::data::DeploymentSettings::load().hostEngine;
        ::unsetenv("EST03_SETTINGS");
        ::unsetenv("EST03_DB_ENGINE");
        EXPECT_EQ(engine, c.expected)
            << (c.file ? c.file : "-") << " / " << (c.environment ? c.environment : "-");
    }
}

// Before DBSync, a statement makes the connection object log in on its own; the handler then sets
// the session's formats and company.
TEST(DataModule, OwnConnectionRunsTheAfterConnectStatements) {
    // Each inner block destroys its module before the next opens the same file.
    QTemporaryDir dir;
    const std::string path = (dir.path() + "/host.db").toStdString();
    { auto created = karvo::host::createHostDatabase(path); }
    {
        // With a path in the settings, the module opens its own connection and owns the handle.
        // The after-connect step sets the company from the default list's DEFAULT COMPANY=1 and
        // the session user to the given name.
        TDataModule_Library module(est03::data::DeploymentSettings{path, "VENDAS", "", ""});
        EXPECT_EQ(est03::data::EmpresaAtual(), 1) << "DEFAULT COMPANY of the default list";
        EXPECT_TRUE(module.Database1().ownsHandle());
        EXPECT_EQ(est03::data::UsuarioBanco(), "VENDAS");
    }
    {
        TDataModule_Library module(est03::data::DeploymentSettings{path, "", "", ""});
        // New parameters take effect at once: EmpresaAtual then reports the DEFAULT COMPANY they
        // carry, 12.
        module.Database1().setParams({"DATABASE=" + path, "DEFAULT COMPANY=12"});
        EXPECT_EQ(est03::data::EmpresaAtual(), 12);
    }
    {
        TDataModule_Library module(est03::data::DeploymentSettings{path, "", "", ""});
        // A non-numeric DEFAULT COMPANY counts as company 1.
        module.Database1().setParams({"DATABASE=" + path, "DEFAULT COMPANY=doze"});
        EXPECT_EQ(est03::data::EmpresaAtual(), 1) << "not a number counts as 1";
    }
    // A database without the session routines: the statement that opened the connection fails.
    const std::string bare = (dir.path() + "/bare.db").toStdString();
    {
        // A database holding only table T, with none of the host's session routines.
        sqlite3* db = nullptr;
        sqlite3_open(bare.c_str(), &db);
        sqlite3_exec(db, "CREATE TABLE T (X)", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    // Construction here must not throw, since the test continues. The failure shows instead as an
    // unconnected Database1 and a throwing UsuarioBanco.
    TDataModule_Library module(est03::data::DeploymentSettings{bare, "", "", ""});
    EXPECT_ANY_THROW(est03::data::UsuarioBanco());
    EXPECT_FALSE(module.Database1().connected());
}
