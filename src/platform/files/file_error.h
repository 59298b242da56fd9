// The one error for "a file was not written", whichever writer met it (the atomic file, the PDF pages,
// the spreadsheet writer): its message names the file and says why ("cannot write x.pdf: No space left
// on device", "cannot write x.csv: it is a directory"). The earlier file is then as it was.
#pragma once

#include <stdexcept>
#include <string>

namespace est03::files {

class FileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The target exists and was not to be replaced (a database made without --force).
class TargetExists : public FileError {
public:
    using FileError::FileError;
};

// "cannot write FILE: REASON" with the system's text for `err` (an errno value).
[[noreturn]] void throwCannotWrite(const std::string& file, int err);
// "cannot write FILE: REASON" with a reason of the writer's own.
[[noreturn]] void throwCannotWrite(const std::string& file, const std::string& reason);

} // namespace est03::files
