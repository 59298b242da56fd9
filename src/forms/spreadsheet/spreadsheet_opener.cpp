/*
 * Opens a file in a spreadsheet program by trying, in order, the desktop's handler for the file's
 * URL, then "soffice --calc" and "libreoffice --calc", and stops at the first that reports
 * success. A process-wide SpreadsheetOpener, replaced through setSpreadsheetOpener, can stand in
 * for either way of starting.
 */
#include "forms/spreadsheet/spreadsheet_opener.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>

namespace est03::forms {
namespace {

SpreadsheetOpener& current() {
    // A function-local static, built on first use, so the opener set by setSpreadsheetOpener is
    // the one abrirPlanilha reads.
    static SpreadsheetOpener opener;
    return opener;
}

} // namespace

void setSpreadsheetOpener(SpreadsheetOpener opener) {
    current() = std::move(opener);
}

bool abrirPlanilha(const QString& caminho) {
    const SpreadsheetOpener& opener = current();
    // An absolute path: a file name starting with "-" must not read as an option of the program.
    const QString arquivo = QFileInfo(caminho).absoluteFilePath();
    const bool desktop = opener.openWithDesktop ? opener.openWithDesktop(QUrl::fromLocalFile(arquivo))
                                                : QDesktopServices::openUrl(QUrl::fromLocalFile(arquivo));
    if (desktop)
        return true;
    for (const QString& program : {QStringLiteral("soffice"), QStringLiteral("libreoffice")}) {
        const QStringList arguments{QStringLiteral("--calc"), arquivo};
        const bool started = opener.startDetached ? opener.startDetached(program, arguments)
                                                  : QProcess::startDetached(program, arguments);
        if (started)
            return true;
    }
    return false;
}

} // namespace est03::forms
