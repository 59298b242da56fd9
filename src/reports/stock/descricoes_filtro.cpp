#include "reports/stock/descricoes_filtro.h"

#include <cmath>
#include <string>
#include <vector>

#include "data/db_routines.h"
#include "platform/sql/query.h"
#include "reports/stock/lookup_statements.h"
#include "reports/stock/quebras_estoque.h"

namespace est03::stock {

namespace {

std::string descricao(const char* tabela, const char* coluna, const char* chave, const sql::Value& valor) {
    // The lookup returns null when nothing is found, and that gives an empty description.
    const sql::Value v = data::BuscaValor(tabela, coluna, chave, "", valor);
    return v.isNull() ? std::string() : v.asText();
}

void zeroSeVazio(std::string& codigo) {
    // A field that is empty or a lone "-" after aparado becomes "0".
    if (aparado(codigo).empty() || aparado(codigo) == "-")
        codigo = "0";
}

std::string padded(std::string s, std::size_t largura) {
    // Each line is right-padded with spaces to the given width, and longer lines are kept as they
    // are. For example, "select e.busca" (14 characters) receives 97 spaces to reach 111.
    if (s.size() < largura)
        s.append(largura - s.size(), ' ');
    return s;
}

std::int64_t inteiroOuZero(const std::string& texto) {
    // A code that inteiroDoTexto rejects with ConversionError counts as 0. For the chamber and the
    // warehouse, 0 means no filter in the statements below.
    try {
        return inteiroDoTexto(texto);
    } catch (const sql::ConversionError&) {
        return 0;
    }
}

} // namespace

bool produtoValido(TFiltroEstoque& f) {
    sql::Query q;
    // Each decode(:x,0,column,:x) compares the column with itself when the bind is 0. So a line or
    // conservation of 0 matches any, and only the product code must match.
    q.setLines(
        {" Select p.descricao from karvo_ven.produto p , karvo_ven.linha l ",
         "   where l.codigo_linha  = decode(:codigo_linha,0,codigo_linha,:codigo_linha) ",
         "     and p.id_tipo_conservacao = decode(:id_tipo_conservacao,0,id_tipo_conservacao,"
         ":id_tipo_conservacao) ",
         "     and p.codigo_produto  = :codigo_produto  and l.sequencial_linha = p.sequencial_linha "});
    q.bindDouble("codigo_produto", realDoTexto(f.CodigoProduto));
    q.bindText("codigo_linha", f.CodigoLinha);
    q.bindDouble("id_tipo_conservacao", realDoTexto(f.IdTipoConservacao));
    q.open();
    // When no row is found, the description is left unchanged.
    if (q.eof())
        return false;
    f.DescricaoProduto = q.field(0).asText();
    return true;
}

bool almoxarifadoValido(TFiltroEstoque& f) {
    const std::string instrucao = instrucaoAlmoxarifado(inteiroDoTexto(f.CodigoEmpresa));
    sql::Query q;
    // The company's warehouse statement is wrapped as a subquery and filtered on its "Código"
    // column.
    q.setLines({" SELECT T.* FROM ( ", instrucao, " ) T", " WHERE \"Código\" = :codigo_almoxarifado "});
    q.bindText("codigo_almoxarifado", aparado(f.CodigoAlmoxarifado));
    q.open();
    if (q.eof()) {
        f.DescricaoAlmoxarifado.clear();
        return false;
    }
    f.DescricaoAlmoxarifado = q.fieldByName("Descrição").asText();
    // On a match, the code is replaced by the form in which the statement returns it.
    f.CodigoAlmoxarifado = q.fieldByName("Código").asText();
    return true;
}

bool enderecoValido(TFiltroEstoque& f, TEstadoExecucao& estado) {
    const char* const linhas[] = {
        "select e.busca",
        " ,    e.descricao",
        " ,    e.id_endereco_almoxarifado",
        " from karvo_mat.camara c",
        "inner join  karvo_mat.endereco_almoxarifado e",
        "        on c.id_camara = e.id_camara",
        "where c.codigo_camara       = decode(nvl(:codigo_camara,0),0,c.codigo_camara,:codigo_camara)",
        "  and e.codigo_almoxarifado = decode(nvl(:codigo_almoxarifado,0),0,e.codigo_almoxarifado,"
        ":codigo_almoxarifado)",
        "  and e.busca               = :codigo_endereco",
    };
    std::vector<std::string> texto;
    for (const char* l : linhas)
        texto.push_back(padded(l, 111));
    sql::Query q;
    q.setLines(texto);
    q.bindDouble("codigo_camara", double(inteiroOuZero(f.CodigoCamara)));
    q.bindDouble("codigo_almoxarifado", double(inteiroOuZero(f.CodigoAlmoxarifado)));
    q.bindDouble("codigo_endereco", double(inteiroOuZero(f.Endereco)));
    q.open();
    if (q.eof()) {
        // A missing address resets the run state's address id to "0".
        estado.V_Id_EnderecoAlmoxarifado = "0";
        f.DescricaoEndereco.clear();
        return false;
    }
    estado.V_Id_EnderecoAlmoxarifado = q.fieldByName("id_endereco_almoxarifado").asText();
    f.DescricaoEndereco = q.fieldByName("descricao").asText();
    return true;
}

bool camaraComEnderecoEstruturado(std::int64_t codigoCamara) {
    const char* const linhas[] = {
        "select id_camara",
        "  from karvo_mat.camara",
        " where ((posicao_camara is not null and tamanho_camara is not null)or",
        "        (posicao_rua    is not null and tamanho_rua    is not null)or",
        "        (posicao_coluna is not null and tamanho_coluna is not null)or",
        "        (posicao_nivel  is not null and tamanho_nivel  is not null)or",
        "        (posicao_apto   is not null and tamanho_apto   is not null)",
        "       )",
        "   and codigo_camara = :codigo_camara",
    };
    std::vector<std::string> texto;
    for (const char* l : linhas)
        texto.push_back(padded(l, 70));
    sql::Query q;
    q.setLines(texto);
    q.bindDouble("codigo_camara", double(codigoCamara));
    q.open();
    return !q.eof();
}

std::string almoxarifadoPadrao(const std::string& codigoEmpresa) {
    sql::Query q;
    q.setLines({" SELECT p.almoxarifado_padrao ", "   FROM karvo_ven.parametros p ",
                "  WHERE p.codigo_empresa = :codigo_empresa "});
    // A company of "0" means all companies, so the default is taken from the current company
    // instead.
    if (aparado(codigoEmpresa) == "0")
        q.bindDouble("codigo_empresa", double(data::EmpresaAtual()));
    else
        q.bindText("codigo_empresa", codigoEmpresa);
    q.open();
    if (q.eof() || q.field(0).isNull())
        return "0";
    // A default that is absent or null gives "0". Otherwise the value is rounded to whole-number
    // text, for example 3.0 becomes "3".
    return std::to_string(std::llround(q.field(0).asDouble()));
}

bool preencherDescricoes(TFiltroEstoque& f, TEstadoExecucao& estado, UserInteraction& ui) {
    zeroSeVazio(f.CodigoEmpresa);
    f.DescricaoEmpresa = aparado(f.CodigoEmpresa) == "0"
                             ? "<Todas>"
                             : descricao("KARVO_FIS.Empresa", "Razao_Social", "Codigo_empresa",
                                         sql::Value::text(f.CodigoEmpresa));

    zeroSeVazio(f.CodigoAlmoxarifado);
    if (aparado(f.CodigoAlmoxarifado) == "0") {
        f.CodigoAlmoxarifado = "0";
        f.DescricaoAlmoxarifado = "<Todos>";
    } else if (!almoxarifadoValido(f)) {
        ui.showMessage(MessageIcon::Warning, mensagens::kAlmoxarifadoNaoLocalizado);
        ui.focusField("Edt_Almoxarifado");
        return false;
    }

    zeroSeVazio(f.CodigoLinha);
    // The code is compared with "0" as it is, after zeroSeVazio has already turned a blank into
    // "0".
    f.DescricaoLinha = f.CodigoLinha == "0" ? "<Todas>"
                                            : descricao("KARVO_VEN.LINHA", "DESCRICAO", "CODIGO_LINHA",
                                                        sql::Value::text(f.CodigoLinha));

    zeroSeVazio(f.CodigoCamara);
    // A chamber code that is not a whole number throws ConversionError out of this function.
    const std::int64_t camara = inteiroDoTexto(f.CodigoCamara);
    f.DescricaoCamara = camara == -1  ? "<Sem Câmara>"
                        : camara == 0 ? "<Todas>"
                                      : descricao("KARVO_MAT.CAMARA", "DESCRICAO", "CODIGO_CAMARA",
                                                  sql::Value::number(double(camara)));

    zeroSeVazio(f.Contrato);
    const std::int64_t contrato = inteiroDoTexto(f.Contrato);
    // -1 selects the entries without a contract.
    f.DescricaoContrato = contrato == -1  ? " <Sem Contrato>"
                          : contrato == 0 ? "<Todos>"
                                          : descricao("KARVO_VEN.ORDEM_VENDA", "DESCRICAO", "ID_ORDEM_VENDA",
                                                      sql::Value::number(double(contrato)));

    zeroSeVazio(f.IdTipoConservacao);
    const std::int64_t conservacao = inteiroDoTexto(f.IdTipoConservacao);
    f.DescricaoTipoConservacao =
        conservacao == 0 ? "<Todos>"
                         : descricao("KARVO_VEN.TIPO_CONSERVACAO", "DESCRICAO", "ID_TIPO_CONSERVACAO",
                                     sql::Value::number(double(conservacao)));

    zeroSeVazio(f.CodigoProduto);
    if (f.CodigoProduto == "0") {
        f.DescricaoProduto = "<Todos>";
    } else if (!produtoValido(f)) {
        ui.showMessage(MessageIcon::Warning, mensagens::kProdutoNaoEncontrado);
        ui.focusField("EdtProduto");
        return false;
    }

    if (f.UsaMixProduto) {
        // An empty mix id clears the description without any check. A given id whose description
        // comes back empty is refused, whether the row is missing or its description is empty.
        if (f.IdProdutoMix.empty()) {
            f.DescricaoMixProduto.clear();
        } else {
            f.DescricaoMixProduto = descricao("KARVO_VEN.PRODUTO_MIX", "DESCRICAO", "ID_PRODUTO_MIX",
                                              sql::Value::number(realDoTexto(f.IdProdutoMix)));
            if (f.DescricaoMixProduto.empty()) {
                ui.showMessage(MessageIcon::Warning, mensagens::kMixNaoEncontrado);
                ui.focusField("edtMixProduto");
                return false;
            }
        }
    }

    // The address fields count only for the chamber-and-address break; the screen resets them otherwise.
    const QuebraEstoque* quebra = buscarQuebra(f.Quebra);
    if (!quebra || !quebra->porEndereco) {
        f.Endereco = "0";
        f.DescricaoEndereco = "<Todos>";
        return true;
    }
    // Chambers with structured addresses are filtered by their parts, not by the single address
    // code, so that code is reset to "all".
    f.EstruturaEndereco = camaraComEnderecoEstruturado(camara);
    estado.V_CodigoCamara = f.CodigoCamara;
    if (f.EstruturaEndereco) {
        f.Endereco = "0";
        f.DescricaoEndereco = "<Todos>";
        return true;
    }
    f.Rua.clear();
    f.Coluna.clear();
    f.Nivel.clear();
    f.Apto.clear();
    double endereco = 0;
    // An address that cannot be read counts as 0, meaning all addresses.
    try {
        endereco = realDoTexto(f.Endereco);
    } catch (const sql::ConversionError&) {
    }
    if (endereco == 0) {
        f.Endereco = "0";
        f.DescricaoEndereco = "<Todos>";
        return true;
    }
    // On a match, enderecoValido has already stored the address id in the run state.
    if (!enderecoValido(f, estado)) {
        ui.showMessage(MessageIcon::Warning, mensagens::kEnderecoInvalido);
        ui.focusField("Edt_Endereco");
        return false;
    }
    return true;
}

} // namespace est03::stock
