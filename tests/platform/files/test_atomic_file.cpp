// The all-or-nothing file: what a finished, a failed and a refused write leave in the folder, for both
// kinds of temporary (unnamed where the file system has O_TMPFILE, a short hidden name elsewhere).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

#include "files_test_support.h"
#include "platform/files/atomic_file.h"
#include "platform/files/file_error.h"

using ::testing::StrEq;
using ::testing::ThrowsMessage;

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

struct Inode {
    dev_t device = 0;
    ino_t number = 0;
    nlink_t links = 0;
    uid_t owner = 0;
    mode_t mode = 0;
    bool operator==(const Inode&) const = default;
};

Inode inodeOf(const std::string& path) {
    struct stat st {};
    ::stat(path.c_str(), &st);
    return {st.st_dev, st.st_ino, st.st_nlink, st.st_uid, mode_t(st.st_mode & 07777)};
}

// Replacing a hard-linked file would leave its other names on the old content: it is rewritten in
// place, keeping its inode, mode and owner, whether the new content is longer or shorter.
TEST_P(AtomicFileTest, AHardLinkedTargetIsUpdatedThroughEveryNameAndKeepsItsFile) {
    const std::string longer(200000, 'L'); // more than one block of the copy
    for (const auto& [before, after] :
         {std::pair<std::string, std::string>{"old", longer}, {longer, "new"}}) {
        ScratchFolder folder;
        writeText(folder / "report.csv", before, 0640);
        ASSERT_EQ(::link((folder / "report.csv").c_str(), (folder / "shared.csv").c_str()), 0);
        if (::chown((folder / "report.csv").c_str(), 4321, 4321) != 0) {
            ASSERT_EQ(errno, EPERM); // not root: the owner is our own and still must not change
        }
        const Inode inode = inodeOf(folder / "report.csv");

        AtomicFile f(folder / "report.csv", Replace::Existing, GetParam());
        f.write(after);
        EXPECT_EQ(readText(folder / "shared.csv"), before) << "nothing changes before the commit";
        f.commit();

        EXPECT_EQ(readText(folder / "report.csv"), after);
        EXPECT_EQ(readText(folder / "shared.csv"), after);
        EXPECT_EQ(inodeOf(folder / "report.csv"), inode);
        EXPECT_EQ(folder.entries(), (Entries{"report.csv", "shared.csv"}));
    }
}

// A full disk with a hard-linked target: when the new content does not fit beside the old one, in the
// temporary or in the target's own file, both names keep the old content and the error says why.
TEST_P(AtomicFileTest, AHardLinkedTargetOnAFullDiskKeepsItsContent) {
    struct Case {
        const char* what;
        std::size_t size;
    };
    // A RAM file system of 64 KiB: 1 MiB does not fit in the temporary; 40 KiB fits there but not a
    // second time in the target.
    for (const Case c : {Case{"the temporary", 1u << 20}, Case{"the target", 40u << 10}}) {
        ScratchFolder folder;
        if (!folder.makeSmall(64))
            GTEST_SKIP() << "mounting a small file system needs root";
        writeText(folder / "report.pdf", "old");
        ASSERT_EQ(::link((folder / "report.pdf").c_str(), (folder / "shared.pdf").c_str()), 0);
        EXPECT_THAT([&] { save(folder / "report.pdf", std::string(c.size, 'x')); },
                    ThrowsMessage<FileError>(
                        StrEq("cannot write " + (folder / "report.pdf") + ": No space left on device")))
            << c.what << ": " << c.size << " bytes fitted";
        EXPECT_EQ(readText(folder / "report.pdf"), "old") << c.what;
        EXPECT_EQ(readText(folder / "shared.pdf"), "old") << c.what;
        EXPECT_EQ(folder.entries(), (Entries{"report.pdf", "shared.pdf"})) << c.what;
    }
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
    EXPECT_THAT([&] { save(folder_ / "report.pdf", std::string(1 << 20, 'x')); },
                ThrowsMessage<FileError>(
                    StrEq("cannot write " + (folder_ / "report.pdf") + ": No space left on device")))
        << "1 MiB fitted in 64 KiB";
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
