// The report base's click guard and the Enter key of the report base and the single-record base, driven
// through real widgets.
#include "detail/tf_relatorio_exportar.h"
#include "form_test_support.h"
#include "forms/tf_global_form5.h"
#include "forms/tf_preview.h"
#include "forms/tf_print_form5.h"
#include "gui_test_support.h"
#include "platform/report/report_engine.h"
#include "platform/sql/query.h"

#include <QDateEdit>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace est03::forms;
using est03::forms::testing::guiApp;
using est03::forms::testing::Recorders;
using est03::forms::testing::showActive;
using est03::forms::testing::whenReady;

namespace {

// Two edit fields, a three-column grid and a memo in the window's client area, in this tab order.
struct Controls {
    QLineEdit* edA;
    QLineEdit* edB;
    QTableView* grid;
    QPlainTextEdit* memo;
};

Controls addControls(WindowBase& window) {
    // The widgets are created in tab order and parented to the client area, so the window owns
    // them; the model is parented to the grid.
    auto* layout = new QVBoxLayout(window.clientArea());
    Controls c{};
    c.edA = new QLineEdit(window.clientArea());
    c.edA->setObjectName("edA");
    c.edB = new QLineEdit(window.clientArea());
    c.edB->setObjectName("edB");
    c.grid = new QTableView(window.clientArea());
    c.grid->setObjectName("grid");
    // A 2 by 3 model gives the grid a last column with index 2 for the Enter wrap case.
    auto* model = new QStandardItemModel(2, 3, c.grid);
    c.grid->setModel(model);
    c.memo = new QPlainTextEdit(window.clientArea());
    c.memo->setObjectName("memo");
    for (QWidget* w : std::initializer_list<QWidget*>{c.edA, c.edB, c.grid, c.memo})
        layout->addWidget(w);
    window.resize(500, 400);
    return c;
}

QToolButton* button(QWidget& window, const char* name) {
    auto* b = window.findChild<QToolButton*>(name);
    // EXPECT_NE records a failure but lets the test go on, so a missing button is returned as
    // null.
    EXPECT_NE(b, nullptr) << name;
    return b;
}

class PrintFormGuard : public ::testing::Test {
protected:
    void SetUp() override {
        guiApp();
        controls = addControls(form);
        ASSERT_TRUE(showActive(form));
        controls.edA->setFocus();
        QApplication::processEvents();
    }

    // app is declared before form, so it is constructed before the form and destroyed after it.
    est03::forms::testing::WithGuiApp app;
    TF_Print_Form5 form;
    Controls controls{};
    // recorders holds the errors and messages lists that the tests read back after each click.
    Recorders recorders;
};

TEST_F(PrintFormGuard, ASecondClickOnEitherButtonWhileACommandRunsIsDroppedSilently) {
    int prints = 0, previews = 0;
    QObject* sender = nullptr;
    bool flagWhileRunning = false;
    form.setVisualizaHandler([&](QObject*) { ++previews; });
    // The handler of the first click opens a modal dialog; from inside its loop, whenReady clicks
    // both buttons again and then accepts the dialog.
    form.setImprimeHandler([&](QObject* s) {
        ++prints;
        sender = s;
        // botaoClicado is captured while the command runs and is expected to be true then and
        // false once the click is over.
        flagWhileRunning = form.botaoClicado();
        // The print dialog of the first click is open: both buttons are clicked again from inside it.
        QDialog printDialog(&form);
        whenReady([&] { return printDialog.isVisible(); },
                  [&] {
                      button(form, "B_Imprime")->click();
                      button(form, "B_Visualiza")->click();
                      printDialog.accept();
                  });
        printDialog.exec();
    });
    button(form, "B_Imprime")->click();
    // The nested clicks ran neither handler and reported nothing, so only the first print counted,
    // with its button as sender.
    EXPECT_EQ(prints, 1);
    EXPECT_EQ(previews, 0);
    EXPECT_EQ(sender, button(form, "B_Imprime"));
    EXPECT_TRUE(flagWhileRunning);
    EXPECT_FALSE(form.botaoClicado());
    EXPECT_TRUE(recorders.errors.empty());
    EXPECT_TRUE(recorders.messages.empty());

    button(form, "B_Visualiza")->click(); // the flag is down again: the next command runs
    EXPECT_EQ(previews, 1);
}

TEST_F(PrintFormGuard, AThrowingHandlerReachesTheErrorHandlerAndReleasesTheGuard) {
    int previews = 0;
    form.setVisualizaHandler([&](QObject*) {
        ++previews;
        // The thrown error is expected to reach the error recorder with its text unchanged and to
        // lower the guard all the same.
        throw std::runtime_error("ORA-01013: operação cancelada");
    });
    button(form, "B_Visualiza")->click();
    // The second click runs the handler again because the guard was released, giving two previews
    // and two recorded errors.
    button(form, "B_Visualiza")->click();
    EXPECT_EQ(previews, 2);
    ASSERT_EQ(recorders.errors.size(), 2u);
    EXPECT_EQ(recorders.errors[0], "ORA-01013: operação cancelada");
    EXPECT_FALSE(form.botaoClicado());
}

TEST_F(PrintFormGuard, TheLeaveCheckOfTheCurrentFieldRunsFirstAndItsErrorEndsTheClick) {
    int checks = 0, prints = 0;
    bool valid = false;
    // The check on edA throws while valid is false, so on the first click the command is skipped
    // and the error is recorded.
    form.setLeaveCheck(controls.edA, [&] {
        ++checks;
        if (!valid)
            throw std::runtime_error("Código de linha inexistente");
    });
    form.setImprimeHandler([&](QObject*) { ++prints; });

    button(form, "B_Imprime")->click();
    EXPECT_EQ(checks, 1);
    EXPECT_EQ(prints, 0);
    ASSERT_EQ(recorders.errors.size(), 1u);
    EXPECT_EQ(recorders.errors[0], "Código de linha inexistente");
    EXPECT_EQ(QApplication::focusWidget(), controls.edA); // the field keeps the focus
    EXPECT_FALSE(form.botaoClicado());

    valid = true;
    button(form, "B_Imprime")->click();
    EXPECT_EQ(checks, 2); // once per click: taking the focus away does not run it again
    EXPECT_EQ(prints, 1);
    EXPECT_NE(QApplication::focusWidget(), controls.edA);

    // A check that ends silently (it has told the user) ends the click without an error window.
    controls.edA->setFocus();
    // SilentAbort is expected to end the click without adding an error, so both the print count
    // and the error count stay at 1.
    form.setLeaveCheck(controls.edA, [] { throw est03::errors::SilentAbort(); });
    button(form, "B_Imprime")->click();
    EXPECT_EQ(prints, 1);
    EXPECT_EQ(recorders.errors.size(), 1u);
}

TEST_F(PrintFormGuard, MovingTheFocusRunsTheLeaveCheckButAnotherWindowTakingOverDoesNot) {
    int checks = 0;
    form.setLeaveCheck(controls.edA, [&] { ++checks; });
    // Another active window takes the focus off the form without running the check; only a move to
    // another control of the form counts as leaving.
    QDialog other;
    ASSERT_TRUE(showActive(other)); // e.g. a message box of the check itself
    EXPECT_EQ(checks, 0);
    ASSERT_TRUE(showActive(form));
    controls.edB->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(checks, 1);
}

// Where the focus and the grid's column are after Enter, for both bases.
template <typename Window> void checkEnterTable(bool windowLeavesMarkedGridsAlone) {
    Window window;
    Controls c = addControls(window);
    ASSERT_TRUE(showActive(window));
    struct Case {
        const char* what;
        QWidget* control;
        int startColumn;
        bool keepsEnter;
        QWidget* focusAfter;
        int columnAfter; // -1: not a grid
    };
    // marked decides whether a grid flagged with setKeepsEnterKey keeps its column, as in the
    // single-record base, or moves on like any grid: from column 1 it ends on 1 or on 2.
    const bool marked = windowLeavesMarkedGridsAlone;
    const Case cases[] = {
        {"edit field moves on", c.edA, -1, false, c.edB, -1},
        {"grid moves right", c.grid, 0, false, c.grid, 1},
        {"grid wraps from the last column", c.grid, 2, false, c.grid, 0},
        {"marked grid", c.grid, 1, true, c.grid, marked ? 1 : 2},
        {"memo keeps the key", c.memo, -1, false, c.memo, -1},
    };
    for (const Case& k : cases) {
        // The flag is reset on every row, so only the marked case sees it set.
        setKeepsEnterKey(c.grid, k.keepsEnter);
        k.control->setFocus();
        QApplication::processEvents();
        if (k.startColumn >= 0)
            c.grid->setCurrentIndex(c.grid->model()->index(0, k.startColumn));
        // The memo is cleared on every row, so text left over from one case does not carry into
        // the next.
        c.memo->clear();
        QTest::keyClick(k.control, Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), k.focusAfter) << k.what;
        if (k.columnAfter >= 0) {
            EXPECT_EQ(c.grid->currentIndex().column(), k.columnAfter) << k.what;
        }
    }
    // The memo got its new line; the edit field got no character.
    c.memo->clear();
    c.memo->setFocus();
    QTest::keyClick(c.memo, Qt::Key_Return);
    EXPECT_EQ(c.memo->toPlainText(), "\n");
    EXPECT_TRUE(c.edA->text().isEmpty());
}

TEST(EnterKey, ReportBaseMovesOnFromFieldsMovesGridColumnsAndLeavesMemosTheKey) {
    guiApp();
    checkEnterTable<TF_Print_Form5>(false);
}

TEST(EnterKey, SingleRecordBaseLeavesTheKeyToGridsThatKeepIt) {
    guiApp();
    checkEnterTable<TF_Single_Form5>(true);
}

TEST(SingleForm, EscClosesTheWindowThroughItsExitButtonFromAnyControl) {
    guiApp();
    // Runs once from an edit field and once from the grid, each time with a fresh window; Esc must
    // click B_Sair exactly once and hide the window.
    for (const bool fromGrid : {false, true}) {
        TF_Consult_Form5 window;
        Controls c = addControls(window);
        int exits = 0;
        QObject::connect(button(window, "B_Sair"), &QToolButton::clicked, [&] { ++exits; });
        ASSERT_TRUE(showActive(window));
        QWidget* control = fromGrid ? static_cast<QWidget*>(c.grid) : c.edB;
        control->setFocus();
        QApplication::processEvents();
        QTest::keyClick(control, Qt::Key_Escape);
        EXPECT_EQ(exits, 1);
        EXPECT_FALSE(window.isVisible());
    }
}

TEST(PrintForm, ToolBarShowsViewPrintAndExitAndHidesExportAndSend) {
    guiApp();
    TF_Print_Form5 form;
    ASSERT_TRUE(showActive(form));
    EXPECT_TRUE(button(form, "B_Visualiza")->isVisible());
    EXPECT_TRUE(button(form, "B_Imprime")->isVisible());
    EXPECT_TRUE(button(form, "B_Sair")->isVisible());
    // The export and send buttons exist on this base but are expected to be hidden.
    EXPECT_FALSE(button(form, "B_Exportar")->isVisible());
    EXPECT_FALSE(button(form, "B_Envia")->isVisible());
    QTest::keyClick(&form, Qt::Key_Escape); // Esc is no command of the report base
    EXPECT_TRUE(form.isVisible());
    button(form, "B_Sair")->click();
    EXPECT_FALSE(form.isVisible());
}

} // namespace

namespace {

TEST(PrintFormOperations, PreviewShowsAnyReportOfTheEngineInAWindowOfItsOwnAndReleasesIt) {
    guiApp();
    TF_Print_Form5 form;
    est03::report::ReportEngine engine(est03::forms::testing::onePageLayout());
    std::size_t pages = 0;
    // Preview shows its window modally, so the test can only reach it through the active modal
    // widget from inside that loop.
    auto activePreview = [] { return qobject_cast<TF_Preview*>(QApplication::activeModalWidget()); };
    // Once the preview reports executed(), the callback reads its page count and clicks its exit
    // button, which ends the modal loop and lets Preview return.
    whenReady([&] { return activePreview() && activePreview()->executed(); },
              [&] {
                  if (TF_Preview* preview = activePreview()) {
                      pages = preview->renderedReport()->pages.size();
                      preview->findChild<QToolButton*>("B_Sair")->click();
                  }
              });
    form.Preview(&form, engine);
    EXPECT_EQ(pages, 1u);
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_EQ(qobject_cast<TF_Preview*>(w), nullptr); // released when the modal display ends
}

TEST(PrintFormOperations, ExportarRelatorioOpensTheExportDialogWithTheCallersQueryAndReport) {
    guiApp();
    TF_Print_Form5 form;
    est03::report::ReportEngine engine(est03::forms::testing::onePageLayout());
    est03::sql::Query rows("Data_Base"); // only passed on, never opened
    est03::sql::Query* query = &rows;
    TF_RelatorioExportar* seen = nullptr;
    bool fieldsSet = false;
    // The export dialog is modal as well; the callback compares its Q_Registro, ppRelatorio and
    // NumeroTotalColunas with what was passed, then closes it.
    whenReady(
        [] { return qobject_cast<TF_RelatorioExportar*>(QApplication::activeModalWidget()) != nullptr; },
        [&] {
            seen = qobject_cast<TF_RelatorioExportar*>(QApplication::activeModalWidget());
            if (seen) {
                fieldsSet = seen->Q_Registro == query && seen->ppRelatorio == &engine &&
                            seen->NumeroTotalColunas == 7;
                seen->findChild<QToolButton*>("B_Sair")->click();
            } else if (QWidget* other = QApplication::activeModalWidget()) {
                other->close(); // not the dialog: end the modal loop all the same
            }
        });
    form.exportar_relatorio(query, &engine, 7);
    ASSERT_NE(seen, nullptr);
    EXPECT_TRUE(fieldsSet);
    // No export dialog may remain among the top-level widgets after exportar_relatorio returns.
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_EQ(qobject_cast<TF_RelatorioExportar*>(w), nullptr);
}

} // namespace

namespace {

TEST(PrintFormLeaveChecks, ACheckOnAComposedControlRunsWhenTheFocusLeavesItsParts) {
    guiApp();
    TF_Print_Form5 form;
    Controls c = addControls(form);
    // A QDateEdit is built from inner parts, so the focus can sit in a child of it, yet the check
    // registered on the date edit itself is expected to run.
    auto* date = new QDateEdit(form.clientArea());
    date->setObjectName("edData");
    // addControls already gave the client area its layout, so the date edit is added at the end of
    // it.
    form.clientArea()->layout()->addWidget(date);
    int checks = 0, prints = 0;
    form.setLeaveCheck(date, [&] { ++checks; });
    form.setImprimeHandler([&](QObject*) { ++prints; });
    ASSERT_TRUE(showActive(form));

    date->setFocus();
    QApplication::processEvents();
    c.edB->setFocus(); // by the user: the check runs once
    QApplication::processEvents();
    EXPECT_EQ(checks, 1);

    date->setFocus();
    QApplication::processEvents();
    button(form, "B_Imprime")->click(); // by the guard: once, before the command
    EXPECT_EQ(checks, 2);
    EXPECT_EQ(prints, 1);
}

} // namespace
