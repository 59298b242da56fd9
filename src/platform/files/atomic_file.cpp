#include "platform/files/atomic_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <vector>

#include "platform/files/file_error.h"
#include "platform/files/output_target.h"
#include "platform/files/signal_cleanup.h"

namespace est03::files {

namespace {

// A short hidden name in `folder`: short, so that it fits wherever the target's own name fits.
std::string hiddenName(const std::string& folder) {
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    unsigned char random[6] = {};
    if (::getrandom(random, sizeof random, 0) != sizeof random) {
        // Uniqueness comes from O_EXCL / EEXIST and a retry, not from the randomness.
        for (auto& r : random)
            r = static_cast<unsigned char>(std::rand());
    }
    std::string name = folder + "/.est03-";
    for (unsigned char r : random)
        name += kLetters[r % (sizeof kLetters - 1)];
    return name;
}

// The usual mode of a new file: 0666 less the process umask, read without changing the umask (changing
// it would race with every other thread creating files).
unsigned modeOfNewFile(int fd) {
    struct stat st {};
    return ::fstat(fd, &st) == 0 ? st.st_mode & 07777 : 0644;
}

// The folder's entry for the new name is made durable too; the data already is, so a folder that
// cannot be synced (some file systems refuse) costs nothing but that guarantee.
void syncFolder(const std::string& folder) {
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

} // namespace

AtomicFile::AtomicFile(const std::string& target, Replace replace, Temporary temporary)
    : shown_(target), replace_(replace) {
    target_ = checkOutputTarget(target);
    folder_ = folderOf(target_);
    struct stat st {};
    targetExisted_ = ::stat(target_.c_str(), &st) == 0;
    if (targetExisted_ && replace_ == Replace::Never)
        throw TargetExists(shown_ + " already exists");
    targetMode_ = targetExisted_ ? st.st_mode & 07777 : 0;
    // A file replacing an existing one stays private until it takes that file's mode; a new file gets
    // the usual mode at once (the kernel applies the umask).
    const mode_t creationMode = targetExisted_ ? 0600 : 0666;

    if (temporary == Temporary::Unnamed) {
        fd_ = ::open(folder_.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, creationMode);
        if (fd_ >= 0) {
            unnamed_ = true;
            path_ = "/proc/self/fd/" + std::to_string(fd_);
        } else if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
            fail(errno);
        }
    }
    if (!unnamed_) {
        for (int attempt = 0; fd_ < 0; ++attempt) {
            path_ = hiddenName(folder_);
            fd_ = ::open(path_.c_str(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC, creationMode);
            if (fd_ < 0 && (errno != EEXIST || attempt == 100))
                fail(errno);
        }
        signalSlot_ = registerTemporary(path_.c_str());
    }
    if (!targetExisted_)
        targetMode_ = modeOfNewFile(fd_);
}

AtomicFile::~AtomicFile() {
    discard();
}

void AtomicFile::discard() {
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    if (!unnamed_ && !path_.empty())
        ::unlink(path_.c_str());
    unregisterTemporary(signalSlot_);
    signalSlot_ = -1;
    path_.clear();
}

void AtomicFile::fail(int err) const {
    throwCannotWrite(shown_, err);
}

void AtomicFile::write(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            fail(errno);
        }
        bytes.remove_prefix(std::size_t(n));
    }
}

void AtomicFile::commit() {
    if (fd_ < 0)
        throw FileError("cannot write " + shown_ + ": the file was already finished");
    if (::fsync(fd_) != 0)
        fail(errno);
    if (replace_ == Replace::Existing) {
        // Checked now rather than when the file was started: what counts is the target being replaced.
        if (const int target = openHardLinkedTarget(); target >= 0) {
            copyOverHardLinkedTarget(target);
            return;
        }
    }
    if (::fchmod(fd_, targetMode_) != 0)
        fail(errno);
    if (unnamed_)
        linkUnnamedInPlace();
    else
        renameNamedInPlace();
    syncFolder(folder_);
}

// The target opened for writing in place when it is a regular file with more than one name, else -1.
int AtomicFile::openHardLinkedTarget() const {
    struct stat st {};
    // Looked at before it is opened: opening a device or FIFO for writing can itself do something.
    if (::stat(target_.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink < 2)
        return -1;
    const int fd = ::open(target_.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        fail(errno);
    struct stat opened {};
    if (::fstat(fd, &opened) != 0) {
        const int err = errno;
        ::close(fd);
        fail(err);
    }
    // Replaced between the two looks: whatever is there now decides.
    if (opened.st_dev != st.st_dev || opened.st_ino != st.st_ino || !S_ISREG(opened.st_mode) ||
        opened.st_nlink < 2) {
        ::close(fd);
        return -1;
    }
    return fd;
}

void AtomicFile::copyOverHardLinkedTarget(int target) {
    struct Closer {
        int& fd;
        ~Closer() {
            if (fd >= 0)
                ::close(fd);
        }
    } closer{target};
    auto failInPlace = [&](int err) {
        throw FileError(
            "cannot write " + shown_ + ": " + std::error_code(err, std::generic_category()).message() +
            " (the file has other hard links and was being rewritten in place: it is now incomplete)");
    };

    struct stat temporary {};
    if (::fstat(fd_, &temporary) != 0)
        fail(errno);
    const off_t length = temporary.st_size;
    // Nothing of the target has changed yet: a disk without room for the new length says so here. File
    // systems that cannot reserve space go on and may fail during the copy.
    if (length > 0 && ::fallocate(target, FALLOC_FL_KEEP_SIZE, 0, length) != 0 && errno != EOPNOTSUPP &&
        errno != ENOSYS)
        fail(errno);

    // Written over first and cut afterwards: the target keeps a full length of content throughout, and
    // the copy is the only moment it is mixed.
    std::vector<char> block(1 << 16);
    for (off_t offset = 0; offset < length;) {
        const ssize_t got =
            ::pread(fd_, block.data(), std::min<off_t>(off_t(block.size()), length - offset), offset);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            failInPlace(errno);
        if (got == 0)
            failInPlace(EIO); // the temporary is shorter than it said: never cut the target to it
        for (ssize_t done = 0; done < got;) {
            const ssize_t n = ::pwrite(target, block.data() + done, std::size_t(got - done), offset + done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                failInPlace(errno);
            done += n;
        }
        offset += got;
    }
    if (::ftruncate(target, length) != 0 || ::fsync(target) != 0)
        failInPlace(errno);
    const int fd = target;
    target = -1;
    if (::close(fd) != 0)
        failInPlace(errno);
    discard();
}

void AtomicFile::linkUnnamedInPlace() {
    auto link = [&](const std::string& name) {
        return ::linkat(AT_FDCWD, path_.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0;
    };
    if (!link(target_)) {
        if (errno != EEXIST)
            fail(errno);
        if (replace_ == Replace::Never)
            throw TargetExists(shown_ + " already exists");
        // link(2) never replaces: the file gets a hidden name first, which rename(2) then puts in
        // place of the target in one step. The hidden name lives for two system calls.
        std::string hidden;
        for (int attempt = 0;; ++attempt) {
            hidden = hiddenName(folder_);
            if (link(hidden))
                break;
            if (errno != EEXIST || attempt == 100)
                fail(errno);
        }
        const int slot = registerTemporary(hidden.c_str());
        if (::rename(hidden.c_str(), target_.c_str()) != 0) {
            const int err = errno;
            ::unlink(hidden.c_str());
            unregisterTemporary(slot);
            fail(err);
        }
        unregisterTemporary(slot);
    }
    // The data is on disk (fsync above); closing an unnamed file's last descriptor before it has a name
    // would drop it, so the close comes last and has nothing left to report.
    ::close(fd_);
    fd_ = -1;
    path_.clear();
}

void AtomicFile::renameNamedInPlace() {
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0)
        fail(errno);
    if (replace_ == Replace::Existing) {
        if (::rename(path_.c_str(), target_.c_str()) != 0)
            fail(errno);
    } else if (::renameat2(AT_FDCWD, path_.c_str(), AT_FDCWD, target_.c_str(), RENAME_NOREPLACE) != 0) {
        if (errno == EEXIST)
            throw TargetExists(shown_ + " already exists");
        if (errno != EINVAL && errno != ENOSYS)
            fail(errno);
        // File systems without RENAME_NOREPLACE: link(2) never replaces either.
        if (::link(path_.c_str(), target_.c_str()) != 0) {
            if (errno == EEXIST)
                throw TargetExists(shown_ + " already exists");
            fail(errno);
        }
        ::unlink(path_.c_str());
    }
    unregisterTemporary(signalSlot_);
    signalSlot_ = -1;
    path_.clear();
}

} // namespace est03::files
