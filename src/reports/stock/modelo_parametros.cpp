/*
 * Turns the filter screen's inputs into the run state and the master query's bind values.
 * LimparEstadoExecucao resets the list filters. GravarListasChave then refills them from the memo
 * fields, the product-mix choice and the base-date option; since gravarMemo only appends, the
 * reset has to come first. ResolverLinha turns the line code into the line's sequential key.
 * AtribuirParametrosMestre binds the filter and that state into the master statement according to
 * the break's parameter set, with state flags kept as doubles of 0 or 1.
 */
#include "detail/modelo_parametros.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "data/db_routines.h"
#include "detail/queries/construtor_consulta_estoque.h"
#include "platform/sql/value.h"

namespace est03::stock {

namespace {

const char* const kCampoInvalido = "Campo Inválido: ";

// The longest member text a key list holds, in characters: what the host's list column takes
// (VARCHAR2(4000)); a longer line would be cut or refused by the database.
constexpr std::size_t kTamanhoMaximoTexto = 4000;

// True for no lines at all and for lines that are all blank after trimming.
bool memoVazio(const std::vector<std::string>& linhas) {
    for (const std::string& l : linhas)
        if (!aparado(l).empty())
            return false;
    return true;
}

// Counts UTF-8 code points by skipping continuation bytes (10xxxxxx): "Câmara" is 7 bytes and 6
// characters.
std::size_t caracteres(const std::string& texto) {
    return static_cast<std::size_t>(std::count_if(
        texto.begin(), texto.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// Visits the non-blank lines of a memo, adding what `membro` makes of each to `lista`. A line that is
// not a member (`membro` throws sql::ConversionError) is reported with "Campo Inválido: " and left out.
// Returns the header text of the accepted lines.
template <typename T, typename Membro>
std::string gravarMemo(const std::vector<std::string>& linhas, std::vector<T>& lista, double& flag,
                       UserInteraction& ui, Membro&& membro) {
    std::string cabecalho;
    // An empty or all-blank memo returns an empty header and leaves both the flag and the list
    // untouched.
    if (memoVazio(linhas))
        return cabecalho;
    bool primeira = true;
    for (const std::string& linha : linhas) {
        if (aparado(linha).empty())
            continue;
        // The flag is set by any non-blank line, before that line is converted.
        flag = 1;
        try {
            lista.push_back(membro(linha));
        } catch (const sql::ConversionError&) {
            ui.showMessage(MessageIcon::Warning, kCampoInvalido + linha);
            continue;
        }
        // The first accepted line enters as typed and later ones are trimmed after ", ". Lines
        // "12", "abc", " 15 " give "12, 15" when the converter refuses "abc".
        cabecalho += primeira ? linha : ", " + aparado(linha);
        primeira = false;
    }
    return cabecalho;
}

std::string textoDaLinha(const std::string& linha) {
    // This is the error gravarMemo catches, so an over-long movement kind is warned about and left
    // out; the message quotes its first 20 bytes.
    if (caracteres(linha) > kTamanhoMaximoTexto)
        throw sql::ConversionError("'" + linha.substr(0, 20) + "...' is longer than " +
                                   std::to_string(kTamanhoMaximoTexto) + " characters");
    return linha;
}

} // namespace

void ResolverLinha(const TFiltroEstoque& filtro, TEstadoExecucao& estado) {
    const std::string codigo = aparado(filtro.CodigoLinha);
    // Blank or "0" means every line; key 0 is what the master then binds as P_LINHA.
    if (codigo.empty() || codigo == "0") {
        estado.v_sequencialLinha = 0;
        return;
    }
    const sql::Value v = data::BuscaValor("KARVO_VEN.LINHA", "SEQUENCIAL_LINHA", "CODIGO_LINHA", "",
                                          sql::Value::text(filtro.CodigoLinha));
    // A code with no matching line row stops the run with a ConversionError.
    if (v.isNull())
        throw sql::ConversionError("Could not convert variant of type (Null) into type (Double)");
    estado.v_sequencialLinha = v.asDouble();
}

void LimparEstadoExecucao(TEstadoExecucao& estado) {
    estado.vUtilizaFiltroLote = 0;
    estado.vUtilizaFiltroSIF = 0;
    estado.vUtilizaFiltroEspecieMovimento = 0;
    estado.vUtilizaFiltroMixProduto = 0;
    estado.vUtilizaFiltroDataBase = 0;
    estado.listaLoteAbate.clear();
    estado.listaSIF.clear();
    estado.listaEspecieMovimento.clear();
    estado.listaMixProduto.clear();
    estado.empresaLoteAbate = 0;
    estado.cabecalhoSIF.clear();
    estado.cabecalhoEspecieMovimento.clear();
    estado.cabecalhoMixProduto.clear();
}

void GravarListasChave(const TFiltroEstoque& filtro, TEstadoExecucao& estado, UserInteraction& ui) {
    gravarMemo(filtro.LinhasLoteAbate, estado.listaLoteAbate, estado.vUtilizaFiltroLote, ui, realDoTexto);
    // The lot company is resolved only when some lot line was given. A company code that reads as
    // 0 or less falls back to the session's company, so the lots match the ones the lot lookup
    // listed.
    if (estado.vUtilizaFiltroLote > 0) {
        // The lot numbers are those the lot lookup lists: the filter's company, else the session's.
        const std::int64_t empresa = inteiroDoTexto(filtro.CodigoEmpresa);
        estado.empresaLoteAbate = empresa > 0 ? double(empresa) : double(data::EmpresaAtual());
    }

    if (memoVazio(filtro.LinhasSIF))
        estado.cabecalhoSIF = "<Todos>";
    else
        estado.cabecalhoSIF =
            gravarMemo(filtro.LinhasSIF, estado.listaSIF, estado.vUtilizaFiltroSIF, ui, realDoTexto);

    if (memoVazio(filtro.LinhasEspecieMovimento))
        estado.cabecalhoEspecieMovimento = "<Todos>";
    else
        estado.cabecalhoEspecieMovimento =
            gravarMemo(filtro.LinhasEspecieMovimento, estado.listaEspecieMovimento,
                       estado.vUtilizaFiltroEspecieMovimento, ui, textoDaLinha);

    if (filtro.UsaMixProduto) {
        estado.vUtilizaFiltroMixProduto = 1;
        estado.cabecalhoMixProduto = filtro.IdProdutoMix + " - " + filtro.DescricaoMixProduto;
        sql::Query q;
        // The DECODE makes mix ID 0 select the items of every mix. Each item's SEQUENCIAL_PRODUTO
        // is appended to listaMixProduto.
        q.setLines({"SELECT SEQUENCIAL_PRODUTO ", "  FROM KARVO_VEN.PRODUTO_MIX_ITEM ",
                    " WHERE ID_PRODUTO_MIX = DECODE(:ID_PRODUTO_MIX, 0, ID_PRODUTO_MIX, :ID_PRODUTO_MIX)"});
        q.bindDouble("ID_PRODUTO_MIX", realDoTexto(filtro.IdProdutoMix));
        q.open();
        for (; !q.eof(); q.next())
            estado.listaMixProduto.push_back(q.fieldByName("SEQUENCIAL_PRODUTO").asDouble());
        q.close();
    }

    if (filtro.UsaDataBase)
        estado.vUtilizaFiltroDataBase = 1;
}

void AtribuirParametrosMestre(sql::Query& query, int quebra, const TFiltroEstoque& filtro,
                              const TEstadoExecucao& estado) {
    // A break number with no entry binds nothing.
    if (const QuebraEstoque* q = buscarQuebra(quebra))
        AtribuirParametrosMestre(query, *q, filtro, estado);
}

void AtribuirParametrosMestre(sql::Query& query, const QuebraEstoque& quebra, const TFiltroEstoque& filtro,
                              const TEstadoExecucao& estado) {
    // Set Nenhum binds no parameters at all. Set C leaves out the cut-type flags and
    // FILTRA_DATA_BASE, and only set B binds the two grouping flags.
    if (quebra.conjunto == ConjuntoParametros::Nenhum)
        return;
    const bool conjuntoB = quebra.conjunto == ConjuntoParametros::B;
    const bool conjuntoC = quebra.conjunto == ConjuntoParametros::C;
    // Checkboxes are bound as 1.0 or 0.0, the same form as the state's flags.
    auto flag = [](bool b) { return b ? 1.0 : 0.0; };

    query.bindDouble("P_CODIGO_EMPRESA", realDoTexto(filtro.CodigoEmpresa));
    query.bindDouble("P_CODIGO_PRODUTO", realDoTexto(filtro.CodigoProduto));
    query.bindDouble("P_LINHA", estado.v_sequencialLinha);
    query.bindDouble("P_CAMARA", realDoTexto(filtro.CodigoCamara));
    query.bindDouble("P_CONTRATO", realDoTexto(filtro.Contrato));
    query.bind("P_DATA_INICIAL", valorData(filtro.DataInicial));
    query.bind("P_DATA_FINAL", valorData(filtro.DataFinal));
    query.bindDouble("P_DIA_ESTOQUE_INI", realDoTexto(filtro.DiasEstoqueIni));
    query.bindDouble("P_DIA_ESTOQUE_FIM", realDoTexto(filtro.DiasEstoqueFim));
    query.bindDouble("P_TENDAL", flag(filtro.Tendal));
    if (!conjuntoC) {
        query.bindDouble("P_DESOSSA", flag(filtro.Desossa));
        query.bindDouble("P_MIUDO", flag(filtro.Miudos));
        query.bindDouble("P_SUBPRODUTO", flag(filtro.SubProduto));
    }
    query.bindDouble("FILTRA_SIF", estado.vUtilizaFiltroSIF);
    if (!conjuntoC)
        query.bindDouble("FILTRA_DATA_BASE", estado.vUtilizaFiltroDataBase);
    query.bindDouble("FILTRA_PROD_BLOQ", filtro.ProducaoBloqueada);
    // The base date is bound for every set, including C, where its flag is not.
    query.bind("DATA_BASE", valorDataBase(filtro));
    query.bindDouble("P_ID_TIPO_CONSERVACAO", realDoTexto(filtro.IdTipoConservacao));
    if (conjuntoB) {
        query.bindDouble("AGRUPA_SIF", flag(quebra.agrupaSif));
        query.bindDouble("AGRUPA_VALIDADE", flag(quebra.agrupaValidade));
    }
}

} // namespace est03::stock
