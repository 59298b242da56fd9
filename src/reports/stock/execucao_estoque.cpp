#include "reports/stock/execucao_estoque.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "data/db_routines.h"
#include "detail/modelo_parametros.h"
#include "platform/base/run_progress.h"
#include "platform/sql/database.h"
#include "reports/stock/queries/registro_consultas.h"

namespace est03::stock {

namespace {

std::string preenchido(std::string s, std::size_t largura) {
    if (s.size() < largura)
        s.append(largura - s.size(), ' ');
    return s;
}

// A date field without a date shows no date text, which the period checks treat as invalid.
bool periodoValido(const std::optional<double>& inicio, const std::optional<double>& fim) {
    return inicio && fim && !(*fim < *inicio);
}

// What a run reads and hands to its output, in one snapshot: everything after the checks of the filter
// set. A standby may end it half-way (a conflict with recovery); it then starts again from here.
FimExecucao lerEEmitir(TFiltroEstoque& filtro, TEstadoExecucao& estado, ConsultasEstoque& consultas,
                       UserInteraction& ui, SaidaRelatorio& saida) {
    auto encerra = [&](MessageIcon icone, const char* texto) {
        ui.showMessage(icone, texto);
        return FimExecucao::Interrompido;
    };

    // The run reads one snapshot of the host's database (on a server), so that the master rows and the
    // lists read beside them agree while production writes.
    const sql::ReadSnapshot snapshot;
    // Between the statements the user may cancel (a statement itself runs to its end).
    int consultasFeitas = 0;
    auto consultando = [&consultasFeitas] {
        base::reportProgress(base::ProgressStage::Queries, consultasFeitas++);
    };
    consultando();
    LimparEstadoExecucao(estado);

    if (filtro.UsaDataBase) {
        sql::Query bloco;
        bloco.setLines(blocoGeracaoDataBase());
        bloco.bindInteger("p_codigo_almoxaifado", inteiroDoTexto(filtro.CodigoAlmoxarifado));
        if (filtro.DataBase)
            bloco.bindDateTime("p_data_base", *filtro.DataBase);
        else
            bloco.bindNull("p_data_base");
        bloco.execSQL();
        consultando();
    }

    GravarListasChave(filtro, estado, ui);
    consultando();

    if (filtro.UsaDataBase) {
        if (aparado(filtro.CodigoAlmoxarifado).empty())
            filtro.CodigoAlmoxarifado = "0";
        double almoxarifado = 0;
        try {
            almoxarifado = realDoTexto(filtro.CodigoAlmoxarifado);
        } catch (const sql::ConversionError&) {
            filtro.CodigoAlmoxarifado = "0";
        }
        sql::Query consistencia;
        consistencia.setLines(consultaConsistenciaDataBase());
        consistencia.bindDouble("codigo_almoxarifado", almoxarifado);
        consistencia.open();
        consultando();
        if (!consistencia.eof())
            return encerra(MessageIcon::Warning, mensagens::kDataBaseNaoPermitida);
    }

    const QuebraEstoque* quebra = buscarQuebra(filtro.Quebra);
    if (!quebra)
        return FimExecucao::Interrompido;

    sql::Query& mestre = consultas.mestre(filtro.Quebra);
    mestre.close();
    AtribuirParametrosMestre(mestre, *quebra, filtro, estado);
    mestre.open();
    consultando();

    if (mestre.eof()) {
        if (quebra->vazio == RegraVazio::Aviso)
            return encerra(MessageIcon::Warning, mensagens::kSemDadosNomenclatura);
        if (quebra->vazio == RegraVazio::Informacao)
            return encerra(MessageIcon::Information, mensagens::kSemDadosCamaraEndereco);
    }

    saida.emitir(RelatorioPronto{filtro, estado, consultas, mestre});
    return FimExecucao::Emitido;
}

// A second attempt does not tell the user again what the first told (a "Campo Inválido" of the lists).
class SemRepetir : public UserInteraction {
public:
    explicit SemRepetir(UserInteraction& ui) : ui_(ui) {}
    void showMessage(MessageIcon icon, const std::string& text) override {
        if (repetindo_ && std::find(ditas_.begin(), ditas_.end(), text) != ditas_.end())
            return;
        ditas_.push_back(text);
        ui_.showMessage(icon, text);
    }
    void focusField(const std::string& field) override { ui_.focusField(field); }
    void repetir() { repetindo_ = true; }

private:
    UserInteraction& ui_;
    std::vector<std::string> ditas_;
    bool repetindo_ = false;
};

} // namespace

std::vector<std::string> blocoGeracaoDataBase() {
    return {
        preenchido(" begin", 85),
        preenchido("    karvo_pcp.pkg_lote_entrada_dtbase.gerar_estoque_data_base(:p_codigo_almoxaifado, ",
                   85),
        preenchido(std::string(62, ' ') + ":p_data_base);", 85),
        preenchido(" end;", 85),
    };
}

std::vector<std::string> consultaConsistenciaDataBase() {
    return {
        " select 1 existe    ",
        "  from karvo_pcp.lote_entrada l ",
        "      ,karvo_mat.almoxarifado a     ",
        " where nvl(l.expedido,0)+nvl(l.cancelado,0) > 0 ",
        "   and l.data_movimentacao_saida is null ",
        "   and l.data_producao >= sysdate-100 ",
        "   and a.codigo_almoxarifado = l.codigo_almoxarifado ",
        "   and a.codigo_almoxarifado = "
        "decode(:codigo_almoxarifado,0,a.codigo_almoxarifado,:codigo_almoxarifado) ",
        "   order by nvl(l.expedido,0)+nvl(l.cancelado,0), l.data_movimentacao_saida ",
    };
}

FimExecucao executarRelatorioEstoque(TFiltroEstoque& filtro, TEstadoExecucao& estado,
                                     ConsultasEstoque& consultas, UserInteraction& ui,
                                     SaidaRelatorio& saida) {
    auto encerra = [&](MessageIcon icone, const char* texto, const char* campo = nullptr) {
        ui.showMessage(icone, texto);
        if (campo)
            ui.focusField(campo);
        return FimExecucao::Interrompido;
    };

    ui.focusField("edtEspecieMovimento");

    if (filtro.UsaMixProduto && filtro.IdProdutoMix.empty())
        return encerra(MessageIcon::Warning, mensagens::kMixObrigatorio);

    if (filtro.UsaPeriodoProducao) {
        const double hoje = std::floor(data::DataHoraServidor());
        const double dias = std::trunc(hoje - filtro.DataInicial.value_or(0.0));
        char texto[32];
        std::snprintf(texto, sizeof texto, "%.0f", dias == 0 ? 0.0 : dias);
        filtro.DiasEstoqueFim = texto;
        ui.fieldChanged("EdtDiasEstoqueFim", filtro.DiasEstoqueFim);
    }

    // Any other value ends the run without output, after the checks and the key lists.
    const QuebraEstoque* quebra = buscarQuebra(filtro.Quebra);
    if (quebra && quebra->somenteTendal &&
        !(filtro.Tendal && !filtro.Desossa && !filtro.Miudos && !filtro.SubProduto))
        return encerra(MessageIcon::Warning, mensagens::kQuebraAbateSoTendal);

    ResolverLinha(filtro, estado);

    if (filtro.UsaPeriodoProducao && !periodoValido(filtro.DataInicial, filtro.DataFinal))
        return encerra(MessageIcon::Error, mensagens::kPeriodoProducaoInvalido, "DT_Inicial");
    if (filtro.UsaPeriodoEmbalagem && !periodoValido(filtro.DataEmbalagemInicio, filtro.DataEmbalagemFim))
        return encerra(MessageIcon::Error, mensagens::kPeriodoEmbalagemInvalido, "DT_EmbalagemInicio");

    if (aparado(filtro.DiasEstoqueIni).empty())
        return encerra(MessageIcon::Warning, mensagens::kDiasInicialObrigatorio, "EdtDiasEstoqueIni");
    if (aparado(filtro.DiasEstoqueFim).empty())
        return encerra(MessageIcon::Warning, mensagens::kDiasFinalObrigatorio, "EdtDiasEstoqueFim");
    if (realDoTexto(aparado(filtro.DiasEstoqueFim)) < realDoTexto(aparado(filtro.DiasEstoqueIni)))
        return encerra(MessageIcon::Warning, mensagens::kDiasFinalMenor, "EdtDiasEstoqueFim");

    // A standby that ends the reading (its replay of the primary's changes could not wait for it) gets
    // one more from the start; a second conflict is reported, with what the administrator can do.
    SemRepetir semRepetir(ui);
    for (int tentativa = 1;; ++tentativa) {
        try {
            return lerEEmitir(filtro, estado, consultas, semRepetir, saida);
        } catch (const sql::RecoveryConflict&) {
            sql::Database* db = consultas.database();
            const bool reaberta = db && db->reopenIfLost();
            if (tentativa > 1 || !reaberta)
                throw sql::DatabaseError(mensagens::kConflitoRecuperacao);
            semRepetir.repetir();
        }
    }
}

} // namespace est03::stock
