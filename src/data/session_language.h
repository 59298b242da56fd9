// The session's language switch: 1 Portuguese (also the fallback), 2 Spanish, 3 English. The data module
// holds the language; setting it here sets the data module's (or, where there is none, as on the command
// line, installs the language's translations directly, language/translators.h).
#pragma once

namespace est03::data {

void setActiveLanguage(int language);
int activeLanguage();

} // namespace est03::data
