// Writing a sample database file safely: it appears whole or not at all (platform/files), and never in
// place of a file that exists, or appears meanwhile, unless the caller asked to replace it.
#include <sqlite3.h>

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/statvfs.h>

#include "detail/sample_writer.h"
#include "host/host_database.h"
#include "platform/files/atomic_file.h"
#include "platform/files/file_error.h"
#include "platform/oracle_sqlite/oracle_sqlite.h"

namespace karvo::host {

namespace {

constexpr char kDescriptors[] = "/proc/self/fd/";

// SQLite resolves symbolic links in a file name and then opens it with O_NOFOLLOW, while the unnamed
// temporary is only reachable through /proc/self/fd/N, a link to "FOLDER/#INODE (deleted)". This VFS is
// the default one except that such a name is taken as given and opened by following that one link.
// The open hook is process-wide (SQLite keeps one system-call table for its unix VFSes) but changes
// nothing for any other name.
int (*systemOpen)(const char*, int, int) = nullptr;

int openFollowingDescriptorLinks(const char* name, int flags, int mode) {
    if (std::strncmp(name, kDescriptors, sizeof kDescriptors - 1) == 0)
        flags &= ~O_NOFOLLOW;
    return systemOpen(name, flags, mode);
}

const char* openAsNamedVfs() {
    static sqlite3_vfs vfs;
    static sqlite3_vfs* base = nullptr;
    static std::once_flag once;
    std::call_once(once, [] {
        base = sqlite3_vfs_find(nullptr);
        vfs = *base;
        vfs.zName = "est03-open-as-named";
        vfs.xFullPathname = [](sqlite3_vfs*, const char* name, int size, char* out) -> int {
            if (std::strncmp(name, kDescriptors, sizeof kDescriptors - 1) != 0)
                return base->xFullPathname(base, name, size, out);
            if (int(std::strlen(name)) >= size)
                return SQLITE_CANTOPEN;
            std::strcpy(out, name);
            return SQLITE_OK;
        };
        systemOpen = reinterpret_cast<int (*)(const char*, int, int)>(base->xGetSystemCall(base, "open"));
        base->xSetSystemCall(base, "open",
                             reinterpret_cast<sqlite3_syscall_ptr>(openFollowingDescriptorLinks));
        sqlite3_vfs_register(&vfs, 0);
    });
    return vfs.zName;
}

// What a sample takes on disk per box, kept low (measured: about 580 bytes at 100,000 boxes, indexes
// included) so that the check below only refuses a size that surely cannot fit.
constexpr double kBytesPerBoxAtLeast = 400;

// A size the disk cannot hold is refused before hours of work fill it.
void checkFreeSpace(const est03::files::AtomicFile& file, const std::string& path, std::int64_t boxes) {
    struct statvfs disk {};
    if (::fstatvfs(file.fd(), &disk) != 0)
        return; // no figure to judge by: the writes themselves will say if the disk fills
    const double free = double(disk.f_bavail) * double(disk.f_frsize);
    const double needed = double(boxes) * kBytesPerBoxAtLeast;
    if (needed > free) {
        char text[200];
        std::snprintf(text, sizeof text, ": %lld boxes need at least %.0f MB, and the disk has %.0f MB free",
                      static_cast<long long>(boxes), needed / 1e6, free / 1e6);
        throw HostDatabaseError("cannot write " + path + text);
    }
}

} // namespace

SampleSummary makeSampleDatabaseFile(const std::string& path, const SampleOptions& options, bool overwrite) {
    auto report = [&](const std::string& phase, double fraction) {
        if (options.progress)
            options.progress(phase, fraction);
    };
    try {
        est03::files::AtomicFile file(path, overwrite ? est03::files::Replace::Existing
                                                      : est03::files::Replace::Never);
        checkFreeSpace(file, path, options.boxes);
        SampleSummary summary;
        {
            sqlite3* raw = nullptr;
            const int rc = sqlite3_open_v2(file.path().c_str(), &raw,
                                           SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, openAsNamedVfs());
            HostDatabase db(raw);
            if (rc != SQLITE_OK)
                throw HostDatabaseError("cannot create " + path + ": " +
                                        (raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc)));
            // The page size only takes effect before the first table; the rest speeds up the one-off
            // load, which needs no journal because a failure discards the whole file.
            sample::exec(raw, "PRAGMA page_size = 8192");
            sample::exec(raw, "PRAGMA journal_mode = OFF");
            sample::exec(raw, "PRAGMA synchronous = OFF");
            sample::exec(raw, "PRAGMA cache_size = -262144");
            sample::exec(raw, "PRAGMA temp_store = MEMORY");
            est03::oracle_sqlite::install(raw, hostSchemas());
            est03::oracle_sqlite::setSessionUser(raw, kHostUser);

            report("schema", 0);
            createSchema(raw, false);
            report("schema", 1);

            sample::exec(raw, "BEGIN");
            summary = generateSamplePlant(raw, options);
            sample::exec(raw, "COMMIT");

            report("indexes", 0);
            createIndexes(raw);
            for (const std::string& statement : options.readerIndexes)
                sample::exec(raw, statement);
            report("indexes", 1);
            report("statistics", 0);
            sample::exec(raw, "ANALYZE");
            report("statistics", 1);
        } // closed: every page is written
        file.commit();
        return summary;
    } catch (const est03::files::TargetExists&) {
        throw HostDatabaseError(path + " already exists (use --force to replace it)");
    } catch (const est03::files::FileError& e) {
        throw HostDatabaseError(e.what());
    }
}

} // namespace karvo::host
