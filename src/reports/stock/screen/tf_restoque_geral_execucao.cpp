// The stock filter screen's run: the filter it reads from its fields, and Imprime_Visualiza.
#include "reports/stock/screen/tf_restoque_geral.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QToolButton>

#include "detail/caixa_quebra.h"
#include "detail/campo_data.h"
#include "detail/tela_estoque.h"
#include "forms/message_box.h"
#include "forms/run_progress_dialog.h"
#include "reports/stock/planilha_relatorio.h"
#include "reports/stock/queries/registro_consultas.h"

namespace est03::stock {

using namespace tela;

namespace {

// The run's messages and focus requests on the screen's own widgets.
class InteracaoTela : public UserInteraction {
public:
    using CampoMudou = std::function<void(const std::string& campo, const std::string& texto)>;
    // tela_ is the parent of every message box and the widget searched for focus targets;
    // campoMudou receives each fieldChanged call unchanged.
    InteracaoTela(QWidget* tela, CampoMudou campoMudou) : tela_(tela), campoMudou_(std::move(campoMudou)) {}
    void showMessage(MessageIcon icon, const std::string& text) override {
        // Error and Warning map to their own kinds; any other icon is shown as Information.
        const forms::MessageKind kind = icon == MessageIcon::Error     ? forms::MessageKind::Error
                                        : icon == MessageIcon::Warning ? forms::MessageKind::Warning
                                                                       : forms::MessageKind::Information;
        forms::showMessage(tela_, kind, QString::fromStdString(text));
    }
    void focusField(const std::string& field) override {
        // The field is found by objectName among the screen's children; if no child has that name,
        // the request does nothing.
        if (auto* w = tela_->findChild<QWidget*>(QString::fromStdString(field)))
            w->setFocus();
    }
    void fieldChanged(const std::string& field, const std::string& text) override {
        // Imprime_Visualiza's callback reacts only to "EdtDiasEstoqueFim", so values the run
        // writes to other fields are not shown here.
        campoMudou_(field, text);
    }

private:
    QWidget* tela_;
    CampoMudou campoMudou_;
};

// The export dialog for the chosen break: its master rows as a workbook or its report as a PDF file.
class SaidaExportacao : public SaidaRelatorio {
public:
    explicit SaidaExportacao(forms::TF_Print_Form5& tela) : tela_(tela) {}
    // The workbook callback captures `pronto` by reference, so it may only run while emitir is
    // still on the stack; `relatorio` also ends when emitir returns.
    void emitir(const RelatorioPronto& pronto) override {
        RelatorioEstoque relatorio = relatorioDaExecucao(pronto);
        tela_.exportar_relatorio(&pronto.mestre, &relatorio.engine(), 0, [&pronto](const QString& caminho) {
            SaidaPlanilhaRelatorio(caminho).emitir(pronto);
        });
    }

private:
    // A reference, so the screen must outlive this object; Imprime_Visualiza builds it from *this
    // inside its own call.
    forms::TF_Print_Form5& tela_;
};

} // namespace

// ---- the run ----

TFiltroEstoque TF_REstoqueGeral::filtroDaTela() const {
    // Codes are copied as the field text, and most descriptions come from the labels the exit
    // checks filled.
    TFiltroEstoque f;
    f.CodigoEmpresa = texto(edt_empresa);
    f.DescricaoEmpresa = descricaoDoRotulo(Label4);
    f.CodigoAlmoxarifado = texto(Edt_Almoxarifado);
    f.DescricaoAlmoxarifado = descricaoDoRotulo(lbl_AlmoxarifadoDescricao);
    f.CodigoLinha = texto(edLinha);
    f.DescricaoLinha = descricaoDoRotulo(lblLinha);
    f.CodigoCamara = texto(edCamara);
    f.DescricaoCamara = descricaoDoRotulo(lblCamara);
    f.Contrato = texto(edContrato);
    f.DescricaoContrato = descricaoDoRotulo(lblContrato);
    f.IdTipoConservacao = texto(edtConservacao);
    f.DescricaoTipoConservacao = descricaoDoRotulo(txtConservacao);
    f.CodigoProduto = texto(EdtProduto);
    f.DescricaoProduto = descricaoDoRotulo(Label8);
    f.UsaMixProduto = ckbMixProduto->isChecked();
    f.IdProdutoMix = texto(edtMixProduto);
    // The mix description is taken from the text field as it stands rather than through
    // descricaoDoRotulo.
    f.DescricaoMixProduto = txtMixProduto->text().toStdString();
    // Each memo becomes a list of lines, so one SIF, movement kind or slaughter lot per line.
    f.LinhasSIF = linhasDe(MemoSIF);
    f.LinhasEspecieMovimento = linhasDe(edtEspecieMovimento);
    f.LinhasLoteAbate = linhasDe(memoLoteAbate);
    f.Tendal = chkTendal->isChecked();
    f.Desossa = chkDesossa->isChecked();
    f.Miudos = chkMiudos->isChecked();
    f.SubProduto = chkSubProduto->isChecked();
    // A date field that is not in use is not read (it may hold anything, greyed).
    f.UsaDataBase = ckbDataBase->isChecked();
    // diaContado throws sql::ConversionError on text that is not a date; Imprime_Visualiza calls
    // datasValidas first so these reads do not throw.
    if (f.UsaDataBase)
        f.DataBase = edtDataBase->diaContado();
    f.UsaPeriodoProducao = Chk_Periodo->isChecked();
    if (f.UsaPeriodoProducao) {
        f.DataInicial = DT_Inicial->diaContado();
        f.DataFinal = DT_Final->diaContado();
    }
    f.UsaPeriodoEmbalagem = chk_dataEmbalagem->isChecked();
    if (f.UsaPeriodoEmbalagem) {
        f.DataEmbalagemInicio = DT_EmbalagemInicio->diaContado();
        f.DataEmbalagemFim = DT_EmbalagemFim->diaContado();
    }
    f.DiasEstoqueIni = texto(EdtDiasEstoqueIni);
    f.DiasEstoqueFim = texto(EdtDiasEstoqueFim);
    f.SomenteDisponivelVenda = chkListarSomenteCaixasDisponivel->isChecked();
    // QButtonGroup::checkedId gives -1 when no button in the group is checked, so these three
    // fields may carry -1.
    f.ProducaoBloqueada = producaoBloqueada_->checkedId();
    // An item without data yields 0 from toInt.
    f.Quebra = cmbQuebra->currentData().toInt();
    f.TipoRelatorio = tipoRelatorio_->checkedId();
    f.Ordenacao = ordenacao_->checkedId();
    f.AgruparEnderecadas = chkAgruparEnderecadas->isChecked();
    f.ResumoGrafico = chkResumoGrafico->isChecked();
    f.Endereco = texto(Edt_Endereco);
    f.DescricaoEndereco = descricaoDoRotulo(Lbl_Endereco);
    // isHidden reflects only explicit hide/show, which regraPainelEndereco sets per chamber; a
    // hidden parent panel does not make this false.
    f.EstruturaEndereco = !Pnl_EstruturaEndereco->isHidden();
    f.Rua = texto(Edt_CamaraRua);
    f.Coluna = texto(Edt_CamaraColuna);
    f.Nivel = texto(Edt_CamaraNivel);
    f.Apto = texto(Edt_CamaraApto);
    return f;
}

// Runs the report for the button that fired it: B_Exportar gets the export dialog, any other
// sender gets the output made by fabricaSaida_, with the preview flag true only for B_Visualiza.
void TF_REstoqueGeral::Imprime_Visualiza(QObject* sender) {
    // A ticked date that does not parse has already shown its warning and taken the focus, so the
    // run simply does not start.
    if (!datasValidas())
        return;
    TFiltroEstoque filtro = filtroDaTela();
    // What a run derives starts afresh; what the exit checks prepared (address id, chamber) stays.
    TEstadoExecucao estado;
    // Only these two values carry over from the screen's state; everything else a run derives
    // starts from defaults.
    estado.V_Id_EnderecoAlmoxarifado = estado_.V_Id_EnderecoAlmoxarifado;
    estado.V_CodigoCamara = estado_.V_CodigoCamara;
    ConsultasEstoque consultas(filtro, estado);
    InteracaoTela ui(this, [this](const std::string& campo, const std::string& texto) {
        if (campo == "EdtDiasEstoqueFim")
            diasDoPeriodo(QString::fromStdString(texto));
    });
    // The export output needs the screen itself as its dialog; the other outputs come from the
    // factory.
    const std::unique_ptr<SaidaRelatorio> saida = sender == B_Exportar
                                                      ? std::make_unique<SaidaExportacao>(*this)
                                                      : fabricaSaida_(sender == B_Visualiza, this);
    // A long run shows its progress with a Cancel; a cancelled run ends quietly, its files uncommitted,
    // and the screen shows what it derived as after any run.
    forms::RunProgressDialog progresso(this);
    try {
        // The scope lasts only for the run, so it ends both on a normal return and on an
        // exception.
        const base::ProgressScope acompanhada(&progresso);
        // The run may rewrite the filter's days and warehouse code; the two lines after the try
        // put them back on the screen.
        executarRelatorioEstoque(filtro, estado, consultas, ui, *saida);
    } catch (const base::RunCancelled&) {
    }
    // Reached after a normal or cancelled run; any other exception leaves the try and skips these
    // updates.
    EdtDiasEstoqueFim->setText(QString::fromStdString(filtro.DiasEstoqueFim));
    Edt_Almoxarifado->setText(QString::fromStdString(filtro.CodigoAlmoxarifado));
}

} // namespace est03::stock
