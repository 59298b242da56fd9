// The host ERP's database on the embedded engine: schema, stored routines and a sample meat plant.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

struct sqlite3;

namespace karvo::host {

namespace sample {
class SampleTarget;
}

// A file that is not a host database, one that lacks objects, or a file that cannot be written.
class HostDatabaseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Another program (a writer in the middle of its changes) kept the file locked for longer than the
// connection waited.
class HostDatabaseBusy : public HostDatabaseError {
public:
    using HostDatabaseError::HostDatabaseError;
};

// How long a connection opened here waits for another program's lock before it gives up: long enough
// for a writer to commit a large change, short enough that a stuck writer is reported.
inline constexpr std::chrono::milliseconds kHostBusyWait{30000};

// Closes a handle opened here (personality released first).
struct CloseHostDatabase {
    void operator()(sqlite3* db) const;
};
using HostDatabase = std::unique_ptr<sqlite3, CloseHostDatabase>;

// Creates a new host database file (it must not exist): tables, views, indexes, stored routines and
// the per-connection scratch table. Returns the open connection.
HostDatabase createHostDatabase(const std::string& path);

// Opens an existing host database and checks that every object the system needs is there; a file
// that is not a database, or one missing objects, gives HostDatabaseError naming what is missing; a
// file that stays locked for `busyWait` (on opening or on any later statement) gives HostDatabaseBusy
// on opening, and the engine's "database is locked" on a later statement.
HostDatabase openHostDatabase(const std::string& path, std::chrono::milliseconds busyWait = kHostBusyWait);

// The message for a database that stayed locked.
std::string busyMessage(const std::string& path, std::chrono::milliseconds busyWait = kHostBusyWait);

// The schemas of the host's objects (KARVO, KARVO_VEN, ...), given to the Oracle personality of every
// connection to a host database.
const std::vector<std::string>& hostSchemas();

// The user the host logs in as, the owner of its schemas: USER on every session the host opens (its
// routines compare it with their permission rows).
inline constexpr const char* kHostUser = "KARVO";

// The pieces of createHostDatabase, for bulk loads that build the indexes after the rows.
void createSchema(sqlite3* db, bool withIndexes);
void createIndexes(sqlite3* db);
void createRoutines(sqlite3* db);

// The host's objects the system needs, by their Oracle names (tables, views, private tables, routines).
std::vector<std::string> hostObjects();
// Those the database lacks (SCHEMA.NAME, upper case); empty when complete.
std::vector<std::string> missingObjects(sqlite3* db);

// The sample plant.
struct SampleOptions {
    std::int64_t boxes = 20000;
    std::uint64_t plant = 1;
    // The day the sample ends on (day count since 30/12/1899); 0 takes today's date. The plant's
    // history covers the ~400 days before it, so the same plant number and day give the same database.
    double today = 0;
    // Progress: a phase name and the fraction done in [0, 1].
    std::function<void(const std::string& phase, double fraction)> progress;
    // Statements in the engine's own SQL run after the host's indexes, before the statistics: the
    // indexes a reader of the plant wants (the stock report's), which are not the host's to define.
    std::vector<std::string> readerIndexes;
};

struct SampleSummary {
    std::int64_t labels = 0; // boxes and hanging items
    std::int64_t products = 0;
    std::int64_t movements = 0;
};

// Fills a freshly created schema (createSchema without indexes is the fast path) with the sample.
SampleSummary generateSamplePlant(sqlite3* db, const SampleOptions& options);
// The same rows into any target (sample_writer.h): the same plant number and day give the same rows.
SampleSummary generateSamplePlant(sample::SampleTarget& target, const SampleOptions& options);

// Writes a complete sample database to `path`. It appears whole or not at all (platform/files): a
// failure or a signal leaves no file, and without `overwrite` it never replaces a file, not even one
// that appears while it is built. Throws HostDatabaseError with the reason (a size the disk surely
// cannot hold is refused before the work starts).
SampleSummary makeSampleDatabaseFile(const std::string& path, const SampleOptions& options, bool overwrite);

} // namespace karvo::host
