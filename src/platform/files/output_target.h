// What a program may write over when it is told to write a file.
#pragma once

#include <string>
#include <vector>

namespace est03::files {

// Checks `path` as the target of a file the program writes and returns the file it really names:
// symbolic links are followed (the file they point at is written, the link stays). Refused with a
// FileError that says why:
// - a directory, device, FIFO or socket (writing there would replace it with a plain file, or never end);
// - a read-only file (read-only says "keep this"; even root, who could, does not replace it);
// - any of `protectedFiles` itself, reached by any name (same device and inode): the database a report
//   reads must never be replaced by its own output;
// - a path whose folder does not exist.
// A path that does not exist yet is fine; so is an existing regular file that may be written.
std::string checkOutputTarget(const std::string& path, const std::vector<std::string>& protectedFiles = {});

// The folder a file of `path` lives in: "." for a bare name, "/" for a file at the root.
std::string folderOf(const std::string& path);

} // namespace est03::files
