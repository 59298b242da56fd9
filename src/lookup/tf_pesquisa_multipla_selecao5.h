// The single-selection lookup with a grid in which several rows are selected at once (click, Ctrl+click,
// Shift+click, "Selecionar Tudo"); the chosen values come back as a list in the order of the rows.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "lookup/tf_pesquisa_global5.h"

namespace est03::lookup {

enum pgStyleMultiplaSelecao {
    pgSingleMultiplaSelecao = 0,
    pgWordSearchMultiplaSelecao = 1,
};

class TF_PesquisaMultiplaSelecao5 : public TF_PesquisaGlobal5 {
    Q_OBJECT

public:
    explicit TF_PesquisaMultiplaSelecao5(QWidget* parent = nullptr);

    // After OK the `ResultField`-th column (1-based) of every selected row as text, in row order (an
    // empty list without a selection); nothing after Cancel, Esc or closing. Failures reach the caller.
    std::optional<std::vector<std::string>> Open(const std::string& SQL, int ResultField, int DefaultField,
                                                 int DefaultOperator, pgStyleMultiplaSelecao Style,
                                                 const std::string& OrderField);

    void B_SelecionarTudoClick();

protected:
    void acertoUnico() override;
    void retranslateUi() override;

private:
    QToolButton* B_SelecionarTudo = nullptr;
};

} // namespace est03::lookup
