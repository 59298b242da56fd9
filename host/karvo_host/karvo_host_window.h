// The sample host's window: plays the ERP around the plug-in. It knows the plug-in only through its three
// C exports, found with dlsym in a library loaded from beside the host's own binary.
#pragma once

#include <QMainWindow>
#include <QString>

class QLabel;
struct sqlite3;

namespace karvo::host {

struct HostOptions {
    QString database;           // the host database file
    QString plugin;             // libest03.so
    int language = 1;           // 1 Portuguese, 2 Spanish, 3 English
    int company = 1;            // DEFAULT COMPANY
    double clockShiftHours = 0; // the server clock ahead (+) or behind (-) the local one
};

class KarvoHostWindow : public QMainWindow {
    Q_OBJECT

public:
    // Opens the database and loads the plug-in; throws std::runtime_error with the reason when either fails.
    explicit KarvoHostWindow(HostOptions options);
    ~KarvoHostWindow() override;

    // New session rows, then DBSync.
    void synchronize();
    void openReport(bool modal);
    void setLanguage(int language);
    void setCompany(int company);
    void setClockShift(double hours);
    // LibExit, unload, close the database (once; the destructor calls it too).
    void shutDown();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildMenus();
    void writeSessionRows();
    void setSessionCompany();
    void applyClockShift();
    void showState();

    HostOptions options_;
    sqlite3* db_ = nullptr;
    void* library_ = nullptr;
    void (*DBSync_)(void*, void*, void*) = nullptr;
    void (*Ex_F_REstoqueGeral_)(void*, unsigned char) = nullptr;
    void (*LibExit_)(void) = nullptr;
    QLabel* state_ = nullptr;
};

} // namespace karvo::host
