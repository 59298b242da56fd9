// The live language switch: setting the data module's language retranslates every caption and hint of
// the open windows (and of windows opened later), message boxes and Qt's own dialogs; and back.
#include "data/data_module.h"
#include "data/session_language.h"
#include "detail/tf_relatorio_exportar.h"
#include "forms/message_box.h"
#include "forms/tf_preview.h"
#include "forms/tf_print_form5.h"
#include "gui_test_support.h"

#include <QAction>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace est03::forms;
using est03::data::activeLanguage;
using est03::forms::testing::guiApp;

namespace {

// One row per checked text: the control's objectName, whether its caption or hint is read, and the
// expected Portuguese, Spanish and English strings.
struct Text {
    const char* control; // objectName; "" for the window's caption
    const char* kind;    // "caption", "hint"
    const char* pt;
    const char* es;
    const char* en;
};

// The control is looked up by type in a fixed order (tool button, label, action, group box, tab
// widget, line edit) and the first type with a child of that name wins; labels, actions and group
// boxes ignore the kind.
QString textOf(QWidget& window, const Text& t) {
    const QString name = QString::fromLatin1(t.control);
    if (name.isEmpty())
        return window.windowTitle();
    const bool hint = QByteArray(t.kind) == "hint";
    if (auto* button = window.findChild<QToolButton*>(name))
        return hint ? button->toolTip() : button->text();
    if (auto* label = window.findChild<QLabel*>(name))
        return label->text();
    if (auto* action = window.findChild<QAction*>(name))
        return action->text();
    if (auto* group = window.findChild<QGroupBox*>(name))
        return group->title();
    if (auto* tabs = window.findChild<QTabWidget*>(name))
        return tabs->tabText(hint ? 1 : 0); // "hint" stands for the second tab here
    if (auto* edit = window.findChild<QLineEdit*>(name))
        return hint ? edit->toolTip() : edit->placeholderText();
    // A name matching no control yields this marker, which equals no expected text, so the failure
    // names the control.
    return QStringLiteral("<no control %1>").arg(name);
}

// Captions keep their & mnemonic markers, so a changed accelerator fails here as well.
const Text kPrintForm[] = {
    {"", "caption", "Relatorio", "Reporte", "Report"},
    {"B_Visualiza", "caption", "&Visualiza", "&Ver", "&View"},
    {"B_Imprime", "caption", "&Imprime", "&Imprime", "&Print"},
    {"B_Envia", "caption", "&Envia", "&Envia", "&Send"},
    {"B_Sair", "caption", "&Sair", "&Salir", "E&xit"},
    // English "E&xport" would share Alt+X with "E&xit".
    {"B_Exportar", "caption", "E&xportar", "E&xportar", "&Export"},
    {"B_Visualiza", "hint", "Exibir o relatório em vídeo", "Vea el informe en video",
     "View the report on video"},
    {"B_Imprime", "hint", "Imprimir o relatório", "Imprimir el informe", "Print the report"},
    {"B_Envia", "hint", "Enviar E-mail", "Enviar correo", "Send E-mail"},
    {"B_Sair", "hint", "Fechar a janela", "Cierre la ventana", "Close the window"},
    {"B_Exportar", "hint", "Exportar", "Exportar", "Export"},
};

const Text kExportDialog[] = {
    {"", "caption", "Exportar", "Exportar", "Export"},
    {"B_Sair", "caption", "&Sair", "&Salir", "E&xit"},
    {"B_Sair", "hint", "Fechar a tela", "Cierre la pantalla", "Close the screen"},
    {"Sair1", "caption", "&Sair", "&Salir", "E&xit"},
    // Portuguese "&Salvar" would share Alt+S with "&Sair".
    {"B_Localiza", "caption", "Sal&var", "&Guardar", "&Save"},
    {"B_Localiza", "hint", "Salvar", "Guardar", "Save"},
    {"b_detalhe", "caption", "&Detalhes", "&Detalles", "&Details"},
    {"b_detalhe", "hint", "Exibir detalhes do item selecionado", "Mostrar detalles del elemento seleccionado",
     "Show details of the selected item"},
    {"b_imprime", "caption", "&Imprime", "&Imprime", "&Print"},
    {"b_imprime", "hint", "Imprimir os dados da consulta", "Imprimir los datos de la consulta",
     "Print the data of the query"},
    {"b_grafico", "caption", "&Gráfico", "&Gráfico", "&Chart"},
    {"b_grafico", "hint", "Exibir o gráfico da consulta", "Mostrar el gráfico de la consulta",
     "Show the chart of the query"},
    {"lblFormato", "caption", "Formato", "Formato", "Format"},
    {"lblCaminho", "caption", "Caminho", "Ruta", "Path"},
};

const Text kPreview[] = {
    {"", "caption", "Visualização", "Vista previa", "Preview"},
    {"B_Sair", "caption", "&Sair", "&Salir", "E&xit"},
    {"B_Sair", "hint", "Fechar a janela", "Cierre la ventana", "Close the window"},
    {"B_Imprime", "caption", "&Imprime", "&Imprime", "&Print"},
    {"B_Imprime", "hint", "Imprimir o relatório", "Imprimir el informe", "Print the report"},
    {"gbPaginacao", "caption", "Paginação", "Paginación", "Paging"},
    {"SpeedButton3", "hint", "Primeira página", "Primera página", "First page"},
    {"SpeedButton6", "hint", "Última página", "Última página", "Last page"},
    {"NumEdit1", "hint", "Ir para a página ...", "Ir a la página ...", "Go to page ..."},
    {"tabNavegacao", "caption", "Índice", "Índice", "Contents"},
    {"tabNavegacao", "hint", "Miniaturas", "Miniaturas", "Thumbnails"},
    {"Irparapgina1", "caption", "Ir para página ...", "Ir a la página ...", "Go to page ..."},
    {"Sair1", "caption", "Sair", "Salir", "Exit"},
};

// Language codes: 2 is Spanish, 3 English, and any other value, such as 1, reads the Portuguese
// column.
template <std::size_t N> void expectTexts(QWidget& window, const Text (&texts)[N], int language) {
    for (const Text& t : texts) {
        const char* expected = language == 2 ? t.es : language == 3 ? t.en : t.pt;
        EXPECT_EQ(textOf(window, t), QString::fromUtf8(expected))
            << window.objectName().toStdString() << " " << t.control << " " << t.kind << " in language "
            << language;
    }
}

TEST(Languages, SwitchingTheDataModulesLanguageRetranslatesOpenWindowsLiveAndBack) {
    guiApp();
    est03::data::TDataModule_Library module{est03::data::DeploymentSettings{}};
    TF_Print_Form5 printForm;
    TF_RelatorioExportar exportDialog;
    // The preview is never shown, so hidden windows must retranslate as well.
    TF_Preview preview;
    printForm.show();
    exportDialog.show();
    // The sequence makes every switch in both directions, e.g. 1→3 and 3→1, and ends back in
    // Portuguese.
    for (const int language : {1, 2, 3, 1, 3, 2, 1}) {
        module.setLanguage(language); // no event loop runs between the switch and the checks
        EXPECT_EQ(activeLanguage(), language);
        // With no events processed, these pass only if setLanguage updates the widgets before it
        // returns.
        expectTexts(printForm, kPrintForm, language);
        expectTexts(exportDialog, kExportDialog, language);
        expectTexts(preview, kPreview, language);
        // Message boxes and Qt's own dialogs follow too.
        auto box = buildMessageBox(nullptr, MessageKind::Confirmation, "x", QMessageBox::Yes);
        // Only Spanish gives "Confirmar"; Portuguese and English both give "Confirm".
        EXPECT_EQ(box->windowTitle(), language == 2 ? "Confirmar" : "Confirm");
        // Qt's own button text reads "Cancelar" for Portuguese and Spanish and "Cancel" only for
        // English.
        EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"),
                  language == 3 ? "Cancel" : "Cancelar");
    }
}

// The window is built after switching to English and is checked without any further switch, then
// follows the switch back to Portuguese.
TEST(Languages, AWindowOpenedAfterTheSwitchStartsInTheActiveLanguage) {
    guiApp();
    est03::data::TDataModule_Library module{est03::data::DeploymentSettings{}};
    module.setLanguage(3);
    TF_Print_Form5 printForm;
    expectTexts(printForm, kPrintForm, 3);
    module.setLanguage(1);
    expectTexts(printForm, kPrintForm, 1);
}

} // namespace
