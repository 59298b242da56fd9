// The stock filter screen's lookups: what each code field's magnifier button (or F3 in the field) opens.
#include "reports/stock/screen/tf_restoque_geral.h"

#include <QToolButton>

#include "detail/tela_estoque.h"
#include "lookup/pesquisas.h"
#include "lookup/tf_pesquisa_global5_report.h"
#include "lookup/tf_pesquisa_multipla_selecao5.h"
#include "reports/stock/lookup_statements.h"

namespace est03::stock {

using namespace tela;

// ---- lookups ----

void TF_REstoqueGeral::pesquisaSimples(QLineEdit* campo, bool focoAntes, const std::string& instrucao,
                                       int operador, void (TF_REstoqueGeral::*saida)()) {
    // Some lookups move focus to their field first, so its exit check fires on the field when
    // focus returns.
    if (focoAntes)
        campo->setFocus();
    // A null value means the lookup was closed without a choice; the field and its description
    // then stay as they were.
    const sql::Value v = lookup::F_PesquisaGlobal5->Open(instrucao, 1, 2, operador, lookup::pgWordSearch, "");
    if (v.isNull())
        return;
    // After the chosen code is written, the field's exit check runs so its description is
    // refreshed as if the user had left the field.
    campo->setText(QString::fromStdString(v.asText()));
    (this->*saida)();
}

void TF_REstoqueGeral::pesquisaEmpresa() {
    pesquisaSimples(edt_empresa, false, instrucaoEmpresa(), 1, &TF_REstoqueGeral::saidaEmpresa);
}
void TF_REstoqueGeral::pesquisaLinha() {
    pesquisaSimples(edLinha, true, instrucaoLinha(), 1, &TF_REstoqueGeral::saidaLinha);
}
void TF_REstoqueGeral::pesquisaCamara() {
    pesquisaSimples(edCamara, true, instrucaoCamara(), 1, &TF_REstoqueGeral::saidaCamara);
}
void TF_REstoqueGeral::pesquisaContrato() {
    // Contracts are listed for the company typed in edt_empresa, parsed as an integer.
    pesquisaSimples(edContrato, true, instrucaoContrato(inteiroDoTexto(texto(edt_empresa))), 1,
                    &TF_REstoqueGeral::saidaContrato);
}
void TF_REstoqueGeral::pesquisaConservacao() {
    pesquisaSimples(edtConservacao, true, instrucaoConservacao(), 3, &TF_REstoqueGeral::saidaConservacao);
}
void TF_REstoqueGeral::pesquisaProduto() {
    // Products are narrowed by the line and conservation-type codes currently on the screen.
    pesquisaSimples(EdtProduto, false,
                    instrucaoProduto(inteiroDoTexto(texto(edLinha)), inteiroDoTexto(texto(edtConservacao))),
                    1, &TF_REstoqueGeral::saidaProduto);
}
void TF_REstoqueGeral::pesquisaMixProduto() {
    pesquisaSimples(edtMixProduto, false, instrucaoMixProduto(), 1, &TF_REstoqueGeral::saidaMixProduto);
}

void TF_REstoqueGeral::pesquisaAlmoxarifado() {
    // comPesquisa true makes verificaAlmoxarifado open the lookup itself and then validate what
    // was chosen.
    verificaAlmoxarifado(inteiroDoTexto(texto(edt_empresa)), true);
}

void TF_REstoqueGeral::pesquisaEndereco() {
    Edt_Endereco->setFocus();
    // The shared report lookup is given its statement before Open, built from the current
    // warehouse and chamber codes.
    lookup::F_PesquisaGlobal5Report->parametrosPesquisa.Sql =
        instrucaoEndereco(inteiroDoTexto(texto(Edt_Almoxarifado)), inteiroDoTexto(texto(edCamara)));
    const auto escolhidos = lookup::F_PesquisaGlobal5Report->Open();
    // Only the first chosen row is used; saidaEndereco runs even with no choice, rechecking the
    // text already there.
    if (escolhidos && !escolhidos->empty())
        Edt_Endereco->setText(QString::fromStdString(escolhidos->front()));
    saidaEndereco();
}

// Chosen values are appended one per line after whatever the memo already holds, so a value chosen
// twice appears twice.
void TF_REstoqueGeral::pesquisaMultipla(QPlainTextEdit* memo, const std::string& instrucao) {
    memo->setFocus();
    lookup::TF_PesquisaMultiplaSelecao5 dialogo(this);
    const auto escolhidos = dialogo.Open(instrucao, 1, 2, 3, lookup::pgWordSearchMultiplaSelecao, "");
    if (!escolhidos)
        return;
    for (const std::string& v : *escolhidos)
        memo->appendPlainText(QString::fromStdString(v));
}

// An empty or "0" company means the current company, so the lot list is never asked for company 0;
// "12" gives 12.
void TF_REstoqueGeral::pesquisaLoteAbate() {
    const std::string empresa = aparado(texto(edt_empresa));
    const std::int64_t codigo =
        empresa.empty() || empresa == "0" ? std::int64_t(data::EmpresaAtual()) : inteiroDoTexto(empresa);
    pesquisaMultipla(memoLoteAbate, instrucaoLoteAbate(codigo));
}

void TF_REstoqueGeral::pesquisaEspecieMovimento() {
    // Guards the F3 path in the field, which reaches here even when the button is disabled.
    if (!btnEspecieMovimento->isEnabled())
        return;
    pesquisaMultipla(edtEspecieMovimento, instrucaoEspecieMovimento());
}

} // namespace est03::stock
