// The failure both engines' Oracle personalities report: the engine's own message, or what the
// translator could not read.
#pragma once

#include <stdexcept>

namespace est03::oracle_sql {

class EngineError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace est03::oracle_sql
