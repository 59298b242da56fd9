/*
 * The multiple-selection lookup, where the grid's own row selection is the choice. The constructor
 * adds a "Selecionar Tudo" button before Divisor1 and lets the grid select several rows. Open
 * restores the saved state, opens the statement sorted by OrderField, shows the window modally
 * and, after OK, reads the selected rows. A guard saves the state and closes the query on every
 * exit, while exceptions reach the caller.
 */
#include "lookup/tf_pesquisa_multipla_selecao5.h"

#include <QItemSelectionModel>
#include <QTableView>
#include <QToolButton>
#include <algorithm>

#include "detail/lookup_icons.h"
#include "detail/query_grid_model.h"
#include "errors/error_guard.h"

namespace est03::lookup {

TF_PesquisaMultiplaSelecao5::TF_PesquisaMultiplaSelecao5(QWidget* parent) : TF_PesquisaGlobal5(parent) {
    setObjectName(QStringLiteral("F_PesquisaMultiplaSelecao5"));
    B_SelecionarTudo = addToolButton("B_SelecionarTudo", lookupIcon(LookupIcon::SelectAll));
    moverBotaoAntes(B_SelecionarTudo, Divisor1);
    connect(B_SelecionarTudo, &QToolButton::clicked, this,
            [this] { errors::guarded([this] { B_SelecionarTudoClick(); }); });
    DBGrid1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    selecionaAoMover_ = false;
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    resize(506, 360);
    retranslateUi();
}

void TF_PesquisaMultiplaSelecao5::retranslateUi() {
    TF_PesquisaGlobal5::retranslateUi();
    if (B_SelecionarTudo)
        B_SelecionarTudo->setText(tr("Selecionar &Tudo"));
}

std::optional<std::vector<std::string>> TF_PesquisaMultiplaSelecao5::Open(const std::string& SQL,
                                                                          int ResultField, int DefaultField,
                                                                          int DefaultOperator,
                                                                          pgStyleMultiplaSelecao Style,
                                                                          const std::string& OrderField) {
    struct Fechar {
        TF_PesquisaMultiplaSelecao5* janela;
        ~Fechar() {
            janela->guardarEstado();
            janela->fecharConsulta();
        }
    } fechar{this};
    retomarEstado(SQL);
    abrirConsulta(linhasConsulta(SQL, OrderField));
    // Only the word-search style fills the field and operator lists with the defaults given.
    aplicarEstilo(Style == pgWordSearchMultiplaSelecao);
    if (wordSearch_)
        preencherCampos(DefaultField, DefaultOperator);
    if (!mostrarModal())
        return std::nullopt;
    std::vector<int> rows;
    // selectedRows comes in no fixed order and lists only rows whose columns are all selected,
    // hence the sort into row order.
    for (const QModelIndex& index : DBGrid1->selectionModel()->selectedRows())
        rows.push_back(index.row());
    std::sort(rows.begin(), rows.end());
    std::vector<std::string> values;
    // ResultField is 1-based here: 1 reads column 0. A value outside 1..columnCount gives an empty
    // list even when rows are selected.
    if (ResultField < 1 || ResultField > model_->columnCount())
        return values;
    for (int row : rows)
        values.push_back(model_->value(row, ResultField - 1).asText());
    return values;
}

void TF_PesquisaMultiplaSelecao5::B_SelecionarTudoClick() {
    // All rows are loaded first, so that selectAll covers rows the user never scrolled to.
    model_->fetchAll();
    DBGrid1->selectAll();
}

void TF_PesquisaMultiplaSelecao5::acertoUnico() {
    DBGrid1->setCurrentIndex(model_->index(0, 0)); // the row found is the one chosen
    B_OKClick();
}

} // namespace est03::lookup
