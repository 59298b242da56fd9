/*
 * Builds the stock report's filter form inside the print form's client area and wires its keys.
 * The form is a column of fixed-height panels holding code fields with lookup buttons and
 * description labels, memos, product-kind checks, date fields, and the break list with the report
 * options. Each caption is recorded in rotulos_ with its untranslated text, so retranslateUi can
 * set it in the session's language and ajustaLegendas can fit it to its column. The constructor's
 * steps run in a fixed order, because the rules, leave checks and tab order all refer to widgets
 * that the earlier steps create. The window's event filter maps F3 to the field's lookup button
 * and Enter in two memos to moving on.
 */
#include "reports/stock/screen/tf_restoque_geral.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "detail/caixa_quebra.h"
#include "detail/campo_data.h"
#include "detail/tela_estoque.h"
#include "errors/error_guard.h"
#include "lookup/pesquisas.h"
#include "reports/stock/screen/saidas_janela.h"
#include "reports/stock/screen/texto_campo.h"

namespace est03::stock {

using namespace tela;

namespace {

// Every row follows these columns: the caption is at x 0 and 118 wide, the field at 125 and
// usually 71 wide, the lookup button at 198 just after it, and the description at 222.
// ajustaLegendas recognises a caption by exactly this x and width.
constexpr int kAlturaLinha = 21;
constexpr int kXRotulo = 0;
constexpr int kLarguraRotulo = 118;
constexpr int kXCampo = 125;
constexpr int kXBotao = 198;
constexpr int kXDescricao = 222;

// Lets through only what a code field can hold (digits, and a leading minus where the field allows a
// sign), whether typed, pasted or dropped.
class FiltroTeclas : public QObject {
public:
    // The filter is a child of its field and is deleted with it, which is why callers create it
    // with new and keep no pointer.
    FiltroTeclas(QLineEdit* campo, bool aceitaSinal) : QObject(campo), aceitaSinal_(aceitaSinal) {
        campo->installEventFilter(this);
        // A paste or a drop bypasses key presses: what the keys would refuse is dropped afterwards.
        connect(campo, &QLineEdit::textEdited, this, [this, campo](const QString& t) {
            const QString limpo = textoDeCodigo(t, aceitaSinal_);
            if (limpo == t)
                return;
            // The caret is computed before setText, because setText moves it to the end of the
            // text.
            const int pos = posicaoNoCodigo(t, campo->cursorPosition(), aceitaSinal_);
            campo->setText(limpo);
            campo->setCursorPosition(pos);
        });
    }
    // QChar::isDigit also accepts digits from other scripts, so the code below 128 keeps this to
    // ASCII, the same rule textoDeCodigo applies. A minus is let through at any position here; one
    // that lands after the first character is dropped by the textEdited cleanup.
    bool aceita(QChar c) const { return (c.isDigit() && c.unicode() < 128) || (aceitaSinal_ && c == u'-'); }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto* k = static_cast<QKeyEvent*>(event);
        const QString t = k->text();
        // Returning false lets the key through. This covers keys with no text (arrows, F3),
        // Backspace, and keys whose text is a control character.
        if (t.isEmpty() || k->key() == Qt::Key_Backspace || !t.at(0).isPrint())
            return false;
        // The clipboard and select-all shortcuts always pass. Whatever a paste inserts is cleaned
        // afterwards by the textEdited handler.
        if (k->matches(QKeySequence::Paste) || k->matches(QKeySequence::Copy) ||
            k->matches(QKeySequence::Cut) || k->matches(QKeySequence::SelectAll))
            return false;
        // Returning true swallows a printable key that a code cannot hold.
        return !aceita(t.at(0));
    }

private:
    bool aceitaSinal_;
};

} // namespace

TF_REstoqueGeral::TF_REstoqueGeral(QWidget* parent) : forms::TF_Print_Form5(parent) {
    setObjectName(QStringLiteral("F_REstoqueGeral"));
    lookup::criarPesquisas();
    // A preview, or a print, builds its output here: visualiza gives the preview window, otherwise
    // the printer with its dialog, both owned by `pai`.
    fabricaSaida_ = [](bool visualiza, QWidget* pai) -> std::unique_ptr<SaidaRelatorio> {
        if (visualiza)
            return std::make_unique<SaidaVisualizacao>(pai);
        return std::make_unique<SaidaImpressoraComDialogo>(pai);
    };

    // The captions end at a fixed column; the screen's small type keeps the longest of them whole.
    QFont fonte = clientArea()->font();
    // Children take this 8-point type, and ajustaLegendas starts every caption from it before
    // shrinking one that does not fit.
    fonte.setPointSizeF(8);
    clientArea()->setFont(fonte);

    auto* coluna = new QVBoxLayout(clientArea());
    coluna->setContentsMargins(0, 0, 0, 0);
    coluna->setSpacing(0);
    // A panel with a positive height is fixed and gets no stretch. Height 0 gets stretch 1, so the
    // break panel takes whatever room is left.
    auto painel = [&](QFrame*& p, const char* nome, int altura) {
        p = new QFrame(clientArea());
        p->setObjectName(QString::fromLatin1(nome));
        if (altura > 0)
            p->setFixedHeight(altura);
        coluna->addWidget(p, altura > 0 ? 0 : 1);
    };
    // 416 leaves room for montaFiltros' last row: seven code rows and the mix row bring y to 178,
    // the SIF memo adds 61, and five more rows lead to the movement-kind memo at 349, which ends
    // at 407.
    painel(pnlFiltro, "pnlFiltro", 416);
    painel(pnlLote, "pnlLote", kAlturaPainelLote);
    painel(pnlChekCamara, "pnlChekCamara", 25);
    painel(pnlListarCaixasProducaoBloqueada, "pnlListarCaixasProducaoBloqueada", 20);
    painel(pnlquebra, "pnlquebra", 0);

    montaFiltros(pnlFiltro);

    // The slaughter lots of the company.
    auto* rotuloLote = new QLabel(pnlLote);
    rotuloLote->setGeometry(kXRotulo, 2, kLarguraRotulo, kAlturaLinha);
    rotuloLote->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Only the untranslated text is stored here. retranslateUi, run at the end of the constructor,
    // is what puts the caption on the widget.
    rotulos_.push_back({rotuloLote, QT_TRANSLATE_NOOP("est03::stock::TF_REstoqueGeral", "Lote Abate")});
    memoLoteAbate = new QPlainTextEdit(pnlLote);
    memoLoteAbate->setObjectName(QStringLiteral("memoLoteAbate"));
    memoLoteAbate->setGeometry(kXCampo, 2, 71, 58);
    memoLoteAbate->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memoLoteAbate->setTabChangesFocus(true);
    btnLoteAbate = botaoPesquisa(pnlLote, "btnLoteAbate", kXBotao, 2);

    chkListarSomenteCaixasDisponivel = new QCheckBox(pnlChekCamara);
    chkListarSomenteCaixasDisponivel->setObjectName(QStringLiteral("chkListarSomenteCaixasDisponivel"));
    chkListarSomenteCaixasDisponivel->setGeometry(kXCampo, 2, 480, kAlturaLinha);
    rotulos_.push_back({chkListarSomenteCaixasDisponivel,
                        QT_TRANSLATE_NOOP("est03::stock::TF_REstoqueGeral",
                                          "Listar Somente Caixas em Câmaras Disponíveis para Venda")});

    auto* rotuloBloqueada = new QLabel(pnlListarCaixasProducaoBloqueada);
    rotuloBloqueada->setGeometry(kXRotulo, 0, kLarguraRotulo, 20);
    rotuloBloqueada->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    rotulos_.push_back(
        {rotuloBloqueada, QT_TRANSLATE_NOOP("est03::stock::TF_REstoqueGeral", "Produção Bloqueada")});
    grpbxProducaoBloqueada = new QWidget(pnlListarCaixasProducaoBloqueada);
    grpbxProducaoBloqueada->setObjectName(QStringLiteral("grpbxProducaoBloqueada"));
    grpbxProducaoBloqueada->setGeometry(kXCampo, 0, 480, 20);
    // Button ids 0, 1 and 2 follow the order of the captions below, and 0 is checked by default.
    producaoBloqueada_ = new QButtonGroup(this);
    const char* const bloqueadas[] = {
        QT_TRANSLATE_NOOP("est03::stock::TF_REstoqueGeral", "Listar"),
        QT_TRANSLATE_NOOP("est03::stock::TF_REstoqueGeral", "Não Listar"),
        QT_TRANSLATE_NOOP("est03::stock::TF_REstoqueGeral", "Lista somente bloqueadas")};
    for (int i = 0; i < 3; ++i) {
        auto* r = new QRadioButton(grpbxProducaoBloqueada);
        r->setObjectName(QStringLiteral("grpbxProducaoBloqueada_%1").arg(i));
        // This position is provisional: ajustaLegendas lays the three buttons out again by the
        // width of their captions.
        r->setGeometry(i * 150, 0, 170, 20);
        producaoBloqueada_->addButton(r, i);
        rotulos_.push_back({r, bloqueadas[i]});
    }
    producaoBloqueada_->button(0)->setChecked(true);

    // conectaRegras, registraSaidas and ordemTabulacao use widgets from both montaFiltros and
    // montaQuebra, so they must run after these two.
    montaQuebra(pnlquebra);
    conectaRegras();
    registraSaidas();
    ordemTabulacao();

    // Preview and print go to one handler, which receives the button that triggered it.
    setVisualizaHandler([this](QObject* sender) { Imprime_Visualiza(sender); });
    setImprimeHandler([this](QObject* sender) { Imprime_Visualiza(sender); });
    // Stock controllers keep their counts in spreadsheets: the export dialog for the chosen break, after
    // the same checks as a preview. Guarded like the two others: the field being left is checked first,
    // and a second click while the dialog is open is dropped.
    B_Exportar->show();
    // The flag is set for the whole modal export run. A click arriving through the dialog's nested
    // event loop therefore returns here without starting a second export.
    connect(B_Exportar, &QToolButton::clicked, this, [this] {
        if (exportando_ || botaoClicado())
            return;
        exportando_ = true;
        errors::guarded([this] {
            leaveCurrentControl();
            Imprime_Visualiza(B_Exportar);
        });
        exportando_ = false;
    });
    // With every control built, this fills all recorded captions in the session's language and
    // fits them to their columns.
    retranslateUi();
    // 614 is also the width given to the two address panels.
    setFixedSize(614, kAlturaForm);
}

TF_REstoqueGeral::~TF_REstoqueGeral() = default;

QToolButton* TF_REstoqueGeral::botaoPesquisa(QWidget* pai, const char* nome, int x, int y) {
    auto* b = new QToolButton(pai);
    b->setObjectName(QString::fromLatin1(nome));
    b->setAutoRaise(true);
    b->setText(QStringLiteral("..."));
    // Buttons match the 21-pixel row height. Without focus, Tab skips them, and they are reached
    // by mouse or by F3 in their field.
    b->setGeometry(x, y, 21, 21);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

QLabel* TF_REstoqueGeral::rotuloDescricao(QWidget* pai, const char* nome, int y) {
    auto* l = new QLabel(pai);
    l->setObjectName(QString::fromLatin1(nome));
    // Every description shares the field row's height and runs 322 wide from its column, in bold
    // navy.
    l->setGeometry(kXDescricao, y, 322, kAlturaLinha);
    l->setFixedSize(322, kAlturaLinha);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, QColor(0, 0, 128));
    l->setPalette(p);
    return l;
}

void TF_REstoqueGeral::montaFiltros(QWidget* pai) {
    int y = 2;
    // A step of 22 is the 21-pixel row plus a 1-pixel gap.
    constexpr int passo = 22;
    auto rotulo = [&](const char* texto, int yy) {
        auto* l = new QLabel(pai);
        l->setGeometry(kXRotulo, yy, kLarguraRotulo, kAlturaLinha);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        rotulos_.push_back({l, texto});
        return l;
    };
    auto campo = [&](QLineEdit*& e, const char* nome, const char* padrao, int yy, int x = kXCampo,
                     int largura = 71) {
        e = new QLineEdit(pai);
        e->setObjectName(QString::fromLatin1(nome));
        e->setGeometry(x, yy, largura, kAlturaLinha);
        e->setText(QString::fromUtf8(padrao));
    };
    auto linhaCodigo = [&](const char* caption, QLineEdit*& e, const char* nome, QToolButton*& b,
                           const char* nomeBotao, QLabel*& d, const char* nomeDescricao,
                           const char* descricao) {
        rotulo(caption, y);
        campo(e, nome, "0", y);
        b = botaoPesquisa(pai, nomeBotao, kXBotao, y);
        d = rotuloDescricao(pai, nomeDescricao, y);
        // An empty descricao leaves the label blank. Otherwise the label keeps the untranslated
        // text, so both the screen translation and the report's text work.
        if (*descricao)
            descreveFixo(d, descricao);
        y += passo;
    };
    linhaCodigo(QT_TRANSLATE_NOOP("est03::stock::TF_REstoqueGeral", "Empresa"), edt_empresa, "edt_empresa",
                btn_empresa, "btn_empresa", Label4, "Label4", "<Todas>");
    linhaCodigo(QT_TRANSLATE_NOOP("est03::stock::TF_REstoqueGeral", "Almoxarifado"), Edt_Almoxarifado,
                "Edt_Almoxarifado", b_almoxarifado, "b_almoxarifado", lbl_AlmoxarifadoDescricao,
                "lbl_AlmoxarifadoDescricao", "");
    linhaCodigo(QT_TRANSLATE_NOOP("est03::stock::TF_REstoqueGeral", "Linha de Produto"), edLinha, "edLinha",
                b_Linha, "b_Linha", lblLinha, "lblLinha", "<Todas>");
    edLinha->setMaxLength(10);
    linhaCodigo(QT_TRANSLATE_NOOP("est03::stock::TF_REstoqueGeral", "Câmara"), edCamara, "edCamara", b_Camara,
                "b_Camara", lblCamara, "lblCamara", "<Todas>");
    linhaCodigo(QT_TRANSLATE_NOOP("est03::stock::TF_REstoqueGeral", "Contrato"), edContrato, "edContrato",
                b_Contrato, "b_Contrato", lblContrato, "lblContrato", "<Todos>");
    linhaCodigo(QT_TRANSLATE_NOOP("est03::stock::TF_REstoqueGeral", "Tipo Conservação"), edtConservacao,
                "edtConservacao", btnConservacao, "btnConservacao", txtConservacao, "txtConservacao",
                "<Todos>");
    linhaCodigo(QT_TRANSLATE_NOOP("est03::stock::TF_REstoqueGeral", "Código Produto"), EdtProduto,
                "EdtProduto", SpeedButton1, "SpeedButton1", Label8, "Label8", "<Todos>");

    // Right-to-left puts the box at the right end of the caption column, next to its field. The
    // leading spaces pad the caption, and ajustaLegendas trims them before measuring.
    ckbMixProduto = new QCheckBox(pai);
    ckbMixProduto->setObjectName(QStringLiteral("ckbMixProduto"));
    ckbMixProduto->setGeometry(kXRotulo, y, kLarguraRotulo, kAlturaLinha);
    ckbMixProduto->setLayoutDirection(Qt::RightToLeft);
    rotulos_.push_back(
        {ckbMixProduto, QT_TRANSLATE_NOOP("est03::stock::TF_REstoqueGeral", "    Mix de Produto")});
    // The mix field starts locked: read-only, in button colour, with its button disabled and
    // description hidden. The ckbMixProduto handler in conectaRegras switches all four together.
    campo(edtMixProduto, "edtMixProduto", "", y);
    edtMixProduto->setReadOnly(true);
    edtMixProduto->setBackgroundRole(QPalette::Button);
    btnMixProduto = botaoPesquisa(pai, "btnMixProduto", kXBotao, y);
    btnMixProduto->setEnabled(false);
    txtMixProduto = rotuloDescricao(pai, "txtMixProduto", y);
    txtMixProduto->hide();
    y += passo;

    rotulo(QT_TRANSLATE_NOOP("est03::stock::TF_REstoqueGeral", "SIF"), y);
    MemoSIF = new QPlainTextEdit(pai);
    MemoSIF->setObjectName(QStringLiteral("MemoSIF"));
    MemoSIF->setGeometry(kXCampo, y, 71, 58);
    MemoSIF->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // 61 is the memo's 58-pixel height plus a 3-pixel gap.
    y += 61;

    rotulo(QT_TRANSLATE_NOOP("est03::stock::TF_REstoqueGeral", "Tipo Produto"), y);
    const std::pair<QCheckBox**, const char*> tipos[] = {
        {&chkTendal, QT_TRANSLATE_NOOP("est03::stock::TF_REstoqueGeral", "Tendal")},
        {&chkDesossa, QT_TRANSLATE_NOOP("est03::stock::TF_REstoqueGeral", "Desossa")},
        {&chkMiudos, QT_TRANSLATE_NOOP("est03::stock::TF_REstoqueGeral", "Miúdos")},
        {&chkSubProduto, QT_TRANSLATE_NOOP("est03::stock::TF_REstoqueGeral", "Sub-Produto")}};
    int x = kXCampo;
    // Object names avoid the accent and the hyphen by checking the first letter: "Tendal" becomes
    // chkTendal, "Desossa" becomes chkDesossa, "Miúdos" becomes chkMiudos, and "Sub-Produto"
    // becomes chkSubProduto.
    for (const auto& [caixa, nome] : tipos) {
        *caixa = new QCheckBox(pai);
        (*caixa)->setObjectName(QStringLiteral("chk") + QString::fromLatin1(nome[0] == 'M'   ? "Miudos"
                                                                            : nome[0] == 'S' ? "SubProduto"
                                                                                             : nome));
        (*caixa)->setGeometry(x, y, 95, kAlturaLinha);
        (*caixa)->setChecked(true);
        rotulos_.push_back({*caixa, nome});
        // 97 is the box width plus a 2-pixel gap. ajustaLegendas widens a box whose translated
        // caption needs more room.
        x += 97;
    }
    y += passo;

    auto caixaRotulo = [&](QCheckBox*& c, const char* nome, const char* texto) {
        c = new QCheckBox(pai);
        c->setObjectName(QString::fromLatin1(nome));
        c->setGeometry(kXRotulo, y, kLarguraRotulo, kAlturaLinha);
        c->setLayoutDirection(Qt::RightToLeft);
        rotulos_.push_back({c, texto});
    };
    auto data = [&](CampoData*& d, const char* nome, bool comHora, int xx, int largura) {
        d = new CampoData(comHora, pai);
        d->setObjectName(QString::fromLatin1(nome));
        d->setGeometry(xx, y, largura, kAlturaLinha);
        // Date fields start disabled; the check box in front of each row enables them in
        // conectaRegras.
        d->setEnabled(false);
    };
    auto a = [&](int xx) {
        auto* l = new QLabel(pai);
        l->setGeometry(xx, y, 14, kAlturaLinha);
        l->setAlignment(Qt::AlignCenter);
        rotulos_.push_back({l, QT_TRANSLATE_NOOP("est03::stock::TF_REstoqueGeral", "a")});
    };
    caixaRotulo(ckbDataBase, "ckbDataBase",
                QT_TRANSLATE_NOOP("est03::stock::TF_REstoqueGeral", "           Data Base"));
    // The base date carries a time and is 160 wide; the two periods are date-only, with two
    // 108-wide fields around an "a" at x 234.
    data(edtDataBase, "edtDataBase", true, kXCampo, 160);
    y += passo;
    caixaRotulo(Chk_Periodo, "Chk_Periodo",
                QT_TRANSLATE_NOOP("est03::stock::TF_REstoqueGeral", "    Data Produção"));
    data(DT_Inicial, "DT_Inicial", false, kXCampo, 108);
    a(kXCampo + 109);
    data(DT_Final, "DT_Final", false, kXCampo + 124, 108);
    y += passo;
    caixaRotulo(chk_dataEmbalagem, "chk_dataEmbalagem",
                QT_TRANSLATE_NOOP("est03::stock::TF_REstoqueGeral", " Data Embalagem"));
    data(DT_EmbalagemInicio, "DT_EmbalagemInicio", false, kXCampo, 108);
    a(kXCampo + 109);
    data(DT_EmbalagemFim, "DT_EmbalagemFim", false, kXCampo + 124, 108);
    y += passo;

    rotulo(QT_TRANSLATE_NOOP("est03::stock::TF_REstoqueGeral", "Dias Estoque"), y);
    campo(EdtDiasEstoqueIni, "EdtDiasEstoqueIni", "0", y);
    auto* as = new QLabel(pai);
    as->setGeometry(kXCampo + 72, y, 14, kAlturaLinha);
    as->setAlignment(Qt::AlignCenter);
    // "à" here and "a" in the date rows are separate source strings, so each can be translated on
    // its own.
    rotulos_.push_back({as, QT_TRANSLATE_NOOP("est03::stock::TF_REstoqueGeral", "à")});
    // The days range starts as 0 to 9999.
    campo(EdtDiasEstoqueFim, "EdtDiasEstoqueFim", "9999", y, kXCampo + 87);
    y += passo;

    rotulo(QT_TRANSLATE_NOOP("est03::stock::TF_REstoqueGeral", "Espécie Movimento"), y);
    edtEspecieMovimento = new QPlainTextEdit(pai);
    edtEspecieMovimento->setObjectName(QStringLiteral("edtEspecieMovimento"));
    edtEspecieMovimento->setGeometry(kXCampo, y, 71, 58);
    edtEspecieMovimento->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The movement kinds have a lookup button but no description label.
    btnEspecieMovimento = botaoPesquisa(pai, "btnEspecieMovimento", kXBotao, y);

    // Key filters: company, warehouse, line, product and mix codes are digits only; chamber and contract
    // take a leading minus (-1 means "none"), and so do conservation, address and days, as they always
    // have.
    for (QLineEdit* e : {edt_empresa, Edt_Almoxarifado, edLinha, EdtProduto, edtMixProduto})
        new FiltroTeclas(e, false);
    for (QLineEdit* e : {edCamara, edContrato, edtConservacao, EdtDiasEstoqueIni, EdtDiasEstoqueFim})
        new FiltroTeclas(e, true);

    // Tab leaves the memos like any field; Enter keeps its own meaning in each.
    for (QPlainTextEdit* m : {MemoSIF, edtEspecieMovimento})
        m->setTabChangesFocus(true);
}

void TF_REstoqueGeral::montaQuebra(QWidget* pai) {
    auto* coluna = new QVBoxLayout(pai);
    coluna->setContentsMargins(0, 0, 0, 0);
    coluna->setSpacing(0);

    Pnl_Quebra = new QFrame(pai);
    Pnl_Quebra->setObjectName(QStringLiteral("Pnl_Quebra"));
    // The break row has a fixed 31-pixel height, the address row 26, and the options panel takes
    // the rest through stretch 1.
    Pnl_Quebra->setFixedHeight(31);
    auto* rotulo = new QLabel(Pnl_Quebra);
    rotulo->setGeometry(kXRotulo, 5, kLarguraRotulo, kAlturaLinha);
    rotulo->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    rotulos_.push_back({rotulo, QT_TRANSLATE_NOOP("est03::stock::TF_REstoqueGeral", "Quebra")});
    auto* caixaQuebra = new CaixaQuebra(Pnl_Quebra);
    cmbQuebra = caixaQuebra;
    cmbQuebra->setObjectName(QStringLiteral("cmbQuebra"));
    cmbQuebra->setGeometry(kXCampo, 5, 347, kAlturaLinha);
    // Each item carries its break id as data; quebraPorEndereco reads it back. retranslateUi
    // relies on item i being quebrasEstoque()[i], as added here.
    for (const QuebraEstoque& q : quebrasEstoque())
        cmbQuebra->addItem(QString::fromUtf8(q.item), q.quebra);
    cmbQuebra->setCurrentIndex(0);
    coluna->addWidget(Pnl_Quebra);

    Pnl_CamaraEndereco = new QFrame(pai);
    Pnl_CamaraEndereco->setObjectName(QStringLiteral("Pnl_CamaraEndereco"));
    Pnl_CamaraEndereco->setFixedHeight(26);
    // The free address and the structured street, column, level and apartment panels share one
    // place inside their container. The structured one and the container start hidden.
    Pnl_Endereco = new QFrame(Pnl_CamaraEndereco);
    Pnl_Endereco->setObjectName(QStringLiteral("Pnl_Endereco"));
    Pnl_Endereco->setGeometry(0, 0, 614, 26);
    auto* rotuloEndereco = new QLabel(Pnl_Endereco);
    rotuloEndereco->setGeometry(kXRotulo, 2, kLarguraRotulo, kAlturaLinha);
    rotuloEndereco->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    rotulos_.push_back({rotuloEndereco, QT_TRANSLATE_NOOP("est03::stock::TF_REstoqueGeral", "Endereço")});
    Edt_Endereco = new QLineEdit(Pnl_Endereco);
    Edt_Endereco->setObjectName(QStringLiteral("Edt_Endereco"));
    Edt_Endereco->setGeometry(kXCampo, 2, 71, kAlturaLinha);
    Edt_Endereco->setText(QStringLiteral("0"));
    new FiltroTeclas(Edt_Endereco, true);
    SpB_Endereco = botaoPesquisa(Pnl_Endereco, "SpB_Endereco", kXBotao, 2);
    Lbl_Endereco = rotuloDescricao(Pnl_Endereco, "Lbl_Endereco", 2);
    descreveFixo(Lbl_Endereco, kTodos);

    Pnl_EstruturaEndereco = new QFrame(Pnl_CamaraEndereco);
    Pnl_EstruturaEndereco->setObjectName(QStringLiteral("Pnl_EstruturaEndereco"));
    Pnl_EstruturaEndereco->setGeometry(0, 0, 614, 26);
    const std::pair<QLineEdit**, const char*> partes[] = {
        {&Edt_CamaraRua, QT_TRANSLATE_NOOP("est03::stock::TF_REstoqueGeral", "Rua")},
        {&Edt_CamaraColuna, QT_TRANSLATE_NOOP("est03::stock::TF_REstoqueGeral", "Coluna")},
        {&Edt_CamaraNivel, QT_TRANSLATE_NOOP("est03::stock::TF_REstoqueGeral", "Nível")},
        {&Edt_CamaraApto, QT_TRANSLATE_NOOP("est03::stock::TF_REstoqueGeral", "Apto")}};
    const char* const nomes[] = {"Edt_CamaraRua", "Edt_CamaraColuna", "Edt_CamaraNivel", "Edt_CamaraApto"};
    // The four parts are placed 140 apart from x 20. Each field starts 54 to the right of its
    // label, so the last ends at 571, inside the 614-wide panel.
    int x = 20;
    for (int i = 0; i < 4; ++i) {
        auto* l = new QLabel(Pnl_EstruturaEndereco);
        l->setGeometry(x, 2, 50, kAlturaLinha);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        rotulos_.push_back({l, partes[i].second});
        auto* e = new QLineEdit(Pnl_EstruturaEndereco);
        e->setObjectName(QString::fromLatin1(nomes[i]));
        e->setGeometry(x + 54, 2, 77, kAlturaLinha);
        *partes[i].first = e;
        x += 140;
    }
    Pnl_EstruturaEndereco->hide();
    Pnl_CamaraEndereco->hide();
    coluna->addWidget(Pnl_CamaraEndereco);

    Pnl_Opcao = new QFrame(pai);
    Pnl_Opcao->setObjectName(QStringLiteral("Pnl_Opcao"));
    auto* rotuloOpcao = new QLabel(Pnl_Opcao);
    rotuloOpcao->setGeometry(kXRotulo, 8, kLarguraRotulo, kAlturaLinha);
    rotuloOpcao->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    rotulos_.push_back({rotuloOpcao, QT_TRANSLATE_NOOP("est03::stock::TF_REstoqueGeral", "Opção")});
    auto* grbRelAnalitico = new QFrame(Pnl_Opcao);
    grbRelAnalitico->setObjectName(QStringLiteral("grbRelAnalitico"));
    grbRelAnalitico->setFrameShape(QFrame::StyledPanel);
    grbRelAnalitico->setGeometry(kXCampo, 4, 347, 52);
    auto grupo = [&](QWidget*& g, QButtonGroup*& botoes, const char* nome, int yy,
                     std::initializer_list<const char*> itens, int escolhido) {
        g = new QWidget(grbRelAnalitico);
        g->setObjectName(QString::fromLatin1(nome));
        g->setGeometry(6, yy, 335, 22);
        // Each group is owned by the form. `escolhido` is a button id, that is, the item's index
        // in `itens`.
        botoes = new QButtonGroup(this);
        int i = 0;
        for (const char* item : itens) {
            auto* r = new QRadioButton(g);
            r->setObjectName(QString::fromLatin1(nome) + QStringLiteral("_%1").arg(i));
            r->setGeometry(i * 165, 0, 160, 22);
            botoes->addButton(r, i);
            rotulos_.push_back({r, item});
            ++i;
        }
        botoes->button(escolhido)->setChecked(true);
    };
    // The defaults are Sintético (id 1) and Ordem Código (id 0).
    grupo(rgTipoRelatorio, tipoRelatorio_, "rgTipoRelatorio", 3,
          {QT_TRANSLATE_NOOP("est03::stock::TF_REstoqueGeral", "Analítico"),
           QT_TRANSLATE_NOOP("est03::stock::TF_REstoqueGeral", "Sintético")},
          1);
    grupo(rgOrdenacao, ordenacao_, "rgOrdenacao", 26,
          {QT_TRANSLATE_NOOP("est03::stock::TF_REstoqueGeral", "Ordem Código"),
           QT_TRANSLATE_NOOP("est03::stock::TF_REstoqueGeral", "Ordem Alfabética")},
          0);
    chkAgruparEnderecadas = new QCheckBox(Pnl_Opcao);
    chkAgruparEnderecadas->setObjectName(QStringLiteral("chkAgruparEnderecadas"));
    chkAgruparEnderecadas->setGeometry(kXCampo, 60, 347, kAlturaLinha);
    rotulos_.push_back({chkAgruparEnderecadas, QT_TRANSLATE_NOOP("est03::stock::TF_REstoqueGeral",
                                                                 "Agrupar Etiquetas Endereçadas")});
    // The report starts with the chart page: kilograms by the break's groups, boxes by age band.
    chkResumoGrafico = new QCheckBox(Pnl_Opcao);
    chkResumoGrafico->setObjectName(QStringLiteral("chkResumoGrafico"));
    // The chart-summary box sits one row, plus a 2-pixel gap, under the grouping check, at y 83.
    chkResumoGrafico->setGeometry(kXCampo, 60 + kAlturaLinha + 2, 347, kAlturaLinha);
    rotulos_.push_back(
        {chkResumoGrafico, QT_TRANSLATE_NOOP("est03::stock::TF_REstoqueGeral", "Resumo gráfico")});
    coluna->addWidget(Pnl_Opcao, 1);
}

void TF_REstoqueGeral::conectaRegras() {
    // Wraps an action in errors::guarded, for the lookups and the address-panel rule.
    auto guardado = [](std::function<void()> acao) { return [acao] { errors::guarded(acao); }; };
    connect(Chk_Periodo, &QCheckBox::clicked, this, [this](bool on) {
        DT_Inicial->setEnabled(on);
        DT_Final->setEnabled(on);
        // Without the period the whole stock is asked for again: the days it set go back.
        if (!on && diasAntesDoPeriodo_) {
            EdtDiasEstoqueFim->setText(*diasAntesDoPeriodo_);
            diasAntesDoPeriodo_.reset();
        }
    });
    connect(chk_dataEmbalagem, &QCheckBox::clicked, this, [this](bool on) {
        DT_EmbalagemInicio->setEnabled(on);
        DT_EmbalagemFim->setEnabled(on);
    });
    connect(ckbDataBase, &QCheckBox::clicked, this, [this](bool on) {
        edtDataBase->setEnabled(on);
        if (on) {
            // The stock at a past date has no carcass side history: Tendal goes.
            chkTendal->setChecked(false);
            // setChecked does not emit clicked, so the kind rule is called by hand, as a user's
            // click on Tendal would call it.
            ciclaTipoProduto(chkTendal);
        } else {
            edtDataBase->limpa();
        }
    });
    connect(ckbMixProduto, &QCheckBox::clicked, this, [this](bool on) {
        edtMixProduto->setReadOnly(!on);
        edtMixProduto->setBackgroundRole(on ? QPalette::Base : QPalette::Button);
        btnMixProduto->setEnabled(on);
        txtMixProduto->setVisible(on);
        // Both turning the option on and turning it off clear the code and its description.
        edtMixProduto->clear();
        txtMixProduto->clear();
    });
    for (QCheckBox* c : {chkTendal, chkDesossa, chkMiudos, chkSubProduto})
        connect(c, &QCheckBox::clicked, this, [this, c] { ciclaTipoProduto(c); });
    // A change of item and a closed list both run the address rule. Choosing a different item from
    // the list may therefore run it twice.
    connect(cmbQuebra, &QComboBox::currentIndexChanged, this,
            guardado([this] { regraPainelEndereco(quebraPorEndereco()); }));
    connect(static_cast<CaixaQuebra*>(cmbQuebra), &CaixaQuebra::listaFechada, this,
            guardado([this] { regraPainelEndereco(quebraPorEndereco()); }));
    // The grouping rule runs on a click in either the report type or the blocked-production
    // choices.
    connect(tipoRelatorio_, &QButtonGroup::idClicked, this, [this] { regraAgrupamento(); });
    connect(producaoBloqueada_, &QButtonGroup::idClicked, this, [this] { regraAgrupamento(); });

    connect(btn_empresa, &QToolButton::clicked, this, guardado([this] { pesquisaEmpresa(); }));
    connect(b_almoxarifado, &QToolButton::clicked, this, guardado([this] { pesquisaAlmoxarifado(); }));
    connect(b_Linha, &QToolButton::clicked, this, guardado([this] { pesquisaLinha(); }));
    connect(b_Camara, &QToolButton::clicked, this, guardado([this] { pesquisaCamara(); }));
    connect(b_Contrato, &QToolButton::clicked, this, guardado([this] { pesquisaContrato(); }));
    connect(btnConservacao, &QToolButton::clicked, this, guardado([this] { pesquisaConservacao(); }));
    connect(SpeedButton1, &QToolButton::clicked, this, guardado([this] { pesquisaProduto(); }));
    connect(btnMixProduto, &QToolButton::clicked, this, guardado([this] { pesquisaMixProduto(); }));
    connect(SpB_Endereco, &QToolButton::clicked, this, guardado([this] { pesquisaEndereco(); }));
    connect(btnLoteAbate, &QToolButton::clicked, this, guardado([this] { pesquisaLoteAbate(); }));
    connect(btnEspecieMovimento, &QToolButton::clicked, this,
            guardado([this] { pesquisaEspecieMovimento(); }));

    // F3 and Enter in the memos reach eventFilter: the window sees every event of its controls first.
}

void TF_REstoqueGeral::registraSaidas() {
    // Each leave check runs when focus leaves its field; the date fields below each pass their own
    // pointer to the shared saidaData.
    setLeaveCheck(edt_empresa, [this] { saidaEmpresa(); });
    setLeaveCheck(Edt_Almoxarifado, [this] { saidaAlmoxarifado(); });
    setLeaveCheck(edLinha, [this] { saidaLinha(); });
    setLeaveCheck(edCamara, [this] { saidaCamara(); });
    setLeaveCheck(edContrato, [this] { saidaContrato(); });
    setLeaveCheck(edtConservacao, [this] { saidaConservacao(); });
    setLeaveCheck(EdtProduto, [this] { saidaProduto(); });
    setLeaveCheck(edtMixProduto, [this] { saidaMixProduto(); });
    setLeaveCheck(Edt_Endereco, [this] { saidaEndereco(); });
    setLeaveCheck(EdtDiasEstoqueIni, [this] { saidaDiasEstoque(EdtDiasEstoqueIni); });
    setLeaveCheck(EdtDiasEstoqueFim, [this] { saidaDiasEstoque(EdtDiasEstoqueFim); });
    for (CampoData* d : {edtDataBase, DT_Inicial, DT_Final, DT_EmbalagemInicio, DT_EmbalagemFim})
        setLeaveCheck(d, [this, d] { saidaData(d); });
    // A code being changed no longer has the description of the code it replaces.
    const std::pair<QLineEdit*, QLabel*> descritos[] = {
        {edt_empresa, Label4},       {Edt_Almoxarifado, lbl_AlmoxarifadoDescricao},
        {edLinha, lblLinha},         {edCamara, lblCamara},
        {edContrato, lblContrato},   {edtConservacao, txtConservacao},
        {EdtProduto, Label8},        {edtMixProduto, txtMixProduto},
        {Edt_Endereco, Lbl_Endereco}};
    // textEdited fires only for typing, not for setText. A lookup or leave check that writes a
    // code therefore keeps the description it sets.
    for (const auto& [campo, rotulo] : descritos)
        connect(campo, &QLineEdit::textEdited, this, [rotulo] { descreve(rotulo, std::string()); });
}

void TF_REstoqueGeral::ordemTabulacao() {
    // The rows top to bottom, except that the packing dates come last, after the movement kinds.
    const std::vector<QWidget*> ordem = {edt_empresa,
                                         Edt_Almoxarifado,
                                         edLinha,
                                         edCamara,
                                         edContrato,
                                         edtConservacao,
                                         EdtProduto,
                                         ckbMixProduto,
                                         edtMixProduto,
                                         MemoSIF,
                                         chkTendal,
                                         chkDesossa,
                                         chkMiudos,
                                         chkSubProduto,
                                         ckbDataBase,
                                         edtDataBase,
                                         Chk_Periodo,
                                         DT_Inicial,
                                         DT_Final,
                                         EdtDiasEstoqueIni,
                                         EdtDiasEstoqueFim,
                                         edtEspecieMovimento,
                                         chk_dataEmbalagem,
                                         DT_EmbalagemInicio,
                                         DT_EmbalagemFim,
                                         memoLoteAbate,
                                         chkListarSomenteCaixasDisponivel,
                                         producaoBloqueada_->button(0),
                                         cmbQuebra,
                                         Edt_Endereco,
                                         Edt_CamaraRua,
                                         Edt_CamaraColuna,
                                         Edt_CamaraNivel,
                                         Edt_CamaraApto,
                                         tipoRelatorio_->button(0),
                                         ordenacao_->button(0),
                                         chkAgruparEnderecadas,
                                         chkResumoGrafico};
    // Each pair chains one widget to the next. Only the first button of each radio group is
    // listed, and Tab enters a group at its checked button. The lookup buttons are left out
    // because they never take focus.
    for (std::size_t i = 1; i < ordem.size(); ++i)
        setTabOrder(ordem[i - 1], ordem[i]);
}

void TF_REstoqueGeral::retranslateUi() {
    // The base's texts are set first; this form's own texts follow.
    forms::TF_Print_Form5::retranslateUi();
    setWindowTitle(QCoreApplication::translate(
        kContexto,
        QT_TRANSLATE_NOOP("est03::stock::TF_REstoqueGeral", "EST03 - Estoque Físico de Produto Acabado")));
    // rotulos_ may still be empty when this runs before the controls exist, in which case the loop
    // does nothing.
    for (const Rotulo& r : rotulos_) {
        const QString t = QCoreApplication::translate(kContexto, r.texto);
        if (auto* l = qobject_cast<QLabel*>(r.widget))
            l->setText(t);
        else if (auto* b = qobject_cast<QAbstractButton*>(r.widget))
            b->setText(t);
    }
    for (QLabel* d : {Label4, lbl_AlmoxarifadoDescricao, lblLinha, lblCamara, lblContrato, txtConservacao,
                      Label8, Lbl_Endereco}) {
        // The labels may not exist yet, hence the null check. Only a label holding a fixed text is
        // retranslated; a database description stays as read.
        const QVariant fixo = d ? d->property(kTextoFixo) : QVariant();
        if (fixo.isValid())
            d->setText(QCoreApplication::translate(kContexto, fixo.toString().toUtf8().constData()));
    }
    ajustaLegendas();
    if (cmbQuebra)
        for (int i = 0; i < cmbQuebra->count(); ++i)
            cmbQuebra->setItemText(
                i, QCoreApplication::translate(kContexto, quebrasEstoque()[std::size_t(i)].item));
}

void TF_REstoqueGeral::ajustaLegendas() {
    if (!producaoBloqueada_ || !chkSubProduto)
        return; // the base's constructor: the controls come later
    // Side by side, each as wide as its caption in this language: the blocked-production choices and the
    // product kinds.
    int x = 0;
    for (QAbstractButton* r : producaoBloqueada_->buttons()) {
        // Radio buttons are placed left to right, each as wide as its caption with 24 pixels
        // between them.
        const int largura = r->sizeHint().width();
        r->setGeometry(x, 0, largura, 20);
        x += largura + 24;
    }
    x = kXCampo;
    for (QCheckBox* c : {chkTendal, chkDesossa, chkMiudos, chkSubProduto}) {
        // Product kinds keep at least their 95-pixel width and grow to fit a longer caption, each
        // starting 2 pixels after the one before.
        const int largura = std::max(95, c->sizeHint().width());
        c->setGeometry(x, c->y(), largura, kAlturaLinha);
        x += largura + 2;
    }
    // The captions end at a fixed column: one that the language makes longer than the column takes a
    // smaller type, down to 6.5 points, rather than being cut.
    const QFont base = clientArea()->font();
    for (const Rotulo& r : rotulos_) {
        QWidget* w = r.widget;
        // Only widgets in the caption column are fitted: the caption labels and the right-to-left
        // check boxes made by caixaRotulo, plus ckbMixProduto.
        if (w->x() != kXRotulo || w->width() != kLarguraRotulo)
            continue;
        QFont fonte = base;
        // Starting from the base type again lets a caption shrunk for one language return to full
        // size after a switch to another.
        w->setFont(fonte);
        for (;;) {
            int disponivel = w->width();
            QString texto;
            if (auto* l = qobject_cast<QLabel*>(w)) {
                texto = l->text();
            } else if (auto* c = qobject_cast<QCheckBox*>(w)) {
                QStyleOptionButton opcao;
                opcao.initFrom(c);
                opcao.text = c->text();
                // A check box's room is its content area beside the box, not its whole width. The
                // padding spaces are trimmed so they do not count against the caption.
                disponivel = c->style()->subElementRect(QStyle::SE_CheckBoxContents, &opcao, c).width();
                texto = c->text().trimmed();
            }
            // The type steps down by 0.5 point from 8, so at most three steps reach 6.5. Past that
            // point a caption that still does not fit is left as it is.
            if (QFontMetrics(fonte).horizontalAdvance(texto) <= disponivel || fonte.pointSizeF() <= 6.5)
                break;
            fonte.setPointSizeF(fonte.pointSizeF() - 0.5);
            w->setFont(fonte);
        }
    }
}

bool TF_REstoqueGeral::quebraPorEndereco() const {
    // An id with no matching break gives null, which reads as not an address break.
    const QuebraEstoque* quebra = buscarQuebra(cmbQuebra->currentData().toInt());
    return quebra && quebra->porEndereco;
}

void TF_REstoqueGeral::showEvent(QShowEvent* event) {
    forms::TF_Print_Form5::showEvent(event);
    // The flag makes FormShow run only on the first show, after the base's show handling.
    if (!iniciado_) {
        iniciado_ = true;
        errors::guarded([this] { FormShow(); });
    }
}

void TF_REstoqueGeral::FormShow() {
    // The address panel is settled before the base's FormShow; the company's warehouse, the
    // grouping and the lot panel follow after it.
    regraPainelEndereco(quebraPorEndereco());
    forms::TF_Print_Form5::FormShow();
    almoxarifadoPadraoDaEmpresa(texto(edt_empresa));
    regraAgrupamento();
    regraPainelLote(double(data::EmpresaAtual()));
}

// ---- keys ----

bool TF_REstoqueGeral::eventFilter(QObject* watched, QEvent* event) {
    // Key preview is off only while memoLoteAbate or edtEspecieMovimento has focus, and comes back
    // when focus leaves.
    const bool memo = watched == memoLoteAbate || watched == edtEspecieMovimento;
    if (event->type() == QEvent::FocusIn && memo)
        setKeyPreview(false);
    else if (event->type() == QEvent::FocusOut && memo)
        setKeyPreview(true);
    else if (event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        if (k->key() == Qt::Key_F3) {
            QToolButton* botao = nullptr;
            // F3 opens a lookup only in the fields listed here; in MemoSIF it falls through to the
            // base.
            const std::pair<QObject*, QToolButton*> botoes[] = {{edt_empresa, btn_empresa},
                                                                {Edt_Almoxarifado, b_almoxarifado},
                                                                {edLinha, b_Linha},
                                                                {edCamara, b_Camara},
                                                                {edContrato, b_Contrato},
                                                                {edtConservacao, btnConservacao},
                                                                {EdtProduto, SpeedButton1},
                                                                {edtMixProduto, btnMixProduto},
                                                                {Edt_Endereco, SpB_Endereco},
                                                                {memoLoteAbate, btnLoteAbate},
                                                                {edtEspecieMovimento, btnEspecieMovimento}};
            for (const auto& [campo, b] : botoes)
                if (campo == watched)
                    botao = b;
            // A disabled button, such as the mix lookup while its option is off, ignores click(),
            // and the F3 is still consumed.
            if (botao) {
                botao->click();
                return true;
            }
        }
        // Enter moves focus on only in memoLoteAbate and edtEspecieMovimento. MemoSIF is not
        // caught here, so its keys go to the base handler.
        if (memo && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)) {
            // One code per line comes from the lookup; Enter moves on.
            focusNextChild();
            return true;
        }
    }
    return forms::TF_Print_Form5::eventFilter(watched, event);
}

} // namespace est03::stock
