// A file that appears whole or not at all. It is written as a temporary in the target's folder and
// takes the target's name only when complete and on disk, so a failure, a full disk or a signal leaves
// the earlier file as it was and no temporary behind.
//
// The temporary is unnamed where the file system allows it (O_TMPFILE): nothing is left even after
// SIGKILL. Elsewhere it is a short hidden name (".est03-XXXXXX", so targets of up to 255 bytes work)
// that is removed on every failure and, where the program asked for it, on a signal (signal_cleanup.h).
//
// A target with other hard links is the exception: replacing it would leave the other names on the old
// content, so the new content goes into the target's own file (inode), which keeps its mode and owner.
// The whole content is still written and flushed into the temporary first, so an error or a full disk
// while producing it leaves the target untouched; space for the new length is reserved in the target
// where the file system can; then the temporary is copied over the target, which is cut to the new
// length and flushed. The trade-off: a failure during that copy (a disk that fills despite the
// reservation, an I/O error, SIGKILL) leaves the target part new and part old, and the error says so.
// Targets with a single name never take this path.
//
// Libraries that write by name (the spreadsheet writer, SQLite) open path(); code that writes bytes
// itself uses write(); Qt writers that take a device use AtomicFileDevice.
#pragma once

#include <string>
#include <string_view>

namespace est03::files {

enum class Replace {
    Existing, // an existing target is replaced in one step (rename)
    Never,    // the target must not exist, not even one that appears while the file is written
};

enum class Temporary {
    Unnamed, // O_TMPFILE when the file system has it, else named
    Named,   // always the hidden name (the fallback; tests choose it to exercise that path)
};

class AtomicFile {
public:
    // Checks the target (checkOutputTarget) and creates the temporary. Throws FileError.
    explicit AtomicFile(const std::string& target, Replace replace = Replace::Existing,
                        Temporary temporary = Temporary::Unnamed);
    ~AtomicFile(); // discards the temporary unless committed
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // A name by which a library can open the temporary for writing (and reading back). With an unnamed
    // temporary this is /proc/self/fd/N: the library must open it by that name, not resolve it.
    const std::string& path() const { return path_; }
    int fd() const { return fd_; }
    bool unnamed() const { return unnamed_; }
    // The target as the caller named it, for messages.
    const std::string& name() const { return shown_; }
    // The folder the file is written in (the target's, symbolic links followed): where a library that
    // needs scratch files for it should put them, so that they share its disk and its limits.
    const std::string& folder() const { return folder_; }

    // Appends bytes at the file's current offset; every short write is retried, every failure thrown.
    void write(std::string_view bytes);

    // Flushes the data to disk, gives the file the target's mode (an existing target keeps its own,
    // a new one gets the usual 0666 less the umask) and puts it in place (a hard-linked target: copies
    // it into the target's own file). Whoever wrote through path()
    // has closed it by now and checked its own errors. Throws FileError ("... already exists" for
    // Replace::Never). Afterwards the object holds nothing.
    void commit();

    // The raised error for a failed write of this file with errno value `err`.
    [[noreturn]] void fail(int err) const;

private:
    void discard();
    void linkUnnamedInPlace();
    void renameNamedInPlace();
    int openHardLinkedTarget() const;
    void copyOverHardLinkedTarget(int target);

    std::string shown_;  // the target as the user gave it, for messages
    std::string target_; // the file really written (symbolic links followed)
    std::string folder_;
    Replace replace_;
    bool targetExisted_ = false;
    unsigned targetMode_ = 0;
    bool unnamed_ = false;
    int fd_ = -1;
    std::string path_;
    int signalSlot_ = -1;
};

} // namespace est03::files
