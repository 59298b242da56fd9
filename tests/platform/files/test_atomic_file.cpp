// The all-or-nothing file: what a finished, a failed and a refused write leave in the folder, for both
// kinds of temporary (unnamed where the file system has O_TMPFILE, a short hidden name elsewhere).
#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "files_test_support.h"
#include "platform/files/atomic_file.h"
#include "platform/files/file_error.h"

using namespace est03::files;
using est03::files::testing::modeOf;
using est03::files::testing::readText;
using est03::files::testing::ScratchFolder;
using est03::files::testing::writeText;
using Entries = std::vector<std::string>;

namespace {

class AtomicFileTest : public ::testing::TestWithParam<Temporary> {
protected:
    // Writes `text` to `target` through an AtomicFile and commits.
    void save(const std::string& target, const std::string& text, Replace replace = Replace::Existing) {
        AtomicFile f(target, replace, GetParam());
        f.write(text);
        f.commit();
    }
    ScratchFolder folder_;
};

TEST_P(AtomicFileTest, AFinishedFileReplacesTheOldOneAndLeavesNothingElse) {
    writeText(folder_ / "report.csv", "old");
    save(folder_ / "report.csv", "new");
    EXPECT_EQ(readText(folder_ / "report.csv"), "new");
    EXPECT_EQ(folder_.entries(), Entries{"report.csv"});
}

TEST_P(AtomicFileTest, AnUnfinishedFileLeavesTheOldOneAsItWas) {
    writeText(folder_ / "report.csv", "old");
    {
        AtomicFile f(folder_ / "report.csv", Replace::Existing, GetParam());
        f.write("half of the new");
    } // a failure elsewhere: never committed
    EXPECT_EQ(readText(folder_ / "report.csv"), "old");
    EXPECT_EQ(folder_.entries(), Entries{"report.csv"});
}

TEST_P(AtomicFileTest, TheTargetKeepsItsModeAndANewFileGetsTheUsualOne) {
    for (mode_t mode : {0600, 0640, 0664}) {
        writeText(folder_ / "private.pdf", "old", mode);
        save(folder_ / "private.pdf", "new");
        EXPECT_EQ(modeOf(folder_ / "private.pdf"), mode);
    }
    const mode_t umask = ::umask(022);
    save(folder_ / "fresh.pdf", "new");
    EXPECT_EQ(modeOf(folder_ / "fresh.pdf"), mode_t(0644));
    ::umask(077);
    save(folder_ / "fresh2.pdf", "new");
    EXPECT_EQ(modeOf(folder_ / "fresh2.pdf"), mode_t(0600));
    ::umask(umask);
}

TEST_P(AtomicFileTest, ALinkIsWrittenThroughAndStaysALink) {
    ::mkdir((folder_ / "real").c_str(), 0755);
    writeText(folder_ / "real/report.csv", "old");
    ::symlink("real/report.csv", (folder_ / "link.csv").c_str());
    save(folder_ / "link.csv", "new");
    struct stat st {};
    ASSERT_EQ(::lstat((folder_ / "link.csv").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(readText(folder_ / "real/report.csv"), "new");
}

TEST_P(AtomicFileTest, NamesUpToTheFileSystemsLimitWork) {
    for (std::size_t length : {248u, 250u, 255u}) {
        const std::string name = folder_ / std::string(length - 4, 'n') + ".csv";
        save(name, "first");
        save(name, "second"); // replacing needs a second name beside it
        EXPECT_EQ(readText(name), "second") << length;
    }
    EXPECT_EQ(folder_.entries().size(), 3u);
}

TEST_P(AtomicFileTest, NeverReplaceRefusesATargetThatAppearsWhileWriting) {
    writeText(folder_ / "there.db", "someone's");
    EXPECT_THROW(AtomicFile(folder_ / "there.db", Replace::Never, GetParam()), TargetExists);

    AtomicFile f(folder_ / "late.db", Replace::Never, GetParam());
    f.write("ours");
    writeText(folder_ / "late.db", "someone else's");
    EXPECT_THROW(f.commit(), TargetExists);
    EXPECT_EQ(readText(folder_ / "late.db"), "someone else's");

    save(folder_ / "free.db", "ours", Replace::Never);
    EXPECT_EQ(readText(folder_ / "free.db"), "ours");
}

TEST_P(AtomicFileTest, RefusedTargetsAreLeftAlone) {
    writeText(folder_ / "keep.pdf", "keep", 0444);
    EXPECT_THROW(AtomicFile(folder_ / "keep.pdf", Replace::Existing, GetParam()), FileError);
    EXPECT_EQ(readText(folder_ / "keep.pdf"), "keep");
    EXPECT_EQ(folder_.entries(), Entries{"keep.pdf"});
}

// A full disk: a RAM file system of 64 KiB takes part of 1 MiB.
TEST_P(AtomicFileTest, AFullDiskSaysSoAndKeepsTheOldFile) {
    if (!folder_.makeSmall(64))
        GTEST_SKIP() << "mounting a small file system needs root";
    writeText(folder_ / "report.pdf", "old");
    try {
        save(folder_ / "report.pdf", std::string(1 << 20, 'x'));
        ADD_FAILURE() << "1 MiB fitted in 64 KiB";
    } catch (const FileError& e) {
        EXPECT_STREQ(e.what(),
                     ("cannot write " + (folder_ / "report.pdf") + ": No space left on device").c_str());
    }
    EXPECT_EQ(readText(folder_ / "report.pdf"), "old");
    EXPECT_EQ(folder_.entries(), Entries{"report.pdf"});
}

// The file-size limit, with SIGXFSZ ignored as a program may have it: the write fails with EFBIG. Runs
// in a child so that the limit stays there.
TEST_P(AtomicFileTest, TheFileSizeLimitSaysSoAndKeepsTheOldFile) {
    writeText(folder_ / "report.pdf", "old");
    const pid_t child = ::fork();
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        try {
            save(folder_ / "report.pdf", std::string(1 << 16, 'x'));
        } catch (const FileError& e) {
            ::_exit(std::string(e.what()).find(": File too large") != std::string::npos ? 0 : 2);
        }
        ::_exit(1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(readText(folder_ / "report.pdf"), "old");
    EXPECT_EQ(folder_.entries(), Entries{"report.pdf"});
}

INSTANTIATE_TEST_SUITE_P(Temporaries, AtomicFileTest, ::testing::Values(Temporary::Unnamed, Temporary::Named),
                         [](const auto& info) {
                             return info.param == Temporary::Unnamed ? "Unnamed" : "Named";
                         });

TEST(AtomicFileKinds, TheTemporaryIsUnnamedWhereTheFileSystemAllowsIt) {
    ScratchFolder folder;
    AtomicFile f(folder / "x.csv");
    EXPECT_TRUE(f.unnamed());
    EXPECT_TRUE(folder.entries().empty());
    AtomicFile g(folder / "y.csv", Replace::Existing, Temporary::Named);
    ASSERT_EQ(folder.entries().size(), 1u);
    EXPECT_EQ(folder.entries()[0].rfind(".est03-", 0), 0u) << folder.entries()[0];
}

} // namespace
