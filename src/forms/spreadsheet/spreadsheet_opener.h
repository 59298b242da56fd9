// Opens an exported spreadsheet for the user: the desktop's default application first, then LibreOffice
// Calc. Programs are started detached with an argument list, never through a shell.
#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>

namespace est03::forms {

// The two ways of starting something; tests replace them to see the order without starting anything.
struct SpreadsheetOpener {
    std::function<bool(const QUrl& file)> openWithDesktop;
    std::function<bool(const QString& program, const QStringList& arguments)> startDetached;
};
// Members left empty keep the real ones (QDesktopServices::openUrl, QProcess::startDetached).
void setSpreadsheetOpener(SpreadsheetOpener opener);

// True when one of the ways started: the desktop's opener, "soffice --calc FILE", "libreoffice --calc FILE".
bool abrirPlanilha(const QString& caminho);

} // namespace est03::forms
