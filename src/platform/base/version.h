// The product's version, one for the command line, the packages, the PDF metadata and the error window.
#pragma once

#include <string_view>

namespace est03::base {

// "1.0.0": the version the project was built as.
std::string_view productVersion();

// "EST03 1.0.0": how files and messages name the program that made them.
std::string_view productName();

} // namespace est03::base
