// The files the command line writes, end to end: what it refuses to write over, what it keeps of the
// target, what a full disk, a signal or the users' locale do to the result.
#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStringList>

#include <csignal>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "host/host_database.h"
#include "tests/platform/files/files_test_support.h"

using est03::files::testing::modeOf;
using est03::files::testing::readText;
using est03::files::testing::ScratchFolder;
using est03::files::testing::writeText;
using Entries = std::vector<std::string>;

namespace {

// What one run of the command line gives back: its exit code and everything it wrote to standard
// error.
struct Outcome {
    int code = -1;
    std::string errors;
};

// A small sample plant, made once and copied into each test's folder.
const std::string& samplePlant() {
    // Being function-local statics, the folder and the path live until the test program ends, so
    // the sample plant is built once per run of this test binary and every test copies that one
    // file.
    static ScratchFolder folder;
    // The make-db result is not checked here; if it left no file, QFile::copy in SetUp returns
    // false and each test fails there.
    static const std::string path = [] {
        const std::string p = folder / "plant.db";
        QProcess make;
        make.start(EST03_CLI_PATH, {"make-db", QString::fromStdString(p), "--boxes", "300"});
        make.waitForFinished(120000);
        return p;
    }();
    return path;
}

// Each test gets a fresh folder holding its own copy of the sample plant as host.db, so a test may
// damage or replace files without touching another test's.
class OutputFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // QFile::copy will not overwrite an existing file; folder_ is new for each test, so
        // host.db is not there yet.
        ASSERT_TRUE(QFile::copy(QString::fromStdString(samplePlant()), QString::fromStdString(db_)));
    }

    // Returns a process the caller owns and must delete; run() wraps it in a unique_ptr. The
    // offscreen platform lets Qt start without a display, and LC_ALL fixes the locale to the one
    // the test asks for instead of the machine's.
    static QProcess* start(const QStringList& args, const QString& locale = "C.UTF-8") {
        auto* p = new QProcess;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("LC_ALL", locale);
        p->setProcessEnvironment(env);
        p->start(EST03_CLI_PATH, args);
        return p;
    }
    // Waits up to two minutes and reads standard error only after the process has ended.
    static Outcome run(const QStringList& args, const QString& locale = "C.UTF-8") {
        std::unique_ptr<QProcess> p(start(args, locale));
        EXPECT_TRUE(p->waitForFinished(120000));
        return {p->exitCode(), p->readAllStandardError().toStdString()};
    }
    // option is the output flag (--csv, --xlsx or --pdf) and out the path given after it.
    Outcome report(const std::string& option, const std::string& out, const QString& locale = "C.UTF-8") {
        // every warehouse: the whole stock, so that the outputs are big enough to fill a small disk
        return run({"report", "--db", QString::fromStdString(db_), "--codigo-almoxarifado", "0",
                    QString::fromStdString(option), QString::fromStdString(out)},
                   locale);
    }

    ScratchFolder folder_;
    // Built from folder_, which must therefore stay declared before it: members are initialised in
    // declaration order.
    std::string db_ = folder_ / "host.db";
};

// Each target that is not a plain writable file is refused for every format with exit 1 and a
// message naming the path and the reason.
TEST_F(OutputFiles, TargetsThatAreNotFilesToReplaceAreRefusedAndLeftAlone) {
    ::mkdir((folder_ / "dir").c_str(), 0755);
    ::mkfifo((folder_ / "pipe").c_str(), 0644);
    // Mode 0444: the file exists but may not be written.
    writeText(folder_ / "keep.csv", "keep", 0444);
    ::symlink("host.db", (folder_ / "link.db").c_str());
    const struct {
        std::string out;
        const char* reason;
    } cases[] = {
        {folder_ / "dir", "it is a directory"},          {folder_ / "pipe", "not a regular file"},
        {folder_ / "keep.csv", "the file is read-only"}, {db_, "it is the database"},
        {folder_ / "link.db", "it is the database"},
    };
    // Five targets times three formats: fifteen runs, each expected to fail the same way.
    for (const auto& c : cases) {
        for (const char* option : {"--csv", "--xlsx", "--pdf"}) {
            const Outcome r = report(option, c.out);
            EXPECT_EQ(r.code, 1) << option << " " << c.out << ": " << r.errors;
            EXPECT_NE(r.errors.find("cannot write " + c.out + ": " + c.reason), std::string::npos)
                << r.errors;
        }
    }
    // Afterwards every target is as it was: the pipe is still a FIFO, keep.csv still holds its
    // text and the database still starts with the SQLite header.
    struct stat st {};
    EXPECT_TRUE(::stat((folder_ / "pipe").c_str(), &st) == 0 && S_ISFIFO(st.st_mode));
    EXPECT_EQ(readText(folder_ / "keep.csv"), "keep");
    EXPECT_EQ(readText(db_).substr(0, 15), "SQLite format 3");
    // No new entry: a refused run leaves neither an output nor a temporary beside it.
    EXPECT_EQ(folder_.entries(), (Entries{"dir", "host.db", "keep.csv", "link.db", "pipe"}));
}

// Replacing a file keeps its permission bits, and writing through a symbolic link replaces the
// file it points to while the link stays a link.
TEST_F(OutputFiles, ThePrivateTargetStaysPrivateAndALinkIsWrittenThrough) {
    ::mkdir((folder_ / "real").c_str(), 0755);
    // Each pass rewrites both targets with "old" and their modes and remakes the link, so every
    // format starts from the same state.
    for (const char* option : {"--csv", "--xlsx", "--pdf"}) {
        writeText(folder_ / "private", "old", 0600);
        writeText(folder_ / "real/target", "old", 0640);
        ::unlink((folder_ / "link").c_str());
        ::symlink("real/target", (folder_ / "link").c_str());
        ASSERT_EQ(report(option, folder_ / "private").code, 0) << option;
        ASSERT_EQ(report(option, folder_ / "link").code, 0) << option;
        EXPECT_EQ(modeOf(folder_ / "private"), mode_t(0600)) << option;
        EXPECT_NE(readText(folder_ / "private"), "old");
        struct stat st {};
        ASSERT_EQ(::lstat((folder_ / "link").c_str(), &st), 0);
        EXPECT_TRUE(S_ISLNK(st.st_mode)) << option;
        EXPECT_EQ(modeOf(folder_ / "real/target"), mode_t(0640)) << option;
        EXPECT_NE(readText(folder_ / "real/target"), "old");
    }
    EXPECT_EQ(folder_.entries(), (Entries{"host.db", "link", "private", "real"}));
}

// 255 bytes is the longest name most Linux file systems accept; the second run must also replace
// an existing file of that length.
TEST_F(OutputFiles, NamesOfUpTo255BytesAreWritten) {
    for (const char* option : {"--csv", "--xlsx", "--pdf"}) {
        const std::string name = folder_ / std::string(255, 'e');
        ASSERT_EQ(report(option, name).code, 0) << option;
        const Outcome again = report(option, name);
        EXPECT_EQ(again.code, 0) << option << ": " << again.errors;
    }
    // All three formats reuse one name, so only host.db and that file remain.
    EXPECT_EQ(folder_.entries().size(), 2u);
}

// Both locales use a decimal comma; the numbers inside the workbook must still be written with a
// point.
TEST_F(OutputFiles, TheXlsxUnderTheUsersLocaleHoldsDecimalPoints) {
    for (const char* locale : {"pt_BR.UTF-8", "de_DE.UTF-8"}) {
        const std::string out = folder_ / "estoque.xlsx";
        const Outcome r = report("--xlsx", out, locale);
        ASSERT_EQ(r.code, 0) << r.errors;
        QProcess unzip;
        // unzip -p prints the named member to standard output without extracting it.
        unzip.start("unzip", {"-p", QString::fromStdString(out), "xl/worksheets/sheet1.xml"});
        unzip.waitForFinished();
        const QString sheet = QString::fromUtf8(unzip.readAllStandardOutput());
        // At least one value with a decimal point and none with a decimal comma.
        EXPECT_TRUE(sheet.contains(QRegularExpression("<v>[0-9]+\\.[0-9]+</v>"))) << locale;
        EXPECT_FALSE(sheet.contains(QRegularExpression("<v>[0-9]+,[0-9]+</v>"))) << locale;
    }
}

// makeSmall returns false where a small file system cannot be mounted, and the test is skipped.
TEST_F(OutputFiles, AFullDiskEndsTheRunWithTheReasonAndKeepsTheEarlierFile) {
    ScratchFolder small;
    if (!small.makeSmall(8))
        GTEST_SKIP() << "mounting a small file system needs root";
    for (const char* option : {"--csv", "--xlsx", "--pdf"}) {
        // Rewritten on each pass, so each format starts with the same earlier file.
        writeText(small / "earlier", "earlier");
        const Outcome r = report(option, small / "earlier");
        EXPECT_EQ(r.code, 1) << option;
        EXPECT_NE(r.errors.find("No space left on device"), std::string::npos) << option << ": " << r.errors;
        // One message, ours: the spreadsheet library's own "[ERROR][./src/packager.c:...]" stays off.
        EXPECT_EQ(r.errors.find("[ERROR]"), std::string::npos) << option << ": " << r.errors;
        // The failed run must neither truncate nor replace the earlier file.
        EXPECT_EQ(readText(small / "earlier"), "earlier") << option;
        EXPECT_EQ(small.entries(), Entries{"earlier"}) << option;
    }
}

// Under a file-size limit (ulimit -f) a run used to end by SIGXFSZ without a word. The write past the
// limit now fails like a full disk: exit 1 with the reason, the earlier file kept, nothing left. For
// XLSX the limit lies above the packed workbook but below its data sheet, which the spreadsheet library
// writes into scratch files without checking its writes.
TEST_F(OutputFiles, AFileSizeLimitEndsTheRunWithTheReasonAndKeepsTheEarlierFile) {
    // A first full run measures how big this format's output is, so the limit can be set relative
    // to it.
    for (const char* option : {"--csv", "--xlsx", "--pdf"}) {
        ASSERT_EQ(report(option, folder_ / "whole").code, 0) << option;
        const std::size_t whole = readText(folder_ / "whole").size();
        // For CSV and PDF the limit is half the output, so the output file itself crosses it; a
        // 100000-byte PDF gets a 50000-byte limit. For XLSX it is the packed size plus 4096
        // (104096 for the same size), so only the larger unpacked sheet can cross it.
        const rlim_t limit = std::string(option) == "--xlsx" ? rlim_t(whole + 4096) : rlim_t(whole / 2);
        if (std::string(option) == "--xlsx") {
            QProcess unzip;
            unzip.start("unzip",
                        {"-p", QString::fromStdString(folder_ / "whole"), "xl/worksheets/sheet1.xml"});
            unzip.waitForFinished();
            // If the unpacked sheet fitted under the limit, the XLSX pass would not exercise the
            // limit at all.
            ASSERT_GT(std::size_t(unzip.readAllStandardOutput().size()), limit) << "the sheet fits the limit";
        }
        ::unlink((folder_ / "whole").c_str());
        writeText(folder_ / "earlier", "earlier");
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        p.setProcessEnvironment(env);
        // The modifier runs in the child between fork and exec, so only the command line gets the
        // limit, never the test process; soft and hard limits are both set.
        p.setChildProcessModifier([limit] {
            const rlimit l{limit, limit};
            ::setrlimit(RLIMIT_FSIZE, &l);
        });
        p.start(EST03_CLI_PATH,
                {"report", "--db", QString::fromStdString(db_), "--codigo-almoxarifado", "0",
                 "--tipo-relatorio", "0", option, QString::fromStdString(folder_ / "earlier")});
        ASSERT_TRUE(p.waitForFinished(120000));
        const std::string errors = p.readAllStandardError().toStdString();
        // A process killed by SIGXFSZ would be reported as a crash exit.
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << option << ": killed by SIGXFSZ";
        EXPECT_EQ(p.exitCode(), 1) << option << ": " << errors;
        // "File too large" is the system's text for EFBIG, the error a write past the limit
        // returns once SIGXFSZ does not kill the process.
        EXPECT_NE(errors.find("cannot write " + (folder_ / "earlier") + ": File too large"),
                  std::string::npos)
            << option << ": " << errors;
        EXPECT_EQ(readText(folder_ / "earlier"), "earlier") << option;
        EXPECT_EQ(folder_.entries(), (Entries{"earlier", "host.db"})) << option;
        ::unlink((folder_ / "earlier").c_str());
    }
}

// Signals at any moment of a run: the target is the earlier file or a whole new one, never a
// temporary or half a file.
TEST_F(OutputFiles, ASignalLeavesNoTemporary) {
    // Three signals times three delays: nine runs, each signalled at a different stage of the
    // report.
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
        for (int afterMs : {50, 200, 400}) {
            writeText(folder_ / "x.pdf", "earlier");
            std::unique_ptr<QProcess> p(
                start({"report", "--db", QString::fromStdString(db_), "--codigo-almoxarifado", "0",
                       "--tipo-relatorio", "0", "--pdf", QString::fromStdString(folder_ / "x.pdf")}));
            // The delay after start decides where in the run the signal lands.
            ASSERT_TRUE(p->waitForStarted());
            ::usleep(afterMs * 1000);
            ::kill(pid_t(p->processId()), sig);
            p->waitForFinished(120000);
            const std::string pdf = readText(folder_ / "x.pdf");
            // A complete PDF ends with the %%EOF marker; anything else but the earlier text means
            // a half-written target.
            EXPECT_TRUE(pdf == "earlier" || pdf.find("%%EOF") != std::string::npos) << sig << " " << afterMs;
            EXPECT_EQ(folder_.entries(), (Entries{"host.db", "x.pdf"})) << sig << " " << afterMs;
        }
    }
}

// Thirty thousand boxes keep the load busy past the 300 ms delay, so the signal lands during it.
TEST(MakeDb, ASignalLeavesNothingBehind) {
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
        ScratchFolder folder;
        QProcess p;
        p.start(EST03_CLI_PATH, {"make-db", QString::fromStdString(folder / "plant.db"), "--boxes", "30000"});
        ASSERT_TRUE(p.waitForStarted());
        ::usleep(300 * 1000);
        ::kill(pid_t(p.processId()), sig);
        p.waitForFinished(120000);
        // A crash exit shows the signal killed the process; a normal exit would mean it had
        // already finished.
        EXPECT_EQ(p.exitStatus(), QProcess::CrashExit) << sig << " came after the end";
        // gtest builds the message only when the check fails, that is when the list is not empty,
        // so front() has an element to return.
        EXPECT_TRUE(folder.entries().empty()) << sig << ": " << folder.entries().front();
    }
}

TEST(MakeDb, RefusesDaysBeforeTheCalendarAndSizesThatCannotFit) {
    ScratchFolder folder;
    auto makeDb = [&](const QStringList& args) {
        QProcess p;
        p.start(EST03_CLI_PATH, QStringList{"make-db", QString::fromStdString(folder / "plant.db")} + args);
        p.waitForFinished(120000);
        return Outcome{p.exitCode(), p.readAllStandardError().toStdString()};
    };
    // The limit day itself and a day before it are both usage errors, exit 2.
    for (const char* day : {"1899-12-30", "1899-01-01"}) {
        const Outcome r = makeDb({"--today", day});
        EXPECT_EQ(r.code, 2) << day;
        EXPECT_NE(r.errors.find("--today must be after 1899-12-30"), std::string::npos) << r.errors;
    }
    // A size that cannot fit fails with exit 1 and a message mentioning free space, before any
    // file is left in the folder.
    const Outcome huge = makeDb({"--boxes", "1000000000000"});
    EXPECT_EQ(huge.code, 1);
    EXPECT_NE(huge.errors.find("free"), std::string::npos) << huge.errors;
    EXPECT_TRUE(folder.entries().empty());
}

} // namespace
