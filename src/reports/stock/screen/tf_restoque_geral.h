// TF_REstoqueGeral: the stock report's filter screen. It collects the filter set from its controls, keeps
// the rules between them (period boxes, product kinds, address panel, grouping), checks each code field
// when it is left, and starts the report run from the preview and print buttons.
#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "forms/tf_print_form5.h"
#include "reports/stock/estado_execucao.h"
#include "reports/stock/execucao_estoque.h"
#include "reports/stock/filtro_estoque.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QToolButton;

namespace est03::stock {

class CampoData;

class TF_REstoqueGeral : public forms::TF_Print_Form5 {
    Q_OBJECT

public:
    // Makes the output of a run: the preview (visualiza) or the printer. The screen's own opens the
    // preview modally or the print dialog; tests put their own here.
    using FabricaSaida = std::function<std::unique_ptr<SaidaRelatorio>(bool visualiza, QWidget* pai)>;

    explicit TF_REstoqueGeral(QWidget* parent = nullptr);
    ~TF_REstoqueGeral() override;

    void setFabricaSaida(FabricaSaida fabrica) { fabricaSaida_ = std::move(fabrica); }

    // The run, for B_Visualiza, B_Imprime and B_Exportar (told apart by the sender).
    void Imprime_Visualiza(QObject* sender);
    // The filter set as the controls hold it now.
    TFiltroEstoque filtroDaTela() const;
    const TEstadoExecucao& estado() const { return estado_; }

    // The rules between the controls.
    void ciclaTipoProduto(QCheckBox* clicado);
    void regraAgrupamento();
    void regraPainelEndereco(bool porEndereco);
    void regraPainelLote(double empresa);
    void almoxarifadoPadraoDaEmpresa(const std::string& empresa);

    // The exit checks of the code fields.
    void saidaEmpresa();
    void saidaAlmoxarifado();
    void saidaLinha();
    void saidaCamara();
    void saidaContrato();
    void saidaConservacao();
    void saidaProduto();
    void saidaMixProduto();
    void saidaEndereco();
    void saidaDiasEstoque(QLineEdit* campo);
    // A date field in use that holds no date: a message naming it, the focus back in it.
    void saidaData(CampoData* campo);
    // The warehouse check for a company, optionally through its lookup first.
    void verificaAlmoxarifado(std::int64_t empresa, bool comPesquisa);

    // The lookups behind the buttons.
    void pesquisaEmpresa();
    void pesquisaAlmoxarifado();
    void pesquisaLinha();
    void pesquisaCamara();
    void pesquisaContrato();
    void pesquisaConservacao();
    void pesquisaProduto();
    void pesquisaMixProduto();
    void pesquisaEndereco();
    void pesquisaLoteAbate();
    void pesquisaEspecieMovimento();

    // The form's height without the slaughter-lot panel; with it, 727.
    static constexpr int kAlturaForm = 727;
    static constexpr int kAlturaPainelLote = 62;

protected:
    void retranslateUi() override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void montaFiltros(QWidget* pnlFiltro);
    void montaQuebra(QWidget* pnlquebra);
    void conectaRegras();
    void registraSaidas();
    void ordemTabulacao();
    void FormShow();
    bool quebraPorEndereco() const;
    // Captions that the language changes: choices side by side by their widths, the left column's
    // captions fitted to it.
    void ajustaLegendas();
    // The date fields whose check box is ticked, with the names the messages give them.
    std::vector<std::pair<CampoData*, const char*>> datasEmUso() const;
    bool dataValida(CampoData* campo, const char* nome);
    // Every date field in use holds a date (or none); otherwise the first one's message and false.
    bool datasValidas();
    // The run's days from the production period, shown at once.
    void diasDoPeriodo(const QString& dias);
    // Single-selection lookup: a value puts its text into the field and runs its exit check.
    void pesquisaSimples(QLineEdit* campo, bool focoAntes, const std::string& instrucao, int operador,
                         void (TF_REstoqueGeral::*saida)());
    void pesquisaMultipla(QPlainTextEdit* memo, const std::string& instrucao);
    QToolButton* botaoPesquisa(QWidget* pai, const char* nome, int x, int y);
    QLabel* rotuloDescricao(QWidget* pai, const char* nome, int y);

    TEstadoExecucao estado_;
    FabricaSaida fabricaSaida_;
    bool iniciado_ = false;
    bool exportando_ = false;
    // What EdtDiasEstoqueFim held before a production period first set it.
    std::optional<QString> diasAntesDoPeriodo_;

    QFrame* pnlFiltro = nullptr;
    QFrame* pnlLote = nullptr;
    QFrame* pnlChekCamara = nullptr;
    QFrame* pnlListarCaixasProducaoBloqueada = nullptr;
    QFrame* pnlquebra = nullptr;
    QFrame* Pnl_Quebra = nullptr;
    QFrame* Pnl_CamaraEndereco = nullptr;
    QFrame* Pnl_Endereco = nullptr;
    QFrame* Pnl_EstruturaEndereco = nullptr;
    QFrame* Pnl_Opcao = nullptr;

    QLineEdit* edt_empresa = nullptr;
    QLineEdit* Edt_Almoxarifado = nullptr;
    QLineEdit* edLinha = nullptr;
    QLineEdit* edCamara = nullptr;
    QLineEdit* edContrato = nullptr;
    QLineEdit* edtConservacao = nullptr;
    QLineEdit* EdtProduto = nullptr;
    QLineEdit* edtMixProduto = nullptr;
    QLineEdit* EdtDiasEstoqueIni = nullptr;
    QLineEdit* EdtDiasEstoqueFim = nullptr;
    QLineEdit* Edt_Endereco = nullptr;
    QLineEdit* Edt_CamaraRua = nullptr;
    QLineEdit* Edt_CamaraColuna = nullptr;
    QLineEdit* Edt_CamaraNivel = nullptr;
    QLineEdit* Edt_CamaraApto = nullptr;
    QPlainTextEdit* MemoSIF = nullptr;
    QPlainTextEdit* edtEspecieMovimento = nullptr;
    QPlainTextEdit* memoLoteAbate = nullptr;

    QToolButton* btn_empresa = nullptr;
    QToolButton* b_almoxarifado = nullptr;
    QToolButton* b_Linha = nullptr;
    QToolButton* b_Camara = nullptr;
    QToolButton* b_Contrato = nullptr;
    QToolButton* btnConservacao = nullptr;
    QToolButton* SpeedButton1 = nullptr;
    QToolButton* btnMixProduto = nullptr;
    QToolButton* btnEspecieMovimento = nullptr;
    QToolButton* btnLoteAbate = nullptr;
    QToolButton* SpB_Endereco = nullptr;

    QLabel* Label4 = nullptr;
    QLabel* lbl_AlmoxarifadoDescricao = nullptr;
    QLabel* lblLinha = nullptr;
    QLabel* lblCamara = nullptr;
    QLabel* lblContrato = nullptr;
    QLabel* txtConservacao = nullptr;
    QLabel* Label8 = nullptr;
    QLabel* txtMixProduto = nullptr;
    QLabel* Lbl_Endereco = nullptr;

    QCheckBox* ckbMixProduto = nullptr;
    QCheckBox* chkTendal = nullptr;
    QCheckBox* chkDesossa = nullptr;
    QCheckBox* chkMiudos = nullptr;
    QCheckBox* chkSubProduto = nullptr;
    QCheckBox* ckbDataBase = nullptr;
    QCheckBox* Chk_Periodo = nullptr;
    QCheckBox* chk_dataEmbalagem = nullptr;
    QCheckBox* chkListarSomenteCaixasDisponivel = nullptr;
    QCheckBox* chkAgruparEnderecadas = nullptr;
    QCheckBox* chkResumoGrafico = nullptr;

    CampoData* edtDataBase = nullptr;
    CampoData* DT_Inicial = nullptr;
    CampoData* DT_Final = nullptr;
    CampoData* DT_EmbalagemInicio = nullptr;
    CampoData* DT_EmbalagemFim = nullptr;

    QComboBox* cmbQuebra = nullptr;
    QWidget* grpbxProducaoBloqueada = nullptr;
    QButtonGroup* producaoBloqueada_ = nullptr;
    QWidget* rgTipoRelatorio = nullptr;
    QButtonGroup* tipoRelatorio_ = nullptr;
    QWidget* rgOrdenacao = nullptr;
    QButtonGroup* ordenacao_ = nullptr;

    // Captions that follow the language.
    struct Rotulo {
        QWidget* widget;
        const char* texto;
    };
    std::vector<Rotulo> rotulos_;
};

} // namespace est03::stock
