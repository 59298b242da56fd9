// libxlsxwriter prints its own diagnostics ("[ERROR][./src/packager.c:1541]: ...") to stderr before
// it returns an error code. The writer turns the code into a files::FileError that says what failed,
// so the library's lines must not reach the user's terminal (or a host program's log) as well.
#pragma once

namespace est03::spreadsheet::detail {

// While one exists (on any thread), lines that the library prints to stderr are dropped; everything
// else printed to stderr meanwhile, by this program or another thread, passes through unchanged.
class QuietLibrary {
public:
    QuietLibrary();
    ~QuietLibrary();
    QuietLibrary(const QuietLibrary&) = delete;
    QuietLibrary& operator=(const QuietLibrary&) = delete;
};

} // namespace est03::spreadsheet::detail
