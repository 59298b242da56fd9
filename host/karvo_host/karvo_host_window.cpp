/*
 * A main window that stands in for the ERP. Its constructor opens the host database, loads the
 * plug-in with dlopen and resolves DBSync, Ex_F_REstoqueGeral and LibExit. It then runs
 * synchronize, which writes the session rows, calls DBSync, sets the session company and applies
 * the clock shift in that order, and runs again whenever the menu changes language or company. The
 * clock shift lives in a file-level variable that the replacement ORA_SYSDATE reads. shutDown
 * releases the plug-in and then the connection, and leaves nothing for a later call to do.
 */
#include "karvo_host_window.h"

#include <QActionGroup>
#include <QCloseEvent>
#include <QInputDialog>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <dlfcn.h>
#include <sqlite3.h>
#include <stdexcept>
#include <string>

#include "platform/base/clock.h"

namespace karvo::host {
namespace {

// The server's clock of the embedded database: the engine's own (the local one, as a day count) shifted
// by the hours the user chose. The host owns its connection, so it may replace the function that SYSDATE
// reads on it.
double clockShiftDays = 0;

// Returns the engine clock's day count plus the shift; 3 hours give 3 / 24 = 0.125 days. One
// variable serves every connection the function is registered on.
void shiftedSysdate(sqlite3_context* context, int, sqlite3_value**) {
    sqlite3_result_double(context, est03::base::now() + clockShiftDays);
}

// Fn is the member's pointer type, taken with decltype by the caller; a missing symbol throws with
// its name.
template <typename Fn> Fn exportOf(void* library, const char* name) {
    void* symbol = dlsym(library, name);
    if (!symbol)
        throw std::runtime_error(std::string("the plug-in does not export ") + name);
    return reinterpret_cast<Fn>(symbol);
}

// A failure of the host's own work (a session row that cannot be written) is shown, never thrown into
// Qt's event loop.
template <typename Fn> void reporting(QWidget* window, Fn action) {
    // Any std::exception from the action becomes a critical box over the window, so the menu slot
    // returns normally.
    try {
        action();
    } catch (const std::exception& e) {
        QMessageBox::critical(window, QStringLiteral("karvo-host"), QString::fromUtf8(e.what()));
    }
}

// Indexed by language - 1, so language must be 1 to 3; main clamps it and the menu offers only
// those.
const char* const kLanguages[] = {"Português", "Español", "English"};

} // namespace

KarvoHostWindow::KarvoHostWindow(HostOptions options) : options_(std::move(options)) {
    setObjectName(QStringLiteral("KarvoHost"));
    setWindowTitle(QStringLiteral("Karvo ERP - host de exemplo"));
    resize(720, 260);

    // READWRITE without CREATE means a missing file fails here instead of producing an empty
    // database. On failure the engine may still return a handle that carries the error text; that
    // text is read and the handle closed, while a null handle is reported as out of memory.
    if (sqlite3_open_v2(options_.database.toUtf8().constData(), &db_, SQLITE_OPEN_READWRITE, nullptr) !=
        SQLITE_OK) {
        const std::string reason = db_ ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        db_ = nullptr;
        throw std::runtime_error("cannot open " + options_.database.toStdString() + ": " + reason);
    }
    sqlite3_busy_timeout(db_, 30000);
    // RTLD_NOW resolves every symbol of the plug-in at load, so a missing dependency fails here
    // rather than at the first call. RTLD_LOCAL keeps its symbols out of lookups by libraries
    // loaded later.
    library_ = dlopen(options_.plugin.toUtf8().constData(), RTLD_NOW | RTLD_LOCAL);
    if (!library_) {
        const std::string reason = dlerror();
        sqlite3_close(db_);
        db_ = nullptr;
        throw std::runtime_error("cannot load the plug-in: " + reason);
    }
    DBSync_ = exportOf<decltype(DBSync_)>(library_, "DBSync");
    Ex_F_REstoqueGeral_ = exportOf<decltype(Ex_F_REstoqueGeral_)>(library_, "Ex_F_REstoqueGeral");
    LibExit_ = exportOf<decltype(LibExit_)>(library_, "LibExit");

    // The label has to exist before synchronize, whose showState writes into it.
    state_ = new QLabel(this);
    state_->setObjectName(QStringLiteral("lblEstado"));
    state_->setMargin(16);
    state_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setCentralWidget(state_);
    buildMenus();
    synchronize();
}

KarvoHostWindow::~KarvoHostWindow() {
    shutDown();
}

void KarvoHostWindow::buildMenus() {
    QMenu* arquivo = menuBar()->addMenu(QStringLiteral("&Arquivo"));
    QAction* sair = arquivo->addAction(QStringLiteral("&Sair"), this, &QWidget::close);
    sair->setObjectName(QStringLiteral("actSair"));

    QMenu* relatorios = menuBar()->addMenu(QStringLiteral("&Relatórios"));
    QAction* modal = relatorios->addAction(QStringLiteral("EST03 - Estoque Físico (&modal)"), this,
                                           [this] { openReport(true); });
    modal->setObjectName(QStringLiteral("actRelatorioModal"));
    QAction* naoModal = relatorios->addAction(QStringLiteral("EST03 - Estoque Físico (&não modal)"), this,
                                              [this] { openReport(false); });
    naoModal->setObjectName(QStringLiteral("actRelatorioNaoModal"));

    QMenu* sessao = menuBar()->addMenu(QStringLiteral("&Sessão"));
    QMenu* idioma = sessao->addMenu(QStringLiteral("&Idioma"));
    // The group is exclusive by default, so checking one language unchecks the others; the first
    // check follows options_.language.
    auto* idiomas = new QActionGroup(this);
    for (int language = 1; language <= 3; ++language) {
        QAction* action =
            idioma->addAction(QString::fromUtf8(kLanguages[language - 1]), this,
                              [this, language] { reporting(this, [&] { setLanguage(language); }); });
        action->setObjectName(QStringLiteral("actIdioma%1").arg(language));
        action->setCheckable(true);
        action->setChecked(language == options_.language);
        idiomas->addAction(action);
    }
    sessao->addAction(QStringLiteral("&Empresa..."), this, [this] {
        bool ok = false;
        // Cancel leaves ok false and the company unchanged; accepted values run from 1 to 9999.
        const int company =
            QInputDialog::getInt(this, QStringLiteral("Empresa"), QStringLiteral("Código da empresa:"),
                                 options_.company, 1, 9999, 1, &ok);
        if (ok)
            reporting(this, [&] { setCompany(company); });
    });
    sessao->addAction(QStringLiteral("&Relógio do servidor..."), this, [this] {
        bool ok = false;
        const double hours = QInputDialog::getDouble(this, QStringLiteral("Relógio do servidor"),
                                                     QStringLiteral("Horas de diferença (servidor - local):"),
                                                     options_.clockShiftHours, -48, 48, 2, &ok);
        if (ok)
            reporting(this, [&] { setClockShift(hours); });
    });
}

// Each call adds two rows to the table whose quoted name itself contains the dot. C_VALUE holds
// the setting as text and N_VALUE the order, so language 2 and company 1 give ('*BDE*LANGUAGE',
// '2', 1) and ('*BDE*DEFAULT COMPANY', '1', 2). Nothing here deletes rows from earlier calls.
void KarvoHostWindow::writeSessionRows() {
    sqlite3_stmt* insert = nullptr;
    const char* sql = "INSERT INTO \"KARVO.KARVO_SESSION\" (NAME, C_VALUE, N_VALUE) VALUES (?1, ?2, ?3)";
    if (sqlite3_prepare_v2(db_, sql, -1, &insert, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(db_));
    const std::pair<const char*, int> rows[] = {{"*BDE*LANGUAGE", options_.language},
                                                {"*BDE*DEFAULT COMPANY", options_.company}};
    int order = 1;
    for (const auto& [name, value] : rows) {
        const std::string text = std::to_string(value);
        // The names are literals, so STATIC is enough; the value text dies at the end of each
        // iteration, so TRANSIENT makes the engine copy it.
        sqlite3_bind_text(insert, 1, name, -1, SQLITE_STATIC);
        sqlite3_bind_text(insert, 2, text.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(insert, 3, order++);
        const int rc = sqlite3_step(insert);
        // Reset comes before the check so the statement can be bound again; on failure it is
        // finalized before throwing.
        sqlite3_reset(insert);
        if (rc != SQLITE_DONE) {
            sqlite3_finalize(insert);
            throw std::runtime_error(sqlite3_errmsg(db_));
        }
    }
    sqlite3_finalize(insert);
}

void KarvoHostWindow::applyClockShift() {
    // Without a shift the plug-in's own SYSDATE stays in place.
    if (options_.clockShiftHours == 0)
        return;
    clockShiftDays = options_.clockShiftHours / 24.0;
    // synchronize runs this after DBSync_, so this definition replaces the plug-in's on the same
    // handle.
    sqlite3_create_function(db_, "ORA_SYSDATE", 0, SQLITE_UTF8, nullptr, shiftedSysdate, nullptr, nullptr);
}

void KarvoHostWindow::setSessionCompany() {
    // What the ERP does after its login (KARVO.PKG_KARVO.SET_EMPRESA): the session's current company, which
    // the report's company settings follow. The engine keeps it per connection once DBSync installed the
    // Oracle personality on the handle.
    sqlite3_stmt* set = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT ORA_SESSION_SET('KARVO.EMPRESA', ?1)", -1, &set, nullptr) !=
        SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(db_));
    sqlite3_bind_int(set, 1, options_.company);
    // The SELECT yields a row, so SQLITE_ROW is the expected result; DONE is accepted too.
    const int rc = sqlite3_step(set);
    sqlite3_finalize(set);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        throw std::runtime_error(sqlite3_errmsg(db_));
}

void KarvoHostWindow::synchronize() {
    if (!library_)
        return;
    writeSessionRows();
    // The session company is set only after this call, because ORA_SESSION_SET comes with the
    // personality that DBSync_ installs on the handle.
    DBSync_(nullptr, db_, nullptr);
    setSessionCompany();
    applyClockShift();
    showState();
}

void KarvoHostWindow::openReport(bool modal) {
    if (library_)
        Ex_F_REstoqueGeral_(nullptr, modal ? 1 : 0);
}

void KarvoHostWindow::setLanguage(int language) {
    options_.language = language;
    synchronize();
}

void KarvoHostWindow::setCompany(int company) {
    options_.company = company;
    synchronize();
}

void KarvoHostWindow::setClockShift(double hours) {
    options_.clockShiftHours = hours;
    // The variable changes first; the function reads it on every call, so the new shift holds from
    // the next SYSDATE on. The plug-in is not synchronized again.
    clockShiftDays = hours / 24.0;
    // Once replaced, the host's clock function stays; a shift of 0 makes it the local clock again.
    sqlite3_create_function(db_, "ORA_SYSDATE", 0, SQLITE_UTF8, nullptr, shiftedSysdate, nullptr, nullptr);
    showState();
}

void KarvoHostWindow::showState() {
    // Paths are escaped because the label shows rich text; the shift prints with two decimals, so
    // -1.5 hours shows as -1.50.
    state_->setText(
        QStringLiteral("<b>Banco:</b> %1<br><b>Plug-in:</b> %2<br><b>Idioma:</b> %3<br>"
                       "<b>Empresa:</b> %4<br><b>Relógio do servidor:</b> %5 h em relação ao local<br><br>"
                       "Menu <i>Relatórios</i> abre o EST03.")
            .arg(options_.database.toHtmlEscaped(), options_.plugin.toHtmlEscaped(),
                 QString::fromUtf8(kLanguages[options_.language - 1]))
            .arg(options_.company)
            .arg(options_.clockShiftHours, 0, 'f', 2));
}

void KarvoHostWindow::shutDown() {
    // LibExit_ runs while the plug-in is still mapped, and the connection it was given closes only
    // after the plug-in is gone. Setting both to null makes any later call from closeEvent, the
    // destructor or main do nothing.
    if (library_) {
        LibExit_();
        dlclose(library_);
        library_ = nullptr;
    }
    if (db_) {
        sqlite3_close(db_);
        db_ = nullptr;
    }
}

void KarvoHostWindow::closeEvent(QCloseEvent* event) {
    shutDown();
    event->accept();
}

} // namespace karvo::host
