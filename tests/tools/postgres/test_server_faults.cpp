// The server failing under the command line: it stops in the middle of a run, it refuses the password,
// it cannot be reached. Each gives exit 1, says so, shows no password and leaves no file.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QThread>
#include <csignal>
#include <fstream>
#include <sys/types.h>

#include "cli_support.h"

namespace {

// A cluster of this program's own (scripts/pg_test_cluster.sh), so that it can be stopped and its
// authentication changed without touching the run's shared server.
class OwnCluster {
public:
    OwnCluster() {
        script_ = std::string(EST03_SOURCE_DIR) + "/scripts/pg_test_cluster.sh";
        QProcess p;
        p.start("bash", {QString::fromStdString(script_), "start", dir_.path()});
        p.waitForFinished(120000);
        uri_ = QString::fromUtf8(p.readAllStandardOutput()).trimmed().toStdString();
        if (p.exitCode() != 0 || uri_.empty())
            throw std::runtime_error("cannot start a cluster: " + p.readAllStandardError().toStdString());
        home_ = uri_.substr(uri_.find("host=") + 5, uri_.find('&') - uri_.find("host=") - 5);
    }
    ~OwnCluster() { stop(); }
    void stop() {
        QProcess p;
        p.start("bash", {QString::fromStdString(script_), "stop", dir_.path()});
        p.waitForFinished(120000);
    }
    const std::string& uri() const { return uri_; }
    const std::string& home() const { return home_; }
    // The cluster starts with trust; from then on its socket asks for this password (scram only).
    void requirePassword(const std::string& password) const {
        auto c = host_test::connectPg(uri_);
        host_test::pgExec(c.get(), "ALTER ROLE est03 PASSWORD '" + password + "'");
        const std::string hba = host_test::pgColumn(c.get(), "SHOW hba_file").at(0);
        std::ofstream(hba) << "local all all scram-sha-256\n";
        host_test::pgExec(c.get(), "SELECT pg_reload_conf()");
    }

private:
    QTemporaryDir dir_;
    std::string script_, uri_, home_;
};

std::vector<std::string> entries(const QString& folder) {
    std::vector<std::string> names;
    for (const QString& n : QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
        names.push_back(n.toStdString());
    return names;
}

} // namespace

TEST(ServerFaults, TheServerStoppingMidRunEndsItWithAClearErrorAndNoFile) {
    EST03_REQUIRE_POSTGRES();
    OwnCluster cluster;
    ASSERT_EQ(cli_test::run({"make-db", QString::fromStdString(cluster.uri()), "--boxes", "30000"}).code, 0);
    QTemporaryDir out;
    auto run = cli_test::start({"report", "--db", QString::fromStdString(cluster.uri()),
                                "--codigo-almoxarifado", "0", "--quebra", "0", "--tipo-relatorio", "0",
                                "--pdf", out.filePath("estoque.pdf")});
    // As soon as the run is connected, the server goes (later, the run may well have read all it needs:
    // it reads its rows before it lays out its pages).
    ASSERT_TRUE(run->waitForStarted(60000));
    {
        auto watcher = host_test::connectPg(cluster.uri());
        for (int i = 0; i < 600; ++i) {
            if (host_test::pgColumn(watcher.get(),
                                    "SELECT count(*) FROM pg_stat_activity WHERE backend_type = "
                                    "'client backend' AND pid <> pg_backend_pid()")
                    .at(0) != "0")
                break;
            QThread::msleep(50);
        }
    }
    ASSERT_EQ(run->state(), QProcess::Running) << "the run ended before the server stopped";
    cluster.stop();
    const cli_test::Outcome r = cli_test::finish(*run);
    EXPECT_EQ(r.code, 1) << r.errors;
    EXPECT_NE(r.errors.find("est03 report: error:"), std::string::npos) << r.errors;
    EXPECT_TRUE(QRegularExpression("connection|terminat|server", QRegularExpression::CaseInsensitiveOption)
                    .match(QString::fromStdString(r.errors))
                    .hasMatch())
        << r.errors;
    EXPECT_EQ(entries(out.path()), std::vector<std::string>{}) << "no file, no temporary";
}

TEST(ServerFaults, AWrongPasswordOrAnUnreachableServerSaysSoWithoutThePassword) {
    EST03_REQUIRE_POSTGRES();
    OwnCluster cluster;
    cluster.requirePassword("certa-123");
    QTemporaryDir work;
    const QString passfile = work.filePath("pgpass");
    {
        std::ofstream f(passfile.toStdString());
        f << "*:*:*:est03:errada-456\n";
    }
    QFile::setPermissions(passfile, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QString csv = work.filePath("estoque.csv");

    const struct {
        const char* name;
        std::string db;
        QStringList environment;
        int code;
        const char* says;
    } cases[] = {
        {"wrong password from PGPASSFILE",
         cluster.uri(),
         {"PGPASSFILE=" + passfile},
         1,
         "password authentication failed"},
        {"no password at all", cluster.uri(), {"PGPASSFILE=/nonexistent"}, 1, "password"},
        {"unreachable server",
         "postgresql://est03@127.0.0.1:1/est03?connect_timeout=3",
         {"PGPASSFILE=" + passfile},
         1,
         "127.0.0.1"},
    };
    for (const auto& c : cases) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        for (const QString& pair : c.environment)
            env.insert(pair.section('=', 0, 0), pair.section('=', 1));
        p.setProcessEnvironment(env);
        p.start(EST03_CLI_PATH, {"report", "--db", QString::fromStdString(c.db), "--csv", csv});
        const cli_test::Outcome r = cli_test::finish(p, 60000);
        EXPECT_EQ(r.code, c.code) << c.name << ": " << r.errors;
        EXPECT_NE(r.errors.find(c.says), std::string::npos) << c.name << ": " << r.errors;
        EXPECT_EQ(r.errors.find("errada-456"), std::string::npos) << c.name << ": " << r.errors;
        EXPECT_EQ(r.errors.find("certa-123"), std::string::npos) << c.name << ": " << r.errors;
        EXPECT_FALSE(QFile::exists(csv)) << c.name;
    }
}

// A password on the command line, in any form libpq reads (the right one: the role logs in with it), is
// refused with exit 2 before anything connects, by both commands, and never shown.
TEST(ServerFaults, APasswordOnTheCommandLineIsRefusedInEveryForm) {
    EST03_REQUIRE_POSTGRES();
    OwnCluster cluster;
    cluster.requirePassword("certa-123");
    const std::string h = cluster.home();
    const struct {
        std::string db;
        const char* says;
    } cases[] = {
        {"postgresql:///est03?host=" + h + "&user=est03&pass%77ord=certa-123", "password"},
        {"postgresql:///est03?host=" + h + "&user=est03&%70%61%73%73%77%6f%72%64=certa-123", "password"},
        {"postgres://est03:certa-123@/est03?host=" + h, "password"},
        {"postgresql://est03:certa-123@/est03?host=" + h + "," + h + "&target_session_attrs=any", "password"},
        {"host=" + h + " dbname=est03 user=est03 password=certa-123", "password"},
        {"dbname=postgresql://est03:certa-123@/est03?host=" + h, "password"},
        {"postgresql:///est03?host=" + h + "&user=est03&dbname=dbname%3Dest03%20password%3Dcerta-123",
         "password"},
        {"postgresql:///est03?host=" + h + "&user=est03&pass%57ord=certa-123", "cannot read"},
        {"postgresql://est03:certa-123@[::1/est03", "cannot read"},
    };
    QTemporaryDir work;
    const QString csv = work.filePath("estoque.csv");
    for (const auto& c : cases) {
        const QString db = QString::fromStdString(c.db);
        for (const QStringList& args :
             {QStringList{"report", "--db", db, "--csv", csv}, QStringList{"make-db", db}}) {
            SCOPED_TRACE(args.join(' ').toStdString());
            const cli_test::Outcome r = cli_test::run(args, 60000);
            EXPECT_EQ(r.code, 2) << r.errors;
            EXPECT_NE(r.errors.find(c.says), std::string::npos) << r.errors;
            EXPECT_EQ(r.errors.find("certa-123"), std::string::npos) << r.errors;
        }
        EXPECT_FALSE(QFile::exists(csv));
    }
    auto c = host_test::connectPg(cluster.uri() + "&password=certa-123");
    EXPECT_EQ(host_test::pgColumn(c.get(), "SELECT count(*) FROM pg_namespace WHERE nspname = 'karvo'").at(0),
              "0")
        << "make-db loaded nothing";
}

// `make-db` stopped with Ctrl+C at a moment of the load (as soon as its session is on the server, in
// the middle of the schema, of the labels, of the indexes, of the statistics) leaves the database as it
// was: a first load leaves not even the Oracle personality, a replacement keeps the old plant.
TEST(ServerFaults, AnInterruptedLoadLeavesTheDatabaseAsItWas) {
    EST03_REQUIRE_POSTGRES();
    host_test::ScratchDatabase scratch;
    auto c = scratch.connect();
    const QString db = QString::fromStdString(scratch.uri());
    // The load's session: the backends of this database other than the watcher's own.
    auto sessions = [&] {
        return host_test::pgColumn(c.get(), "SELECT count(*) FROM pg_stat_activity WHERE datname = '" +
                                                scratch.name() + "' AND pid <> pg_backend_pid()")
            .at(0);
    };
    auto interrupt = [&](const char* phase, const char* percent, bool force) {
        QStringList args{"make-db", db, "--boxes", "20000", "--today", "2025-12-09"};
        if (force)
            args << "--force";
        auto load = cli_test::start(args);
        load->setReadChannel(QProcess::StandardError);
        EXPECT_TRUE(load->waitForStarted(60000));
        std::string progress;
        for (bool reached = false; !reached && load->state() == QProcess::Running;) {
            load->waitForReadyRead(20);
            progress += load->readAllStandardError().toStdString();
            if (!*phase) {
                reached = sessions() != "0";
                continue;
            }
            for (const QString& line : QString::fromStdString(progress).split('\n'))
                reached = reached || (line.startsWith(phase) && line.contains(percent));
        }
        ASSERT_EQ(load->state(), QProcess::Running) << "the load ended first: " << progress;
        ::kill(pid_t(load->processId()), SIGINT);
        ASSERT_TRUE(load->waitForFinished(60000));
        EXPECT_FALSE(load->exitStatus() == QProcess::NormalExit && load->exitCode() == 0) << "it finished";
        // The server ends the session (and its transaction) once it sees the client gone.
        for (int i = 0; i < 600 && sessions() != "0"; ++i)
            QThread::msleep(50);
        EXPECT_EQ(sessions(), "0");
    };
    const struct {
        const char* phase; // "" as soon as the load's session is on the server
        const char* percent;
    } moments[] = {{"", ""}, {"schema", "0%"}, {"labels", " 50%"}, {"indexes", "0%"}, {"statistics", "0%"}};

    const std::string empty = host_test::catalogue(c.get());
    for (const auto& m : moments) {
        SCOPED_TRACE(std::string("first load, ") + m.phase + " " + m.percent);
        interrupt(m.phase, m.percent, false);
        EXPECT_EQ(host_test::catalogue(c.get()), empty);
    }
    ASSERT_EQ(cli_test::run({"make-db", db, "--boxes", "300"}).code, 0);
    const std::string plant = host_test::catalogue(c.get());
    const std::string labels = "SELECT count(*) FROM karvo_pcp.lote_entrada";
    const std::string count = host_test::pgColumn(c.get(), labels).at(0);
    for (const auto& m : moments) {
        SCOPED_TRACE(std::string("replacement, ") + m.phase + " " + m.percent);
        interrupt(m.phase, m.percent, true);
        EXPECT_EQ(host_test::catalogue(c.get()), plant);
        EXPECT_EQ(host_test::pgColumn(c.get(), labels).at(0), count);
    }
}
