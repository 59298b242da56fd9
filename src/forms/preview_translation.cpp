/*
 * Applies translated texts to the report preview window, looking its widgets and actions up by
 * object name. A fixed table pairs each object name with which of its texts to set and a source
 * string marked with QT_TRANSLATE_NOOP, so the strings are extracted under one context.
 * retranslatePreview translates each row with that context and chooses a setter from the found
 * object's type. Each call rewrites every listed text from the table.
 */
#include "detail/preview_translation.h"

#include <QAction>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QToolButton>

namespace est03::forms {
namespace {

// Which text of the named object a row sets; FirstTab and SecondTab stand for tab indexes 0 and 1.
enum class What { WindowTitle, Caption, Hint, Placeholder, GroupTitle, FirstTab, SecondTab };

struct PreviewText {
    const char* object; // objectName; empty for the window itself
    What what;
    const char* text;
};

// Must equal the literal repeated in every QT_TRANSLATE_NOOP below, because the macro takes a
// literal. If they differ, the lookups find no translation.
constexpr const char* kContext = "est03::forms::TF_Preview";

// One object may appear in several rows with different What values, as B_Sair (caption and hint)
// and edPesquisa (placeholder and hint) do.
const PreviewText kTexts[] = {
    {"", What::WindowTitle, QT_TRANSLATE_NOOP("est03::forms::TF_Preview", "Visualização")},
    {"B_Sair", What::Caption, QT_TRANSLATE_NOOP("est03::forms::TF_Preview", "&Sair")},
    {"B_Sair", What::Hint, QT_TRANSLATE_NOOP("est03::forms::TF_Preview", "Fechar a janela")},
    {"B_Imprime", What::Caption, QT_TRANSLATE_NOOP("est03::forms::TF_Preview", "&Imprime")},
    {"B_Imprime", What::Hint, QT_TRANSLATE_NOOP("est03::forms::TF_Preview", "Imprimir o relatório")},
    {"gbPaginacao", What::GroupTitle, QT_TRANSLATE_NOOP("est03::forms::TF_Preview", "Paginação")},
    {"SpeedButton3", What::Hint, QT_TRANSLATE_NOOP("est03::forms::TF_Preview", "Primeira página")},
    {"SpeedButton4", What::Hint, QT_TRANSLATE_NOOP("est03::forms::TF_Preview", "Página anterior")},
    {"SpeedButton5", What::Hint, QT_TRANSLATE_NOOP("est03::forms::TF_Preview", "Próxima página")},
    {"SpeedButton6", What::Hint, QT_TRANSLATE_NOOP("est03::forms::TF_Preview", "Última página")},
    {"NumEdit1", What::Hint, QT_TRANSLATE_NOOP("est03::forms::TF_Preview", "Ir para a página ...")},
    {"gbZoom", What::GroupTitle, QT_TRANSLATE_NOOP("est03::forms::TF_Preview", "Zoom")},
    {"AdrockComboBox1", What::Hint, QT_TRANSLATE_NOOP("est03::forms::TF_Preview", "Zoom")},
    {"gbPesquisa", What::GroupTitle, QT_TRANSLATE_NOOP("est03::forms::TF_Preview", "Pesquisa")},
    {"edPesquisa", What::Placeholder,
     QT_TRANSLATE_NOOP("est03::forms::TF_Preview", "Texto a pesquisar (Ctrl+F)")},
    {"edPesquisa", What::Hint,
     QT_TRANSLATE_NOOP("est03::forms::TF_Preview",
                       "Pesquisar um texto em todas as páginas (Enter ou F3: próximo)")},
    {"B_PesquisaProxima", What::Hint,
     QT_TRANSLATE_NOOP("est03::forms::TF_Preview", "Localizar o próximo (F3)")},
    {"tabNavegacao", What::FirstTab, QT_TRANSLATE_NOOP("est03::forms::TF_Preview", "Índice")},
    {"tabNavegacao", What::SecondTab, QT_TRANSLATE_NOOP("est03::forms::TF_Preview", "Miniaturas")},
    {"Imprime1", What::Caption, QT_TRANSLATE_NOOP("est03::forms::TF_Preview", "Imprime")},
    {"Irparapgina1", What::Caption, QT_TRANSLATE_NOOP("est03::forms::TF_Preview", "Ir para página ...")},
    {"Zoom1", What::Caption, QT_TRANSLATE_NOOP("est03::forms::TF_Preview", "Zoom")},
    {"Sair1", What::Caption, QT_TRANSLATE_NOOP("est03::forms::TF_Preview", "Sair")},
    {"Pesquisar1", What::Caption, QT_TRANSLATE_NOOP("est03::forms::TF_Preview", "Pesquisar ...")},
    {"PesquisarProximo1", What::Caption,
     QT_TRANSLATE_NOOP("est03::forms::TF_Preview", "Localizar o próximo")},
};

} // namespace

void retranslatePreview(QWidget& preview) {
    for (const PreviewText& t : kTexts) {
        // With no translation loaded for this context, translate returns the source text, so the
        // Portuguese strings show.
        const QString text = QCoreApplication::translate(kContext, t.text);
        if (t.what == What::WindowTitle) {
            preview.setWindowTitle(text);
            continue;
        }
        // findChild searches all descendants. When no object has the name, it returns null, every
        // qobject_cast below yields null, and the row is skipped without notice.
        QObject* object = preview.findChild<QObject*>(QString::fromLatin1(t.object));
        // An action takes the text as its caption whatever the row's What is.
        if (auto* action = qobject_cast<QAction*>(object)) {
            action->setText(text);
        } else if (auto* group = qobject_cast<QGroupBox*>(object)) {
            group->setTitle(text);
        } else if (auto* tabs = qobject_cast<QTabWidget*>(object)) {
            // Any What other than FirstTab writes tab 1.
            tabs->setTabText(t.what == What::FirstTab ? 0 : 1, text);
        } else if (auto* edit = qobject_cast<QLineEdit*>(object); edit && t.what == What::Placeholder) {
            edit->setPlaceholderText(text);
        } else if (auto* widget = qobject_cast<QWidget*>(object)) {
            // Hints become tooltips on any widget, but a Caption only reaches tool buttons; on
            // other widgets it is dropped.
            if (t.what == What::Hint)
                widget->setToolTip(text);
            else if (auto* button = qobject_cast<QToolButton*>(widget))
                button->setText(text);
        }
    }
}

} // namespace est03::forms
