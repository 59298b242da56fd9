// The box lists of the analytic report: under every master row (one product within the break's key) the
// analytic list prints that product's boxes, and, when addressed boxes are grouped apart, the addressed
// list prints those stored in a chamber. Each list is reopened per master row; its builder reads the
// master row by column name and the filter set, switches the template's blocks and binds every
// parameter of the template itself.
#pragma once

#include <string>
#include <vector>

#include "platform/sql/query.h"
#include "reports/stock/estado_execucao.h"
#include "reports/stock/filtro_estoque.h"

namespace est03::stock {

// Which of the two lists a template is: the analytic one carries the grouping block that keeps only
// the boxes without chamber; the addressed one has the fixed condition that keeps only those with one.
enum class TipoLista { Analitica, Enderecada };

// Where a list takes its line restriction from.
enum class OrigemLinha {
    Mestre, // the master row's SEQUENCIAL_LINHA
    Filtro, // the line field (v_sequencialLinha) when a line is chosen
    Nunca   // never restricted by line
};

// One box list: its query name, template, master and what it reads from the master row beyond the
// product (SEQUENCIAL_PRODUTO, always).
struct ListaCaixas {
    std::string nome;   // query name, e.g. "Q_LinhaAna"
    std::string modelo; // template file, e.g. "q_linha_ana.sql"
    std::string mestre; // master query name, e.g. "Q_Linha"
    TipoLista tipo = TipoLista::Analitica;
    OrigemLinha linha = OrigemLinha::Filtro;
    bool contratoDoMestre = false;     // ID_ORDEM_VENDA: that order, or boxes without order
    bool camaraDoMestre = false;       // ID_CAMARA: that chamber, or boxes without chamber
    bool dataDoMestre = false;         // DATA_PRODUCAO: P_DATA is the master's production date
    bool almoxarifadoDoMestre = false; // CODIGO_ALMOXARIFADO
    bool rastreabilidade = false;      // RASTREABILIDADE_ORIGINAL: that code, or boxes without code
    bool quebraSif = false;            // P_QUEBRA_SIF and the master's CODIGO_SIF
    bool fornecedor = false;           // FORNECEDOR: that supplier, or boxes without supplier
    bool somenteTendal = false;        // the template's only kind flag is P_TENDAL
    bool diasPadrao = false;           // days in stock that are no number read as 0 and 9999
};

// Every box list of the report, analytic and addressed.
const std::vector<ListaCaixas>& listasCaixas();
// The list of that query name; throws std::out_of_range for an unknown name.
const ListaCaixas& listaCaixas(const std::string& nome);

// The builder of every box list: rewrites `lista`'s query for the master's current row. The master must
// be open and positioned on the row being printed.
void construirListaCaixas(sql::Query& query, const ListaCaixas& lista, const sql::Query& mestre,
                          const TFiltroEstoque& filtro, const TEstadoExecucao& estado);

// The builders by the names the report uses for them.
#define EST03_LISTA_CAIXAS_BEFORE_OPEN(nome)                                                                 \
    inline void nome##BeforeOpen(sql::Query& query, const sql::Query& mestre, const TFiltroEstoque& filtro,  \
                                 const TEstadoExecucao& estado) {                                            \
        construirListaCaixas(query, listaCaixas(#nome), mestre, filtro, estado);                             \
    }
EST03_LISTA_CAIXAS_BEFORE_OPEN(Q_LinhaAna)
EST03_LISTA_CAIXAS_BEFORE_OPEN(Q_ContratoAna)
EST03_LISTA_CAIXAS_BEFORE_OPEN(Q_CamaraAna)
EST03_LISTA_CAIXAS_BEFORE_OPEN(Q_DataAna)
EST03_LISTA_CAIXAS_BEFORE_OPEN(Q_DataEmbalagemAna)
EST03_LISTA_CAIXAS_BEFORE_OPEN(Q_ProdutoAna)
EST03_LISTA_CAIXAS_BEFORE_OPEN(Q_RastreabilidadeAna)
EST03_LISTA_CAIXAS_BEFORE_OPEN(Q_GrupoAna)
EST03_LISTA_CAIXAS_BEFORE_OPEN(Q_TipoConservacaoAna)
EST03_LISTA_CAIXAS_BEFORE_OPEN(Q_AlmoxarifadoAna)
EST03_LISTA_CAIXAS_BEFORE_OPEN(Q_NomenclaturaAna)
EST03_LISTA_CAIXAS_BEFORE_OPEN(Q_LoteSeparacaoAna)
EST03_LISTA_CAIXAS_BEFORE_OPEN(Q_DataAnaFornecedor)
EST03_LISTA_CAIXAS_BEFORE_OPEN(qryLinhaAbateAnalitico)
EST03_LISTA_CAIXAS_BEFORE_OPEN(Q_LinhaAnaEnderecadas)
EST03_LISTA_CAIXAS_BEFORE_OPEN(Q_ContratoAnaEnderecadas)
EST03_LISTA_CAIXAS_BEFORE_OPEN(Q_DataAnaEnderecadas)
EST03_LISTA_CAIXAS_BEFORE_OPEN(Q_DataEmbalagemAnaEnderecadas)
EST03_LISTA_CAIXAS_BEFORE_OPEN(Q_ProdutoAnaEnderecadas)
EST03_LISTA_CAIXAS_BEFORE_OPEN(Q_RastreabilidadeAnaEnderecadas)
EST03_LISTA_CAIXAS_BEFORE_OPEN(Q_GrupoAnaEnderecadas)
EST03_LISTA_CAIXAS_BEFORE_OPEN(Q_TipoConservacaoAnaEnderecadas)
EST03_LISTA_CAIXAS_BEFORE_OPEN(Q_AlmoxarifadoAnaEnderecadas)
EST03_LISTA_CAIXAS_BEFORE_OPEN(Q_NomenclaturaAnaEnderecada)
EST03_LISTA_CAIXAS_BEFORE_OPEN(Q_LoteSeparacaoAnaEnderecadas)
EST03_LISTA_CAIXAS_BEFORE_OPEN(Q_DataAnaEnderecadasFornecedor)
EST03_LISTA_CAIXAS_BEFORE_OPEN(qryLinhaAbateAnaliticoEnd)
#undef EST03_LISTA_CAIXAS_BEFORE_OPEN

} // namespace est03::stock
