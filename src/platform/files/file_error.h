// The one error of the files module: its message names the file and says why ("cannot write x.pdf: No
// space left on device", "x.csv is a directory").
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

} // namespace est03::files
