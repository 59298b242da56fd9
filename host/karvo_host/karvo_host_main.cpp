// karvo-host: a small desktop program that plays the ERP around the EST03 plug-in. It opens a host
// database (making the sample plant when the default one is missing), writes the session rows, loads
// libest03.so (beside its own binary, or where the package installs it) and offers the report from its menu.
#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QPixmap>
#include <QScreen>
#include <QStandardPaths>
#include <QTextStream>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <memory>

#include "host/host_database.h"
#include "karvo_host_window.h"
#include "platform/base/version.h"

namespace {

// --smoke: opens the report modally, closes it from a timer once it is up, prints its caption and quits.
void closeModalWhenUp(QTimer& poll, QString& closedTitle) {
    // Every 20 ms this checks for a modal window. It stores the caption of the first one seen,
    // stops the poll and closes the window. The lambda holds poll and closedTitle by reference, so
    // both must outlive the timer's run, as the locals of main's smoke branch do.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            closedTitle = modal->windowTitle();
            poll.stop();
            modal->close();
        }
    });
    poll.start(20);
}

// The plug-in beside this program (a build tree), else in the plug-in's installed folder.
QString defaultPlugin(const QString& appDir) {
    // A plug-in next to the binary wins. Otherwise QDir::filePath joins the install folder to the
    // program's folder when that folder is relative, and keeps it as it is when absolute;
    // cleanPath then folds any '..' in the result.
    const QString beside = QDir(appDir).filePath(QStringLiteral("libest03.so"));
    if (QFileInfo::exists(beside))
        return beside;
    return QDir::cleanPath(QDir(appDir).filePath(QStringLiteral(KARVO_HOST_PLUGIN_DIR "/libest03.so")));
}

// The sample database beside this program in a build tree (the plug-in lies beside it); an installed
// program keeps it in the user's data folder.
QString defaultDatabase(const QString& appDir) {
    const QString name = QStringLiteral("karvo-host.db");
    if (QFileInfo::exists(QDir(appDir).filePath(QStringLiteral("libest03.so"))))
        return QDir(appDir).filePath(name);
    // AppDataLocation carries the application name set in main, and mkpath makes the folder so the
    // sample file can be written there. This runs while the options are built, even when --db is
    // given.
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(data);
    return QDir(data).filePath(name);
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // Set before the option defaults are computed below, since defaultDatabase's data folder is
    // named after the application.
    QApplication::setApplicationName(QStringLiteral("karvo-host"));
    QApplication::setApplicationVersion(QString::fromUtf8(est03::base::productVersion()));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Sample ERP host of the EST03 plug-in"));
    parser.addHelpOption();
    parser.addVersionOption();
    const QString appDir = QCoreApplication::applicationDirPath();
    QCommandLineOption db({QStringLiteral("d"), QStringLiteral("db")}, QStringLiteral("Host database file."),
                          QStringLiteral("file"), defaultDatabase(appDir));
    QCommandLineOption plugin(QStringLiteral("plugin"),
                              QStringLiteral("The plug-in (default: beside this program, else where the "
                                             "package installs it)."),
                              QStringLiteral("file"), defaultPlugin(appDir));
    QCommandLineOption language(QStringLiteral("language"),
                                QStringLiteral("1 Português, 2 Español, 3 English."), QStringLiteral("n"),
                                QStringLiteral("1"));
    QCommandLineOption company(QStringLiteral("company"), QStringLiteral("Company code of the session."),
                               QStringLiteral("n"), QStringLiteral("1"));
    QCommandLineOption clockShift(
        QStringLiteral("clock-shift"),
        QStringLiteral("Start with the server clock this many hours ahead (negative: behind)."),
        QStringLiteral("hours"), QStringLiteral("0"));
    QCommandLineOption smoke(
        QStringLiteral("smoke"),
        QStringLiteral("Open the report modally, close it from a timer, print its caption, quit."));
    QCommandLineOption screenshot(
        QStringLiteral("screenshot"),
        QStringLiteral("Open the report without blocking, save a picture of the host with "
                       "the report on top to this PNG file, quit."),
        QStringLiteral("file"));
    parser.addOptions({db, plugin, language, company, clockShift, smoke, screenshot});
    parser.process(app);

    karvo::host::HostOptions options;
    options.database = parser.value(db);
    options.plugin = parser.value(plugin);
    // toInt gives 0 for text that is not a number, so '--language x' becomes 1 and '--language 7'
    // becomes 3; the window indexes its language names with this value.
    options.language = std::clamp(parser.value(language).toInt(), 1, 3);
    // Company codes below 1, and unreadable ones, become 1.
    options.company = std::max(1, parser.value(company).toInt());
    options.clockShiftHours = parser.value(clockShift).toDouble();

    QTextStream out(stdout);
    // Only a missing file gets the sample, built with the default options (20000 boxes, plant 1,
    // ending today). Because overwrite is false, a file that appears in the meantime is not
    // replaced.
    if (!QFileInfo::exists(options.database)) {
        out << "karvo-host: making the sample database " << options.database << Qt::endl;
        try {
            karvo::host::makeSampleDatabaseFile(options.database.toStdString(), karvo::host::SampleOptions{},
                                                false);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "karvo-host: %s\n", e.what());
            return 1;
        }
    }

    // The constructor throws when the database or the plug-in cannot be opened or an export is
    // missing; the message goes to stderr and the program exits with 1.
    std::unique_ptr<karvo::host::KarvoHostWindow> window;
    try {
        window = std::make_unique<karvo::host::KarvoHostWindow>(options);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "karvo-host: %s\n", e.what());
        return 1;
    }
    if (options.clockShiftHours != 0)
        window->setClockShift(options.clockShiftHours);
    window->show();

    if (parser.isSet(smoke)) {
        QTimer poll;
        QString closedTitle;
        // The poll must be running before openReport(true), because the modal report holds that
        // call until it is closed, and the poll's ticks are what close it.
        closeModalWhenUp(poll, closedTitle);
        window->openReport(true);
        out << "closed: " << closedTitle << Qt::endl;
        window->shutDown();
        // Exit status is 1 when no modal window was seen, or when its caption was empty.
        return closedTitle.isEmpty() ? 1 : 0;
    }
    if (parser.isSet(screenshot)) {
        window->move(40, 40);
        window->openReport(false);
        // openReport(false) returns at once. After 800 ms the picture takes the host's frame
        // joined with every visible top-level window, widens it by 8 pixels on each side, and cuts
        // that from a grab of the whole primary screen. The captured references stay valid because
        // the lambda runs inside app.exec().
        QTimer::singleShot(800, [&] {
            QRect area = window->frameGeometry();
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->isVisible())
                    area |= w->frameGeometry();
            const QPixmap shot =
                QGuiApplication::primaryScreen()->grabWindow(0).copy(area.adjusted(-8, -8, 8, 8));
            if (!shot.save(parser.value(screenshot)))
                std::fprintf(stderr, "karvo-host: cannot write %s\n", qPrintable(parser.value(screenshot)));
            // Closing the host runs shutDown through closeEvent; a failed save only prints, and
            // the exit status still comes from app.exec().
            window->close();
        });
    }
    const int rc = app.exec();
    // shutDown clears its handles, so this call, closeEvent's and the destructor's can follow one
    // another in any order.
    window->shutDown();
    return rc;
}
