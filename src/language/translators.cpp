/*
 * Keeps one process-wide record of the active language and the two translators it owns: the
 * system's own and Qt's. instalarTradutores clamps the number, records it, sets the display
 * locale, then removes the old translators, loads and installs the new ones, and delivers the
 * pending language-change events at once. idiomaInstalado reads the record back, and
 * localeOfLanguage maps the same numbers to locales.
 */
#include "language/translators.h"

#include "platform/report/display_locale.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLibraryInfo>
#include <QString>
#include <QTranslator>
#include <memory>

namespace est03::language {
namespace {

// The translators must outlive their installation in QCoreApplication, so they are held here until
// the next language replaces them.
struct Installed {
    int language = 1;
    std::unique_ptr<QTranslator> own;
    std::unique_ptr<QTranslator> qt;
};

// A function-local static, built on first use.
Installed& installed() {
    static Installed state;
    return state;
}

// A file that QTranslator cannot load gives null, so that slot stays empty instead of holding an
// empty translator.
std::unique_ptr<QTranslator> load(const QString& file, const QString& directory) {
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(file, directory))
        return nullptr;
    return translator;
}

} // namespace

void instalarTradutores(int language) {
    // For example, 0 or 4 become 1 (Portuguese), the same fallback localeOfLanguage uses.
    if (language < 1 || language > 3)
        language = 1;
    Installed& state = installed();
    state.language = language;
    // Numbers and the calendar's names on screens and pages follow the session's language.
    report::setDisplayLocale(localeOfLanguage(language));
    // The language and locale are recorded before this check, so idiomaInstalado reports them even
    // without an application.
    if (!QCoreApplication::instance())
        return;
    // Each old translator is removed from the application before its owner destroys it.
    for (auto* old : {&state.own, &state.qt}) {
        if (*old)
            QCoreApplication::removeTranslator(old->get());
        old->reset();
    }
    // Both tables are indexed by language - 1; Portuguese has no file of its own, so state.own
    // stays null for language 1.
    static const char* const ownFiles[] = {nullptr, "est03_es", "est03_en"};
    static const char* const qtFiles[] = {"qtbase_pt_BR", "qtbase_es", "qtbase_en"};
    if (ownFiles[language - 1])
        state.own = load(QString::fromLatin1(ownFiles[language - 1]), QStringLiteral(":/i18n"));
    state.qt =
        load(QString::fromLatin1(qtFiles[language - 1]), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    // Qt searches the translators installed last first, so the system's own texts win over
    // qtbase's for the same source text.
    for (auto* translator : {state.qt.get(), state.own.get()})
        if (translator)
            QCoreApplication::installTranslator(translator);
    // The windows hear of the change through posted events; they retranslate now, not at the next loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
}

// Any number other than 2 or 3 falls to Brazilian Portuguese.
QLocale localeOfLanguage(int language) {
    switch (language) {
    case 2:
        return QLocale(QLocale::Spanish, QLocale::Spain);
    case 3:
        return QLocale(QLocale::English, QLocale::UnitedStates);
    default:
        return QLocale(QLocale::Portuguese, QLocale::Brazil);
    }
}

int idiomaInstalado() {
    return installed().language;
}

} // namespace est03::language
