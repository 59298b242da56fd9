// What an output path may name: the table of targets the program must refuse and the ones it writes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>
#include <sys/stat.h>
#include <unistd.h>

#include "files_test_support.h"
#include "platform/files/file_error.h"
#include "platform/files/output_target.h"

using ::testing::AllOf;
using ::testing::HasSubstr;
using ::testing::ThrowsMessage;

using namespace est03::files;
using est03::files::testing::ScratchFolder;
using est03::files::testing::writeText;

namespace {

// One row of the parameterised table: a name that also becomes the test's name, a setup function,
// and the expected refusal text.
struct TargetCase {
    const char* name;
    // Prepares the folder and returns the output path to check.
    std::string (*prepare)(const ScratchFolder& f);
    const char* refusal; // part of the message, or nullptr when the path is accepted
};

// Each prepare runs in a fresh ScratchFolder that already holds host.db, so the rows that name the
// database directly, by symlink or by hard link find it in place.
const TargetCase kTargets[] = {
    {"NewFile", [](const ScratchFolder& f) { return f / "new.csv"; }, nullptr},
    {"WritableFile",
     [](const ScratchFolder& f) {
         writeText(f / "old.csv", "old", 0600);
         return f / "old.csv";
     },
     nullptr},
    {"Directory",
     [](const ScratchFolder& f) {
         ::mkdir((f / "dir").c_str(), 0755);
         return f / "dir";
     },
     "dir: it is a directory"},
    {"Fifo",
     [](const ScratchFolder& f) {
         ::mkfifo((f / "pipe").c_str(), 0644);
         return f / "pipe";
     },
     "not a regular file"},
    {"DeviceNode", [](const ScratchFolder&) { return std::string("/dev/null"); }, "not a regular file"},
    {"LinkToDevice",
     [](const ScratchFolder& f) {
         ::symlink("/dev/null", (f / "null.csv").c_str());
         return f / "null.csv";
     },
     "not a regular file"},
    {"ReadOnlyFile",
     [](const ScratchFolder& f) {
         writeText(f / "keep.pdf", "keep", 0444);
         return f / "keep.pdf";
     },
     "read-only"},
    {"MissingFolder", [](const ScratchFolder& f) { return f / "no/such/folder/x.csv"; },
     "No such file or directory"},
    {"FileAsFolder",
     [](const ScratchFolder& f) {
         writeText(f / "plain", "x");
         return f / "plain/x.csv";
     },
     "Not a directory"},
    {"LinkLoop",
     [](const ScratchFolder& f) {
         ::symlink("b", (f / "a").c_str());
         ::symlink("a", (f / "b").c_str());
         // a points at b and b back at a, so resolving a never reaches a file and the system
         // reports a loop of symbolic links.
         return f / "a";
     },
     "Too many levels of symbolic links"},
    {"TheDatabase", [](const ScratchFolder& f) { return f / "host.db"; }, "it is the database"},
    {"TheDatabaseThroughALink",
     [](const ScratchFolder& f) {
         ::symlink("host.db", (f / "out.csv").c_str());
         return f / "out.csv";
     },
     "it is the database"},
    {"TheDatabaseThroughAHardLink",
     [](const ScratchFolder& f) {
         ::link((f / "host.db").c_str(), (f / "same.csv").c_str());
         // same.csv shares no part of its name with host.db beyond the folder, so this refusal
         // cannot come from comparing the two paths as text.
         return f / "same.csv";
     },
     "it is the database"},
};

// Lets googletest print a row by its name rather than as raw bytes when a case fails.
void PrintTo(const TargetCase& c, std::ostream* os) {
    *os << c.name;
}

class OutputTarget : public ::testing::TestWithParam<TargetCase> {};

TEST_P(OutputTarget, RefusesWhatIsNotAFileToReplace) {
    const TargetCase& c = GetParam();
    ScratchFolder folder;
    writeText(folder / "host.db", "SQLite format 3");
    const std::string path = c.prepare(folder);
    // A null refusal marks a path that must be accepted: the call has to return without throwing.
    if (!c.refusal) {
        EXPECT_NO_THROW(checkOutputTarget(path, {folder / "host.db"}));
        return;
    }
    // The FileError message must hold both the expected reason and the path exactly as it was
    // passed in.
    EXPECT_THAT([&] { checkOutputTarget(path, {folder / "host.db"}); },
                ThrowsMessage<FileError>(AllOf(HasSubstr(c.refusal), HasSubstr(path))))
        << path << " was accepted";
}

// The last argument names each instance after its row, giving names such as
// Targets/OutputTarget.RefusesWhatIsNotAFileToReplace/Fifo.
INSTANTIATE_TEST_SUITE_P(Targets, OutputTarget, ::testing::ValuesIn(kTargets),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(OutputTargetLinks, ALinkNamesTheFileItPointsAtEvenBeforeThatExists) {
    ScratchFolder folder;
    ::mkdir((folder / "real").c_str(), 0755);
    ::symlink("real/report.pdf", (folder / "report.pdf").c_str());
    // The link's target real/report.pdf does not exist yet, but the check still returns the
    // resolved path, not the link; here no database paths are passed.
    EXPECT_EQ(checkOutputTarget(folder / "report.pdf"), folder / "real/report.pdf");
    writeText(folder / "real/report.pdf", "old");
    ::symlink(folder.path().c_str(), (folder / "again").c_str());
    // again points back at the folder, so this path passes through a directory link; the result
    // keeps again/ as written and resolves only the final report.pdf link, relative to its own
    // folder.
    EXPECT_EQ(checkOutputTarget(folder / "again/report.pdf"), folder / "again/real/report.pdf");
}

} // namespace
