/*
 * Decides which file a program's output really goes to, refuses targets it must not replace, and
 * builds the one message format of FileError. checkOutputTarget first resolves links with
 * followLinks, which uses folderOf to anchor relative link text. It then inspects the resolved
 * file with stat, or checks the folder instead when the file does not exist yet. Each refusal
 * names the path as the caller gave it, not the resolved one.
 */
#include "platform/files/output_target.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

#include "platform/files/file_error.h"

namespace est03::files {

void throwCannotWrite(const std::string& file, int err) {
    throwCannotWrite(file, std::error_code(err, std::generic_category()).message());
}

void throwCannotWrite(const std::string& file, const std::string& reason) {
    throw FileError("cannot write " + file + ": " + reason);
}

namespace {

// The path with every symbolic link of its last component followed; a link to a file that does not
// exist yet gives that file, which is then created where the link points.
std::string followLinks(const std::string& path) {
    std::string p = path;
    // At most 40 links are followed; a longer or circular chain ends in ELOOP.
    for (int depth = 0; depth < 40; ++depth) {
        struct stat st {};
        if (::lstat(p.c_str(), &st) != 0) {
            if (errno == ENOENT)
                return p;
            throwCannotWrite(path, errno);
        }
        if (!S_ISLNK(st.st_mode))
            return p;
        char buf[PATH_MAX];
        const ssize_t n = ::readlink(p.c_str(), buf, sizeof buf - 1);
        if (n < 0)
            throwCannotWrite(path, errno);
        const std::string link(buf, std::size_t(n));
        // A relative link is read from the link's own folder: /out/r.csv pointing to ../r2.csv
        // gives /out/../r2.csv.
        p = (!link.empty() && link.front() == '/') ? link : folderOf(p) + "/" + link;
    }
    throwCannotWrite(path, ELOOP);
}

} // namespace

std::string folderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string checkOutputTarget(const std::string& path, const std::vector<std::string>& protectedFiles) {
    if (path.empty())
        throw FileError("cannot write a file without a name");
    const std::string target = followLinks(path);
    struct stat st {};
    if (::stat(target.c_str(), &st) != 0) {
        if (errno != ENOENT)
            throwCannotWrite(path, errno);
        struct stat folder {};
        // A missing file is accepted only when its folder exists and is a directory; the folder's
        // own write permission is not checked here.
        if (::stat(folderOf(target).c_str(), &folder) != 0)
            throwCannotWrite(path, errno);
        if (!S_ISDIR(folder.st_mode))
            throwCannotWrite(path, ENOTDIR);
        return target;
    }
    if (S_ISDIR(st.st_mode))
        throw FileError("cannot write " + path + ": it is a directory");
    if (!S_ISREG(st.st_mode))
        throw FileError("cannot write " + path + ": not a regular file (a device, FIFO or socket)");
    for (const std::string& kept : protectedFiles) {
        struct stat k {};
        // A protected file that cannot be stat'ed is passed over; comparing device and inode
        // catches hard links and other names of the same file.
        if (::stat(kept.c_str(), &k) == 0 && k.st_dev == st.st_dev && k.st_ino == st.st_ino)
            throw FileError("cannot write " + path + ": it is the database " + kept);
    }
    if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 ||
        ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0)
        throw FileError("cannot write " + path + ": the file is read-only");
    return target;
}

} // namespace est03::files
