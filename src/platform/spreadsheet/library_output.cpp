#include "detail/library_output.h"

#include <cstdio>
#include <mutex>
#include <string>
#include <string_view>

namespace est03::spreadsheet::detail {

namespace {

// The library writes with fprintf(stderr, ...), and stderr is a variable the C library lets a program
// set: while the library works, it points at a stream that filters by line. The file descriptor stays
// as it is, so nothing else written to the terminal is touched.
struct Filter {
    FILE* real = nullptr;
    std::string pending; // a line not finished yet
};

// "[ERROR][./src/packager.c:1541]: ...", "[ERROR] workbook_close(): ...", "[WARNING]: ...".
bool libraryLine(std::string_view line) {
    return line.rfind("[ERROR]", 0) == 0 || line.rfind("[WARNING]", 0) == 0;
}

void pass(Filter& f, std::string_view text) {
    if (!text.empty() && !libraryLine(text))
        std::fwrite(text.data(), 1, text.size(), f.real);
}

ssize_t writeFiltered(void* cookie, const char* data, size_t size) {
    auto& f = *static_cast<Filter*>(cookie);
    f.pending.append(data, size);
    std::size_t start = 0;
    for (std::size_t end; (end = f.pending.find('\n', start)) != std::string::npos; start = end + 1)
        pass(f, std::string_view(f.pending).substr(start, end + 1 - start));
    f.pending.erase(0, start);
    return ssize_t(size);
}

std::mutex mutex;
int active = 0;
Filter filter;
FILE* filtered = nullptr; // made once, never closed: a thread may still hold it after the swap back

} // namespace

QuietLibrary::QuietLibrary() {
    const std::lock_guard<std::mutex> lock(mutex);
    if (active++ > 0)
        return;
    if (!filtered) {
        cookie_io_functions_t io{};
        io.write = writeFiltered;
        filtered = ::fopencookie(&filter, "w", io);
        if (filtered)
            std::setvbuf(filtered, nullptr, _IONBF, 0); // one write per fprintf: whole lines
    }
    if (filtered) {
        filter.real = stderr;
        stderr = filtered;
    }
}

QuietLibrary::~QuietLibrary() {
    const std::lock_guard<std::mutex> lock(mutex);
    if (--active > 0 || !filtered || stderr != filtered)
        return;
    stderr = filter.real;
    ::flockfile(filtered);        // the stream's own lock guards what it holds
    pass(filter, filter.pending); // the start of a line of somebody else's
    filter.pending.clear();
    ::funlockfile(filtered);
}

} // namespace est03::spreadsheet::detail
