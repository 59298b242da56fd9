// The chain of window bases: TF_Global_Form5 (the tool-bar frame) -> TF_Single_Form5 (closing, Esc, the
// Enter key) -> TF_Consult_Form5 (search, details and print buttons, sorting by column title).
#pragma once

#include "forms/window_base.h"

#include <memory>
#include <string>

class QAction;
class QMenu;
class QPrintDialog;
class QPrinter;
class QToolButton;

namespace est03::sql {
class Query;
}

namespace est03::forms {

class TF_Global_Form5 : public WindowBase {
    Q_OBJECT

public:
    explicit TF_Global_Form5(QWidget* parent = nullptr);

protected:
    void retranslateUi() override;
};

class TF_Single_Form5 : public TF_Global_Form5 {
    Q_OBJECT

public:
    explicit TF_Single_Form5(QWidget* parent = nullptr);

    void FormShow() {}
    void FormDestroy() {}
    void B_SairClick();
    // The context menu's "&Sair" (Esc): the same as clicking B_Sair.
    void Sair1Click();

protected:
    // Enter moves to the next control; data grids move their column, and multi-line boxes and the grids
    // that keep Enter (setKeepsEnterKey) get the key.
    bool FormKeyPress(QKeyEvent* key) override;
    void retranslateUi() override;
    void contextMenuEvent(QContextMenuEvent* event) override;

    QToolButton* B_Sair = nullptr;
    QMenu* PopupMenu3 = nullptr;
    QAction* Sair1 = nullptr;
};

class TF_Consult_Form5 : public TF_Single_Form5 {
    Q_OBJECT

public:
    explicit TF_Consult_Form5(QWidget* parent = nullptr);
    ~TF_Consult_Form5() override;

    // Takes the focus away from the current control (its leave check runs); derived windows add their
    // search after calling it.
    virtual void B_LocalizaClick();

    // Sorts the grid's query by the column with this field name (the title the user clicked): the ORDER BY
    // section of its text is replaced and the query opens again, under the hourglass.
    void CliqueTitulo(sql::Query& query, const std::string& campo);

    // The window's print dialog, made when first asked for.
    QPrintDialog* PrintDialog1();

protected:
    void retranslateUi() override;

    QToolButton* B_Localiza = nullptr;
    QToolButton* b_detalhe = nullptr;
    QToolButton* b_imprime = nullptr;
    QToolButton* b_grafico = nullptr;

private:
    std::unique_ptr<QPrinter> printer_;
    QPrintDialog* printDialog_ = nullptr;
};

} // namespace est03::forms
