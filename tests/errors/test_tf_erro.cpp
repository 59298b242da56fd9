// The error window as the application-wide handler: what the user reads, what is kept for the
// technical copy, and the accounting road with its list and reset.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <functional>
#include <stdexcept>

#include "detail/tf_processar_contabilizacao_inconsistencia.h"
#include "errors/window/tf_erro.h"
#include "forms/form_test_support.h"
#include "host/host_fixture.h"
#include "language/translators.h"
#include "platform/base/version.h"
#include "platform/oracle_sqlite/oracle_sqlite.h"

namespace {

using est03::errors::TF_Erro;
using est03::errors::TF_ProcessarContabilizacaoInconsistencia;

// Joins every item's text with newlines so tests can search a page with contains, whatever its
// layout.
QString pageText(const est03::report::Page& page) {
    QString text;
    for (const auto& item : page.items)
        text += item.text + QLatin1Char('\n');
    return text;
}

// Runs `check` on the modal window once it is up, then lets `check` close it. Returns whether a modal
// window came up at all while `action` ran.
bool withModal(const std::function<void()>& action, const std::function<void(QWidget&)>& check) {
    // The timer fires only while an event loop runs, so the check runs inside the modal loop that
    // action opens. seen limits it to the first modal window.
    bool seen = false;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || seen)
            return;
        seen = true;
        check(*modal);
        // Closes the window only if check left it open, which ends the modal loop so action can
        // return.
        if (modal->isVisible())
            modal->close();
    });
    poll.start();
    action();
    return seen;
}

// Members are built in declaration order and destroyed in reverse, so the window goes before the
// host database and the GUI application.
struct ErrorWindowTest : ::testing::Test {
    est03::forms::testing::WithGuiApp app; // before the windows
    host_test::HostFixture host;
    TF_Erro window;

    QString memo() { return window.findChild<QPlainTextEdit*>("Memo1")->toPlainText(); }
    est03::sql::Value inconsistencias() {
        return host.scalar("select count(*) from karvo_fis.inconsistencia_contabilizacao");
    }
    // Inserts one pending accounting row for company 1 with key 100+id and document "NF id";
    // especie and descricao are spliced into the SQL text as given.
    void pendente(int id, const std::string& especie, const std::string& descricao) {
        host.exec("insert into karvo_fis.contabilizacao_pendente (id_contabilizacao_pendente, codigo_empresa,"
                  " data, chave, especie, documento, descricao_erro) values (" +
                  std::to_string(id) + ", 1, to_date('05/03/2026', 'dd/mm/yyyy'), " +
                  std::to_string(100 + id) + ", '" + especie + "', 'NF " + std::to_string(id) + "', '" +
                  descricao + "')");
    }
    // The reset leaves a trace of its own, so that a reset over an empty table can be seen.
    void traceReset() {
        // Replaces the reset procedure with one that inserts a CLAUSULA_IN row under key 77;
        // resets counts those rows.
        est03::oracle_sqlite::createRoutine(host.db.get(),
                                            "KARVO_FIS.PKG_INCONSISTENCIA_CONTABIL.ZERA_INCONSISTENCIA",
                                            est03::oracle_sqlite::RoutineKind::Procedure, {},
                                            "INSERT INTO KARVO.CLAUSULA_IN (CHAVE, NUMERO) VALUES (77, 1)");
    }
    int resets() {
        return static_cast<int>(
            host.scalar("select count(*) from karvo.clausula_in where chave = 77").asInteger());
    }
};

TEST_F(ErrorWindowTest, IsAFramelessWhiteWindowOfItsSize) {
    EXPECT_EQ(window.size(), QSize(479, 208));
    EXPECT_TRUE(window.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(window.windowTitle(), "Mensagem");
    EXPECT_EQ(window.findChild<QPushButton*>("SpeedButton1")->text(), "&OK");
    EXPECT_TRUE(window.findChild<QPlainTextEdit*>("Memo1")->isReadOnly());
    EXPECT_EQ(window.findChild<QPlainTextEdit*>("Memo1")->palette().color(QPalette::Text),
              QColor(0, 0, 0x80));
}

// "ORA-20001: " is stripped from the server's text, a unique-constraint failure is replaced by a
// fixed Portuguese message, and lower-case "ctb_online" is shown unchanged. In every case the
// technical message keeps the raw text, and no inconsistency rows are written.
TEST_F(ErrorWindowTest, ShowsTheServersWordingAndKeepsTheRawMessage) {
    struct Case {
        const char* raw;
        QString shown;
    };
    const Case cases[] = {
        {"ORA-20001: O produto 4711 não tem linha de produto cadastrada.",
         "O produto 4711 não tem linha de produto cadastrada."},
        {"UNIQUE constraint failed: etiqueta.id",
         "Operação não permitida: o registro viola uma restrição de integridade do banco de dados."},
        // The marker in lower case is not the accounting integration's.
        {"ctb_online: lançamento recusado", "ctb_online: lançamento recusado"},
    };
    for (const Case& c : cases) {
        QString shownInWindow;
        const bool shown = withModal(
            [&] { window.Translate(std::runtime_error(c.raw)); },
            [&](QWidget& modal) {
                EXPECT_EQ(&modal, &window);
                shownInWindow = memo();
                // A screenshot is saved only for the first case, and only when
                // EST03_SCREENSHOT_DIR is set.
                if (const QByteArray dir = qgetenv("EST03_SCREENSHOT_DIR"); &c == &cases[0] && !dir.isEmpty())
                    window.grab().save(QDir(QString::fromLocal8Bit(dir)).filePath("error_window.png"));
            });
        EXPECT_TRUE(shown) << c.raw;
        EXPECT_EQ(shownInWindow, c.shown) << c.raw;
        EXPECT_EQ(window.sMensagemTecnica(), QString::fromUtf8(c.raw));
    }
    EXPECT_EQ(inconsistencias().asInteger(), 0);
}

// Before any error both sections are empty. The copy always ends with a product version line.
// After an error, the shown text has the code stripped while the technical text keeps it; embedded
// newlines stay "\n" while the separators are "\r\n".
TEST_F(ErrorWindowTest, CopiesBothMessagesToTheClipboard) {
    window.findChild<QAction*>("Copiarinformaestcnicas1")->trigger();
    const QString version = "\r\nEST03 " + QString::fromUtf8(est03::base::productVersion()) + "\r\n";
    EXPECT_EQ(QApplication::clipboard()->text(), "****** Mensagem Exibida ******\r\n\r\n\r\n"
                                                 "****** Mensagem Técnica ******\r\n\r\n" +
                                                     version);

    withModal([&] { window.Translate(std::runtime_error("ORA-20001: Linha 1\nLinha 2")); },
              [&](QWidget&) { window.findChild<QAction*>("Copiarinformaestcnicas1")->trigger(); });
    EXPECT_EQ(QApplication::clipboard()->text(),
              "****** Mensagem Exibida ******\r\nLinha 1\nLinha 2\r\n\r\n"
              "****** Mensagem Técnica ******\r\nORA-20001: Linha 1\nLinha 2\r\n" +
                  version);
}

TEST_F(ErrorWindowTest, EnterClosesIt) {
    bool closedByEnter = false;
    withModal([&] { window.Translate(std::runtime_error("ORA-20001: x")); },
              [&](QWidget& modal) {
                  // Shortcuts reach the active window only.
                  QApplication::setActiveWindow(&modal);
                  EXPECT_TRUE(QTest::qWaitForWindowActive(&modal, 2000));
                  QTest::keyClick(modal.findChild<QPlainTextEdit*>("Memo1"), Qt::Key_Return);
                  closedByEnter = !modal.isVisible();
              });
    EXPECT_TRUE(closedByEnter);
}

// The first Enter closes the window: it takes the keyboard (and its button the focus) as it shows, without
// the test activating it.
TEST_F(ErrorWindowTest, TheFirstEnterClosesItWithoutActivatingItFirst) {
    bool active = false;
    bool closedByEnter = false;
    withModal([&] { window.Translate(std::runtime_error("ORA-20001: x")); },
              [&](QWidget& modal) {
                  active = QTest::qWaitForWindowActive(&modal, 2000);
                  QWidget* focus = QApplication::focusWidget();
                  EXPECT_EQ(focus, modal.findChild<QPushButton*>("SpeedButton1"));
                  QTest::keyClick(focus ? focus : &modal, Qt::Key_Return);
                  closedByEnter = !modal.isVisible();
              });
    EXPECT_TRUE(active);
    EXPECT_TRUE(closedByEnter);
}

// Without a caption bar, the window is dragged by its body.
TEST_F(ErrorWindowTest, IsDraggedByItsBody) {
    // Pressing at (40,170) and moving to (90,200) with the left button held must move the window
    // by (50,30). The move event is sent directly so its buttons field carries the held button.
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QPoint start = window.pos();
    QWidget* body = window.childAt(40, 170); // below the icon, beside the memo
    ASSERT_NE(body, nullptr);
    QTest::mousePress(body, Qt::LeftButton, {}, body->mapFrom(&window, QPoint(40, 170)));
    QMouseEvent move(QEvent::MouseMove, body->mapFrom(&window, QPoint(90, 200)),
                     window.mapToGlobal(QPoint(90, 200)), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(body, &move);
    QTest::mouseRelease(body, Qt::LeftButton, {}, body->mapFrom(&window, QPoint(90, 200)));
    EXPECT_EQ(window.pos(), start + QPoint(50, 30));
    window.hide();
}

// The memo's context menu opens where the pointer is.
TEST_F(ErrorWindowTest, TheContextMenuOpensAtThePointer) {
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QPoint pointer = window.mapToGlobal(QPoint(300, 100));
    QCursor::setPos(pointer);
    auto* memo = window.findChild<QPlainTextEdit*>("Memo1");
    EXPECT_EQ(window.menuPosition(QPoint(5, 5)), pointer);
    emit memo->customContextMenuRequested(QPoint(5, 5));
    QApplication::processEvents();
    EXPECT_TRUE(window.contextMenu()->isVisible());
    EXPECT_EQ(window.contextMenu()->pos(), pointer);
    window.contextMenu()->hide();
    // From the keyboard (the pointer elsewhere) it opens at the memo.
    QCursor::setPos(window.mapToGlobal(QPoint(-200, -200)));
    EXPECT_EQ(window.menuPosition(QPoint(5, 5)), memo->viewport()->mapToGlobal(QPoint(5, 5)));
    window.hide();
}

TEST_F(ErrorWindowTest, ShowsTheRawMessageWhenTheServerCannotWordIt) {
    // With the connection closed, the server cannot reword the error, so the raw text is shown.
    host.connection->close(); // the connection is lost
    QString shownInWindow;
    EXPECT_TRUE(withModal([&] { window.Translate(std::runtime_error("ORA-03113: end-of-file on channel")); },
                          [&](QWidget&) { shownInWindow = memo(); }));
    EXPECT_EQ(shownInWindow, "ORA-03113: end-of-file on channel");
}

// The first error sets the technical message. The error with "CTB_ONLINE" then opens the
// inconsistency list instead of the error window, showing both pending rows with the second row's
// species first, the fixed column widths and "Total:2". Afterwards the inconsistency table is
// empty and the technical message is still the earlier one.
TEST_F(ErrorWindowTest, AccountingErrorsListTheInconsistenciesAndClearThem) {
    withModal([&] { window.Translate(std::runtime_error("ORA-20001: x")); }, [](QWidget&) {});
    pendente(1, "NF-e Saída", "Conta contábil não informada");
    pendente(2, "Devolução", "Centro de custo inativo");

    int rows = -1;
    QString total;
    const bool shown =
        withModal([&] { window.Translate(std::runtime_error("ORA-20100: CTB_ONLINE falhou")); },
                  [&](QWidget& modal) {
                      EXPECT_EQ(modal.objectName(), "F_ProcessarContabilizacaoInconsistencia");
                      EXPECT_EQ(modal.windowTitle(), "Inconsistências Contábeis");
                      auto* grid = modal.findChild<QTableView*>("grdInconsistencia");
                      rows = grid->model()->rowCount();
                      EXPECT_EQ(grid->model()->index(0, 3).data().toString(), "Devolução");
                      EXPECT_EQ(grid->columnWidth(0), 76);
                      EXPECT_EQ(grid->columnWidth(4), 146);
                      total = modal.findChild<QLabel*>("lblTotal")->text();
                  });
    EXPECT_TRUE(shown);
    EXPECT_EQ(rows, 2);
    EXPECT_EQ(total, "Total:2");
    EXPECT_EQ(inconsistencias().asInteger(), 0);
    EXPECT_EQ(window.sMensagemTecnica(), "ORA-20001: x"); // no message about the accounting error
}

// No pending rows means no modal window appears, yet the reset procedure still runs exactly once.
TEST_F(ErrorWindowTest, AccountingPathWithoutRowsShowsNothingAndStillResets) {
    traceReset();
    EXPECT_FALSE(withModal([&] { window.Translate(std::runtime_error("CTB_ONLINE")); }, [](QWidget&) {}));
    EXPECT_EQ(resets(), 1);
}

// GET_EMPRESA now reads a missing table, so building the list throws out of Translate; the
// inconsistency table still ends empty.
TEST_F(ErrorWindowTest, AccountingPathResetsWhenTheListFails) {
    pendente(1, "NF-e Saída", "Conta contábil não informada");
    // The list reads the session's company when it is made; make that fail.
    est03::oracle_sqlite::createRoutine(host.db.get(), "KARVO.PKG_KARVO.GET_EMPRESA",
                                        est03::oracle_sqlite::RoutineKind::Function, {},
                                        "SELECT X FROM KARVO.TABELA_QUE_NAO_EXISTE");
    EXPECT_ANY_THROW(withModal([&] { window.Translate(std::runtime_error("CTB_ONLINE")); }, [](QWidget&) {}));
    EXPECT_EQ(inconsistencias().asInteger(), 0);
}

// grava_inconsistencia fills the inconsistency table from the pending row. Company 0 is named
// "<Todas>" and reabrirInconsistencias reports that one row. The report is a single page carrying
// the title, company, period, date, error text and footer.
TEST_F(ErrorWindowTest, InconsistencyReportPrintsTheRowsUnderItsHeader) {
    pendente(1, "NF-e Saída", "Conta contábil não informada");
    host.exec("BEGIN KARVO_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia; END;");
    host.exec("BEGIN KARVO.PKG_KARVO.SET_EMPRESA(0); END;");
    TF_ProcessarContabilizacaoInconsistencia lista;
    EXPECT_EQ(lista.sEmpresaContabil(), "<Todas>");
    EXPECT_EQ(lista.reabrirInconsistencias(), 1);
    const est03::report::RenderedReport report = lista.gerarRelatorio();
    ASSERT_EQ(report.pages.size(), 1u);
    EXPECT_NEAR(report.pages[0].sizeMm.width(), 210.0, 0.1); // A4
    const QString text = pageText(report.pages[0]);
    for (const QString& expected :
         {QString("Relação Inconsistências Contabilização"), QString("<Todas>"), lista.sPeriodoContabil(),
          QString("05/03/2026"), QString("Conta contábil não informada"),
          QString("Karvo - Sistemas Corporativos - RB")})
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString();
}

} // namespace

namespace {

// Language 3 gives English texts. Restoring language 1 before the assertions keeps a failed check
// from leaving later tests in English. The already-built window follows the switch back, so its
// action reads "Fechar" again.
TEST_F(ErrorWindowTest, FollowsTheSessionLanguage) {
    est03::language::instalarTradutores(3);
    TF_ProcessarContabilizacaoInconsistencia lista;
    const QString title = lista.windowTitle();
    const QString firstColumn =
        lista.findChild<QTableView*>("grdInconsistencia")->model()->headerData(0, Qt::Horizontal).toString();
    const QString close = window.findChild<QAction*>("Fechar1")->text();
    est03::language::instalarTradutores(1);
    EXPECT_EQ(title, "Accounting Inconsistencies");
    EXPECT_EQ(firstColumn, "Company");
    EXPECT_EQ(close, "Close");
    EXPECT_EQ(window.findChild<QAction*>("Fechar1")->text(), "Fechar");
}

} // namespace
