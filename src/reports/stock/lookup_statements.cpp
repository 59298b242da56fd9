/*
 * Builds the SQL texts of the filter screen's lookup dialogs as plain strings. The parameterised
 * builders splice their whole-number arguments in through literal(). The extra "all" and "none"
 * rows are joined with union all against dual inside an outer select, so the order by sorts the
 * whole result.
 */
#include "reports/stock/lookup_statements.h"

namespace est03::stock {

namespace {

// Writes the number in decimal with std::to_string, sign included: -1 becomes "-1".
std::string literal(std::int64_t n) {
    return std::to_string(n);
}

} // namespace

// The permission function is called for each company row, and only the rows where it returns 1 are
// listed.
std::string instrucaoEmpresa() {
    return "select codigo_empresa \"Código Empresa\", razao_social \"Razão Social\" from karvo_fis.empresa  "
           "where karvo.permissao_empresa(empresa.codigo_empresa) = 1";
}

// The <Todas> row's code 0 is numeric like codigo_linha, and its leading space places it ahead of
// the descriptions when sorted by "Linha".
std::string instrucaoLinha() {
    return "SELECT /*PRG# 8303*/ * from( select codigo_linha \"Código\",        descricao  \"Linha\"   from "
           "karvo_ven.linha  union all select 0 \"Código\",        ' <Todas>' \"Linha\"   from dual ) order "
           "by "
           "\"Linha\"  ";
}

std::string instrucaoCamara() {
    // The chamber number is a text column: the extra rows give it as a text too.
    return "SELECT /*PRG# 8303*/ * from( select codigo_camara \"Código\",        descricao||' - "
           "'||codigo_camara "
           "\"Câmara\" , numero_camara \"Número Câmara\"   from karvo_mat.camara  union all select 0 \"Id\", "
           "   "
           "    '  <Todas>' \"Câmara\" ,'0' \"Número Câmara\"   from dual  union all select -1 \"Id\",       "
           " ' "
           "<Sem Câmara>' \"Câmara\" ,'0' \"Número Câmara\"  from dual ) order by \"Câmara\"  ";
}

std::string instrucaoConservacao() {
    return "select id_tipo_conservacao \"Código\",          descricao           \"Descrição\"  from "
           "karvo_ven.tipo_conservacao        order by id_tipo_conservacao          ";
}

std::string instrucaoMixProduto() {
    return "SELECT pm.id_produto_mix \"Código\",        pm.descricao \"Descrição\"    FROM "
           "karvo_ven.produto_mix "
           "pm  ORDER BY pm.id_produto_mix ASC";
}

std::string instrucaoEspecieMovimento() {
    return "SELECT E.CODIGO_ESPECIE \"Espécie\",        E.DESCRICAO \"Descrição\"   FROM KARVO_MAT.ESPECIE E "
           "ORDER BY E.CODIGO_ESPECIE";
}

// With empresa 3 the condition reads ov.codigo_empresa = decode(3, 0, ov.codigo_empresa, 3), which
// keeps company 3. With 0 the decode yields the column itself, so every row with a non-null
// company passes.
std::string instrucaoContrato(std::int64_t empresa) {
    const std::string e = literal(empresa);
    return "select * from ( select ov.id_ordem_venda \"Id\", substr(ov.descricao, 1, 55) \"Ordem venda\", "
           "ov.numero_referencia_cliente \"Número ref.\" from karvo_ven.ordem_venda ov where "
           "ov.codigo_empresa = "
           "decode(" +
           e + ", 0, ov.codigo_empresa, " + e +
           ") union all select 0 \"Id\", '  <Todos>' \"Ordem venda\", ' ' \"Número ref.\" from dual"
           " union all select -1 \"Id\", ' <Sem Contrato>' \"Ordem venda\", ' ' \"Número ref.\" from dual"
           " ) order by \"Ordem venda\"";
}

std::string instrucaoProduto(std::int64_t linha, std::int64_t tipoConservacao) {
    std::string s = "select * from ( select p.codigo_produto \"Código Produto\", p.descricao \"Descrição\" "
                    "from karvo_ven.produto p inner join karvo_ven.linha l on l.sequencial_linha = "
                    "p.sequencial_linha where 1 = 1";
    if (linha != 0)
        s += " and l.codigo_linha = " + literal(linha);
    if (tipoConservacao != 0)
        s += " and p.id_tipo_conservacao = " + literal(tipoConservacao);
    return s + " union all select 0 \"Código Produto\", '<Todos>' \"Descrição\" from dual ) t order by "
               "\"Código Produto\"";
}

// As with the sales orders, 0 keeps the warehouses of every company; here the number is written
// between single quotes inside the decode.
std::string instrucaoAlmoxarifado(std::int64_t empresa) {
    const std::string e = literal(empresa);
    return " SELECT a.codigo_almoxarifado \"Código\"        ,a.nome \"Descrição\"        ,a.ativo     FROM "
           "karvo_mat.almoxarifado a   WHERE a.codigo_empresa = decode('" +
           e + "',0,a.codigo_empresa,'" + e + "') " + "  ORDER BY a.codigo_almoxarifado ";
}

// nvl turns a null into 0 before the decode, and 0 leaves that side unrestricted. Almoxarifado 2
// with camara 0 keeps the addresses of warehouse 2 in any chamber.
std::string instrucaoEndereco(std::int64_t almoxarifado, std::int64_t camara) {
    const std::string a = literal(almoxarifado);
    const std::string c = literal(camara);
    return "select e.busca \"Código\", e.descricao \"Descrição\", e.ATIVO from "
           "karvo_mat.endereco_almoxarifado "
           "e inner join karvo_mat.camara c on c.id_camara = e.id_camara where e.codigo_almoxarifado = "
           "decode(nvl(" +
           a + ", 0), 0, e.codigo_almoxarifado, " + a + ") and c.codigo_camara = decode(nvl(" + c +
           ", 0), 0, c.codigo_camara, " + c + ") order by e.descricao";
}

// There is no 0 case here: the company is compared directly, so 0 matches only orders whose
// company is 0.
std::string instrucaoLoteAbate(std::int64_t empresa) {
    return "select lo.numero_lote \"Número Lote\", lo.data \"Data Abate\", lo.sequencia \"Sequência\" from "
           "karvo_pec.lote_abate lo inner join karvo_pec.ordem_compra_gado oc on oc.id_ordem_compra_gado = "
           "lo.id_ordem_compra_gado where oc.codigo_empresa = " +
           literal(empresa) + " order by lo.data desc";
}

} // namespace est03::stock
