// Writing a sample database file safely: built under a temporary name, renamed when complete.
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>

#include "host/host_database.h"
#include "host/sample_writer.h"
#include "platform/oracle_sqlite/oracle_sqlite.h"

namespace karvo::host {

namespace {

namespace fs = std::filesystem;

// Removes the temporary file (and any journal beside it) unless the build completed.
class TemporaryFile {
public:
    explicit TemporaryFile(fs::path path) : path_(std::move(path)) { clear(); }
    ~TemporaryFile() {
        if (!kept_)
            clear();
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    const fs::path& path() const { return path_; }
    void keep() { kept_ = true; }

private:
    void clear() {
        std::error_code ec;
        fs::remove(path_, ec);
        fs::remove(fs::path(path_.string() + "-journal"), ec);
    }
    fs::path path_;
    bool kept_ = false;
};

} // namespace

SampleSummary makeSampleDatabaseFile(const std::string& path, const SampleOptions& options, bool overwrite) {
    const fs::path target(path);
    if (fs::exists(target) && !overwrite) {
        throw HostDatabaseError(path + " already exists (use --force to replace it)");
    }
    if (fs::is_directory(target))
        throw HostDatabaseError(path + " is a directory");
    auto report = [&](const std::string& phase, double fraction) {
        if (options.progress)
            options.progress(phase, fraction);
    };

    TemporaryFile temp(target.string() + ".part-" + std::to_string(::getpid()));
    SampleSummary summary;
    {
        sqlite3* raw = nullptr;
        const int rc =
            sqlite3_open_v2(temp.path().c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        HostDatabase db(raw);
        if (rc != SQLITE_OK) {
            throw HostDatabaseError("cannot create " + temp.path().string() + ": " +
                                    (raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc)));
        }
        // The page size only takes effect before the first table; the rest speeds up the one-off load,
        // which needs no journal because a failure discards the whole file.
        sample::exec(raw, "PRAGMA page_size = 8192");
        sample::exec(raw, "PRAGMA journal_mode = OFF");
        sample::exec(raw, "PRAGMA synchronous = OFF");
        sample::exec(raw, "PRAGMA cache_size = -262144");
        sample::exec(raw, "PRAGMA temp_store = MEMORY");
        est03::oracle_sqlite::install(raw);

        report("schema", 0);
        createSchema(raw, false);
        report("schema", 1);

        sample::exec(raw, "BEGIN");
        summary = generateSamplePlant(raw, options);
        sample::exec(raw, "COMMIT");

        report("indexes", 0);
        createIndexes(raw);
        report("indexes", 1);
        report("statistics", 0);
        sample::exec(raw, "ANALYZE");
        sample::exec(raw, "PRAGMA journal_mode = DELETE");
        report("statistics", 1);
    }
    std::error_code ec;
    fs::rename(temp.path(), target, ec);
    if (ec)
        throw HostDatabaseError("cannot rename " + temp.path().string() + " to " + path + ": " +
                                ec.message());
    temp.keep();
    return summary;
}

} // namespace karvo::host
