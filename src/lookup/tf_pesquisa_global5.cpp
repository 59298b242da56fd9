/*
 * Implements the single-selection lookup dialog. The constructor builds a tool bar, a search panel
 * (field list, operator list, word box, case options), a read-only grid over a QueryGridModel and
 * two popup menus, and routes every handler through errors::guarded. Open restores the statement's
 * saved search, opens the query, shows the window modally and reads one column of the chosen row;
 * a local guard saves the search and closes the query on the way out. Searches, title clicks and
 * Open all rewrite Query1's text, reopen it and end in QueryAfterOpen, which refills the grid,
 * hides ROWID, spots date columns and sizes the columns.
 */
#include "lookup/tf_pesquisa_global5.h"

#include <QAction>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyleOptionComboBox>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "detail/lookup_icons.h"
#include "detail/query_grid_model.h"
#include "errors/error_guard.h"
#include "forms/form_icons.h"
#include "forms/ordem_por_coluna.h"
#include "forms/wait_cursor.h"

namespace est03::lookup {

namespace {

// The operators as the list shows them; the key (the Portuguese text) is what the search reads.
struct Operador {
    // The key is stored as item data and is what the search and operadores() read; it is also the
    // source text handed to tr() when the list is filled.
    const char* chave;
    const char* texto;
};
// QT_TRANSLATE_NOOP registers only the three words under this class's context, which is the
// context tr(chave) looks them up in; the symbols are shown as they are.
const Operador kOperadores[] = {
    {"Iniciado", QT_TRANSLATE_NOOP("est03::lookup::TF_PesquisaGlobal5", "Iniciado")},
    {"Finalizado", QT_TRANSLATE_NOOP("est03::lookup::TF_PesquisaGlobal5", "Finalizado")},
    {"Contendo", QT_TRANSLATE_NOOP("est03::lookup::TF_PesquisaGlobal5", "Contendo")},
    {"=", "="},
    {"<", "<"},
    {"<=", "<="},
    {">", ">"},
    {">=", ">="},
    {"<>", "<>"},
};

// Case-insensitive, so "rowid" and "RowId" count as well.
bool isRowid(const std::string& name) {
    return QString::fromStdString(name).compare(QLatin1String("ROWID"), Qt::CaseInsensitive) == 0;
}

// Handlers are never connected directly: each click runs inside errors::guarded.
template <typename F> void onClick(QToolButton* button, QObject* context, F f) {
    QObject::connect(button, &QToolButton::clicked, context, [f] { errors::guarded(f); });
}

} // namespace

TF_PesquisaGlobal5::TF_PesquisaGlobal5(QWidget* parent)
    : forms::WindowBase(parent), model_(new QueryGridModel(this)) {
    setObjectName(QStringLiteral("F_PesquisaGlobal5"));
    // A dialog with title, system menu, close and maximize buttons, and no minimize button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint);
    // Routes keys through FormKeyPress before the focused control sees them.
    setKeyPreview(true);

    B_OK = addToolButton("B_OK", lookupIcon(LookupIcon::Ok));
    B_Cancela = addToolButton("B_Cancela", lookupIcon(LookupIcon::Cancel));
    addToolDivider("Divisor1");
    Divisor1 = toolBar()->findChild<QFrame*>(QStringLiteral("Divisor1"));
    B_Localiza = addToolButton("B_Localiza", forms::formIcon(forms::FormIcon::Find));
    // Stays disabled until Word_SearchChange sees a non-empty word.
    B_Localiza->setEnabled(false);
    B_Tabela = addToolButton("B_Tabela", lookupIcon(LookupIcon::Table));
    B_Tabela->hide();

    auto* client = new QVBoxLayout(clientArea());
    client->setContentsMargins(0, 0, 0, 0);
    client->setSpacing(0);

    Panel_Pesquisa = new QFrame(clientArea());
    Panel_Pesquisa->setObjectName(QStringLiteral("Panel_Pesquisa"));
    Panel_Pesquisa->setFixedHeight(54);
    auto* row = new QHBoxLayout(Panel_Pesquisa);
    row->setContentsMargins(4, 2, 4, 2);
    ComboBox1 = new QComboBox(Panel_Pesquisa);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setMinimumWidth(145);
    ComboBox1->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    ComboBox2 = new QComboBox(Panel_Pesquisa);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    // At least the designed widths; wider where the language's texts need it.
    ComboBox2->setMinimumWidth(81);
    ComboBox2->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // Never narrower than their longest item ("Contendo", "Código Empresa").
    ComboBox1->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    ComboBox2->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    Word_Search = new QLineEdit(Panel_Pesquisa);
    Word_Search->setObjectName(QStringLiteral("Word_Search"));
    Word_Search->setMinimumWidth(196);
    auto* casos = new QWidget(Panel_Pesquisa);
    casos->setObjectName(QStringLiteral("Panel_Caixa"));
    auto* stack = new QVBoxLayout(casos);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    RadioMaiuscula = new QRadioButton(casos);
    RadioMaiuscula->setObjectName(QStringLiteral("RadioMaiuscula"));
    RadioMaiuscula->setChecked(true);
    RadioMinuscula = new QRadioButton(casos);
    RadioMinuscula->setObjectName(QStringLiteral("RadioMinuscula"));
    RadioIdentico = new QRadioButton(casos);
    RadioIdentico->setObjectName(QStringLiteral("RadioIdentico"));
    for (QRadioButton* r : {RadioMaiuscula, RadioMinuscula, RadioIdentico}) {
        QFont small = r->font();
        small.setPointSizeF(small.pointSizeF() * 0.85);
        r->setFont(small);
        stack->addWidget(r);
    }
    row->addWidget(ComboBox1);
    row->addWidget(ComboBox2);
    row->addWidget(Word_Search, 1);
    row->addWidget(casos);
    client->addWidget(Panel_Pesquisa);

    DBGrid1 = new QTableView(clientArea());
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setModel(model_);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setSortingEnabled(false);
    // Rows one font height plus 4 pixels tall.
    DBGrid1->verticalHeader()->setDefaultSectionSize(DBGrid1->fontMetrics().height() + 4);
    DBGrid1->verticalHeader()->hide();
    QHeaderView* titles = DBGrid1->horizontalHeader();
    titles->setSectionsClickable(true);
    titles->setSectionResizeMode(QHeaderView::Interactive);
    titles->setStretchLastSection(true);
    titles->setResizeContentsPrecision(0); // sizing to contents looks at the rows on screen only
    QFont bold = titles->font();
    bold.setBold(true);
    titles->setFont(bold);
    client->addWidget(DBGrid1, 1);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Localizar1 = PopupMenu1->addAction(QString());
    Localizar1->setObjectName(QStringLiteral("Localizar1"));
    Localizar1->setShortcut(QKeySequence(Qt::Key_F3));
    OK1 = PopupMenu1->addAction(QString());
    OK1->setObjectName(QStringLiteral("OK1"));
    OK1->setShortcut(QKeySequence(Qt::Key_Return));
    Cancela1 = PopupMenu1->addAction(QString());
    Cancela1->setObjectName(QStringLiteral("Cancela1"));
    Cancela1->setShortcut(QKeySequence(Qt::Key_Escape));
    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    Localizar2 = PopupMenu2->addAction(QString());
    Localizar2->setObjectName(QStringLiteral("Localizar2"));
    Localizar2->setShortcut(QKeySequence(Qt::Key_Return));
    // The keys themselves are read by the key preview (FormKeyPress); the menus show and offer them.
    for (QAction* a : {Localizar1, OK1, Cancela1, Localizar2})
        a->setShortcutContext(Qt::WidgetShortcut);
    Word_Search->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Word_Search, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu2->popup(Word_Search->mapToGlobal(at)); });
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(DBGrid1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu1->popup(DBGrid1->viewport()->mapToGlobal(at)); });

    onClick(B_OK, this, [this] { B_OKClick(); });
    onClick(B_Cancela, this, [this] { B_CancelaClick(); });
    onClick(B_Localiza, this, [this] { B_LocalizaClick(); });
    connect(Localizar1, &QAction::triggered, this, [this] {
        errors::guarded([this] {
            // Only the word-search style searches; aplicarEstilo also disables this action in the
            // other style.
            if (wordSearch_)
                B_LocalizaClick();
        });
    });
    connect(OK1, &QAction::triggered, this, [this] { errors::guarded([this] { B_OKClick(); }); });
    connect(Cancela1, &QAction::triggered, this, [this] { errors::guarded([this] { B_CancelaClick(); }); });
    connect(Localizar2, &QAction::triggered, this,
            [this] { errors::guarded([this] { Localizar1Click(); }); });
    connect(Word_Search, &QLineEdit::textChanged, this,
            [this] { errors::guarded([this] { Word_SearchChange(); }); });
    connect(titles, &QHeaderView::sectionClicked, this,
            [this](int column) { errors::guarded([this, column] { DBGrid1TitleClick(column); }); });
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this,
            [this] { errors::guarded([this] { DBGrid1DblClick(); }); });

    // Called from the constructor, the virtual chavesOperadores reaches only this class's list; a
    // member with another order must fill the list again.
    preencherOperadores();
    resize(540, 438);
    retranslateUi();
}

TF_PesquisaGlobal5::~TF_PesquisaGlobal5() {
    // The model lets go of the statement before the statement object goes.
    model_->clear();
}

void TF_PesquisaGlobal5::retranslateUi() {
    setWindowTitle(tr("Pesquisa "));
    B_OK->setText(tr("&OK"));
    B_Cancela->setText(tr("&Cancela"));
    B_Localiza->setText(tr("&Localizar"));
    B_Localiza->setToolTip(tr("Localiza um registro"));
    B_Tabela->setText(tr("&Tabela"));
    RadioMaiuscula->setText(tr("&Maiúsculas"));
    RadioMinuscula->setText(tr("Mi&núsculas"));
    RadioIdentico->setText(tr("&Idêntico"));
    Localizar1->setText(tr("&Localizar"));
    OK1->setText(tr("OK"));
    Cancela1->setText(tr("Cancela"));
    Localizar2->setText(tr("Localizar"));
    // The item data keeps the key, so a language change rewrites only the shown text, never what
    // the search reads.
    for (int i = 0; i < ComboBox2->count(); ++i) {
        const QByteArray chave = ComboBox2->itemData(i).toString().toUtf8();
        ComboBox2->setItemText(i, tr(chave.constData()));
    }
    ajustarOperadores();
}

void TF_PesquisaGlobal5::ajustarOperadores() {
    // The operator list as wide as its longest item in this language ("Contendo", "Starts with").
    int texto = 0;
    for (int i = 0; i < ComboBox2->count(); ++i)
        texto = std::max(texto, ComboBox2->fontMetrics().horizontalAdvance(ComboBox2->itemText(i)));
    // sizeFromContents adds the frame and arrow the style draws around the text; the text width
    // alone would clip the item. 81 is the floor.
    QStyleOptionComboBox opcao;
    opcao.initFrom(ComboBox2);
    const QSize precisa = ComboBox2->style()->sizeFromContents(
        QStyle::CT_ComboBox, &opcao, QSize(texto, ComboBox2->fontMetrics().height()), ComboBox2);
    ComboBox2->setMinimumWidth(std::max(81, precisa.width()));
}

void TF_PesquisaGlobal5::preencherOperadores() {
    // Clearing drops the current operator; preencherCampos chooses one again.
    ComboBox2->clear();
    for (const auto& chave : chavesOperadores())
        ComboBox2->addItem(tr(chave.c_str()), QString::fromStdString(chave));
    ajustarOperadores();
}

std::vector<std::string> TF_PesquisaGlobal5::chavesOperadores() const {
    std::vector<std::string> chaves;
    for (const Operador& op : kOperadores)
        chaves.emplace_back(op.chave);
    return chaves;
}

// Read back from the list itself, so it follows whatever order chavesOperadores gave when the list
// was filled.
std::vector<std::string> TF_PesquisaGlobal5::operadores() const {
    std::vector<std::string> chaves;
    for (int i = 0; i < ComboBox2->count(); ++i)
        chaves.push_back(ComboBox2->itemData(i).toString().toStdString());
    return chaves;
}

ModoCaixa TF_PesquisaGlobal5::modoCaixa() const {
    if (RadioMinuscula->isChecked())
        return ModoCaixa::Minusculas;
    if (RadioIdentico->isChecked())
        return ModoCaixa::Identico;
    // Neither other option checked counts as upper case.
    return ModoCaixa::Maiusculas;
}

sql::Value TF_PesquisaGlobal5::Open(const std::string& SQL, int ResultField, int DefaultField,
                                    int DefaultOperator, pgStyle Style, const std::string& OrderField) {
    // The destructor runs after the return value is built, when Open returns or an error leaves
    // it; being declared first, it also saves the word when the statement fails to open.
    struct Fechar {
        TF_PesquisaGlobal5* janela;
        ~Fechar() {
            janela->guardarEstado();
            janela->fecharConsulta();
        }
    } fechar{this};
    // Also empties colunasData_, so date detection starts afresh for this statement.
    retomarEstado(SQL);
    abrirConsulta(linhasConsulta(SQL, OrderField));
    aplicarEstilo(Style == pgWordSearch);
    // Needs the opened result, since the field list is the result's column names.
    if (wordSearch_)
        preencherCampos(DefaultField, DefaultOperator);
    if (!mostrarModal())
        return {};
    const int row = linhaAtual();
    // Example: ResultField 3 on a five-column result returns model column 2 of the current row; 0,
    // 6 or an empty grid give null.
    if (row < 0 || ResultField < 1 || ResultField > model_->columnCount())
        return {};
    return model_->value(row, ResultField - 1);
}

// The key is the statement text: two lookups opened with the same SQL share one saved word and
// case option.
void TF_PesquisaGlobal5::retomarEstado(const std::string& chave) {
    // Each lookup (told apart by its statement) keeps its own search word and case option; another
    // lookup's never shows up in it.
    chaveEstado_ = chave;
    colunasData_.clear();
    const auto it = estados_.find(chave);
    // An unknown key gives an empty word and upper case.
    const EstadoPesquisa estado = it != estados_.end() ? it->second : EstadoPesquisa{};
    Word_Search->setText(estado.palavra);
    (estado.modo == ModoCaixa::Minusculas ? RadioMinuscula
     : estado.modo == ModoCaixa::Identico ? RadioIdentico
                                          : RadioMaiuscula)
        ->setChecked(true);
}

void TF_PesquisaGlobal5::guardarEstado() {
    // Saved under the key of the last retomarEstado, whatever the box now holds.
    estados_[chaveEstado_] = EstadoPesquisa{Word_Search->text(), modoCaixa()};
}

void TF_PesquisaGlobal5::abrirConsulta(const std::vector<std::string>& linhas) {
    // Cleared before the text changes, so the model holds nothing from the statement being
    // replaced.
    model_->clear();
    Query1.setLines(linhas);
    Query1.open();
    QueryAfterOpen();
}

void TF_PesquisaGlobal5::fecharConsulta() {
    model_->clear();
    Query1.close();
}

void TF_PesquisaGlobal5::QueryAfterOpen() {
    model_->reload(Query1);
    const auto& names = model_->fieldNames();
    for (int c = 0; c < static_cast<int>(names.size()); ++c)
        DBGrid1->setColumnHidden(c, escondeRowid() && isRowid(names[static_cast<std::size_t>(c)]));
    // The first screen's rows (a failing statement fails here, for the caller to see); the view reads
    // further ones as it scrolls.
    model_->fetchUpTo(model_->chunkSize());
    depoisDeAbrir();
    // Which columns hold dates, as far as the rows show it (a search with no hits keeps what was seen).
    for (int c = 0; c < model_->columnCount(); ++c)
        for (int r = 0; r < model_->rowCount(); ++r) {
            // The first non-null value of a column decides; the break stops at it whether or not
            // it is a date. A column with only nulls is left undecided.
            const sql::Value& v = model_->value(r, c);
            if (v.isNull())
                continue;
            if (v.type() == sql::Value::Type::DateTime)
                colunasData_.insert(model_->fieldNames()[static_cast<std::size_t>(c)]);
            break;
        }
    ajustarColunas();
    // Does nothing on an empty result.
    irParaLinha(0);
}

void TF_PesquisaGlobal5::ajustarColunas() {
    // Each column as wide as its title and the rows read so far, up to a limit; the description (the
    // widest text) takes what is left of the grid's width.
    QHeaderView* titulos = DBGrid1->horizontalHeader();
    // Stretching is off while widths are set; it returns for the last column only when no column
    // holds text.
    titulos->setStretchLastSection(false);
    const QFontMetrics texto(DBGrid1->font());
    const QFontMetrics negrito(titulos->font());
    constexpr int kMargem = 16;
    constexpr int kLimite = 220;
    int descricao = -1;
    int maisLarga = -1;
    std::vector<int> larguras(static_cast<std::size_t>(model_->columnCount()), 0);
    for (int c = 0; c < model_->columnCount(); ++c) {
        titulos->setSectionResizeMode(c, QHeaderView::Interactive);
        if (DBGrid1->isColumnHidden(c))
            continue;
        int largura = negrito.horizontalAdvance(model_->headerData(c, Qt::Horizontal).toString()) + kMargem;
        int conteudo = 0;
        bool textual = false;
        for (int r = 0; r < model_->rowCount(); ++r) {
            const QModelIndex celula = model_->index(r, c);
            // Each cell and title gets kMargem (16 pixels) of padding.
            conteudo = std::max(conteudo, texto.horizontalAdvance(model_->data(celula).toString()) + kMargem);
            textual = textual || model_->value(r, c).type() == sql::Value::Type::Text;
        }
        if (c == model_->checkColumn())
            conteudo = std::max(conteudo, 24);
        largura = std::max(largura, conteudo);
        larguras[static_cast<std::size_t>(c)] = largura;
        // Only columns holding text compete for the description; on equal widths the earlier
        // column keeps it.
        if (textual && conteudo > maisLarga) {
            maisLarga = conteudo;
            descricao = c;
        }
    }
    larguraColunas_ = 0;
    for (int c = 0; c < model_->columnCount(); ++c)
        if (!DBGrid1->isColumnHidden(c) && c != descricao) {
            // Example: a column whose widest cell needs 300 pixels is set to 220; only the
            // description is never capped.
            DBGrid1->setColumnWidth(c, std::min(larguras[static_cast<std::size_t>(c)], kLimite));
            // larguraColunas_ sums the widths actually set, for caberColunas.
            larguraColunas_ += DBGrid1->columnWidth(c);
        }
    if (descricao >= 0) {
        DBGrid1->setColumnWidth(descricao, larguras[static_cast<std::size_t>(descricao)]);
        larguraColunas_ += larguras[static_cast<std::size_t>(descricao)];
        // Stretch makes the description absorb whatever width the window has beyond the other
        // columns.
        titulos->setSectionResizeMode(descricao, QHeaderView::Stretch);
    } else {
        titulos->setStretchLastSection(true);
    }
    caberColunas();
}

void TF_PesquisaGlobal5::caberColunas() {
    // The window grows (up to the screen) until the columns fit: the description then shows whole.
    if (!isVisible() || larguraColunas_ <= 0)
        return;
    // A hidden scroll bar's width is counted in case rows later need it; a visible one is already
    // outside the viewport.
    const int barra =
        DBGrid1->verticalScrollBar()->isVisible() ? 0 : DBGrid1->verticalScrollBar()->sizeHint().width();
    // Example: columns needing 700 pixels, a 17-pixel bar and a 500-pixel viewport give 217; a
    // 540-pixel window asks for 757, kept within the screen width less 40.
    const int falta = larguraColunas_ + barra - DBGrid1->viewport()->width();
    if (falta <= 0)
        return;
    int largura = width() + falta;
    if (const QScreen* tela = screen())
        largura = std::min(largura, tela->availableGeometry().width() - 40);
    if (largura > width())
        resize(largura, height());
}

void TF_PesquisaGlobal5::preencherCampos(int DefaultField, int DefaultOperator) {
    ComboBox1->clear();
    for (const auto& name : model_->fieldNames())
        ComboBox1->addItem(QString::fromStdString(name));
    const int campo = DefaultField - 1;
    // The preselection counts every result column, ROWID included. Example: ROWID, CODIGO, NOME
    // with DefaultField 3 selects NOME, which stays current at index 1 once ROWID is removed.
    ComboBox1->setCurrentIndex(campo >= 0 && campo < ComboBox1->count() ? campo : -1);
    if (escondeRowid()) {
        // Backwards, so removing an item leaves the indices still to visit unchanged.
        for (int i = ComboBox1->count() - 1; i >= 0; --i) {
            if (!isRowid(ComboBox1->itemText(i).toStdString()))
                continue;
            const bool eraAtual = ComboBox1->currentIndex() == i;
            ComboBox1->removeItem(i);
            if (eraAtual)
                ComboBox1->setCurrentIndex(-1); // the preselected field was ROWID: none is preselected
        }
    }
    const int operador = DefaultOperator - 1;
    // An out-of-range DefaultOperator leaves no operator selected.
    ComboBox2->setCurrentIndex(operador >= 0 && operador < ComboBox2->count() ? operador : -1);
}

void TF_PesquisaGlobal5::aplicarEstilo(bool wordSearch) {
    // wordSearch_ also decides F3, what Enter does and which control takes the focus on show.
    wordSearch_ = wordSearch;
    B_Localiza->setVisible(wordSearch);
    Panel_Pesquisa->setVisible(wordSearch);
    Localizar1->setEnabled(wordSearch);
}

bool TF_PesquisaGlobal5::mostrarModal() {
    // Only B_OKClick sets ok_; the value exec returns is not used.
    ok_ = false;
    exec();
    return ok_;
}

int TF_PesquisaGlobal5::linhaAtual() const {
    const QModelIndex current = DBGrid1->currentIndex();
    if (current.isValid())
        return current.row();
    return model_->rowCount() > 0 ? 0 : -1;
}

void TF_PesquisaGlobal5::irParaLinha(int row) {
    if (row < 0 || row >= model_->rowCount())
        return;
    int column = 0;
    // Skips leading hidden columns (such as ROWID) so the current cell is a visible one; the last
    // column is taken even if hidden.
    while (column < model_->columnCount() - 1 && DBGrid1->isColumnHidden(column))
        ++column;
    const QModelIndex target = model_->index(row, column);
    if (selecionaAoMover_)
        DBGrid1->setCurrentIndex(target);
    else
        DBGrid1->selectionModel()->setCurrentIndex(target, QItemSelectionModel::NoUpdate);
}

void TF_PesquisaGlobal5::DBGrid1DblClick() {
    B_OKClick();
}

void TF_PesquisaGlobal5::B_OKClick() {
    ok_ = true;
    accept();
}

void TF_PesquisaGlobal5::B_CancelaClick() {
    reject();
}

// Esc, the close button and Cancela all end here, so none of them returns a value.
void TF_PesquisaGlobal5::reject() {
    ok_ = false;
    forms::WindowBase::reject();
}

std::vector<std::string> TF_PesquisaGlobal5::linhasDaPesquisa() {
    const std::string campo = ComboBox1->currentText().toStdString();
    // The operator key comes from the item data, not the translated text.
    const std::string operador = ComboBox2->currentData().toString().toStdString();
    // The date flag tells linhaWhere whether the chosen field held dates in the rows read so far.
    return {linhaWhere(campo, operador, Word_Search->text(), modoCaixa(), colunasData_.count(campo) > 0)};
}

int TF_PesquisaGlobal5::pesquisar(bool acertoFecha) {
    // -1 when a member refuses; the query is left as it was.
    if (!podePesquisar())
        return -1;
    int linhas = 0;
    {
        // The wait cursor's scope ends before a single hit closes the window.
        const forms::WaitCursor busy;
        std::vector<std::string> texto = Query1.lines();
        // Only the search section of the current text is replaced, so the text the last title
        // click produced keeps its ordering.
        substituirWhere(texto, linhasDaPesquisa());
        model_->clear();
        Query1.setLines(texto); // closes the statement: the grid stays empty if it fails to open
        Query1.open();
        QueryAfterOpen();
        // Two rows are enough to tell none, one and many apart.
        linhas = model_->fetchUpTo(2);
    }
    if (linhas >= 2)
        irParaLinha(0);
    else if (linhas == 1 && acertoFecha)
        acertoUnico();
    return linhas;
}

void TF_PesquisaGlobal5::acertoUnico() {
    irParaLinha(0);
    B_OKClick();
}

void TF_PesquisaGlobal5::B_LocalizaClick() {
    pesquisar(acertoUnicoFecha());
}

void TF_PesquisaGlobal5::Localizar1Click() {
    B_LocalizaClick();
    // Rows to pick from: the grid takes the focus. None: the focus stays in the search box, for the
    // next word.
    if (isVisible() && model_->rowCount() > 0)
        DBGrid1->setFocus();
}

void TF_PesquisaGlobal5::DBGrid1TitleClick(int column) {
    // A header click outside the result's columns is ignored.
    if (column < 0 || column >= model_->columnCount())
        return;
    const forms::WaitCursor busy;
    // The current text carries the last search's filter, so sorting keeps it.
    std::vector<std::string> texto = Query1.lines();
    forms::ordenarPorCampo(texto, model_->fieldNames()[static_cast<std::size_t>(column)]);
    model_->clear();
    Query1.setLines(texto);
    Query1.open();
    QueryAfterOpen();
}

void TF_PesquisaGlobal5::Word_SearchChange() {
    // Controls only the button; F3 and Enter call the search whatever the box holds.
    B_Localiza->setEnabled(!Word_Search->text().isEmpty());
}

bool TF_PesquisaGlobal5::enterPesquisa(const QWidget* focused) const {
    return focused == Word_Search;
}

bool TF_PesquisaGlobal5::FormKeyPress(QKeyEvent* key) {
    // Ctrl and Alt combinations pass through (false) for the focused control and accelerators.
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return false;
    switch (key->key()) {
    case Qt::Key_F3:
        // F3 is consumed even in the style without search.
        if (wordSearch_)
            errors::guarded([this] { B_LocalizaClick(); });
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // With nothing to pick, Enter searches (it never closes the window empty-handed).
        if (wordSearch_ && (enterPesquisa(focusWidget()) || model_->rowCount() == 0))
            errors::guarded([this] { Localizar1Click(); });
        else
            errors::guarded([this] { B_OKClick(); });
        return true;
    case Qt::Key_Escape:
        errors::guarded([this] { B_CancelaClick(); });
        return true;
    default:
        return false;
    }
}

void TF_PesquisaGlobal5::showEvent(QShowEvent* event) {
    forms::WindowBase::showEvent(event);
    errors::guarded([this] {
        // ajustarColunas ran before the window was visible and did not resize it; the width is
        // settled here.
        caberColunas();
        FormShow();
    });
}

void TF_PesquisaGlobal5::FormShow() {
    if (wordSearch_) {
        Word_Search->setFocus();
        // Selecting the restored word lets typing replace it.
        Word_Search->selectAll();
    } else {
        DBGrid1->setFocus();
    }
}

void TF_PesquisaGlobal5::contextMenuEvent(QContextMenuEvent* event) {
    // Right-clicks outside the grid and search box offer the window's menu.
    PopupMenu1->popup(event->globalPos());
}

void TF_PesquisaGlobal5::moverBotaoAntes(QWidget* botao, QWidget* antes) {
    // The tool bar's layout must be a QHBoxLayout for this cast.
    auto* row = static_cast<QHBoxLayout*>(toolBar()->layout());
    row->removeWidget(botao);
    // The index of `antes` is read after the removal, so the button lands right before it.
    row->insertWidget(row->indexOf(antes), botao);
}

} // namespace est03::lookup
