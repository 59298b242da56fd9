// The statement rewriter: Oracle SQL in, SQLite statements out.
#pragma once

#include "detail/connection_state.h"
#include "detail/tokens.h"

#include <string>
#include <string_view>
#include <vector>

namespace est03::oracle_sqlite::detail {

// The SQLite statements that run one Oracle statement or block.
std::vector<std::string> translateStatement(ConnectionState& state, Tokens tokens);

// The statements inside a block (or a procedure body): calls become SELECTs of the routine's function,
// DML is translated and kept.
std::vector<std::string> translateBlockBody(ConnectionState& state, const Tokens& tokens, size_t begin,
                                            size_t end);

std::vector<std::string> translateText(ConnectionState& state, std::string_view sql);

} // namespace est03::oracle_sqlite::detail
