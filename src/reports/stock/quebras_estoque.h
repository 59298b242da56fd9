// The breaks of the stock report ("Quebra", the list cmbQuebra), one descriptor row each: what the
// screen lists, which queries the run opens, which layout prints it, which parameters its master takes,
// what an empty result does, and the few facts in which one break differs from the others. Every caller
// asks the row of its break (quebraEstoque, buscarQuebra) instead of comparing break numbers; the
// table is checked at compile time (quebras_estoque.cpp).
#pragma once

#include <QtGlobal>
#include <array>
#include <cstddef>

namespace est03::stock {

// Which master parameters a break binds (the sets of AtribuirParametrosMestre).
enum class ConjuntoParametros { A, B, C, Nenhum };
// What a break does when its master query has no rows.
enum class RegraVazio { MostraRelatorio, Aviso, Informacao };

// Which filters hide the "Estoque em:" line of a page header.
enum class RegraEstoqueEm {
    PeriodoEDataBase, // the production period and the reference date both hide it
    SomentePeriodo,   // only the production period hides it; the reference date keeps it
    SomenteDataBase,  // only the reference date hides it (the period shows "Produção:" beside it)
};

// How the detail handler titles the first box list.
enum class TituloPrimeiraLista {
    PorAgrupamento, // "Não Endereçadas" when the addressed boxes print apart, else "Etiquetas"
    SemTitulo,      // the first list has no title line
    SempreEtiquetas,
};

enum class FamiliaLayout { Padrao, Produto, LoteSeparacao, CamaraEndereco };

// A printed layout as the break table names it; layouts_estoque.h makes a LayoutEstoque of it.
struct LayoutDaQuebra {
    const char* nome = nullptr;    // "ppReport_Linha"; nullptr = no layout of its own (see layoutAnalitico)
    const char* arquivo = nullptr; // the layout file layouts/<arquivo>.json
    FamiliaLayout familia = FamiliaLayout::Padrao;
    RegraEstoqueEm regraEstoqueEm = RegraEstoqueEm::PeriodoEDataBase;
    TituloPrimeiraLista tituloLista = TituloPrimeiraLista::PorAgrupamento;
    bool temListas = true;       // the product line carries box lists (a detail handler)
    bool temSegundaLista = true; // ... and the second, addressed, list
};

struct QuebraEstoque {
    int quebra;       // the index in cmbQuebra and the value of --quebra
    const char* item; // the text of cmbQuebra (translated in the screen's context)

    // Queries, by the names ConsultasEstoque creates them.
    const char* mestre;     // the master (summary) query
    const char* analitica;  // the analytic box list; "" when the break has none
    const char* enderecada; // the addressed box list; "" when the break has none
    // The master's date columns (up to two; nullptr after the last): the spreadsheet of the master rows
    // writes them as dates, also where an expression (DECODE, MIN) hands them over as plain day counts.
    std::array<const char*, 2> datasMestre;

    // Printing.
    const char* titulo;             // the title stem before " (Sintético)"/" (Analítico)"; "" = fixed title
    LayoutDaQuebra layout;          // the layout of both listings ...
    LayoutDaQuebra layoutAnalitico; // ... unless this one has a name: then it prints "Analítico"

    // The run.
    ConjuntoParametros conjunto;
    RegraVazio vazio;

    // Facts in which a break differs. Breaks that share a master query (4, 7, 8) differ only here.
    bool agrupaSif;      // groups by SIF number: AGRUPA_SIF and P_QUEBRA_SIF are 1, the SIF column shows
    bool agrupaValidade; // groups by validity date: AGRUPA_VALIDADE is 1, the master orders by validity,
                         // the validity column shows
    bool somenteTendal;  // the run accepts it only with "Tendal" as the one product kind
    bool porEndereco;    // the chamber-and-address break: the address filters count, the run picks the
                         // layout by listing, the master binds its own parameters
};

namespace detail_quebras {

using C = ConjuntoParametros;
using V = RegraVazio;
using E = RegraEstoqueEm;
using F = FamiliaLayout;
using T = TituloPrimeiraLista;

constexpr LayoutDaQuebra padrao(const char* nome, const char* arquivo, E regra = E::PeriodoEDataBase) {
    return {nome, arquivo, F::Padrao, regra, T::PorAgrupamento, true, true};
}
constexpr LayoutDaQuebra produto(const char* nome, const char* arquivo, F familia) {
    return {nome, arquivo, familia, E::PeriodoEDataBase, T::SemTitulo, true, true};
}
constexpr LayoutDaQuebra camaraEndereco(const char* nome, const char* arquivo) {
    return {nome, arquivo, F::CamaraEndereco, E::PeriodoEDataBase, T::PorAgrupamento, false, false};
}
constexpr LayoutDaQuebra kProduto = produto("ppReport_Produto", "produto", F::Produto);
constexpr LayoutDaQuebra kMesmo{};
constexpr std::array<const char*, 2> kSemDatas{nullptr, nullptr};
constexpr std::array<const char*, 2> kProducaoValidade{"DATA_PRODUCAO", "DATA_VALIDADE"};

// clang-format off
inline constexpr std::array<QuebraEstoque, 17> kQuebras{{
    {0, QT_TRANSLATE_NOOP("est03::stock::TF_REstoqueGeral", "por Linha de Produto"),
     "Q_Linha", "Q_LinhaAna", "Q_LinhaAnaEnderecadas", kSemDatas,
     "Estoque Físico por Linha de Produto", padrao("ppReport_Linha", "linha"), kMesmo,
     C::A, V::MostraRelatorio, false, false, false, false},
    {1, QT_TRANSLATE_NOOP("est03::stock::TF_REstoqueGeral", "por Contrato"),
     "Q_Contrato", "Q_ContratoAna", "Q_ContratoAnaEnderecadas", kSemDatas,
     "Estoque Físico por Contrato", padrao("ppReport_Contrato", "contrato"), kMesmo,
     C::A, V::MostraRelatorio, false, false, false, false},
    {2, QT_TRANSLATE_NOOP("est03::stock::TF_REstoqueGeral", "por Data de Produção"),
     "Q_Data", "Q_DataAna", "Q_DataAnaEnderecadas", {"DATA_PRODUCAO", nullptr},
     "Estoque Físico por Data de Produção", padrao("ppReport_Data", "data"), kMesmo,
     C::A, V::MostraRelatorio, false, false, false, false},
    {3, QT_TRANSLATE_NOOP("est03::stock::TF_REstoqueGeral", "por Data de Embalagem e Data de Produção"),
     "Q_DataEmbalagem", "Q_DataEmbalagemAna", "Q_DataEmbalagemAnaEnderecadas", {"DATA_ETIQUETA", "DATA_PRODUCAO"},
     "Estoque Físico por Data de Embalagem / Produção",
     padrao("ppReport_DataEmbalagem", "data_embalagem", E::SomenteDataBase), kMesmo,
     C::A, V::MostraRelatorio, false, false, false, false},
    {4, QT_TRANSLATE_NOOP("est03::stock::TF_REstoqueGeral", "por Produto e Data de Produção"),
     "Q_Produto", "Q_ProdutoAna", "Q_ProdutoAnaEnderecadas", kProducaoValidade,
     "Estoque Físico por Produto e Data de Produção", kProduto, kMesmo,
     C::B, V::MostraRelatorio, false, false, false, false},
    {5, QT_TRANSLATE_NOOP("est03::stock::TF_REstoqueGeral", "por Câmara"),
     "Q_Camara", "Q_CamaraAna", "", kSemDatas,
     "Estoque Físico por Câmara",
     {"ppReport_Camara", "camara", F::Padrao, E::PeriodoEDataBase, T::SempreEtiquetas, true, false}, kMesmo,
     C::A, V::MostraRelatorio, false, false, false, false},
    {6, QT_TRANSLATE_NOOP("est03::stock::TF_REstoqueGeral", "por Código de Rastreabilidade"),
     "Q_Rastreabilidade", "Q_RastreabilidadeAna", "Q_RastreabilidadeAnaEnderecadas", kSemDatas,
     "Estoque Físico por Código de Rastreabilidade", padrao("ppReport_Rastreabilidade", "rastreabilidade"), kMesmo,
     C::A, V::MostraRelatorio, false, false, false, false},
    {7, QT_TRANSLATE_NOOP("est03::stock::TF_REstoqueGeral", "por Produto, Data de Produção e Validade"),
     "Q_Produto", "Q_ProdutoAna", "Q_ProdutoAnaEnderecadas", kProducaoValidade,
     "Estoque Físico Produto, Data Produção e Validade", kProduto, kMesmo,
     C::B, V::MostraRelatorio, false, true, false, false},
    {8, QT_TRANSLATE_NOOP("est03::stock::TF_REstoqueGeral", "por Produto, Data de Produção e SIF"),
     "Q_Produto", "Q_ProdutoAna", "Q_ProdutoAnaEnderecadas", kProducaoValidade,
     "Estoque Físico Produto, Data Produção e SIF", kProduto, kMesmo,
     C::B, V::MostraRelatorio, true, false, false, false},
    {9, QT_TRANSLATE_NOOP("est03::stock::TF_REstoqueGeral", "por Família e Grupo"),
     "Q_Grupo", "Q_GrupoAna", "Q_GrupoAnaEnderecadas", kSemDatas,
     "Estoque Físico por Família e Grupo", padrao("ppReport_Grupo", "grupo", E::SomentePeriodo), kMesmo,
     C::A, V::MostraRelatorio, false, false, false, false},
    {10, QT_TRANSLATE_NOOP("est03::stock::TF_REstoqueGeral", "por Tipo Conversão"),
     "Q_TipoConservacao", "Q_TipoConservacaoAna", "Q_TipoConservacaoAnaEnderecadas", kSemDatas,
     "Estoque Físico por Tipo Conservação",
     padrao("ppReport_TipoConservacao", "tipo_conservacao", E::SomentePeriodo), kMesmo,
     C::A, V::MostraRelatorio, false, false, false, false},
    {11, QT_TRANSLATE_NOOP("est03::stock::TF_REstoqueGeral", "por Classificação Abate"),
     "qryLinhaAbate", "qryLinhaAbateAnalitico", "qryLinhaAbateAnaliticoEnd", kSemDatas,
     "Estoque Físico por Classificação Abate", padrao("ppReport_LinhaAbate", "linha_abate", E::SomentePeriodo),
     kMesmo,
     C::C, V::MostraRelatorio, false, false, true, false},
    {12, QT_TRANSLATE_NOOP("est03::stock::TF_REstoqueGeral", "por Nomenclatura e Linha de Produto"),
     "Q_Nomenclatura", "Q_NomenclaturaAna", "Q_NomenclaturaAnaEnderecada", kSemDatas,
     "Estoque Físico por Nomenclatura e Linha Produto", padrao("ppReport_Nomenclatura", "nomenclatura"), kMesmo,
     C::A, V::Aviso, false, false, false, false},
    {13, QT_TRANSLATE_NOOP("est03::stock::TF_REstoqueGeral", "por Lote Separação"),
     "Q_LoteSeparacao", "Q_LoteSeparacaoAna", "Q_LoteSeparacaoAnaEnderecadas", kProducaoValidade,
     "Lote Separação", produto("ppReport_LoteSeparacao", "lote_separacao", F::LoteSeparacao), kMesmo,
     C::B, V::MostraRelatorio, false, false, false, false},
    {14, QT_TRANSLATE_NOOP("est03::stock::TF_REstoqueGeral", "por Camara e Endereço"),
     "Q_CamaraEndereco", "", "", kProducaoValidade,
     "", camaraEndereco("ppR_CamaraEnderecoSintetico", "camara_endereco_sintetico"),
     camaraEndereco("ppR_CamaraEnderecoAnalitico", "camara_endereco_analitico"),
     C::Nenhum, V::Informacao, false, false, false, true},
    {15, QT_TRANSLATE_NOOP("est03::stock::TF_REstoqueGeral", "por Almoxarifado"),
     "Q_Almoxarifado", "Q_AlmoxarifadoAna", "Q_AlmoxarifadoAnaEnderecadas", kSemDatas,
     "Estoque Físico por Almoxarifado", padrao("ppReportAlmoxarifado", "almoxarifado"), kMesmo,
     C::A, V::MostraRelatorio, false, false, false, false},
    {16, QT_TRANSLATE_NOOP("est03::stock::TF_REstoqueGeral", "por Data de Produção e Fornecedor"),
     "Q_DataFornecedor", "Q_DataAnaFornecedor", "Q_DataAnaEnderecadasFornecedor", {"DATA_PRODUCAO", nullptr},
     "Estoque Físico por Data de Produção e Fornecedor", padrao("ppReport_DataFornecedor", "data_fornecedor"),
     kMesmo,
     C::A, V::MostraRelatorio, false, false, false, false},
}};
// clang-format on

} // namespace detail_quebras

// Breaks 0 to 16, in the order of cmbQuebra (row i is break i).
constexpr const std::array<QuebraEstoque, 17>& quebrasEstoque() {
    return detail_quebras::kQuebras;
}

// The row of break `quebra`, or nullptr outside 0..16.
constexpr const QuebraEstoque* buscarQuebra(int quebra) {
    return quebra >= 0 && std::size_t(quebra) < quebrasEstoque().size()
               ? &quebrasEstoque()[std::size_t(quebra)]
               : nullptr;
}

// The row of break `quebra`; throws std::out_of_range outside 0..16.
const QuebraEstoque& quebraEstoque(int quebra);

// The layout break `quebra` prints a listing with: `analitico` picks the analytic one where the break has
// its own.
constexpr const LayoutDaQuebra& layoutDaListagem(const QuebraEstoque& q, bool analitico) {
    return analitico && q.layoutAnalitico.nome ? q.layoutAnalitico : q.layout;
}

} // namespace est03::stock
