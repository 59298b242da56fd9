// The translations of the active language: the system's own window texts (Spanish and English, compiled
// from translations/*.ts; the Portuguese source texts need none) and Qt's own dialogs (qtbase). Installing
// them makes every open window retranslate itself (QEvent::LanguageChange), and sets the separators and
// names that screens and pages show numbers and dates with (platform/report/display_locale.h).
#pragma once

#include <QLocale>

namespace est03::language {

// Replaces the installed translators by those of `language` (1 Portuguese, 2 Spanish, 3 English; any
// other value counts as 1) and lets the open windows retranslate before it returns. Without an
// application object no translator is installed (the display locale is set all the same).
void instalarTradutores(int language);

// The language whose translators are installed (1 before any).
int idiomaInstalado();

// The locale a language's screens and pages read numbers and names in (1 Brazilian Portuguese, 2
// Spanish, 3 US English; any other value counts as 1).
QLocale localeOfLanguage(int language);

} // namespace est03::language
