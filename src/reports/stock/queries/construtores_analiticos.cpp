/*
 * Defines the box lists, detail queries that list the boxes behind one row of a summary (master)
 * query, and prepares one of them before it opens. A fixed table of ListaCaixas, built once, pairs
 * each list with its template, its master query and flags saying which filters come from the
 * master row instead of the filter screen. Every analytic list except Q_CamaraAna also gets an
 * addressed twin that differs only in name, template and type. construirListaCaixas reads those
 * flags and the current master row and drives a Detalhe builder: it switches all standard blocks
 * off first, then switches on only those that apply.
 */
#include "detail/queries/construtores_analiticos.h"

#include <stdexcept>

#include "detail/queries/construtor_consulta_estoque.h"
#include "platform/sql/value.h"
#include "reports/stock/quebras_estoque.h"

namespace est03::stock {

namespace {

// Sets only these four fields; every flag keeps the ListaCaixas default until the caller sets it
// through back().
ListaCaixas analitica(std::string nome, std::string modelo, std::string mestre, OrigemLinha linha) {
    ListaCaixas l;
    l.nome = std::move(nome);
    l.modelo = std::move(modelo);
    l.mestre = std::move(mestre);
    l.linha = linha;
    return l;
}

// The addressed twin reads the master row exactly as its analytic list does.
ListaCaixas enderecada(const ListaCaixas& analitica, std::string nome, std::string modelo) {
    // Copies every flag of the source too, so the source must have its flags set before the twin
    // is made.
    ListaCaixas l = analitica;
    l.nome = std::move(nome);
    l.modelo = std::move(modelo);
    l.tipo = TipoLista::Enderecada;
    return l;
}

std::vector<ListaCaixas> montarListas() {
    std::vector<ListaCaixas> a;
    // Each flag is set on a.back() right after its push and before any twin copies it; the push
    // order here is also the order of listasCaixas().
    a.push_back(analitica("Q_LinhaAna", "q_linha_ana.sql", "Q_Linha", OrigemLinha::Mestre));
    a.push_back(analitica("Q_ContratoAna", "q_contrato_ana.sql", "Q_Contrato", OrigemLinha::Filtro));
    a.back().contratoDoMestre = true;
    a.push_back(analitica("Q_CamaraAna", "q_camara_ana.sql", "Q_Camara", OrigemLinha::Filtro));
    a.back().camaraDoMestre = true;
    a.push_back(analitica("Q_DataAna", "q_data_ana.sql", "Q_Data", OrigemLinha::Filtro));
    a.back().dataDoMestre = true;
    a.push_back(
        analitica("Q_DataEmbalagemAna", "q_data_embalagem_ana.sql", "Q_DataEmbalagem", OrigemLinha::Filtro));
    a.back().dataDoMestre = true;
    a.push_back(analitica("Q_ProdutoAna", "q_produto_ana.sql", "Q_Produto", OrigemLinha::Filtro));
    a.back().dataDoMestre = true;
    a.back().quebraSif = true;
    a.push_back(analitica("Q_RastreabilidadeAna", "q_rastreabilidade_ana.sql", "Q_Rastreabilidade",
                          OrigemLinha::Mestre));
    a.back().rastreabilidade = true;
    a.push_back(analitica("Q_GrupoAna", "q_grupo_ana.sql", "Q_Grupo", OrigemLinha::Filtro));
    a.push_back(analitica("Q_TipoConservacaoAna", "q_tipo_conservacao_ana.sql", "Q_TipoConservacao",
                          OrigemLinha::Filtro));
    a.push_back(
        analitica("Q_AlmoxarifadoAna", "q_almoxarifado_ana.sql", "Q_Almoxarifado", OrigemLinha::Nunca));
    a.back().almoxarifadoDoMestre = true;
    a.push_back(
        analitica("Q_NomenclaturaAna", "q_nomenclatura_ana.sql", "Q_Nomenclatura", OrigemLinha::Mestre));
    a.back().diasPadrao = true;
    a.push_back(
        analitica("Q_LoteSeparacaoAna", "q_lote_separacao_ana.sql", "Q_LoteSeparacao", OrigemLinha::Filtro));
    a.back().dataDoMestre = true;
    a.back().quebraSif = true;
    a.push_back(analitica("Q_DataAnaFornecedor", "q_data_ana_fornecedor.sql", "Q_DataFornecedor",
                          OrigemLinha::Filtro));
    a.back().dataDoMestre = true;
    a.back().fornecedor = true;
    // somenteTendal keeps this list from binding P_DESOSSA, P_MIUDO and P_SUBPRODUTO.
    a.push_back(analitica("qryLinhaAbateAnalitico", "qry_linha_abate_analitico.sql", "qryLinhaAbate",
                          OrigemLinha::Mestre));
    a.back().somenteTendal = true;

    // Looks up a source by name among the analytic lists and copies it; a misspelt name throws
    // logic_error, which surfaces on the first call to listasCaixas().
    auto twin = [&a](const std::string& de, std::string nome, std::string modelo) {
        for (const ListaCaixas& l : a)
            if (l.nome == de)
                return enderecada(l, std::move(nome), std::move(modelo));
        throw std::logic_error("no analytic list " + de);
    };
    // Twins are collected apart and appended at the end, so all analytic lists come first in the
    // table.
    std::vector<ListaCaixas> e;
    e.push_back(twin("Q_LinhaAna", "Q_LinhaAnaEnderecadas", "q_linha_ana_enderecadas.sql"));
    e.push_back(twin("Q_ContratoAna", "Q_ContratoAnaEnderecadas", "q_contrato_ana_enderecadas.sql"));
    e.push_back(twin("Q_DataAna", "Q_DataAnaEnderecadas", "q_data_ana_enderecadas.sql"));
    e.push_back(
        twin("Q_DataEmbalagemAna", "Q_DataEmbalagemAnaEnderecadas", "q_data_embalagem_ana_enderecadas.sql"));
    e.push_back(twin("Q_ProdutoAna", "Q_ProdutoAnaEnderecadas", "q_produto_ana_enderecadas.sql"));
    e.push_back(twin("Q_RastreabilidadeAna", "Q_RastreabilidadeAnaEnderecadas",
                     "q_rastreabilidade_ana_enderecadas.sql"));
    e.push_back(twin("Q_GrupoAna", "Q_GrupoAnaEnderecadas", "q_grupo_ana_enderecadas.sql"));
    e.push_back(twin("Q_TipoConservacaoAna", "Q_TipoConservacaoAnaEnderecadas",
                     "q_tipo_conservacao_ana_enderecadas.sql"));
    e.push_back(
        twin("Q_AlmoxarifadoAna", "Q_AlmoxarifadoAnaEnderecadas", "q_almoxarifado_ana_enderecadas.sql"));
    e.push_back(
        twin("Q_NomenclaturaAna", "Q_NomenclaturaAnaEnderecada", "q_nomenclatura_ana_enderecada.sql"));
    e.push_back(
        twin("Q_LoteSeparacaoAna", "Q_LoteSeparacaoAnaEnderecadas", "q_lote_separacao_ana_enderecadas.sql"));
    e.push_back(twin("Q_DataAnaFornecedor", "Q_DataAnaEnderecadasFornecedor",
                     "q_data_ana_enderecadas_fornecedor.sql"));
    e.push_back(
        twin("qryLinhaAbateAnalitico", "qryLinhaAbateAnaliticoEnd", "qry_linha_abate_analitico_end.sql"));
    a.insert(a.end(), e.begin(), e.end());
    return a;
}

// The blocks every box list switches off before it decides anything.
const std::vector<std::string>& blocosListaCaixas() {
    // Unlike the summary list, this one includes P_QUEBRA_ENDERECAMENTO, which only analytic lists
    // switch back on, and has no order blocks.
    static const std::vector<std::string> names = {"P_LINHA",
                                                   "P_CONTRATO",
                                                   "SEM_CONTRATO",
                                                   "P_CAMARA",
                                                   "P_SEM_CAMARA",
                                                   "P_DATA",
                                                   "P_CODIGO_EMPRESA",
                                                   "P_ALMOXARIFADO",
                                                   "P_QUEBRA_ENDERECAMENTO",
                                                   "P_LOTE_ABATE",
                                                   "P_ESPECIE_MOVIMENTO",
                                                   "P_MIX_PRODUTO",
                                                   "P_DATA_BASE",
                                                   "P_ID_TIPO_CONSERVACAO",
                                                   "P_DISPONIVEL_VENDA",
                                                   "P_DATA_EMBALAGEM",
                                                   "P_CANCELADO",
                                                   "P_EXPEDIDO"};
    return names;
}

// A master column counts as given when its value, as text, is not empty (a null is empty).
bool preenchido(const sql::Value& v) {
    return !v.isNull() && !v.asText().empty();
}

sql::Value textoOuNulo(const sql::Value& v) {
    // Re-binds a given column as text and anything not given as null; e.g. an empty CODIGO_SIF
    // binds null.
    return preenchido(v) ? sql::Value::text(v.asText()) : sql::Value::null();
}

sql::Value numero(double v) {
    return sql::Value::number(v);
}

sql::Value flag(bool v) {
    return sql::Value::number(v ? 1.0 : 0.0);
}

// Days in stock; the nomenclature lists read a field that holds no number as the widest range.
double dias(const std::string& texto, bool padrao, double valorPadrao) {
    // Outside the default mode a failed conversion propagates; in it only sql::ConversionError is
    // caught. As construirListaCaixas passes them, a start field that fails gives 0 and an end
    // field that fails gives 9999.
    if (!padrao)
        return realDoTexto(texto);
    try {
        return realDoTexto(texto);
    } catch (const sql::ConversionError&) {
        return valorPadrao;
    }
}

} // namespace

const std::vector<ListaCaixas>& listasCaixas() {
    // Built once on the first call and shared; a throw inside montarListas escapes from that call.
    static const std::vector<ListaCaixas> listas = montarListas();
    return listas;
}

const ListaCaixas& listaCaixas(const std::string& nome) {
    // Linear search by name: the first match wins, and an unknown name throws out_of_range.
    for (const ListaCaixas& l : listasCaixas())
        if (l.nome == nome)
            return l;
    throw std::out_of_range("unknown box list: " + nome);
}

void construirListaCaixas(sql::Query& query, const ListaCaixas& lista, const sql::Query& mestre,
                          const TFiltroEstoque& filtro, const TEstadoExecucao& estado) {
    ConstrutorConsultaEstoque b(query, filtro, estado, PapelConsulta::Detalhe);
    // Every block starts off so that only the steps below decide what is on; the chamber-id and
    // traceability blocks join the off list only for lists that use them.
    b.off(blocosListaCaixas());
    if (lista.camaraDoMestre)
        b.off({"P_ID_CAMARA"});
    if (lista.rastreabilidade)
        b.off({"P_RASTREABILIDADE", "SEM_RASTREABILIDADE"});

    // The master row's product always filters the list.
    b.bind("P_SEQUENCIAL_PRODUTO", numero(mestre.fieldByName("SEQUENCIAL_PRODUTO").asDouble()));
    // Only lists with diasPadrao tolerate a days field that fails conversion.
    b.bind("P_DIA_ESTOQUE_INI", numero(dias(filtro.DiasEstoqueIni, lista.diasPadrao, 0)));
    b.bind("P_DIA_ESTOQUE_FIM", numero(dias(filtro.DiasEstoqueFim, lista.diasPadrao, 9999)));
    b.bind("P_TENDAL", flag(filtro.Tendal));
    // P_TENDAL is bound for every list; the other three flags only when the list is not
    // tendal-only.
    if (!lista.somenteTendal) {
        b.bind("P_DESOSSA", flag(filtro.Desossa));
        b.bind("P_MIUDO", flag(filtro.Miudos));
        b.bind("P_SUBPRODUTO", flag(filtro.SubProduto));
    }
    b.bind("FILTRA_SIF", numero(estado.vUtilizaFiltroSIF));
    b.bind("FILTRA_DATA_BASE", numero(estado.vUtilizaFiltroDataBase));
    b.bind("FILTRA_PROD_BLOQ", numero(filtro.ProducaoBloqueada));
    if (lista.quebraSif) {
        // An unknown break binds 0, the same as a break that does not group by SIF.
        const QuebraEstoque* quebra = buscarQuebra(filtro.Quebra);
        b.bind("P_QUEBRA_SIF", flag(quebra && quebra->agrupaSif));
        b.bind("P_CODIGO_SIF", textoOuNulo(mestre.fieldByName("CODIGO_SIF")));
    }
    if (lista.fornecedor)
        b.bind("P_FORNECEDOR", textoOuNulo(mestre.fieldByName("FORNECEDOR")));

    // The company always comes from the filter and is bound because the role is Detalhe.
    b.empresa();

    // The line comes from one of three places: the master's SEQUENCIAL_LINHA (no line filter when
    // it is empty), the filter through linha(), or nowhere.
    switch (lista.linha) {
    case OrigemLinha::Mestre: {
        const sql::Value& linha = mestre.fieldByName("SEQUENCIAL_LINHA");
        if (preenchido(linha))
            b.on("P_LINHA").bind("P_LINHA", numero(linha.asDouble()));
        break;
    }
    case OrigemLinha::Filtro:
        b.linha();
        break;
    case OrigemLinha::Nunca:
        break;
    }

    if (lista.contratoDoMestre) {
        // The master gathers the boxes bound to no order under one row whose order id is null or 0
        // (no order has id 0); that row lists exactly those boxes.
        const sql::Value& ordem = mestre.fieldByName("ID_ORDEM_VENDA");
        // E.g. ID_ORDEM_VENDA 42 binds 42, while null, empty or 0 switches on SEM_CONTRATO.
        if (preenchido(ordem) && ordem.asDouble() != 0)
            b.on("P_CONTRATO").bind("P_CONTRATO", numero(ordem.asDouble()));
        else
            b.on("SEM_CONTRATO");
    } else {
        // Lists that do not take the order from the master fall back to the filter's code.
        b.contrato();
    }

    if (lista.camaraDoMestre) {
        // The master row stands for one chamber (by id) or for the boxes kept in none; its list holds
        // exactly those boxes, whatever the chamber field says.
        const sql::Value& camara = mestre.fieldByName("ID_CAMARA");
        // The filter's chamber is ignored here; P_ID_CAMARA was switched off above and goes back
        // on only for a given id.
        if (preenchido(camara))
            b.on("P_ID_CAMARA").bind("P_ID_CAMARA", numero(camara.asDouble()));
        else
            b.on("P_SEM_CAMARA");
    } else {
        b.camara();
    }

    if (lista.dataDoMestre) {
        const sql::Value& data = mestre.fieldByName("DATA_PRODUCAO");
        // For these lists the date block is always on and binds the row's production date or null;
        // the filter's production period is not used.
        b.on("P_DATA").bind("P_DATA",
                            data.isNull() ? sql::Value::null() : sql::Value::dateTime(data.asDateTime()));
    } else {
        b.periodoProducao();
    }

    // The packing period always comes from the filter.
    b.periodoEmbalagem();

    if (lista.almoxarifadoDoMestre) {
        const sql::Value& almoxarifado = mestre.fieldByName("CODIGO_ALMOXARIFADO");
        if (preenchido(almoxarifado))
            b.on("P_ALMOXARIFADO").bind("P_ALMOXARIFADO", numero(almoxarifado.asDouble()));
    }
    // Runs even after a master warehouse was taken, so a positive filter warehouse adds its own
    // P_ALMOXARIFADO bind after the master's.
    b.almoxarifado();

    // Addressed twins keep P_QUEBRA_ENDERECAMENTO off.
    if (lista.tipo == TipoLista::Analitica)
        b.quebraEnderecamento();

    // In the Detalhe role listasChave binds DATA_BASE as stored whenever data-base filtering is
    // on.
    b.listasChave().tipoConservacao().disponivelVenda().fonteAtual();

    if (lista.rastreabilidade) {
        const sql::Value& codigo = mestre.fieldByName("RASTREABILIDADE_ORIGINAL");
        // A blank original code switches on SEM_RASTREABILIDADE instead of binding an empty code.
        if (preenchido(codigo))
            b.on("P_RASTREABILIDADE").bind("P_RASTREABILIDADE", sql::Value::text(codigo.asText()));
        else
            b.on("SEM_RASTREABILIDADE");
    }

    // Nothing reaches the query before this call.
    b.apply();
}

} // namespace est03::stock
