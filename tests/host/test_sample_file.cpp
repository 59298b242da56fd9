// The sample database file: never put over a file that appears at its path while it is built, unless
// the caller asked to replace files; readable by the host once in place.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "host/host_database.h"
#include "platform/base/day_count.h"
#include "tests/platform/files/files_test_support.h"

using ::testing::HasSubstr;
using ::testing::ThrowsMessage;

using est03::files::testing::readText;
using est03::files::testing::ScratchFolder;
using est03::files::testing::writeText;

namespace {

TEST(SampleFile, AFileThatAppearsWhileBuildingIsKeptUnlessReplacingWasAsked) {
    for (bool overwrite : {false, true}) {
        ScratchFolder folder;
        const std::string path = folder / "plant.db";
        karvo::host::SampleOptions o;
        o.boxes = 200;
        o.today = est03::base::dayCount(2026, 3, 15);
        o.progress = [&](const std::string& phase, double) {
            if (phase == "indexes")
                writeText(path, "someone else's");
        };
        if (overwrite) {
            karvo::host::makeSampleDatabaseFile(path, o, true);
            EXPECT_NO_THROW(karvo::host::openHostDatabase(path));
        } else {
            EXPECT_THAT(
                [&] { karvo::host::makeSampleDatabaseFile(path, o, false); },
                ThrowsMessage<karvo::host::HostDatabaseError>(HasSubstr("already exists (use --force")))
                << "the file that appeared was replaced";
            EXPECT_EQ(readText(path), "someone else's");
        }
        EXPECT_EQ(folder.entries(), std::vector<std::string>{"plant.db"}) << overwrite;
    }
}

} // namespace
