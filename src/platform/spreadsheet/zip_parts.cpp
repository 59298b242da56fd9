/*
 * Finds the largest uncompressed size among a ZIP archive's entries: it locates the
 * end-of-central-directory record near the file's tail, then walks the central directory that
 * record points to. Any short read, missing signature or directory past the file's end gives
 * nullopt.
 */
#include "detail/zip_parts.h"

#include <algorithm>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace est03::spreadsheet::detail {

namespace {

std::uint32_t u16(const unsigned char* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8;
}
std::uint32_t u32(const unsigned char* p) {
    return u16(p) | u16(p + 2) << 16;
}

// Loops because pread may return fewer bytes than asked; a zero or negative return gives false.
bool readAt(int fd, std::vector<unsigned char>& into, std::uint64_t offset, std::size_t length) {
    into.resize(length);
    std::size_t done = 0;
    while (done < length) {
        const ssize_t n = ::pread(fd, into.data() + done, length - done, off_t(offset + done));
        if (n <= 0)
            return false;
        done += std::size_t(n);
    }
    return true;
}

} // namespace

std::optional<std::uint64_t> largestPart(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0 || st.st_size < 22)
        return std::nullopt;
    // The end-of-central-directory record: the last 22 bytes, or earlier when the file has a comment.
    const std::uint64_t size = std::uint64_t(st.st_size);
    // The record is 22 bytes plus a comment of up to 0xFFFF bytes, so only that much of the tail
    // is read.
    const std::size_t tail = std::size_t(std::min<std::uint64_t>(size, 22 + 0xFFFF));
    std::vector<unsigned char> end;
    if (!readAt(fd, end, size - tail, tail))
        return std::nullopt;
    std::size_t at = tail - 22;
    while (u32(&end[at]) != 0x06054b50) {
        if (at == 0)
            return std::nullopt;
        --at;
    }
    const std::uint32_t entries = u16(&end[at + 10]);
    const std::uint32_t directorySize = u32(&end[at + 12]);
    const std::uint32_t directoryOffset = u32(&end[at + 16]);
    std::vector<unsigned char> directory;
    // Summed in 64 bits so a large offset plus size cannot wrap past the check.
    if (std::uint64_t(directoryOffset) + directorySize > size ||
        !readAt(fd, directory, directoryOffset, directorySize))
        return std::nullopt;
    std::uint64_t largest = 0;
    std::size_t p = 0;
    for (std::uint32_t i = 0; i < entries; ++i) {
        if (p + 46 > directory.size() || u32(&directory[p]) != 0x02014b50)
            return std::nullopt;
        largest = std::max<std::uint64_t>(largest, u32(&directory[p + 24]));
        // Each header is 46 fixed bytes followed by name, extra and comment fields whose lengths
        // sit at 28, 30 and 32.
        p += 46 + u16(&directory[p + 28]) + u16(&directory[p + 30]) + u16(&directory[p + 32]);
    }
    // Zero when the directory lists no entries.
    return largest;
}

} // namespace est03::spreadsheet::detail
