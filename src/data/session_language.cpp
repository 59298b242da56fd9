/*
 * Routes the language through the data module while one exists, and otherwise straight to the
 * translators, which then also answer which language is active.
 */
#include "data/session_language.h"

#include "data/data_module.h"
#include "language/translators.h"

namespace est03::data {

void setActiveLanguage(int language) {
    if (auto* module = TDataModule_Library::instance())
        module->setLanguage(language);
    else
        language::instalarTradutores(language);
}

int activeLanguage() {
    if (const auto* module = TDataModule_Library::instance())
        return module->language();
    return language::idiomaInstalado();
}

} // namespace est03::data
