#include "reports/stock/layouts/layouts_estoque.h"

#include <stdexcept>
#include <vector>

#include "platform/report/layout_reader.h"

namespace est03::stock {

namespace {

QString recurso(const char* arquivo) {
    return QStringLiteral(":/src/reports/stock/layouts/%1.json").arg(QLatin1String(arquivo));
}

LayoutEstoque padrao(const char* nome, const char* arquivo, const char* titulo,
                     RegraEstoqueEm regra = RegraEstoqueEm::PeriodoEDataBase) {
    LayoutEstoque l;
    l.nome = QLatin1String(nome);
    l.recurso = recurso(arquivo);
    l.tituloBase = QString::fromUtf8(titulo);
    l.regraEstoqueEm = regra;
    return l;
}

LayoutEstoque produto(const char* nome, const char* arquivo, const char* titulo, FamiliaLayout familia) {
    LayoutEstoque l = padrao(nome, arquivo, titulo);
    l.familia = familia;
    l.tituloLista = TituloPrimeiraLista::SemTitulo;
    return l;
}

LayoutEstoque camaraEndereco(const char* nome, const char* arquivo) {
    LayoutEstoque l = padrao(nome, arquivo, "");
    l.familia = FamiliaLayout::CamaraEndereco;
    l.temListas = false;
    l.temSegundaLista = false;
    return l;
}

// Index = break; the chamber-and-address break (14) holds its summary layout here and its analytic
// one apart.
const std::vector<LayoutEstoque>& tabela() {
    static const std::vector<LayoutEstoque> t = [] {
        std::vector<LayoutEstoque> v;
        v.push_back(padrao("ppReport_Linha", "linha", "Estoque Físico por Linha de Produto"));
        v.push_back(padrao("ppReport_Contrato", "contrato", "Estoque Físico por Contrato"));
        v.push_back(padrao("ppReport_Data", "data", "Estoque Físico por Data de Produção"));
        v.push_back(padrao("ppReport_DataEmbalagem", "data_embalagem",
                           "Estoque Físico por Data de Embalagem / Produção",
                           RegraEstoqueEm::SomenteDataBase));
        v.push_back(produto("ppReport_Produto", "produto", "Estoque Físico por Produto e Data de Produção",
                            FamiliaLayout::Produto));
        LayoutEstoque camara = padrao("ppReport_Camara", "camara", "Estoque Físico por Câmara");
        camara.tituloLista = TituloPrimeiraLista::SempreEtiquetas;
        camara.temSegundaLista = false;
        v.push_back(camara);
        v.push_back(padrao("ppReport_Rastreabilidade", "rastreabilidade",
                           "Estoque Físico por Código de Rastreabilidade"));
        v.push_back(produto("ppReport_Produto", "produto", "Estoque Físico Produto, Data Produção e Validade",
                            FamiliaLayout::Produto));
        v.push_back(produto("ppReport_Produto", "produto", "Estoque Físico Produto, Data Produção e SIF",
                            FamiliaLayout::Produto));
        v.push_back(padrao("ppReport_Grupo", "grupo", "Estoque Físico por Família e Grupo",
                           RegraEstoqueEm::SomentePeriodo));
        v.push_back(padrao("ppReport_TipoConservacao", "tipo_conservacao",
                           "Estoque Físico por Tipo Conservação", RegraEstoqueEm::SomentePeriodo));
        v.push_back(padrao("ppReport_LinhaAbate", "linha_abate", "Estoque Físico por Classificação Abate",
                           RegraEstoqueEm::SomentePeriodo));
        v.push_back(padrao("ppReport_Nomenclatura", "nomenclatura",
                           "Estoque Físico por Nomenclatura e Linha Produto"));
        v.push_back(produto("ppReport_LoteSeparacao", "lote_separacao", "Lote Separação",
                            FamiliaLayout::LoteSeparacao));
        v.push_back(camaraEndereco("ppR_CamaraEnderecoSintetico", "camara_endereco_sintetico"));
        v.push_back(padrao("ppReportAlmoxarifado", "almoxarifado", "Estoque Físico por Almoxarifado"));
        v.push_back(padrao("ppReport_DataFornecedor", "data_fornecedor",
                           "Estoque Físico por Data de Produção e Fornecedor"));
        return v;
    }();
    return t;
}

} // namespace

const LayoutEstoque& layoutDaQuebra(int quebra, int tipoRelatorio) {
    static const LayoutEstoque analitico =
        camaraEndereco("ppR_CamaraEnderecoAnalitico", "camara_endereco_analitico");
    if (quebra < 0 || quebra >= int(tabela().size()))
        throw std::out_of_range("no stock report layout for break " + std::to_string(quebra));
    if (quebra == 14 && tipoRelatorio == 0)
        return analitico;
    return tabela()[std::size_t(quebra)];
}

report::Layout carregarLayout(const LayoutEstoque& layout) {
    return report::loadLayout(layout.recurso);
}

QString sufixoTipoRelatorio(int tipoRelatorio) {
    return tipoRelatorio == 0 ? QStringLiteral(" (Analítico)") : QStringLiteral(" (Sintético)");
}

} // namespace est03::stock
