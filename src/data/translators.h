// The translations of the active language: the system's own window texts (Spanish and English, compiled
// from translations/*.ts; the Portuguese source texts need none) and Qt's own dialogs (qtbase). Installing
// them makes every open window retranslate itself (QEvent::LanguageChange).
#pragma once

namespace est03::data {

// Replaces the installed translators by those of `language` (1 Portuguese, 2 Spanish, 3 English; any
// other value counts as 1) and lets the open windows retranslate before it returns. Without an
// application object nothing is installed.
void instalarTradutores(int language);

// The language whose translators are installed (1 before any).
int idiomaInstalado();

} // namespace est03::data
