// A run stopped by a signal leaves the earlier file and no temporary: each signal is sent to a child
// that is writing a file, and the folder is looked at once the child is gone.
#include <gtest/gtest.h>

#include <csignal>
#include <ostream>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "files_test_support.h"
#include "platform/files/atomic_file.h"
#include "platform/files/signal_cleanup.h"

using namespace est03::files;
using est03::files::testing::readText;
using est03::files::testing::ScratchFolder;
using est03::files::testing::writeText;
using Entries = std::vector<std::string>;

namespace {

struct Stop {
    const char* name;
    int signal;
    Temporary temporary;
    bool byFileSizeLimit; // the child hits RLIMIT_FSIZE itself instead of being sent the signal
};

void PrintTo(const Stop& s, std::ostream* os) {
    *os << s.name;
}

class SignalCleanup : public ::testing::TestWithParam<Stop> {};

TEST_P(SignalCleanup, TheSignalLeavesTheOldFileAndNoTemporary) {
    const Stop& stop = GetParam();
    ScratchFolder folder;
    writeText(folder / "report.csv", "old");
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(ready[0]);
        removeTemporariesOnSignals();
        AtomicFile f(folder / "report.csv", Replace::Existing, stop.temporary);
        f.write("the first rows");
        if (stop.byFileSizeLimit) {
            const rlimit limit{4096, 4096};
            ::setrlimit(RLIMIT_FSIZE, &limit);
            f.write(std::string(1 << 16, 'x'));
        }
        ::write(ready[1], "r", 1);
        for (;;)
            ::pause();
    }
    ::close(ready[1]);
    char c = 0;
    if (!stop.byFileSizeLimit) {
        ASSERT_EQ(::read(ready[0], &c, 1), 1);
        ::kill(child, stop.signal);
    }
    ::close(ready[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended by itself: " << status;
    EXPECT_EQ(WTERMSIG(status), stop.signal) << "the signal keeps its usual effect";
    EXPECT_EQ(readText(folder / "report.csv"), "old");
    EXPECT_EQ(folder.entries(), Entries{"report.csv"});
}

INSTANTIATE_TEST_SUITE_P(
    Signals, SignalCleanup,
    ::testing::Values(Stop{"Interrupt", SIGINT, Temporary::Named, false},
                      Stop{"Terminate", SIGTERM, Temporary::Named, false},
                      Stop{"HangUp", SIGHUP, Temporary::Named, false},
                      Stop{"FileSizeLimit", SIGXFSZ, Temporary::Named, true},
                      Stop{"InterruptUnnamed", SIGINT, Temporary::Unnamed, false},
                      Stop{"FileSizeLimitUnnamed", SIGXFSZ, Temporary::Unnamed, true},
                      // No handler runs on SIGKILL: only an unnamed temporary leaves nothing behind.
                      Stop{"KillUnnamed", SIGKILL, Temporary::Unnamed, false}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
