// The throwaway PostgreSQL server of a test run (tests/CMakeLists.txt starts it for the programs
// declared POSTGRES). Cases that need it call pgTestUri() and skip when it is empty.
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

} // namespace est03::test

// Skips the current case when the run has no server.
#define EST03_REQUIRE_POSTGRES()                                                                             \
    do {                                                                                                     \
        if (est03::test::pgTestUri().empty())                                                                \
            GTEST_SKIP() << "no PostgreSQL test server in this run";                                         \
    } while (false)
