// UTF-8 as the system reads and shows it. Text inside the system is UTF-8; what comes from outside may
// not be: migrated databases hold Latin-1 bytes ("Picanha V\xe1cuo"), and a command line's arguments may
// hold anything, escape sequences included.
#pragma once

#include <string>
#include <string_view>

namespace est03::base {

// Whether `text` is well-formed UTF-8 (no overlong forms, no surrogates, nothing beyond U+10FFFF).
bool isValidUtf8(std::string_view text);

// `text` as valid UTF-8: every well-formed UTF-8 sequence is kept, and every byte that does not belong
// to one is read as the Latin-1 character of that value (\xe1 is "á"). Text that is already valid
// comes back unchanged, so applying this twice changes nothing.
std::string validUtf8(std::string_view text);

enum class LineBreaks { Escaped, Kept };

// `text` fit for a terminal: every character that is not printable is shown as an escape instead of
// reaching the terminal, which would act on it (an escape sequence can recolour or clear the screen,
// retitle the window, or hide what follows). Control characters become \e, \t, \r, \n, \b, \a or \xHH;
// C1 controls (U+0080 to U+009F) \u0080...; a byte that is not valid UTF-8 \xHH; DEL \x7f. Printable
// UTF-8 ("Câmara") stays as it is. With LineBreaks::Kept a line feed stays a line break (messages of
// several lines); everything else is escaped all the same.
std::string printable(std::string_view text, LineBreaks lineBreaks = LineBreaks::Escaped);

} // namespace est03::base
