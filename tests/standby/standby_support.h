// The sample plant on the run's primary, read on its standby once replayed; `est03` on either.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>

#include "cli_support.h"
#include "support/pg_test_server.h"

namespace standby_test {

using est03::test::StandbyPair;

// Waits until the standby has replayed everything the primary has written so far.
inline void waitForReplay(const StandbyPair& pair) {
    auto primary = host_test::connectPg(pair.primary);
    // The insert position: a commit that is not flushed yet (synchronous_commit off) is behind the write
    // position, and the standby replays it once the WAL writer sends it.
    const std::string lsn = host_test::pgColumn(primary.get(), "SELECT pg_current_wal_insert_lsn()").at(0);
    auto standby = host_test::connectPg(pair.standby);
    for (int i = 0; i < 1200; ++i) {
        if (host_test::pgColumn(standby.get(), "SELECT pg_last_wal_replay_lsn() >= '" + lsn + "'::pg_lsn")
                .at(0) == "t")
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    throw std::runtime_error("the standby did not replay " + lsn + " within a minute");
}

// The plant (made once per program with `est03 make-db` on the primary), replayed on the standby.
inline const StandbyPair& plant() {
    static const StandbyPair pair = [] {
        const StandbyPair p = est03::test::pgStandbyPair();
        const cli_test::Outcome made =
            cli_test::run({"make-db", QString::fromStdString(p.primary), "--force", "--boxes", "1500",
                           "--plant", "5", "--today", "2025-12-09"});
        if (made.code != 0)
            throw std::runtime_error("make-db on the primary: " + made.errors);
        waitForReplay(p);
        return p;
    }();
    return pair;
}

// libpq's form with several hosts: the standby's socket first, then the primary's; prefer-standby picks
// the standby while it is there.
inline std::string preferStandby(const StandbyPair& pair) {
    auto host = [](const std::string& uri) {
        const std::size_t at = uri.find("host=") + 5;
        return uri.substr(at, uri.find('&', at) - at);
    };
    return "postgresql:///est03?host=" + host(pair.standby) + "," + host(pair.primary) +
           "&user=est03&target_session_attrs=prefer-standby";
}

} // namespace standby_test
