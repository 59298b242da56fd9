// Every window of the plug-in, rendered in the three languages: its buttons and menu items have distinct
// Alt keys, and no caption is wider than its control (a cut caption reads "roducción Bloqueada").
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QTabBar>
#include <QTemporaryDir>
#include <QToolButton>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "data/data_module.h"
#include "detail/tf_processar_contabilizacao_inconsistencia.h"
#include "detail/tf_relatorio_exportar.h"
#include "errors/window/tf_erro.h"
#include "forms/form_test_support.h"
#include "forms/gui_test_support.h"
#include "forms/tf_preview.h"
#include "forms/tf_print_form5.h"
#include "host/host_database.h"
#include "lookup/pesquisas.h"
#include "lookup/tf_pesquisa_global2.h"
#include "lookup/tf_pesquisa_global5.h"
#include "lookup/tf_pesquisa_global5_report.h"
#include "lookup/tf_pesquisa_multipla_selecao5.h"
#include "reports/stock/screen/tf_restoque_geral.h"

namespace {

using namespace est03;

// The Alt key of a caption ("E&xit" -> 'x'), or none ("&&" is a plain ampersand).
QChar mnemonic(const QString& text) {
    // The loop stops one character short, so a trailing lone '&' gives no key. A doubled "&&"
    // skips both characters, and the first single '&' wins: "E&xit" gives 'x', while "A&&B" gives
    // none.
    for (int i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != u'&')
            continue;
        if (text[i + 1] == u'&') {
            ++i;
            continue;
        }
        // Lower-cased so that "&Save" and "&send" count as a clash.
        return text[i + 1].toLower();
    }
    return {};
}

// "&&" is parked as \x01 so that removing the single ampersands leaves it alone; it then becomes
// one '&': "Save && E&xit" reads "Save & Exit".
QString withoutMnemonic(QString text) {
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(u'&');
    text.replace(u'\x01', u'&');
    return text;
}

// Alt keys used twice among the visible buttons of `window`, and among the items of each of its menus.
QStringList mnemonicClashes(QWidget& window) {
    // One map covers all the window's buttons. Buttons that would be hidden even with the window
    // shown are skipped.
    QStringList clashes;
    std::map<QChar, QString> buttons;
    for (QAbstractButton* b : window.findChildren<QAbstractButton*>()) {
        if (!b->isVisibleTo(&window))
            continue;
        const QChar key = mnemonic(b->text());
        if (key.isNull())
            continue;
        // emplace keeps the first holder of a key, so each later button with that key is reported
        // against the first one.
        auto [it, fresh] = buttons.emplace(key, b->objectName() + " \"" + b->text() + "\"");
        if (!fresh)
            clashes << QStringLiteral("Alt+%1: %2 and %3 \"%4\"")
                           .arg(key, it->second, b->objectName(), b->text());
    }
    // Each menu gets its own map, so the same key in two different menus is no clash.
    for (QMenu* menu : window.findChildren<QMenu*>()) {
        std::map<QChar, QString> items;
        for (QAction* a : menu->actions()) {
            const QChar key = mnemonic(a->text());
            if (key.isNull() || !a->isVisible())
                continue;
            auto [it, fresh] = items.emplace(key, a->text());
            if (!fresh)
                clashes << QStringLiteral("menu %1, Alt+%2: \"%3\" and \"%4\"")
                               .arg(menu->objectName(), key, it->second, a->text());
        }
    }
    return clashes;
}

// The captions of `window` that do not fit their control, as "name: text (needs N, has M)".
QStringList cutCaptions(QWidget& window) {
    QStringList cut;
    // Records only overflowing captions; a control with no object name is named by its class.
    auto report = [&cut](const QWidget* w, const QString& text, int needs, int has) {
        if (needs > has)
            cut << QStringLiteral("%1: \"%2\" (needs %3 px, has %4)")
                       .arg(w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                                                      : w->objectName(),
                            text)
                       .arg(needs)
                       .arg(has);
    };
    for (QWidget* w : window.findChildren<QWidget*>()) {
        if (!w->isVisibleTo(&window))
            continue;
        if (auto* label = qobject_cast<QLabel*>(w)) {
            const QString text = withoutMnemonic(label->text());
            // Wrapped, rich-text and pixmap labels are skipped, since measuring the text as one
            // plain line says nothing about them.
            if (text.isEmpty() || label->wordWrap() || Qt::mightBeRichText(text) || !label->pixmap().isNull())
                continue;
            // The room is the contents width less the margin on both sides and any positive
            // indent.
            const int has = label->contentsRect().width() - 2 * label->margin() -
                            (label->indent() > 0 ? label->indent() : 0);
            report(label, text, label->fontMetrics().horizontalAdvance(text), has);
        } else if (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w)) {
            auto* button = static_cast<QAbstractButton*>(w);
            // The text beside the box; blanks at its start (the captions that align in the left column)
            // are no part of what is read.
            const QString text = withoutMnemonic(button->text()).trimmed();
            if (text.isEmpty())
                continue;
            QStyleOptionButton option;
            option.initFrom(button);
            option.text = button->text();
            const bool check = qobject_cast<QCheckBox*>(w) != nullptr;
            // The style gives the area beside the indicator; the caption is measured against it
            // alone.
            const QRect contents = button->style()->subElementRect(
                check ? QStyle::SE_CheckBoxContents : QStyle::SE_RadioButtonContents, &option, button);
            report(button, text, button->fontMetrics().horizontalAdvance(text), contents.width());
        } else if (auto* push = qobject_cast<QPushButton*>(w)) {
            if (push->text().isEmpty())
                continue;
            // A push button's size hint already includes the style's padding around the text, so
            // it is compared directly with the actual width.
            report(push, push->text(), push->sizeHint().width(), push->width());
        } else if (auto* tool = qobject_cast<QToolButton*>(w)) {
            // Icon-only tool buttons and "..." buttons have no caption to cut.
            if (tool->text().isEmpty() || tool->toolButtonStyle() == Qt::ToolButtonIconOnly ||
                tool->text() == QLatin1String("..."))
                continue;
            const QString text = withoutMnemonic(tool->text());
            // Tool buttons get a fixed 4 px allowance and group titles 8 px, added to the bare
            // text width.
            report(tool, text, tool->fontMetrics().horizontalAdvance(text) + 4, tool->width());
        } else if (auto* group = qobject_cast<QGroupBox*>(w)) {
            if (group->title().isEmpty())
                continue;
            report(group, group->title(), group->fontMetrics().horizontalAdvance(group->title()) + 8,
                   group->width());
        } else if (auto* tabs = qobject_cast<QTabBar*>(w)) {
            // Each tab's text plus the style's horizontal tab spacing must fit that tab's own
            // rectangle.
            const int padding = tabs->style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, tabs);
            for (int i = 0; i < tabs->count(); ++i)
                report(tabs, tabs->tabText(i),
                       tabs->fontMetrics().horizontalAdvance(tabs->tabText(i)) + padding,
                       tabs->tabRect(i).width());
        } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
            // The edit field's width depends on whether the combo is editable, so the option must
            // say so before the field is asked for; every item is then measured against that one
            // width.
            QStyleOptionComboBox option;
            option.initFrom(combo);
            option.editable = combo->isEditable();
            const int field =
                combo->style()
                    ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo)
                    .width();
            for (int i = 0; i < combo->count(); ++i)
                report(combo, combo->itemText(i), combo->fontMetrics().horizontalAdvance(combo->itemText(i)),
                       field);
        }
    }
    return cut;
}

// The plug-in's windows over a small host database, in the session's language.
struct Windows {
    // Members are built in declaration order: the GUI application comes before any widget, and dir
    // before host, whose file path uses dir.path().
    forms::testing::WithGuiApp app;
    QTemporaryDir dir;
    karvo::host::HostDatabase host = karvo::host::createHostDatabase((dir.path() + "/host.db").toStdString());
    data::TDataModule_Library module{data::DeploymentSettings{}};
    // A lookup shown without a statement fails its first search: recorded, never shown.
    forms::testing::Recorders recorders;
    std::vector<std::pair<QString, std::function<std::unique_ptr<QWidget>()>>> makers;

    // makers holds factories rather than windows, so that each window is built after the language
    // is set and its captions come out in that language.
    Windows() {
        module.attach(host.get());
        lookup::criarPesquisas();
        makers = {
            {"TF_REstoqueGeral", [] { return std::make_unique<stock::TF_REstoqueGeral>(); }},
            {"TF_REstoqueGeral, address row",
             [] {
                 auto tela = std::make_unique<stock::TF_REstoqueGeral>();
                 // Selects item 14 of cmbQuebra so that the layout this entry is named for is what
                 // gets measured.
                 tela->findChild<QComboBox*>(QStringLiteral("cmbQuebra"))->setCurrentIndex(14);
                 return tela;
             }},
            {"TF_Print_Form5", [] { return std::make_unique<forms::TF_Print_Form5>(); }},
            {"TF_RelatorioExportar", [] { return std::make_unique<forms::TF_RelatorioExportar>(); }},
            {"TF_Preview", [] { return std::make_unique<forms::TF_Preview>(); }},
            {"TF_PesquisaGlobal5", [] { return std::make_unique<lookup::TF_PesquisaGlobal5>(); }},
            {"TF_PesquisaGlobal2", [] { return std::make_unique<lookup::TF_PesquisaGlobal2>(); }},
            {"TF_PesquisaGlobal", [] { return std::make_unique<lookup::TF_PesquisaGlobal>(); }},
            {"TF_PesquisaGlobal5Report",
             [] {
                 auto w = std::make_unique<lookup::TF_PesquisaGlobal5Report>();
                 // With its check-box bar and its active/inactive boxes, as the fullest call shows it.
                 for (const char* name : {"pnlBotoes", "pnlSituacao"})
                     w->findChild<QWidget*>(QString::fromLatin1(name))->show();
                 return w;
             }},
            {"TF_PesquisaMultiplaSelecao5",
             [] { return std::make_unique<lookup::TF_PesquisaMultiplaSelecao5>(); }},
            {"TF_Erro", [] { return std::make_unique<errors::TF_Erro>(); }},
            {"TF_ProcessarContabilizacaoInconsistencia",
             [] { return std::make_unique<errors::TF_ProcessarContabilizacaoInconsistencia>(); }},
        };
    }
    // Frees the lookups made in the constructor and puts language 1 back, so the next test does
    // not start in the last language checked.
    ~Windows() {
        lookup::liberarPesquisas();
        module.setLanguage(1);
    }
};

// For languages 1 to 3, every window is built fresh, shown, and given processEvents so that
// layouts and geometry are final before check measures them. It is then hidden and destroyed at
// the end of its iteration.
template <typename Check> void forEveryWindowAndLanguage(Check check) {
    Windows windows;
    for (const int language : {1, 2, 3}) {
        windows.module.setLanguage(language);
        for (const auto& [name, make] : windows.makers) {
            std::unique_ptr<QWidget> window = make();
            window->show();
            QApplication::processEvents();
            check(name + QStringLiteral(" in language %1").arg(language), *window);
            window->hide();
        }
    }
}

// Any clash found is printed together with the window and the language.
TEST(WindowTexts, EveryWindowHasDistinctAltKeysInEveryLanguage) {
    forEveryWindowAndLanguage([](const QString& where, QWidget& window) {
        const QStringList clashes = mnemonicClashes(window);
        EXPECT_TRUE(clashes.isEmpty()) << where.toStdString() << ":\n" << clashes.join("\n").toStdString();
    });
}

// Any cut caption is printed together with the needed and available widths.
TEST(WindowTexts, NoCaptionIsWiderThanItsControlInAnyLanguage) {
    forEveryWindowAndLanguage([](const QString& where, QWidget& window) {
        const QStringList cut = cutCaptions(window);
        EXPECT_TRUE(cut.isEmpty()) << where.toStdString() << ":\n" << cut.join("\n").toStdString();
    });
}

} // namespace
