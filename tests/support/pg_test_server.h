// The throwaway PostgreSQL servers of a test run (tests/CMakeLists.txt starts them for the programs
// declared POSTGRES or STANDBY). Cases that need one ask for its URI and skip when it is empty.
#pragma once

#include <cstdlib>
#include <fstream>
#include <string>

namespace est03::test {

// The URI of the test database `est03` on the run's server, or "" when the program was started
// without the server (outside ctest, or a program not declared POSTGRES).
inline std::string pgTestUri() {
    const char* dir = std::getenv("EST03_TEST_PG_DIR");
    if (dir == nullptr || *dir == '\0')
        return {};
    std::string home = dir;
    // When the server's owner could not reach the build folder, the cluster lives in /tmp and this
    // file names it.
    if (std::ifstream moved(home + "/cluster"); moved)
        std::getline(moved, home);
    return "postgresql:///est03?host=" + home + "&user=est03";
}

// A primary and a hot standby streaming from it over its socket (tests/CMakeLists.txt starts the pair for
// the programs declared STANDBY), each with its database `est03`; both "" without the pair.
struct StandbyPair {
    std::string primary;
    std::string standby;
};

inline StandbyPair pgStandbyPair() {
    const char* dir = std::getenv("EST03_TEST_PG_STANDBY_DIR");
    if (dir == nullptr || *dir == '\0')
        return {};
    auto uriIn = [](std::string home) {
        if (std::ifstream moved(home + "/cluster"); moved)
            std::getline(moved, home);
        return "postgresql:///est03?host=" + home + "&user=est03";
    };
    return {uriIn(std::string(dir) + "/primary"), uriIn(std::string(dir) + "/standby")};
}

} // namespace est03::test

// Skips the current case when the run has no primary and standby.
#define EST03_REQUIRE_STANDBY()                                                                              \
    do {                                                                                                     \
        if (est03::test::pgStandbyPair().standby.empty())                                                    \
            GTEST_SKIP() << "no PostgreSQL primary and standby in this run";                                 \
    } while (false)

// Skips the current case when the run has no server.
#define EST03_REQUIRE_POSTGRES()                                                                             \
    do {                                                                                                     \
        if (est03::test::pgTestUri().empty())                                                                \
            GTEST_SKIP() << "no PostgreSQL test server in this run";                                         \
    } while (false)
