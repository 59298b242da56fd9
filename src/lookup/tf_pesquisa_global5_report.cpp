/*
 * The lookup window that a caller drives through parametrosPesquisa, returning either every column
 * of one row or one column of each ticked row. The constructor adds a hidden active/inactive panel
 * under the search panel and a hidden bar of select, clear and invert buttons. Open reads the
 * record, decides check-box mode and the active filter, opens the wrapped statement, fills the
 * field list, shows the window modally and builds the answer in resultado. The overrides shape the
 * base's search: depoisDeAbrir sets the check and inactive-mark columns and hides surplus columns,
 * linhasDaPesquisa adds the filter and podePesquisar refuses a search with no situation ticked.
 */
#include "lookup/tf_pesquisa_global5_report.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "detail/lookup_icons.h"
#include "detail/query_grid_model.h"
#include "errors/error_guard.h"
#include "forms/message_box.h"

namespace est03::lookup {

namespace {

// Highlight colour of the current row, set for both the active and the inactive palette group
// below.
const QColor kSelectedBackground(10, 36, 106);
// Data columns shown at most; the check column is not counted, so in check-box mode up to ten
// columns are visible.
constexpr int kDataColumns = 9;

// Field names match whatever their case, through QString, so "sel" or "RowId" are caught as well.
bool sameName(const std::string& a, const std::string& b) {
    return QString::fromStdString(a).compare(QString::fromStdString(b), Qt::CaseInsensitive) == 0;
}

} // namespace

TF_PesquisaGlobal5Report::TF_PesquisaGlobal5Report(QWidget* parent) : TF_PesquisaGlobal5(parent) {
    setObjectName(QStringLiteral("F_PesquisaGlobal5Report"));
    // The client area's layout is used as a vertical box, so that the new panels can be placed by
    // position.
    auto* client = static_cast<QVBoxLayout*>(clientArea()->layout());

    pnlSituacao = new QWidget(clientArea());
    pnlSituacao->setObjectName(QStringLiteral("pnlSituacao"));
    auto* situacao = new QHBoxLayout(pnlSituacao);
    situacao->setContentsMargins(4, 0, 4, 2);
    chkAtivos = new QCheckBox(pnlSituacao);
    chkAtivos->setObjectName(QStringLiteral("chkAtivos"));
    chkInativos = new QCheckBox(pnlSituacao);
    chkInativos->setObjectName(QStringLiteral("chkInativos"));
    situacao->addWidget(chkAtivos);
    situacao->addWidget(chkInativos);
    situacao->addStretch(1);
    // The situation panel goes straight under Panel_Pesquisa; if that panel were not in this
    // layout, indexOf would give -1 and the insert would go to the top.
    client->insertWidget(client->indexOf(Panel_Pesquisa) + 1, pnlSituacao);

    pnlBotoes = new QFrame(clientArea());
    pnlBotoes->setObjectName(QStringLiteral("pnlBotoes"));
    auto* botoes = new QHBoxLayout(pnlBotoes);
    botoes->setContentsMargins(4, 2, 4, 2);
    // Flat 20x20 icon buttons with no focus, so a click leaves the keyboard focus where it was.
    auto botao = [&](const char* name, LookupIcon icon) {
        auto* b = new QToolButton(pnlBotoes);
        b->setObjectName(QString::fromLatin1(name));
        b->setIcon(lookupIcon(icon));
        b->setIconSize(QSize(20, 20));
        b->setAutoRaise(true);
        b->setFocusPolicy(Qt::NoFocus);
        botoes->addWidget(b);
        return b;
    };
    b_SelecionarTodos = botao("b_SelecionarTodos", LookupIcon::SelectAll);
    b_DesmarcarTodos = botao("b_DesmarcarTodos", LookupIcon::SelectNone);
    b_InverterSelecao = botao("b_InverterSelecao", LookupIcon::InvertSelection);
    botoes->addStretch(1);
    client->addWidget(pnlBotoes);
    // Both panels stay hidden until Open decides, on each call, whether they apply.
    pnlBotoes->hide();
    pnlSituacao->hide();

    // The selected row in white on dark blue, also while the grid has not the focus.
    QPalette cores = DBGrid1->palette();
    for (auto group : {QPalette::Active, QPalette::Inactive}) {
        cores.setColor(group, QPalette::Highlight, kSelectedBackground);
        cores.setColor(group, QPalette::HighlightedText, Qt::white);
        cores.setColor(group, QPalette::Text, Qt::black);
    }
    DBGrid1->setPalette(cores);

    // Each click handler runs inside errors::guarded, through a pointer to the member function.
    auto guardedClick = [this](QAbstractButton* b, void (TF_PesquisaGlobal5Report::*handler)()) {
        connect(b, &QAbstractButton::clicked, this,
                [this, handler] { errors::guarded([this, handler] { (this->*handler)(); }); });
    };
    guardedClick(b_SelecionarTodos, &TF_PesquisaGlobal5Report::b_SelecionarTodosClick);
    guardedClick(b_DesmarcarTodos, &TF_PesquisaGlobal5Report::b_DesmarcarTodosClick);
    guardedClick(b_InverterSelecao, &TF_PesquisaGlobal5Report::b_InverterSelecaoClick);
    // Ticking or clearing either situation box searches again at once, exactly as the search
    // button does.
    guardedClick(chkAtivos, &TF_PesquisaGlobal5Report::B_LocalizaClick);
    guardedClick(chkInativos, &TF_PesquisaGlobal5Report::B_LocalizaClick);

    // A click in the check column flips that row's SEL; outside check-box mode checkColumn is -1,
    // so no click ever flips anything.
    connect(DBGrid1, &QAbstractItemView::clicked, this, [this](const QModelIndex& cell) {
        if (cell.column() == model_->checkColumn())
            model_->setChecked(cell.row(), !model_->isChecked(cell.row()));
    });

    resize(526, 380);
    // Called here again because the base constructor's call returned before these controls
    // existed.
    retranslateUi();
}

void TF_PesquisaGlobal5Report::retranslateUi() {
    TF_PesquisaGlobal5::retranslateUi();
    if (!chkAtivos)
        return; // the base's constructor: these controls come later
    chkAtivos->setText(tr("Ativos"));
    chkInativos->setText(tr("Inativos"));
    b_SelecionarTodos->setToolTip(tr("Selecionar Todos"));
    b_DesmarcarTodos->setToolTip(tr("Desmarcar Todos"));
    b_InverterSelecao->setToolTip(tr("Inverter Seleção"));
}

std::optional<std::vector<std::string>> TF_PesquisaGlobal5Report::Open() {
    // Whatever happens, the next caller starts from the defaults.
    struct Reset {
        TF_PesquisaGlobal5Report* janela;
        // Runs on every way out of Open: after OK, after Cancel and from the catch below.
        ~Reset() {
            janela->guardarEstado();
            janela->fecharConsulta();
            janela->parametrosPesquisa = TParametrosPesquisa{};
        }
    } reset{this};
    try {
        TParametrosPesquisa& p = parametrosPesquisa;
        retomarEstado(p.Sql);
        multiplaSelecao_ = p.utilizaMultiplasSelecao;
        pnlBotoes->setVisible(multiplaSelecao_);
        // The test is a substring of the whole statement in capitals: "select codigo, ativo from
        // x" switches the filter on with column ATIVO, and so would any other text holding those
        // letters.
        if (p.nomeCampoAtivo.empty() &&
            QString::fromStdString(p.Sql).toUpper().contains(QLatin1String("ATIVO")))
            p.nomeCampoAtivo = "ATIVO";
        campoAtivo_ = p.nomeCampoAtivo;
        // A caller that hides the panel still gets the filter: FormShow ticks Ativos, so only rows
        // with ATIVO = 1 are searched.
        pnlSituacao->setVisible(!campoAtivo_.empty() && !p.EscondeCheckAtivoInativo);

        // The caller's statement becomes the derived table T, so the search and sort lines the
        // base adds refer to its columns whatever its own WHERE or ORDER BY.
        abrirConsulta({"SELECT T.*  FROM (", p.Sql, ") T ", kMarcaWhere, kMarcaOrderBy});
        aplicarEstilo(true);
        ComboBox1->clear();
        // The field list leaves out the active column, SEL in check-box mode and ROWID, so
        // DefaultField counts positions after these are removed.
        for (const auto& name : model_->fieldNames()) {
            if ((!campoAtivo_.empty() && sameName(name, campoAtivo_)) ||
                (multiplaSelecao_ && sameName(name, "SEL")) || sameName(name, "ROWID"))
                continue;
            ComboBox1->addItem(QString::fromStdString(name));
        }
        // DefaultField 2 gives index 1, the second listed field; a value outside the list leaves
        // no field chosen.
        const int campo = p.DefaultField - 1;
        ComboBox1->setCurrentIndex(campo >= 0 && campo < ComboBox1->count() ? campo : -1);
        const int operador = p.DefaultOperator - 1;
        ComboBox2->setCurrentIndex(operador >= 0 && operador < ComboBox2->count() ? operador : -1);

        // False means the window was left without OK.
        if (!mostrarModal())
            return std::nullopt;
        return resultado();
    } catch (const std::exception&) {
        // A statement the server rejects ends the call without a result and without a message.
        return std::nullopt;
    }
}

std::vector<std::string> TF_PesquisaGlobal5Report::resultado() {
    std::vector<std::string> lista;
    if (multiplaSelecao_) {
        // Rows the user never scrolled to count too: their SEL comes from the statement.
        model_->fetchAll();
        // Here ResultField is 0-based: the default 1 is the first column after SEL. A value
        // outside the columns gives an empty list, not std::nullopt.
        const int coluna = parametrosPesquisa.ResultField;
        if (coluna < 0 || coluna >= model_->columnCount())
            return lista;
        for (int r = 0; r < model_->rowCount(); ++r)
            if (model_->isChecked(r))
                lista.push_back(model_->value(r, coluna).asText());
        return lista;
    }
    // Single-row mode returns every column, hidden ones included; with no current row the list is
    // empty.
    const int row = linhaAtual();
    if (row < 0)
        return lista;
    for (int c = 0; c < model_->columnCount(); ++c)
        lista.push_back(model_->value(row, c).asText());
    return lista;
}

void TF_PesquisaGlobal5Report::depoisDeAbrir() {
    const int ativo = campoAtivo_.empty() ? -1 : model_->columnOf(campoAtivo_);
    model_->setInactiveMarkColumn(ativo);
    // Check-box mode needs the statement's first field to be named SEL; otherwise the check column
    // is -1 and resultado finds no ticked rows.
    model_->setCheckColumn(
        multiplaSelecao_ && model_->columnCount() > 0 && sameName(model_->fieldNames()[0], "SEL") ? 0 : -1);
    const int last = model_->columnCount() - 1;
    int dados = 0;
    // With 12 columns, SEL at 0 and ATIVO at 11: columns 1 to 9 are counted 1 to 9 and shown,
    // column 10 is the tenth and hidden, and column 11 is hidden as well.
    for (int c = 0; c <= last; ++c) {
        if (c == model_->checkColumn())
            continue;
        // Nine data columns at most; the active column is hidden when it is the last one.
        ++dados;
        if (dados > kDataColumns || (c == ativo && c == last))
            DBGrid1->setColumnHidden(c, true);
    }
}

void TF_PesquisaGlobal5Report::FormShow() {
    // Each time the window shows, the situation starts as active rows only.
    TF_PesquisaGlobal5::FormShow();
    chkInativos->setChecked(false);
    chkAtivos->setChecked(true);
    // The first search never closes the window, however many rows it finds.
    pesquisar(false);
}

bool TF_PesquisaGlobal5Report::podePesquisar() {
    // Without an active column the search is always allowed.
    if (!campoAtivo_.empty() && !chkAtivos->isChecked() && !chkInativos->isChecked()) {
        forms::showMessage(this, forms::MessageKind::Information,
                           QStringLiteral("Informe uma das situações, \"Ativo\" ou \"Inativo\" !"));
        return false;
    }
    return true;
}

std::vector<std::string> TF_PesquisaGlobal5Report::linhasDaPesquisa() {
    std::vector<std::string> linhas = TF_PesquisaGlobal5::linhasDaPesquisa();
    if (campoAtivo_.empty())
        return linhas;
    // Within the search section, so that sorting by a title keeps the filter.
    const bool ativos = chkAtivos->isChecked();
    const bool inativos = chkInativos->isChecked();
    // With campoAtivo_ "ATIVO" and only Ativos ticked the line is "AND ATIVO = 1"; with both
    // ticked an empty line is added and no rows are excluded.
    if (ativos && !inativos)
        linhas.push_back("AND " + campoAtivo_ + " = 1");
    else if (inativos && !ativos)
        linhas.push_back("AND " + campoAtivo_ + " = 0");
    else
        linhas.emplace_back();
    return linhas;
}

void TF_PesquisaGlobal5Report::B_LocalizaClick() {
    // Unlike the first search in FormShow, this one passes true.
    pesquisar(true);
}

void TF_PesquisaGlobal5Report::acertoUnico() {
    // Row 0 is the single row found.
    irParaLinha(0);
    // The one row found is the choice, in check-box mode too.
    if (model_->checkColumn() >= 0)
        model_->setChecked(0, true);
    B_OKClick();
}

void TF_PesquisaGlobal5Report::DBGrid1DblClick() {
    const int row = linhaAtual();
    if (row < 0)
        return;
    // In check-box mode the double-clicked row is ticked and joins the rows ticked before it in
    // the result.
    if (model_->checkColumn() >= 0)
        model_->setChecked(row, true);
    B_OKClick();
}

// Nothing is done without a check column or without rows; fetchAll comes first so that rows not
// yet loaded are set too, and the current cell is set again afterwards by its row and column.
template <typename Novo> void TF_PesquisaGlobal5Report::marcarTodos(Novo novo) {
    if (model_->checkColumn() < 0 || model_->rowCount() == 0)
        return;
    const QModelIndex current = DBGrid1->currentIndex();
    model_->fetchAll();
    for (int r = 0; r < model_->rowCount(); ++r)
        model_->setChecked(r, novo(model_->isChecked(r)));
    if (current.isValid())
        DBGrid1->setCurrentIndex(model_->index(current.row(), current.column()));
}

void TF_PesquisaGlobal5Report::b_SelecionarTodosClick() {
    marcarTodos([](bool) { return true; });
}

void TF_PesquisaGlobal5Report::b_DesmarcarTodosClick() {
    marcarTodos([](bool) { return false; });
}

// Rows 0 and 2 of three ticked become only row 1 ticked.
void TF_PesquisaGlobal5Report::b_InverterSelecaoClick() {
    marcarTodos([](bool marcado) { return !marcado; });
}

} // namespace est03::lookup
