/*
 * Two lookup windows derived from TF_PesquisaGlobal5, plus the routine that rewrites a query's
 * text for sorting by a column title. TF_PesquisaGlobal2 uses its own operator keys and button
 * text, keeps the search button enabled, lets Enter search anywhere on the panel, and centres
 * itself on first show. TF_PesquisaGlobal hides the case controls and uses ComboBox2's
 * untranslated keys to build a LIKE pattern for its own Query1. Open closes that query on every
 * way out and keeps the chosen row in Results_. A title click rewrites the text, re-binds the
 * parameters and, on failure, restores the previous text.
 */
#include "lookup/tf_pesquisa_global2.h"

#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QRadioButton>
#include <QScreen>
#include <QTableView>
#include <QToolButton>
#include <cctype>

#include "detail/query_grid_model.h"
#include "errors/error_guard.h"
#include "forms/message_box.h"
#include "forms/wait_cursor.h"

namespace est03::lookup {

namespace {

// The window is centred over its parent's top-level window, or else over the screen's available
// area, using its current size; the constructors set that size before the first show.
void centrar(QWidget& janela) {
    const QWidget* sobre = janela.parentWidget() ? janela.parentWidget()->window() : nullptr;
    const QRect area = sobre ? sobre->geometry() : janela.screen()->availableGeometry();
    janela.move(area.center() - QPoint(janela.width() / 2, janela.height() / 2));
}

// Lowers one byte at a time, so the length stays the same and offsets found in the lowered copy
// cut the original text at the same places.
std::string minusculasAscii(std::string texto) {
    for (char& c : texto)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return texto;
}

std::string aparado(const std::string& texto) {
    // Only space, tab, CR and LF count as blanks; an all-blank text gives empty.
    const auto inicio = texto.find_first_not_of(" \t\r\n");
    if (inicio == std::string::npos)
        return {};
    const auto fim = texto.find_last_not_of(" \t\r\n");
    return texto.substr(inicio, fim - inicio + 1);
}

} // namespace

// ---- TF_PesquisaGlobal2 ----

TF_PesquisaGlobal2::TF_PesquisaGlobal2(QWidget* parent) : TF_PesquisaGlobal5(parent) {
    setObjectName(QStringLiteral("F_PesquisaGlobal2"));
    preencherOperadores();
    // The button is enabled from the start, and Word_SearchChange does not change it.
    B_Localiza->setEnabled(true);
    resize(705, 440);
    retranslateUi();
}

void TF_PesquisaGlobal2::retranslateUi() {
    TF_PesquisaGlobal5::retranslateUi();
    B_Localiza->setText(tr("&Pesquisar"));
}

std::vector<std::string> TF_PesquisaGlobal2::chavesOperadores() const {
    return {"Contendo", "Iniciado", "Finalizado", "=", "<", "<=", ">", ">=", "<>"};
}

sql::Value TF_PesquisaGlobal2::Open(const std::string& SQL, int ResultField, int DefaultField,
                                    int DefaultOperator, pgStyle Style) {
    return TF_PesquisaGlobal5::Open(SQL, ResultField, DefaultField, DefaultOperator, Style, {});
}

void TF_PesquisaGlobal2::Word_SearchChange() {
    // "&Pesquisar" is always enabled.
}

// Enter anywhere inside Panel_Pesquisa searches, including while the lists have focus.
bool TF_PesquisaGlobal2::enterPesquisa(const QWidget* focused) const {
    // The search menu sits on the whole panel: Enter in the lists searches too.
    return focused && Panel_Pesquisa->isAncestorOf(focused);
}

void TF_PesquisaGlobal2::showEvent(QShowEvent* event) {
    // centrada_ limits centring to the first show, so later shows keep the place where the user
    // left the window.
    if (!centrada_) {
        centrada_ = true;
        centrar(*this);
    }
    TF_PesquisaGlobal5::showEvent(event);
}

// ---- the title sort routine ----

std::string textoOrdenadoPorTitulo(const std::string& texto, const std::string& campo) {
    const std::string minusculo = minusculasAscii(texto);
    // The keywords are located by plain substring search in the lowered copy, and the first
    // occurrence of each is used.
    const auto where = minusculo.find("where");
    const auto orderBy = minusculo.find("order by");
    // corte is the earlier of the two positions; when neither is found, the whole text is kept as
    // antes.
    const auto corte = std::min(where, orderBy);
    const std::string antes = texto.substr(0, corte == std::string::npos ? texto.size() : corte);
    std::string filtro;
    if (where != std::string::npos) {
        const auto fim = orderBy != std::string::npos && orderBy > where ? orderBy : texto.size();
        // The + 5 skips "where"; the filter runs up to "order by" when that follows it, otherwise
        // to the end of the text.
        filtro = aparado(texto.substr(where + 5, fim - where - 5));
    }
    // The + 8 skips "order by"; everything after it is the old ordering.
    const std::string ordemAntiga = orderBy != std::string::npos ? texto.substr(orderBy + 8) : std::string();

    // The same double-quote doubling as identificador.
    std::string nome = "\"";
    for (char c : campo) {
        if (c == '"')
            nome += '"';
        nome += c;
    }
    nome += '"';

    // The blank before the old "where" goes, so that blanks do not pile up click after click.
    std::string novo = antes.substr(0, antes.find_last_not_of(" \t\r\n") + 1);
    if (!filtro.empty())
        novo += " where " + filtro;
    // Example: a text with no ordering gains order by "NOME" ASC. On the next click the lowered
    // text holds that ASC line, so DESC follows, and then ASC again. An old ordering that is
    // exactly the bare quoted name is dropped.
    if (aparado(ordemAntiga) != nome) {
        const bool eraAscendente =
            minusculo.find(minusculasAscii(" order by " + nome + " ASC /* ORDER ASC */")) !=
            std::string::npos;
        novo += " order by " + nome + (eraAscendente ? " DESC /* ORDER DESC */" : " ASC /* ORDER ASC */");
    }
    return novo;
}

// ---- TF_PesquisaGlobal ----

TF_PesquisaGlobal::TF_PesquisaGlobal(QWidget* parent) : TF_PesquisaGlobal5(parent) {
    setObjectName(QStringLiteral("F_PesquisaGlobal"));
    ComboBox1->hide();
    // Hiding each radio button's parent removes the whole case-mode panel.
    for (QRadioButton* r : {RadioMaiuscula, RadioMinuscula, RadioIdentico})
        r->parentWidget()->hide();
    preencherOperadores();
    ComboBox2->setObjectName(QStringLiteral("ComboModo"));
    ComboBox2->setMinimumWidth(110);
    Word_Search->setText(QStringLiteral("%"));
    B_Localiza->setEnabled(true);
    setFixedSize(426, 336); // not scaled
    retranslateUi();
}

void TF_PesquisaGlobal::retranslateUi() {
    TF_PesquisaGlobal5::retranslateUi();
    // Each item's data holds the untranslated key and only the visible text is translated, so
    // B_LocalizaClick compares the data and is unaffected by the language.
    for (int i = 0; i < ComboBox2->count(); ++i) {
        const QByteArray chave = ComboBox2->itemData(i).toString().toUtf8();
        ComboBox2->setItemText(i, tr(chave.constData()));
    }
}

std::vector<std::string> TF_PesquisaGlobal::chavesOperadores() const {
    // QT_TR_NOOP only marks the keys for extraction; retranslateUi translates them.
    return {QT_TR_NOOP("Conteúdo"), QT_TR_NOOP("Iniciado por"), QT_TR_NOOP("Finalizado por")};
}

bool TF_PesquisaGlobal::enterPesquisa(const QWidget* focused) const {
    return focused && Panel_Pesquisa->isAncestorOf(focused);
}

sql::Value TF_PesquisaGlobal::Open() {
    // Fechar closes the query on every way out: a cancel, no row, a normal return or an exception.
    struct Fechar {
        TF_PesquisaGlobal* janela;
        ~Fechar() { janela->fecharConsulta(); }
    } fechar{this};
    Results_.clear();
    // The "%" pattern is bound only when the caller left WordSearch unbound.
    if (WordSearch && Query1.hasParam("WordSearch") && !Query1.param("WordSearch").bound)
        Query1.bindText("WordSearch", "%"); // the first list is unfiltered
    abrirConsulta(Query1.lines());
    aplicarEstilo(WordSearch);
    if (ComboBox2->currentIndex() < 0)
        ComboBox2->setCurrentIndex(0);
    if (!mostrarModal())
        return {};
    const int row = linhaAtual();
    if (row < 0)
        return {};
    // The whole row is copied before Fechar closes the query, so GetResults still works
    // afterwards.
    Results_ = model_->row(row);
    return GetResults(ResultField);
}

sql::Value TF_PesquisaGlobal::GetResults(int coluna) const {
    // Columns are 1-based: GetResults(1) is the first column, while 0 or past the end gives an
    // empty value.
    if (coluna < 1 || coluna > static_cast<int>(Results_.size()))
        return {};
    return Results_[static_cast<std::size_t>(coluna - 1)];
}

void TF_PesquisaGlobal::B_LocalizaClick() {
    const forms::WaitCursor busy;
    // Example: " ab " under "Iniciado por" gives the pattern AB%; any other mode gives %AB%.
    const std::string palavra = Word_Search->text().trimmed().toUpper().toStdString();
    const std::string modo = ComboBox2->currentData().toString().toStdString();
    std::string padrao = "%" + palavra + "%";
    if (modo == "Iniciado por")
        padrao = palavra + "%";
    else if (modo == "Finalizado por")
        padrao = "%" + palavra;
    // The grid forgets the old statement before Query1 reopens.
    model_->clear();
    Query1.bindText("WordSearch", padrao);
    Query1.open();
    QueryAfterOpen();
}

void TF_PesquisaGlobal::DBGrid1TitleClick(int column) {
    if (column < 0 || column >= model_->columnCount())
        return;
    const forms::WaitCursor busy;
    const std::string campo = model_->fieldNames()[static_cast<std::size_t>(column)];
    // The previous text and parameter values are kept so they can be restored. devolverValores
    // re-binds every parameter that was bound and still exists in the current text.
    const std::vector<std::string> linhasAntes = Query1.lines();
    const std::vector<sql::Param> valores = Query1.params();
    auto devolverValores = [&] {
        for (const auto& p : valores)
            if (p.bound && Query1.hasParam(p.name))
                Query1.bind(p.name, p.value);
    };
    try {
        model_->clear();
        Query1.setSql(textoOrdenadoPorTitulo(Query1.sql(), campo));
        devolverValores();
        Query1.open();
        QueryAfterOpen();
    } catch (const std::exception&) {
        // The previous text is restored and reopened, the error is shown, and SilentAbort then
        // ends the click.
        model_->clear();
        Query1.setLines(linhasAntes);
        devolverValores();
        forms::showMessage(this, forms::MessageKind::Error, QStringLiteral("Erro no filtro!"));
        Query1.open();
        QueryAfterOpen();
        throw errors::SilentAbort();
    }
}

void TF_PesquisaGlobal::FormShow() {
    Word_Search->clear();
    // The search word gets focus when WordSearch is set; otherwise the grid does.
    if (WordSearch) {
        Word_Search->setFocus();
    } else {
        DBGrid1->setFocus();
    }
}

void TF_PesquisaGlobal::showEvent(QShowEvent* event) {
    if (!centrada_) {
        centrada_ = true;
        centrar(*this);
    }
    TF_PesquisaGlobal5::showEvent(event);
}

} // namespace est03::lookup
