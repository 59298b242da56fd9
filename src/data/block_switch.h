// The switch of optional SQL blocks: named stretches of a stored statement that are part of it ("on",
// between /*NAME(I)*/ and /*NAME(F)*/) or turned into one comment ("off", from /*NAME(R) to NAME(R)*/,
// with every colon doubled so that the placeholders inside are no parameters).
#pragma once

#include <string>
#include <vector>

namespace est03::sql {
class Query;
}

namespace est03::data {

// Replaces every occurrence of `searched` in `text`, scanning from the left; replaced text is not
// scanned again. Case-sensitive; an empty `searched` returns the text unchanged.
std::string SubstituiTexto(const std::string& text, const std::string& searched,
                           const std::string& replacement);

// Puts every block of each name in `names` into the on (`on` true) or off form and stores the text back
// into the query once, so its parameters are derived again. Names without blocks and blocks already in
// the requested form are left as they are. Throws std::invalid_argument, naming the block, for a text
// whose first end marker of a name comes before its first start marker.
void AlternaBlocos(sql::Query& query, const std::vector<std::string>& names, bool on);

// The text transformation of AlternaBlocos, without a query.
std::string alternaBlocosTexto(std::string text, const std::vector<std::string>& names, bool on);

} // namespace est03::data
