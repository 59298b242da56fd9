// The stock filter screen's rules: what a choice changes on the form, and the checks when a field is left.
#include "reports/stock/screen/tf_restoque_geral.h"

#include <QButtonGroup>
#include <QCheckBox>

#include "detail/campo_data.h"
#include "detail/tela_estoque.h"
#include "errors/error_guard.h"
#include "forms/message_box.h"
#include "lookup/pesquisas.h"
#include "lookup/tf_pesquisa_global5_report.h"
#include "reports/stock/descricoes_filtro.h"
#include "reports/stock/lookup_statements.h"
#include "reports/stock/screen/texto_campo.h"

namespace est03::stock {

using namespace tela;

// ---- rules ----

void TF_REstoqueGeral::ciclaTipoProduto(QCheckBox* clicado) {
    // Nothing changes while any kind is still checked; only the click that clears the last one
    // triggers the wrap.
    const std::array<QCheckBox*, 4> ciclo = {chkTendal, chkDesossa, chkMiudos, chkSubProduto};
    for (QCheckBox* c : ciclo)
        if (c->isChecked())
            return;
    // None left: the next kind after the clicked one keeps the report from asking for nothing.
    for (std::size_t i = 0; i < ciclo.size(); ++i)
        if (ciclo[i] == clicado) {
            // The modulo wraps the last box to the first: clearing chkSubProduto (index 3) checks
            // chkTendal (index 0).
            ciclo[(i + 1) % ciclo.size()]->setChecked(true);
            return;
        }
}

void TF_REstoqueGeral::regraAgrupamento() {
    // Grouping is allowed only for report type 0 with the chamber-address panel hidden; disabling
    // also unchecks it so filtroDaTela never reads a greyed tick.
    const bool habilita = tipoRelatorio_->checkedId() == 0 && Pnl_CamaraEndereco->isHidden();
    chkAgruparEnderecadas->setEnabled(habilita);
    if (!habilita)
        chkAgruparEnderecadas->setChecked(false);
}

// Shows or hides the address panel for a break by address, and for a shown panel picks between
// single address and structured address by chamber.
void TF_REstoqueGeral::regraPainelEndereco(bool porEndereco) {
    Pnl_CamaraEndereco->setVisible(porEndereco);
    if (!porEndereco) {
        // Hiding resets the address to "0" and reruns its exit check, so the label reads kTodos.
        Edt_Endereco->setText(QStringLiteral("0"));
        saidaEndereco();
    } else {
        Pnl_CamaraEndereco->setFixedHeight(26);
        const std::string camara = texto(edCamara);
        // A chamber with structured addresses uses rua, coluna, nivel and apto instead, so the
        // single address goes back to "0".
        if (camaraComEnderecoEstruturado(inteiroOuZero(camara))) {
            Pnl_EstruturaEndereco->show();
            Pnl_Endereco->hide();
            Edt_Endereco->setText(QStringLiteral("0"));
            descreveFixo(Lbl_Endereco, kTodos);
        } else {
            // The typed address is kept only while the chamber is the one seen last time; a new
            // chamber resets it because the address belonged to the old one.
            if (camara != estado_.V_CodigoCamara) {
                Edt_Endereco->setText(QStringLiteral("0"));
                descreveFixo(Lbl_Endereco, kTodos);
            }
            Pnl_Endereco->show();
            Pnl_EstruturaEndereco->hide();
            // The structured fields are cleared so filtroDaTela reads no stale parts for a
            // non-structured chamber.
            for (QLineEdit* e : {Edt_CamaraRua, Edt_CamaraColuna, Edt_CamaraNivel, Edt_CamaraApto})
                e->clear();
        }
        // Remembered for the next comparison and copied into each run by Imprime_Visualiza.
        estado_.V_CodigoCamara = camara;
    }
    // Panel visibility just changed, so the grouping rule is re-evaluated.
    regraAgrupamento();
}

// The lot panel shows only when the company's parameter row exists and imprime_lote_abate_testeira
// is exactly 1; a missing row or null hides it.
void TF_REstoqueGeral::regraPainelLote(double empresa) {
    sql::Query q;
    q.setLines({"select imprime_lote_abate_testeira", "  from karvo_pcp.parametros p",
                " where p.codigo_empresa = :codigo_empresa"});
    q.bindDouble("CODIGO_EMPRESA", empresa);
    q.open();
    const bool mostra = !q.eof() && !q.field(0).isNull() && q.field(0).asDouble() == 1;
    pnlLote->setVisible(mostra);
    // The form shrinks by the panel's height when the panel is hidden, so no empty gap is left.
    setFixedSize(width(), mostra ? kAlturaForm : kAlturaForm - kAlturaPainelLote);
}

// Every change of company replaces the warehouse with that company's default and validates it
// without opening a lookup.
void TF_REstoqueGeral::almoxarifadoPadraoDaEmpresa(const std::string& empresa) {
    Edt_Almoxarifado->setText(QString::fromStdString(almoxarifadoPadrao(empresa)));
    verificaAlmoxarifado(inteiroDoTexto(texto(edt_empresa)), false);
}

// ---- exit checks ----

void TF_REstoqueGeral::saidaEmpresa() {
    // An empty company becomes "0", meaning all companies; the lot panel then follows the current
    // company.
    if (aparado(texto(edt_empresa)).empty())
        edt_empresa->setText(QStringLiteral("0"));
    const std::string empresa = texto(edt_empresa);
    if (empresa != "0") {
        descreve(Label4, descricaoDe("KARVO_FIS.Empresa", "Razao_Social", "Codigo_empresa",
                                     sql::Value::text(empresa)));
        regraPainelLote(realDoTexto(empresa));
    } else {
        descreveFixo(Label4, kTodas);
        regraPainelLote(double(data::EmpresaAtual()));
    }
    almoxarifadoPadraoDaEmpresa(empresa);
}

void TF_REstoqueGeral::saidaAlmoxarifado() {
    if (aparado(texto(Edt_Almoxarifado)).empty())
        Edt_Almoxarifado->setText(QStringLiteral("0"));
    verificaAlmoxarifado(inteiroDoTexto(texto(edt_empresa)), false);
}

void TF_REstoqueGeral::verificaAlmoxarifado(std::int64_t empresa, bool comPesquisa) {
    // Without a lookup, "0" means all warehouses and needs no database check.
    if (aparado(texto(Edt_Almoxarifado)) == "0" && !comPesquisa) {
        descreveFixo(lbl_AlmoxarifadoDescricao, kTodos);
        return;
    }
    if (comPesquisa) {
        lookup::F_PesquisaGlobal5Report->parametrosPesquisa.Sql = instrucaoAlmoxarifado(empresa);
        const auto escolhidos = lookup::F_PesquisaGlobal5Report->Open();
        // Closing the lookup without a choice sets the field to "0", replacing any code that was
        // there.
        Edt_Almoxarifado->setText(escolhidos && !escolhidos->empty()
                                      ? QString::fromStdString(escolhidos->front())
                                      : QStringLiteral("0"));
    }
    if (aparado(texto(Edt_Almoxarifado)) == "0") {
        descreveFixo(lbl_AlmoxarifadoDescricao, kTodos);
        Edt_Almoxarifado->setText(QStringLiteral("0"));
        return;
    }
    TFiltroEstoque f;
    f.CodigoEmpresa = std::to_string(empresa);
    f.CodigoAlmoxarifado = texto(Edt_Almoxarifado);
    // almoxarifadoValido fills the description into f, and the code it leaves in f is written back
    // to the field.
    if (almoxarifadoValido(f)) {
        descreve(lbl_AlmoxarifadoDescricao, f.DescricaoAlmoxarifado);
        Edt_Almoxarifado->setText(QString::fromStdString(f.CodigoAlmoxarifado));
        return;
    }
    // The description of the code that was there before goes before the warning shows.
    descreve(lbl_AlmoxarifadoDescricao, std::string());
    forms::showMessage(this, forms::MessageKind::Warning,
                       QString::fromUtf8(mensagens::kAlmoxarifadoNaoLocalizado), QMessageBox::Ok,
                       QString::fromUtf8("..:: Atenção ::.."));
    // The rejected code stays in the field and the focus returns to it.
    Edt_Almoxarifado->setFocus();
}

void TF_REstoqueGeral::saidaLinha() {
    // Empty becomes "0" so the label reads kTodas instead of being looked up.
    if (aparado(texto(edLinha)).empty())
        edLinha->setText(QStringLiteral("0"));
    const std::string linha = texto(edLinha);
    if (linha == "0")
        descreveFixo(lblLinha, kTodas);
    else
        descreve(lblLinha,
                 descricaoDe("KARVO_VEN.LINHA", "DESCRICAO", "CODIGO_LINHA", sql::Value::text(linha)));
}

void TF_REstoqueGeral::saidaCamara() {
    const std::string t = aparado(texto(edCamara));
    // Empty text or a lone "-" becomes "0"; -1 means without chamber, 0 means all, any other
    // number is looked up.
    if (t.empty() || t == "-")
        edCamara->setText(QStringLiteral("0"));
    const std::int64_t camara = inteiroDoTexto(texto(edCamara));
    if (camara == -1)
        descreveFixo(lblCamara, kSemCamara);
    else if (camara == 0)
        descreveFixo(lblCamara, kTodas);
    else
        descreve(lblCamara, descricaoDe("KARVO_MAT.CAMARA", "DESCRICAO", "CODIGO_CAMARA",
                                        sql::Value::number(double(camara))));
    // With a break by address, the panel is re-evaluated, as the new chamber may use structured
    // addresses.
    if (quebraPorEndereco())
        regraPainelEndereco(true);
}

void TF_REstoqueGeral::saidaContrato() {
    const std::string t = aparado(texto(edContrato));
    // Same codes as the chamber: "-" or empty to "0", -1 without contract, 0 all, others looked up
    // by order id.
    if (t.empty() || t == "-")
        edContrato->setText(QStringLiteral("0"));
    const std::int64_t contrato = inteiroDoTexto(texto(edContrato));
    if (contrato == -1)
        descreveFixo(lblContrato, kSemContrato);
    else if (contrato == 0)
        descreveFixo(lblContrato, kTodos);
    else
        descreve(lblContrato, descricaoDe("KARVO_VEN.ORDEM_VENDA", "DESCRICAO", "ID_ORDEM_VENDA",
                                          sql::Value::number(double(contrato))));
}

void TF_REstoqueGeral::saidaConservacao() {
    // Empty becomes "0", meaning all conservation types.
    if (aparado(texto(edtConservacao)).empty())
        edtConservacao->setText(QStringLiteral("0"));
    const std::int64_t tipo = inteiroDoTexto(texto(edtConservacao));
    if (tipo == 0)
        descreveFixo(txtConservacao, kTodos);
    else
        descreve(txtConservacao, descricaoDe("KARVO_VEN.TIPO_CONSERVACAO", "DESCRICAO", "ID_TIPO_CONSERVACAO",
                                             sql::Value::number(double(tipo))));
}

void TF_REstoqueGeral::saidaProduto() {
    if (aparado(texto(EdtProduto)).empty())
        EdtProduto->setText(QStringLiteral("0"));
    if (texto(EdtProduto) == "0") {
        descreveFixo(Label8, kTodos);
        return;
    }
    TFiltroEstoque f;
    f.CodigoProduto = texto(EdtProduto);
    f.CodigoLinha = texto(edLinha);
    f.IdTipoConservacao = texto(edtConservacao);
    // The product is checked together with the line and conservation type on the screen, so a
    // product outside them is rejected.
    if (produtoValido(f)) {
        descreve(Label8, f.DescricaoProduto);
        return;
    }
    forms::showMessage(this, forms::MessageKind::Warning,
                       QString::fromUtf8(mensagens::kProdutoNaoEncontrado));
    // An unknown product is reset to "0" before the focus returns, so the field never keeps an
    // invalid code.
    EdtProduto->setText(QStringLiteral("0"));
    EdtProduto->setFocus();
}

void TF_REstoqueGeral::saidaMixProduto() {
    // The mix fields are ignored while the mix box is unticked.
    if (!ckbMixProduto->isChecked())
        return;
    if (texto(edtMixProduto).empty()) {
        txtMixProduto->clear();
        return;
    }
    const std::string d = descricaoDe("KARVO_VEN.PRODUTO_MIX", "DESCRICAO", "ID_PRODUTO_MIX",
                                      sql::Value::number(realDoTexto(texto(edtMixProduto))));
    // An empty description means no mix row was found for the id.
    if (!d.empty()) {
        txtMixProduto->setText(QString::fromStdString(d));
        return;
    }
    forms::showMessage(this, forms::MessageKind::Warning, QString::fromUtf8(mensagens::kMixNaoEncontrado));
    edtMixProduto->clear();
    txtMixProduto->clear();
}

void TF_REstoqueGeral::saidaEndereco() {
    double codigo = 0;
    try {
        // Text that does not convert counts as 0, so a garbled address becomes "all" instead of
        // raising an error.
        codigo = realDoTexto(texto(Edt_Endereco));
    } catch (const sql::ConversionError&) {
        codigo = 0;
    }
    if (codigo == 0) {
        Edt_Endereco->setText(QStringLiteral("0"));
        descreveFixo(Lbl_Endereco, kTodos);
        return;
    }
    TFiltroEstoque f;
    f.CodigoCamara = texto(edCamara);
    f.CodigoAlmoxarifado = texto(Edt_Almoxarifado);
    f.Endereco = texto(Edt_Endereco);
    // Validation also receives estado_, the same state Imprime_Visualiza carries into runs.
    if (enderecoValido(f, estado_)) {
        descreve(Lbl_Endereco, f.DescricaoEndereco);
        return;
    }
    forms::showMessage(this, forms::MessageKind::Warning, QString::fromUtf8(mensagens::kEnderecoInvalido));
    // An invalid address keeps its text, loses its description and takes the focus back.
    descreve(Lbl_Endereco, std::string());
    Edt_Endereco->setFocus();
}

// Lists only the date fields whose box is ticked, in screen order, each with the name used in its
// warning.
std::vector<std::pair<CampoData*, const char*>> TF_REstoqueGeral::datasEmUso() const {
    std::vector<std::pair<CampoData*, const char*>> datas;
    if (ckbDataBase->isChecked())
        datas.emplace_back(edtDataBase, "Data Base");
    if (Chk_Periodo->isChecked()) {
        datas.emplace_back(DT_Inicial, "Data Produção inicial");
        datas.emplace_back(DT_Final, "Data Produção final");
    }
    if (chk_dataEmbalagem->isChecked()) {
        datas.emplace_back(DT_EmbalagemInicio, "Data Embalagem inicial");
        datas.emplace_back(DT_EmbalagemFim, "Data Embalagem final");
    }
    return datas;
}

// A date is valid when diaContado does not throw; the warning quotes the name and the text as
// displayed.
bool TF_REstoqueGeral::dataValida(CampoData* campo, const char* nome) {
    try {
        (void)campo->diaContado();
        return true;
    } catch (const sql::ConversionError&) {
    }
    forms::showMessage(this, forms::MessageKind::Warning, mensagemDataInvalida(nome, campo->displayText()));
    campo->setFocus();
    return false;
}

void TF_REstoqueGeral::saidaData(CampoData* campo) {
    // An unticked date field passes whatever it holds, since it is not in the list.
    for (const auto& [emUso, nome] : datasEmUso())
        if (emUso == campo && !dataValida(campo, nome))
            throw errors::SilentAbort(); // the message has been shown; a command that left the field ends
}

bool TF_REstoqueGeral::datasValidas() {
    // Stops at the first invalid date, so only one warning shows and its field gets the focus.
    for (const auto& [campo, nome] : datasEmUso())
        if (!dataValida(campo, nome))
            return false;
    return true;
}

void TF_REstoqueGeral::diasDoPeriodo(const QString& dias) {
    // What the days held before the period first set them comes back when the period is unticked.
    if (!diasAntesDoPeriodo_)
        diasAntesDoPeriodo_ = EdtDiasEstoqueFim->text();
    EdtDiasEstoqueFim->setText(dias);
    // Repainted at once so the new days show while the run is still going.
    EdtDiasEstoqueFim->repaint();
}

void TF_REstoqueGeral::saidaDiasEstoque(QLineEdit* campo) {
    // An empty days field becomes "0" instead of staying blank.
    if (campo->text().isEmpty())
        campo->setText(QStringLiteral("0"));
}

} // namespace est03::stock
