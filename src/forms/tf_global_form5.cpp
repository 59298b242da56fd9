/*
 * Builds three window bases, each on the one before: a fixed-size dialog frame; a sizeable window
 * with a Sair button, an Esc action in its context menu and Enter-key moves; and a consultation
 * window with find, details, print and chart buttons, sorting by a column title and a print dialog
 * made on first use. Each constructor calls retranslateUi, which calls its base's first. A virtual
 * call made in a constructor reaches only that level's version, so each level captions the widgets
 * that exist by then.
 */
#include "forms/tf_global_form5.h"

#include "errors/error_guard.h"
#include "forms/form_icons.h"
#include "forms/ordem_por_coluna.h"
#include "forms/wait_cursor.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <QToolButton>

namespace est03::forms {

TF_Global_Form5::TF_Global_Form5(QWidget* parent) : WindowBase(parent) {
    setObjectName(QStringLiteral("F_Global_Form5"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(398, 210);
    retranslateUi();
}

void TF_Global_Form5::retranslateUi() {
    setWindowTitle(tr("<Inserir um Título>"));
}

TF_Single_Form5::TF_Single_Form5(QWidget* parent) : TF_Global_Form5(parent) {
    setObjectName(QStringLiteral("F_Single_Form5"));
    // A sizeable border with the system menu and the minimise box.
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint);
    resize(398, 210);
    setKeyPreview(true);

    B_Sair = addToolButton("B_Sair", formIcon(FormIcon::Exit));
    PopupMenu3 = new QMenu(this);
    PopupMenu3->setObjectName(QStringLiteral("PopupMenu3"));
    Sair1 = PopupMenu3->addAction(QString());
    Sair1->setObjectName(QStringLiteral("Sair1"));
    Sair1->setShortcut(QKeySequence(Qt::Key_Escape));
    addAction(Sair1); // the shortcut works anywhere in the window, menu open or not

    connect(B_Sair, &QToolButton::clicked, this, [this] { errors::guarded([this] { B_SairClick(); }); });
    connect(Sair1, &QAction::triggered, this, [this] { errors::guarded([this] { Sair1Click(); }); });
    retranslateUi();
}

void TF_Single_Form5::retranslateUi() {
    TF_Global_Form5::retranslateUi();
    B_Sair->setText(tr("&Sair"));
    B_Sair->setToolTip(tr("Fechar a tela"));
    Sair1->setText(tr("&Sair"));
}

void TF_Single_Form5::B_SairClick() {
    close();
}

void TF_Single_Form5::Sair1Click() {
    // This goes through the button so its clicked signal fires. The Esc action and the button then
    // share one path, and anything else connected to B_Sair's clicked signal runs for both.
    B_Sair->click();
}

bool TF_Single_Form5::FormKeyPress(QKeyEvent* key) {
    return enterKey(key, true);
}

void TF_Single_Form5::contextMenuEvent(QContextMenuEvent* event) {
    // popup does not block, unlike QMenu::exec; the menu opens at the cursor's screen position.
    PopupMenu3->popup(event->globalPos());
}

TF_Consult_Form5::TF_Consult_Form5(QWidget* parent) : TF_Single_Form5(parent) {
    setObjectName(QStringLiteral("F_Consult_Form5"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    addToolDivider("Divisor1");
    B_Localiza = addToolButton("B_Localiza", formIcon(FormIcon::Find));
    b_detalhe = addToolButton("b_detalhe", formIcon(FormIcon::Details));
    b_imprime = addToolButton("b_imprime", formIcon(FormIcon::Print));
    b_grafico = addToolButton("b_grafico", formIcon(FormIcon::Chart));
    b_grafico->hide();
    connect(B_Localiza, &QToolButton::clicked, this,
            [this] { errors::guarded([this] { B_LocalizaClick(); }); });
    retranslateUi();
}

TF_Consult_Form5::~TF_Consult_Form5() {
    // printer_ is a member, so it is destroyed right after this body. The dialog, as a Qt child,
    // would otherwise be deleted later by the QWidget destructor. Deleting it here also takes it
    // out of the parent's children, so it is not deleted twice.
    delete printDialog_; // before the printer it works on
}

void TF_Consult_Form5::retranslateUi() {
    TF_Single_Form5::retranslateUi();
    B_Localiza->setText(tr("&Localizar"));
    B_Localiza->setToolTip(tr("Localiza um registro"));
    b_detalhe->setText(tr("&Detalhes"));
    b_detalhe->setToolTip(tr("Exibir detalhes do item selecionado"));
    b_imprime->setText(tr("&Imprime"));
    b_imprime->setToolTip(tr("Imprimir os dados da consulta"));
    b_grafico->setText(tr("&Gráfico"));
    b_grafico->setToolTip(tr("Exibir o gráfico da consulta"));
}

void TF_Consult_Form5::B_LocalizaClick() {
    leaveCurrentControl();
}

void TF_Consult_Form5::CliqueTitulo(sql::Query& query, const std::string& campo) {
    // The hourglass lasts until the sort returns or throws.
    const WaitCursor hourglass;
    ordenarQueryPorCampo(query, campo);
}

QPrintDialog* TF_Consult_Form5::PrintDialog1() {
    // On the first call the printer is owned by printer_ and the dialog by this window. Later
    // calls return the same dialog, so its settings carry over between prints.
    if (!printDialog_) {
        printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printDialog_ = new QPrintDialog(printer_.get(), this);
        printDialog_->setObjectName(QStringLiteral("PrintDialog1"));
    }
    return printDialog_;
}

} // namespace est03::forms
