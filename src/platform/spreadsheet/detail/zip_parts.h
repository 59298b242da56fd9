// The sizes a finished zip file (an XLSX workbook) records for its parts, read from its central
// directory.
#pragma once

#include <cstdint>
#include <optional>

namespace est03::spreadsheet::detail {

// The largest uncompressed size of a part of the zip file open as `fd` (read with pread, the offset is
// left alone); nothing when the file is not a zip file this reader knows (a part of 4 GiB or more
// counts as that size).
std::optional<std::uint64_t> largestPart(int fd);

} // namespace est03::spreadsheet::detail
