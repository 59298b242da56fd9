// The sample meat plant: companies, warehouses, chambers, catalogue, slaughter, production planning,
// sales, receiving, returns and the labelled boxes of ~400 days with their movement history.
#include <QDate>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <unordered_map>

#include "detail/sample_catalog.h"
#include "detail/sample_writer.h"
#include "host/host_database.h"
#include "platform/base/day_count.h"

namespace karvo::host {

namespace {

using sample::Cell;
using sample::Null;
using sample::Random;
using sample::RowSink;

// Short builders for row cells: n for integers, r for reals, t for text and null for SQL NULL, so
// that each row below reads as a plain list of values in column order.
Cell n(std::int64_t v) {
    return Cell{v};
}
Cell r(double v) {
    return Cell{v};
}
Cell t(std::string v) {
    return Cell{std::move(v)};
}
Cell null() {
    return Cell{Null{}};
}
Cell opt(std::int64_t v) {
    // Zero stands for "no link". Every id counter here is pre-incremented from 0, so real ids
    // start at 1: opt(0) gives NULL and opt(7) gives 7.
    return v ? Cell{v} : Cell{Null{}};
}

double kg(double v) {
    // Rounds to the gram. For example, 12.34567 kg is 12345.67 g, which rounds to 12346 and is
    // stored as 12.346.
    return std::round(v * 1000.0) / 1000.0;
}

// A moment to the whole second, as the host's DATE columns keep it: a server stores exactly that, so
// the file gets the same value and both sort and compare moments alike.
double toSecond(double dayCount) {
    // The day fraction is scaled to seconds and rounded. For example, 0.5000061 days is 43200.527
    // s, which is kept as 43201/86400 of a day.
    return std::round(dayCount * 86400.0) / 86400.0;
}

// Calendar fields of a day count (days since 30/12/1899).
struct Civil {
    int year, month, day;
};
Civil civilFromDayCount(std::int64_t dayCount) {
    // The shared conversion takes a double, and only its three calendar fields are kept.
    const auto c = est03::base::civilFromDayCount(static_cast<double>(dayCount));
    return {c.year, c.month, c.day};
}

std::string twoDigits(int v) {
    // Only the last two digits are printed because of v % 100. A year such as 1999 gives "99", and
    // 7 gives "07".
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02d", v % 100);
    return buf;
}

std::string padded(std::int64_t v, int width) {
    // Pads with zeros to at least width digits, so padded(42, 6) is "000042". A wider number is
    // printed whole, not cut.
    char buf[32];
    std::snprintf(buf, sizeof buf, "%0*lld", width, static_cast<long long>(v));
    return buf;
}

// A company and what label generation draws from it. The first warehouse is the default, and the
// second is where pickWarehouse and transfers send boxes. It also holds the company's inspection
// numbers and its share of the boxes.
struct Company {
    int codigo;
    const char* razao;
    const char* fantasia;
    const char* cidade;
    const char* uf;
    std::vector<int> almoxarifados;
    std::vector<int> sifs;
    // Across the list the shares add up to 0.70 + 0.20 + 0.10. pickCompany reads them
    // cumulatively.
    double share;
    bool abate; // slaughters cattle (has slaughter lots)
};

const std::vector<Company>& companies() {
    // The list is built once, on first call, and never changed. Labels keep pointers into it
    // through Label::empresa.
    static const std::vector<Company> list = {
        {1, "Frigorífico Karvo Ltda.", "Karvo Carnes", "Araguaína", "TO", {1, 2}, {226, 3108}, 0.70, true},
        {2,
         "Karvo Alimentos S.A. - Filial Goiás",
         "Karvo Goiás",
         "Mozarlândia",
         "GO",
         {10},
         {1234},
         0.20,
         true},
        {3,
         "Açougue e Distribuidora São João Ltda.",
         "São João Carnes",
         "Palmas",
         "TO",
         {20},
         {4507},
         0.10,
         false},
    };
    return list;
}

// A chamber together with the address ids created for it. enderecos starts empty and is filled by
// writeWarehouses, which is why the plant keeps its own copy in chambers_.
struct Chamber {
    int id;
    const char* numero;
    const char* descricao;
    int almoxarifado;
    bool congelado;
    bool estruturada;
    bool naoDisponivel;
    int enderecosLivres; // addresses without layout
    std::vector<std::int64_t> enderecos;
};

// Each entry's id is its index plus one. placeLabel relies on this: it reaches chamber 9 as
// chambers_[8] and chamber 5 as chambers_[4].
std::vector<Chamber> chamberList() {
    return {
        {1, "01", "Câmara 01 - Resfriados", 1, false, true, false, 0, {}},
        {2, "02", "Câmara 02 - Congelados", 1, true, true, false, 0, {}},
        {3, "03", "Túnel de Congelamento", 1, true, false, false, 0, {}},
        {4, "04", "Câmara 04 - Miúdos e Subprodutos", 1, false, false, false, 20, {}},
        {5, "05", "Câmara 05 - Sequestro", 1, false, false, true, 0, {}},
        {6, "06", "Câmara 06 - Expedição", 2, false, false, false, 12, {}},
        {7, "07", "Câmara 07 - Filial Resfriados", 10, false, true, false, 0, {}},
        {8, "08", "Câmara 08 - Filial Congelados", 10, true, false, false, 0, {}},
        {9, "09", "Tendal 01 - Carcaças", 1, false, false, false, 0, {}},
        {10, "10", "Câmara 10 - Depósito Central", 20, false, true, false, 0, {}},
    };
}

// Name pieces for the customers. Customer i combines kClientePrefixo[i % 8] with kClienteNome[(i *
// 3) % 10], so customer 3 is "Casa de Carnes Nova Era".
const char* const kClientePrefixo[] = {"Supermercados", "Atacadão", "Distribuidora", "Casa de Carnes",
                                       "Churrascaria",  "Rede",     "Mercado",       "Empório"};
const char* const kClienteNome[] = {"Bom Preço", "Pantanal", "Boi Dourado", "Serra Azul", "Gaúcha",
                                    "Tocantins", "Cerrado",  "Vale Verde",  "Araguaia",   "Nova Era"};
// Ten supplier names, used in order for entity ids 101 to 110 by writeEntities.
const char* const kPecuarista[] = {"Fazenda Santa Rita",      "Agropecuária Rio Vermelho",
                                   "Fazenda Boa Vista",       "Pecuária Três Irmãos",
                                   "Fazenda São Bento",       "Agro Cerrado Ltda.",
                                   "Fazenda Água Limpa",      "Frigorífico Parceiro Ltda.",
                                   "Cooperativa Carne Forte", "Fazenda Esperança"};

// Generates every table of the sample through target_, keeping the lists, id counters and lookup
// maps that later steps link to. The counters and maps are never reset, so the ids of one Plant
// continue across everything it writes.
class Plant {
public:
    // The generator is seeded from options.plant, so the same options give the same plant as long
    // as the draws keep their order.
    Plant(sample::SampleTarget& target, const SampleOptions& options)
        : target_(target), options_(options), rng_(options.plant) {
        // A given day (options.today > 0) is cut to its whole day, so 1234.7 becomes 1234.
        // Otherwise the local calendar date is used. Every relative date below counts from today_.
        today_ = options.today > 0 ? std::floor(options.today) : currentDay();
    }

    SampleSummary run() {
        // The order of these calls is required. writeEntities fills customers_ before writeOrders
        // draws from it. writeWarehouses and writeCatalogue fill chambers_ and the product lists,
        // and writeOrders fills orders_, all before writeLabels uses them.
        progress("catalogue", 0);
        writeCompanies();
        writeWarehouses();
        writeCatalogue();
        writeEntities();
        writeOrders();
        writeSlaughterReference();
        writeParameters();
        progress("catalogue", 1);
        writeLabels();
        // finish is called only after the last row of every table. The summary then takes the row
        // counts kept by the label and movement sinks.
        target_.finish();
        SampleSummary s;
        s.labels = labels_.count();
        s.products = static_cast<std::int64_t>(sample::products().size());
        s.movements = movements_.count();
        return s;
    }

private:
    static double currentDay() {
        // The local calendar date from Qt, turned into the same day count the rest of the file
        // uses.
        const QDate d = QDate::currentDate();
        return est03::base::dayCount(d.year(), d.month(), d.day());
    }

    void progress(const std::string& phase, double fraction) {
        // Progress is optional: without a callback nothing is reported.
        if (options_.progress)
            options_.progress(phase, fraction);
    }

    void writeCompanies() {
        RowSink& ins = target_.table(
            "KARVO_FIS", "EMPRESA",
            {"CODIGO_EMPRESA", "RAZAO_SOCIAL", "NOME_FANTASIA", "CNPJ", "CIDADE", "UF", "ATIVO", "LOGOTIPO"});
        for (const Company& c : companies()) {
            // Only company 1 gets a logo bitmap (160 by 64); the other companies store NULL.
            Cell logo = c.codigo == 1 ? Cell{sample::logoBitmap(160, 64)} : null();
            // The document number is built from the code: company 1 gives "01.456.789/0001-11" and
            // company 2 ends in "-12".
            ins.row({n(c.codigo), t(c.razao), t(c.fantasia),
                     t("0" + std::to_string(c.codigo) + ".456.789/0001-" + twoDigits(10 + c.codigo)),
                     t(c.cidade), t(c.uf), n(1), logo});
        }
        RowSink& perm = target_.table("KARVO", "PERMISSAO_USUARIO_EMPRESA", {"USUARIO", "CODIGO_EMPRESA"});
        // User FILIAL is granted company 2 only.
        perm.row({t("FILIAL"), n(2)});
        RowSink& pend = target_.table("KARVO_FIS", "CONTABILIZACAO_PENDENTE",
                                      {"ID_CONTABILIZACAO_PENDENTE", "CODIGO_EMPRESA", "DATA", "CHAVE",
                                       "ESPECIE", "DOCUMENTO", "DESCRICAO_ERRO", "RESOLVIDO"});
        // Four pending postings, dated relative to today_. The last one, nine days old, is already
        // resolved (RESOLVIDO 1); the other three are open.
        pend.row({n(1), n(1), r(today_ - 2), n(88101), t("NF SAIDA"), t("000123451"),
                  t("Conta contábil não cadastrada para o CFOP 5101."), n(0)});
        pend.row({n(2), n(1), r(today_ - 1), n(88102), t("NF ENTRADA"), t("000009876"),
                  t("Centro de custo inativo: 4.01.002."), n(0)});
        pend.row({n(3), n(2), r(today_ - 1), n(88103), t("TRANSFERENCIA"), t("T-5521"),
                  t("Histórico padrão ausente para transferência entre filiais."), n(0)});
        pend.row({n(4), n(1), r(today_ - 9), n(88050), t("NF SAIDA"), t("000123001"),
                  t("Resolvido manualmente."), n(1)});
    }

    void writeWarehouses() {
        RowSink& alm = target_.table("KARVO_MAT", "ALMOXARIFADO",
                                     {"CODIGO_ALMOXARIFADO", "CODIGO_EMPRESA", "NOME", "ATIVO"});
        // Warehouse codes 1, 2, 10 and 20 are the values that Company::almoxarifados and
        // Chamber::almoxarifado refer to.
        alm.row({n(1), n(1), t("Produto Acabado - Matriz"), n(1)});
        alm.row({n(2), n(1), t("Expedição - Matriz"), n(1)});
        alm.row({n(10), n(2), t("Produto Acabado - Filial Goiás"), n(1)});
        alm.row({n(20), n(3), t("Depósito Central São João"), n(1)});

        // Writing the addresses below fills each chamber's enderecos in this copy, and placeIn
        // later draws from them.
        chambers_ = chamberList();
        RowSink& cam =
            target_.table("KARVO_MAT", "CAMARA",
                          {"ID_CAMARA", "CODIGO_CAMARA", "NUMERO_CAMARA", "DESCRICAO", "CODIGO_ALMOXARIFADO",
                           "NAO_DISPONIVEL_VENDA", "POSICAO_CAMARA", "TAMANHO_CAMARA", "POSICAO_RUA",
                           "TAMANHO_RUA", "POSICAO_COLUNA", "TAMANHO_COLUNA", "POSICAO_NIVEL",
                           "TAMANHO_NIVEL", "POSICAO_APTO", "TAMANHO_APTO"});
        RowSink& end = target_.table(
            "KARVO_MAT", "ENDERECO_ALMOXARIFADO",
            {"ID_ENDERECO_ALMOXARIFADO", "ID_CAMARA", "CODIGO_ALMOXARIFADO", "BUSCA", "DESCRICAO", "ATIVO"});
        // Address ids run across all chambers in list order. Chamber 1 gets 1 to 120 (4 streets ×
        // 5 columns × 3 levels × 2 slots), chamber 2 gets 121 to 240, and chamber 4 gets 241 to
        // 260. The ids end at 512 after chamber 10.
        std::int64_t idEndereco = 0;
        for (Chamber& c : chambers_) {
            // Layout of structured addresses: "R01C02N3A04" = street 01, column 02, level 3, slot 04.
            if (c.estruturada) {
                // The position and size pairs locate each field in the description, counting
                // characters from 1. In "R01C02N3A04" the street starts at 2 (two long), the
                // column at 5 (two), the level at 8 (one) and the slot at 10 (two).
                cam.row({n(c.id), n(c.id), t(c.numero), t(c.descricao), n(c.almoxarifado), n(0), null(),
                         null(), n(2), n(2), n(5), n(2), n(8), n(1), n(10), n(2)});
                int busca = 0;
                for (int rua = 1; rua <= 4; ++rua)
                    for (int col = 1; col <= 5; ++col)
                        for (int nivel = 1; nivel <= 3; ++nivel)
                            for (int apto = 1; apto <= 2; ++apto) {
                                ++idEndereco;
                                ++busca;
                                const std::string descr = "R" + twoDigits(rua) + "C" + twoDigits(col) + "N" +
                                                          std::to_string(nivel) + "A" + twoDigits(apto);
                                // BUSCA is the chamber id times 1000 plus a per-chamber counter,
                                // so chamber 7's addresses run from 7001 to 7120.
                                end.row({n(idEndereco), n(c.id), n(c.almoxarifado), n(c.id * 1000 + busca),
                                         t(descr), n(1)});
                                c.enderecos.push_back(idEndereco);
                            }
            } else {
                // Only a non-structured chamber can be marked unavailable for sale. In this list
                // that is chamber 5, which pickChamber skips.
                cam.row({n(c.id), n(c.id), t(c.numero), t(c.descricao), n(c.almoxarifado),
                         n(c.naoDisponivel ? 1 : 0), null(), null(), null(), null(), null(), null(), null(),
                         null(), null(), null()});
                for (int i = 1; i <= c.enderecosLivres; ++i) {
                    ++idEndereco;
                    // Five boxes share each corridor letter: boxes 1 to 5 are in corridor A, 6 to
                    // 10 in B, and box 20 in D.
                    const std::string descr =
                        "Box " + twoDigits(i) + " - Corredor " + std::string(1, char('A' + (i - 1) / 5));
                    // The last free address of each chamber is written inactive (ATIVO 0): box 20
                    // of chamber 4 and box 12 of chamber 6.
                    end.row({n(idEndereco), n(c.id), n(c.almoxarifado), n(c.id * 1000 + i), t(descr),
                             n(i == c.enderecosLivres ? 0 : 1)});
                    c.enderecos.push_back(idEndereco);
                }
            }
        }

        // Of these codes, PRD, REC, DEV and REP are the ones recordOrigin writes into labels.
        RowSink& esp = target_.table("KARVO_MAT", "ESPECIE", {"CODIGO_ESPECIE", "DESCRICAO"});
        esp.row({t("PRD"), t("Produção")});
        esp.row({t("REC"), t("Recepção de Terceiros")});
        esp.row({t("DEV"), t("Devolução de Cliente")});
        esp.row({t("TRF"), t("Transferência entre Almoxarifados")});
        esp.row({t("REP"), t("Reprocesso")});
        esp.row({t("INV"), t("Ajuste de Inventário")});
    }

    void writeCatalogue() {
        RowSink& fam = target_.table("KARVO_MAT", "FAMILIA", {"CODIGO_FAMILIA", "NOME"});
        fam.row({n(1), t("Bovinos")});
        fam.row({n(2), t("Suínos")});
        fam.row({n(3), t("Subprodutos")});
        // Groups are numbered within their family, so (1, 1) and (2, 1) are different groups.
        RowSink& grp = target_.table("KARVO_MAT", "GRUPO", {"CODIGO_FAMILIA", "CODIGO_GRUPO", "NOME"});
        grp.row({n(1), n(1), t("Cortes do Traseiro")});
        grp.row({n(1), n(2), t("Cortes do Dianteiro")});
        grp.row({n(1), n(3), t("Miúdos Bovinos")});
        grp.row({n(1), n(4), t("Carcaças e Quartos Bovinos")});
        grp.row({n(2), n(1), t("Cortes Suínos")});
        grp.row({n(2), n(2), t("Miúdos Suínos")});
        grp.row({n(2), n(3), t("Carcaças Suínas")});
        grp.row({n(3), n(1), t("Graxaria")});
        grp.row({n(3), n(2), t("Couros")});

        RowSink& lin = target_.table("KARVO_VEN", "LINHA", {"SEQUENCIAL_LINHA", "CODIGO_LINHA", "DESCRICAO"});
        // Product lines come from the shared catalogue, and PRODUTO rows refer to them by
        // SEQUENCIAL_LINHA.
        for (const auto& l : sample::lines())
            lin.row({n(l.sequencial), n(l.codigo), t(l.descricao)});

        RowSink& tc = target_.table("KARVO_VEN", "TIPO_CONSERVACAO", {"ID_TIPO_CONSERVACAO", "DESCRICAO"});
        // Type 2 is the one placeLabel treats as frozen when it chooses a chamber.
        tc.row({n(1), t("Resfriado")});
        tc.row({n(2), t("Congelado")});
        tc.row({n(3), t("Salgado")});
        tc.row({n(4), t("Temperado")});
        tc.row({n(5), t("Desidratado")});

        RowSink& mat =
            target_.table("KARVO_MAT", "MATERIAL",
                          {"CODIGO_MATERIAL", "DESCRICAO", "CODIGO_FAMILIA", "CODIGO_GRUPO", "UNIDADE"});
        RowSink& prod = target_.table("KARVO_VEN", "PRODUTO",
                                      {"SEQUENCIAL_PRODUTO", "CODIGO_PRODUTO", "DESCRICAO",
                                       "SEQUENCIAL_LINHA", "ID_TIPO_CONSERVACAO", "CODIGO_MATERIAL",
                                       "TIPO_CLASSIFICACAO", "PESO_MEDIO", "DIAS_VALIDADE", "ATIVO"});
        // Each product gets a MATERIAL row with code 100000 plus its sequence, so product 37 is
        // material 100037; label rows repeat that code. The product is also filed as a carcass
        // product (classification "CCO") or as a box product, for chooseProduct.
        for (const auto& p : sample::products()) {
            mat.row({n(100000 + p.sequencial), t(p.descricao), n(p.familia), n(p.grupo), t("KG")});
            prod.row({n(p.sequencial), n(p.codigo), t(p.descricao), n(p.linha), n(p.conservacao),
                      n(100000 + p.sequencial), t(p.classificacao), r(kg(p.pesoMedio)), n(p.diasValidade),
                      n(1)});
            (std::string(p.classificacao) == "CCO" ? carcassProducts_ : boxProducts_).push_back(&p);
        }

        RowSink& mix = target_.table("KARVO_VEN", "PRODUTO_MIX", {"ID_PRODUTO_MIX", "DESCRICAO"});
        RowSink& mixItem =
            target_.table("KARVO_VEN", "PRODUTO_MIX_ITEM", {"ID_PRODUTO_MIX", "SEQUENCIAL_PRODUTO"});
        struct MixDef {
            int id;
            const char* nome;
            std::vector<const char*> palavras;
        };
        // A product joins a mix when its description contains any of the mix's words. Mix 5 has no
        // words, so any_of is false for every product and the mix gets no items.
        const std::vector<MixDef> mixes = {
            {1, "Mix Churrasco", {"Picanha", "Maminha", "Fraldinha", "Cupim", "Costela"}},
            {2, "Mix Exportação", {"Exportação"}},
            {3, "Mix Miúdos Bovinos", {"Fígado Bovino", "Coração Bovino", "Língua Bovina", "Rabada"}},
            {4, "Mix Suínos Varejo", {"Lombo Suíno Resfriado", "Bisteca Suína", "Costela Suína Resfriado"}},
            {5, "Mix Promoção (sem itens)", {}},
        };
        for (const MixDef& m : mixes) {
            mix.row({n(m.id), t(m.nome)});
            for (const auto& p : sample::products()) {
                const bool match = std::any_of(m.palavras.begin(), m.palavras.end(), [&](const char* w) {
                    return p.descricao.find(w) != std::string::npos;
                });
                if (match)
                    mixItem.row({n(m.id), n(p.sequencial)});
            }
        }
    }

    void writeEntities() {
        RowSink& ent =
            target_.table("KARVO_VEN", "ENTIDADE", {"ID_ENTIDADE", "NOME", "CNPJ_CPF", "CIDADE", "UF"});
        RowSink& cli = target_.table("KARVO_FIN", "CLIENTE",
                                     {"CODIGO_CLIENTE", "ID_ENTIDADE", "RAZAO_SOCIAL", "CIDADE", "UF"});
        // Thirty customers: entity ids 1 to 30 and customer codes 1001 to 1030. The codes are also
        // kept in customers_ for the random draws.
        for (int i = 1; i <= 30; ++i) {
            // From customer 11 on, the two-digit number is added to the name. For i = 12: prefix
            // index 4 and name index 6 give "Churrascaria Cerrado 12 Ltda.".
            const std::string nome = std::string(kClientePrefixo[i % 8]) + " " + kClienteNome[(i * 3) % 10] +
                                     (i > 10 ? " " + twoDigits(i) : "") + " Ltda.";
            ent.row({n(i), t(nome), t(padded(10000000 + i * 7919, 8) + "/0001-" + twoDigits(i)), t("Goiânia"),
                     t("GO")});
            cli.row({n(1000 + i), n(i), t(nome), t("Goiânia"), t("GO")});
            customers_.push_back(1000 + i);
        }
        // Ten suppliers, entity ids 101 to 110, named from kPecuarista in order. They get an
        // entity row only, with no customer row.
        for (int i = 0; i < 10; ++i) {
            const int id = 101 + i;
            ent.row({n(id), t(kPecuarista[i]), t(padded(20000000 + i * 104729, 8) + "/0001-" + twoDigits(i)),
                     t("Araguaína"), t("TO")});
            suppliers_.push_back(id);
        }
    }

    void writeOrders() {
        RowSink& dest =
            target_.table("KARVO_PEC", "DESTINO_ABATE", {"ID_DESTINO_ABATE", "DESCRICAO", "FORMATACAO_LOTE"});
        dest.row({n(1), t("Mercado Interno"), t("MI")});
        dest.row({n(2), t("Exportação - China"), t("CN")});
        dest.row({n(3), t("Exportação - União Europeia"), t("UE")});
        RowSink& ov =
            target_.table("KARVO_VEN", "ORDEM_VENDA",
                          {"ID_ORDEM_VENDA", "CODIGO_EMPRESA", "DESCRICAO", "NUMERO_REFERENCIA_CLIENTE",
                           "CODIGO_CLIENTE", "ID_DESTINO_ABATE", "DATA_EMISSAO"});
        // Orders are spread by id % 10: remainders 0 to 6 go to company 1, 7 and 8 to company 2,
        // and 9 to company 3. That gives 168, 48 and 24 of the 240 orders.
        for (int id = 1; id <= 240; ++id) {
            const int empresa = id % 10 < 7 ? 1 : (id % 10 < 9 ? 2 : 3);
            const int cliente = customers_[static_cast<std::size_t>(
                rng_.below(static_cast<std::int64_t>(customers_.size())))];
            const std::string descr = "OV " + padded(id, 6) + " - " + clientName(cliente);
            // 85% of orders carry a customer reference: "PC-" followed by five digits. The issue
            // date is drawn up to 420 days back from today_.
            Cell ref = rng_.chance(0.85) ? t("PC-" + padded(rng_.between(10000, 99999), 5)) : null();
            ov.row({n(id), n(empresa), t(descr), ref, n(cliente), n(rng_.between(1, 3)),
                    r(today_ - static_cast<double>(rng_.between(0, 420)))});
            // orders_ is keyed by company code, so labels and plan items only ever link orders of
            // their own company.
            orders_[empresa].push_back(id);
        }
    }

    // Rebuilds a customer's base name from its code, without the number suffix and " Ltda." that
    // writeEntities adds. Code 1012 gives "Churrascaria Cerrado".
    std::string clientName(int cliente) {
        const int i = cliente - 1000;
        return std::string(kClientePrefixo[i % 8]) + " " + kClienteNome[(i * 3) % 10];
    }

    void writeSlaughterReference() {
        RowSink& la = target_.table("KARVO_PEC", "LINHA_ABATE", {"ID_LINHA_ABATE", "DESCRICAO"});
        la.row({n(1), t("Linha de Abate Bovinos")});
        la.row({n(2), t("Linha de Abate Suínos")});
        RowSink& na =
            target_.table("KARVO_PEC", "NOMENCLATURA_ABATE",
                          {"ID_NOMENCLATURA_ABATE", "CODIGO_NOMENCLATURA", "NOMENCLATURA", "ID_LINHA_ABATE"});
        na.row({n(1), n(1), t("Boi Inteiro Padrão"), n(1)});
        na.row({n(2), n(2), t("Novilha Precoce"), n(1)});
        na.row({n(3), n(9), t("Vaca Descarte"), n(1)});
        na.row({n(4), n(10), t("Boi Exportação Cota Hilton"), n(1)});
        na.row({n(5), n(15), t("Suíno Terminação"), n(2)});
        na.row({n(6), n(21), t("Matriz Suína Descarte"), n(2)});
        RowSink& qc = target_.table("KARVO_PEC", "QUALIDADE_CARCACA", {"ID_QUALIDADE_CARCACA", "DESCRICAO"});
        qc.row({n(1), t(" ")}); // not classified: the host stores a single blank
        qc.row({n(2), t("Novilho Precoce")});
        qc.row({n(3), t("Boi Padrão")});
        qc.row({n(4), t("Vaca")});
        qc.row({n(5), t("Touro")});
    }

    void writeParameters() {
        RowSink& ven = target_.table("KARVO_VEN", "PARAMETROS", {"CODIGO_EMPRESA", "ALMOXARIFADO_PADRAO"});
        // Default warehouse per company: 1 for company 1 and 10 for company 2. Company 3 has none
        // (NULL).
        ven.row({n(1), n(1)});
        ven.row({n(2), n(10)});
        ven.row({n(3), null()});
        RowSink& pcp =
            target_.table("KARVO_PCP", "PARAMETROS",
                          {"CODIGO_EMPRESA", "IMPRIME_LOTE_ABATE_TESTEIRA", "FORMATA_RASTREABILIDADE"});
        // Only companies 1 and 2 get planning parameters: both flags on for company 1 and both off
        // for company 2.
        pcp.row({n(1), n(1), n(1)});
        pcp.row({n(2), n(0), n(0)});
    }

    // ---- labels -------------------------------------------------------------------------------

    const Company& pickCompany() {
        // A single uniform draw is compared with the cumulative shares 0.70, 0.90 and 1.00. For
        // example, u = 0.85 passes 0.70 and stops at company 2. The return after the loop covers a
        // u that is not below the floating-point sum of the shares.
        const double u = rng_.unit();
        double acc = 0;
        for (const Company& c : companies()) {
            acc += c.share;
            if (u < acc)
                return c;
        }
        return companies().back();
    }

    int pickWarehouse(const Company& c) {
        // Only a company with two warehouses (company 1, with 1 and 2) sends 15% of its boxes to
        // the second. Because of &&, the chance is drawn only in that case.
        if (c.almoxarifados.size() > 1 && rng_.chance(0.15))
            return c.almoxarifados[1];
        return c.almoxarifados[0];
    }

    Chamber* pickChamber(int almoxarifado, bool congelado, bool carcaca) {
        // Candidates are the warehouse's chambers that are available for sale, and chamber 9 is
        // kept for carcass products. A chamber in the wanted frozen state is preferred; otherwise
        // any candidate is used, so a frozen box in warehouse 2 goes to chilled chamber 6. The
        // result is nullptr only when there is no candidate, and then nothing is drawn.
        std::vector<Chamber*> match, any;
        for (Chamber& c : chambers_) {
            if (c.almoxarifado != almoxarifado || c.naoDisponivel)
                continue;
            if (c.id == 9 && !carcaca)
                continue;
            any.push_back(&c);
            if (c.congelado == congelado)
                match.push_back(&c);
        }
        auto& from = match.empty() ? any : match;
        if (from.empty())
            return nullptr;
        return from[static_cast<std::size_t>(rng_.below(static_cast<std::int64_t>(from.size())))];
    }

    struct Position {
        int almoxarifado = 0;
        std::int64_t camara = 0, endereco = 0, pallet = 0;
    };

    Position placeIn(int almoxarifado, Chamber* c, std::int64_t dia) {
        // A position always has the warehouse; without a chamber it stops there and draws nothing.
        // Otherwise 85% of positions get one of the chamber's addresses (chambers without
        // addresses give none), and 80% get a pallet.
        Position p;
        p.almoxarifado = almoxarifado;
        if (!c)
            return p;
        p.camara = c->id;
        if (!c->enderecos.empty() && rng_.chance(0.85)) {
            p.endereco = c->enderecos[static_cast<std::size_t>(
                rng_.below(static_cast<std::int64_t>(c->enderecos.size())))];
        }
        if (rng_.chance(0.8))
            p.pallet = 100000 + ((dia % 100000) * 16 + c->id) * 4 + rng_.below(4);
        return p;
    }

    // Packs up to three ids into one map key: a is shifted to bit 48, b to bit 20, and c stays in
    // the low bits, all combined with XOR. Keys stay apart while c fits in 20 bits (below 1048576)
    // and b in 28 bits.
    static std::uint64_t key(std::int64_t a, std::int64_t b, std::int64_t c = 0) {
        return (static_cast<std::uint64_t>(a) << 48) ^ (static_cast<std::uint64_t>(b) << 20) ^
               static_cast<std::uint64_t>(c);
    }

    std::int64_t tabelaPcp(int empresa, std::int64_t dia) {
        // One production table per company and day. It is created on the first request, which
        // writes its row; later calls return the same id. tabelaIns_ must already be set, so this
        // may run only after openInserters.
        auto [it, fresh] = tabelas_.try_emplace(key(empresa, dia), 0);
        if (fresh) {
            it->second = ++idTabela_;
            tabelaIns_->row(
                {n(it->second), n(empresa), r(static_cast<double>(dia)), t("Programação de produção")});
        }
        return it->second;
    }

    std::int64_t itemTabelaPcp(int empresa, std::int64_t dia, const sample::ProductDef& p,
                               std::int64_t linha) {
        const std::int64_t tabela = tabelaPcp(empresa, dia);
        // Items are unique per table and product. Only the first request writes the row, so the
        // traceability code, order and quantity are drawn once per item.
        auto [it, fresh] = itens_.try_emplace(key(tabela, p.sequencial), 0);
        if (fresh) {
            it->second = ++idItemTabela_;
            Cell rastro = null();
            if (rng_.chance(0.9)) {
                const Civil c = civilFromDayCount(dia);
                rastro = t(twoDigits(c.year) + twoDigits(c.month) + twoDigits(c.day) +
                           twoDigits(static_cast<int>(linha)) + padded(it->second % 10000, 4));
            }
            const auto& ords = orders_[empresa];
            // For 85% of items, a random order of the same company is chosen. When the company has
            // no orders, the chance is not drawn.
            Cell ordem =
                !ords.empty() && rng_.chance(0.85)
                    ? n(ords[static_cast<std::size_t>(rng_.below(static_cast<std::int64_t>(ords.size())))])
                    : null();
            itemIns_->row({n(it->second), n(tabela), n(empresa), n(p.sequencial), ordem, rastro,
                           n(rng_.between(50, 400))});
        }
        return it->second;
    }

    std::int64_t preEtiqueta(int empresa, std::int64_t dia, const sample::ProductDef& p) {
        const std::int64_t tabela = tabelaPcp(empresa, dia);
        // Separation lots are keyed by company, day and the drawn seqLote. Each lot is written
        // once, on first use.
        const std::int64_t seqLote = rng_.between(1, 2);
        auto [lot, freshLot] = lotesSeparacao_.try_emplace(key(empresa, dia, seqLote), 0);
        if (freshLot) {
            lot->second = ++idLoteSeparacao_;
            loteSepIns_->row({n(lot->second), n(empresa), r(static_cast<double>(dia)), n(seqLote)});
        }
        // A pre-label is unique per table, product and separation lot. The lot id is reduced
        // modulo 1000000 so it fits the low 20 bits of key.
        auto [it, fresh] = preEtiquetas_.try_emplace(key(tabela, p.sequencial, lot->second % 1000000), 0);
        if (fresh) {
            it->second = ++idPreEtiqueta_;
            // A few pre-labels were printed without separation lot.
            preIns_->row(
                {n(it->second), n(tabela), n(p.sequencial), rng_.chance(0.95) ? n(lot->second) : null()});
        }
        return it->second;
    }

    std::int64_t loteAbate(int empresa, std::int64_t dia) {
        // One slaughter lot per company and day. Its first use also writes a cattle purchase order
        // from a random supplier, dated some days (between(1, 5)) before. NUMERO_LOTE counts per
        // company from 1, because numeroLote_ starts each company at 0.
        auto [it, fresh] = lotesAbate_.try_emplace(key(empresa, dia), 0);
        if (fresh) {
            it->second = ++idLoteAbate_;
            const std::int64_t ordem = ++idOrdemCompra_;
            const int fornecedor = suppliers_[static_cast<std::size_t>(
                rng_.below(static_cast<std::int64_t>(suppliers_.size())))];
            ordemCompraIns_->row(
                {n(ordem), n(empresa), n(fornecedor), r(static_cast<double>(dia - rng_.between(1, 5)))});
            loteAbateIns_->row({n(it->second), n(ordem), n(++numeroLote_[empresa]),
                                r(static_cast<double>(dia)), n(rng_.between(1, 3)),
                                n(rng_.between(40, 220))});
        }
        return it->second;
    }

    struct Carcass {
        std::int64_t registro = 0;
        std::int64_t nomenclatura = 0;
        std::int64_t qualidade = 0;
    };

    Carcass newCarcass(int empresa, std::int64_t dia, int familia) {
        Carcass c;
        const std::int64_t lote = loteAbate(empresa, dia);
        c.registro = ++idRegistro_;
        c.qualidade = rng_.between(1, 5);
        const std::int64_t pesagem = ++idPesagem_;
        // Weighed at dia + 0.3, which is 07:12 of the slaughter day. The two half weights are
        // drawn separately and rounded to the gram.
        pesagemIns_->row({n(pesagem), n(c.qualidade), r(kg(rng_.real(110, 150))), r(kg(rng_.real(110, 150))),
                          r(static_cast<double>(dia) + 0.3)});
        const std::int64_t linhaAbate = familia == 2 ? 2 : 1;
        c.nomenclatura = familia == 2 ? rng_.between(5, 6) : rng_.between(1, 4);
        // The B columns are mostly NULL: a second line for 10% of records and a second
        // nomenclature for 30%. The slaughter sequence runs across all companies and days.
        Cell linhaB = rng_.chance(0.1) ? n(linhaAbate) : null();
        Cell nomB = rng_.chance(0.3) ? n(familia == 2 ? 5 : rng_.between(1, 4)) : null();
        registroIns_->row({n(c.registro), n(lote), n(++sequenciaAbate_), r(static_cast<double>(dia)),
                           n(linhaAbate), linhaB, n(pesagem), n(c.nomenclatura), nomB});
        return c;
    }

    std::int64_t itemRecepcao(int empresa, std::int64_t dia, const sample::ProductDef& p) {
        // One receipt note per company and day, from a random supplier, and one item per receipt
        // and product, weighing ten times the product average. Received labels of the same product
        // and day share that item id.
        auto [rec, fresh] = recepcoes_.try_emplace(key(empresa, dia), 0);
        if (fresh) {
            rec->second = ++idRecepcao_;
            const int fornecedor = suppliers_[static_cast<std::size_t>(
                rng_.below(static_cast<std::int64_t>(suppliers_.size())))];
            recepcaoIns_->row({n(rec->second), n(empresa), n(fornecedor), r(static_cast<double>(dia)),
                               n(rng_.between(1000, 999999))});
        }
        auto [it, freshItem] = itensRecepcao_.try_emplace(key(rec->second, p.sequencial), 0);
        if (freshItem) {
            it->second = ++idItemRecepcao_;
            itemRecepcaoIns_->row({n(it->second), n(rec->second), n(p.sequencial), n(rng_.between(1, 50)),
                                   r(kg(p.pesoMedio * 10))});
        }
        return it->second;
    }

    std::int64_t itemDevolucao(int empresa, std::int64_t dia, const sample::ProductDef& p, double peso) {
        // One complaint bulletin per company and day, with a random customer and reason, and one
        // bulletin item per product. Every call writes a fresh return-lot row with this label's
        // weight, so each returned label gets its own id.
        auto [bo, fresh] = boletins_.try_emplace(key(empresa, dia), 0);
        if (fresh) {
            bo->second = ++idBoletim_;
            const int cliente = customers_[static_cast<std::size_t>(
                rng_.below(static_cast<std::int64_t>(customers_.size())))];
            boletimIns_->row(
                {n(bo->second), n(empresa), n(cliente), r(static_cast<double>(dia)),
                 t(rng_.chance(0.5) ? "Temperatura fora do padrão na entrega" : "Embalagem avariada")});
        }
        auto [bi, freshItem] = itensBoletim_.try_emplace(key(bo->second, p.sequencial), 0);
        if (freshItem) {
            bi->second = ++idItemBoletim_;
            boletimItemIns_->row({n(bi->second), n(bo->second), n(p.sequencial), n(rng_.between(1, 10))});
        }
        const std::int64_t id = ++idItemDevolucao_;
        itemDevolucaoIns_->row({n(id), n(bi->second), r(peso)});
        return id;
    }

    void movement(std::int64_t etiqueta, double data, const char* tipo, const Position& p) {
        // Movement ids run across all labels in write order. A chamber, address or pallet of 0 is
        // stored as NULL.
        movements_.row({n(++idMovimentacao_), n(etiqueta), r(data), t(tipo), n(p.almoxarifado), opt(p.camara),
                        opt(p.endereco), opt(p.pallet)});
    }

    void openInserters() {
        // Sets every sink pointer used by the lazy helpers above. They stay null until this runs,
        // which is why writeLabels calls it before the first label.
        tabelaIns_ = &target_.table(
            "KARVO_PCP", "TABELA_PCP",
            std::vector<std::string>{"ID_TABELA_PCP", "CODIGO_EMPRESA", "DATA_PRODUCAO", "DESCRICAO"});
        itemIns_ =
            &target_.table("KARVO_PCP", "ITEM_TABELA_PCP",
                           std::vector<std::string>{"ID_ITEM_TABELA_PCP", "ID_TABELA_PCP", "CODIGO_EMPRESA",
                                                    "SEQUENCIAL_PRODUTO", "ID_ORDEM_VENDA", "RASTREABILIDADE",
                                                    "QUANTIDADE_PREVISTA"});
        loteSepIns_ = &target_.table(
            "KARVO_PCP", "LOTE_SEPARACAO",
            std::vector<std::string>{"ID_LOTE_SEPARACAO", "CODIGO_EMPRESA", "DATA_LOTE", "SEQUENCIA_LOTE"});
        preIns_ = &target_.table("KARVO_PCP", "PRE_ETIQUETA",
                                 std::vector<std::string>{"ID_PRE_ETIQUETA", "ID_TABELA_PCP",
                                                          "SEQUENCIAL_PRODUTO", "ID_LOTE_SEPARACAO"});
        prodAutoIns_ = &target_.table(
            "KARVO_PCP", "PRODUCAO_AUTOMATICA",
            std::vector<std::string>{"ID_PRODUCAO_AUTOMATICA", "ID_LOTE_ENTRADA", "ID_PRE_ETIQUETA"});
        ordemCompraIns_ = &target_.table(
            "KARVO_PEC", "ORDEM_COMPRA_GADO",
            std::vector<std::string>{"ID_ORDEM_COMPRA_GADO", "CODIGO_EMPRESA", "ID_ENTIDADE", "DATA"});
        loteAbateIns_ =
            &target_.table("KARVO_PEC", "LOTE_ABATE",
                           std::vector<std::string>{"ID_LOTE_ABATE", "ID_ORDEM_COMPRA_GADO", "NUMERO_LOTE",
                                                    "DATA", "SEQUENCIA", "QUANTIDADE_ANIMAIS"});
        pesagemIns_ =
            &target_.table("KARVO_PEC", "CARCACA_PESAGEM",
                           std::vector<std::string>{"ID_CARCACA_PESAGEM", "ID_QUALIDADE_CARCACA",
                                                    "PESO_BANDA_A", "PESO_BANDA_B", "DATA_PESAGEM"});
        registroIns_ = &target_.table(
            "KARVO_PEC", "REGISTRO_ABATE",
            std::vector<std::string>{"ID_REGISTRO_ABATE", "ID_LOTE_ABATE", "SEQUENCIA_ABATE", "DATA_ABATE",
                                     "ID_LINHA_ABATE", "ID_LINHA_ABATE_B", "ID_CARCACA_PESAGEM",
                                     "ID_NOMENCLATURA_ABATE", "ID_NOMENCLATURA_ABATE_B"});
        quarteioIns_ = &target_.table(
            "KARVO_PCP", "QUARTEIO",
            std::vector<std::string>{"ID_QUARTEIO", "ID_LOTE_ENTRADA", "ID_REGISTRO_ABATE", "BANDA"});
        recepcaoIns_ =
            &target_.table("KARVO_VEN", "RECEPCAO_PRODUTO",
                           std::vector<std::string>{"ID_RECEPCAO_PRODUTO", "CODIGO_EMPRESA", "ID_ENTIDADE",
                                                    "DATA_RECEPCAO", "NUMERO_NOTA"});
        itemRecepcaoIns_ =
            &target_.table("KARVO_VEN", "ITEM_RECEPCAO_PRODUTO",
                           std::vector<std::string>{"ID_ITEM_RECEPCAO_PRODUTO", "ID_RECEPCAO_PRODUTO",
                                                    "SEQUENCIAL_PRODUTO", "QUANTIDADE", "PESO"});
        boletimIns_ = &target_.table("KARVO_VEN", "BOLETIM_OCORRENCIA_DEV",
                                     std::vector<std::string>{"ID_BOLETIM_OCORRENCIA_DEV", "CODIGO_EMPRESA",
                                                              "CODIGO_CLIENTE", "DATA", "MOTIVO"});
        boletimItemIns_ = &target_.table("KARVO_VEN", "BOLETIM_OCORRENCIA_DEV_ITEM",
                                         std::vector<std::string>{"ID_BOLETIM_OCORRENCIA_DEV_ITEM",
                                                                  "ID_BOLETIM_OCORRENCIA_DEV",
                                                                  "SEQUENCIAL_PRODUTO", "QUANTIDADE"});
        itemDevolucaoIns_ = &target_.table(
            "KARVO_VEN", "ITEM_LOTE_DEVOLUCAO",
            std::vector<std::string>{"ID_ITEM_LOTE_DEVOLUCAO", "ID_BOLETIM_OCORRENCIA_DEV_ITEM", "PESO"});
    }

    // One label as the plant writes it: what was made, when, where the box is, and what became of it.
    struct Label {
        // The label id, also used as ID_LOTE_ENTRADA and as the link for its movements, quartering
        // and automatic-production rows.
        std::int64_t id = 0;
        bool hanging = false; // a hanging half carcass, not a box
        // Points into the static companies() list. produto points to a catalogue entry taken from
        // the lists filled by writeCatalogue.
        const Company* empresa = nullptr;
        const sample::ProductDef* produto = nullptr;
        bool carcaca = false;
        std::int64_t idade = 0; // days before today it was made
        std::int64_t dia = 0;   // the production day
        // The label moment in days, rounded to the second and never later than today_ + 0.99.
        double dataEtiqueta = 0;
        // inicial is where the label entered and atual is where it is now. They differ only after
        // a transfer or a move to the blocked chamber.
        Position inicial, atual;
        // decideFate sets liberadoSaida only for hanging items; boxes keep false.
        bool bloqueado = false, cancelado = false, expedido = false, liberadoEntrada = true,
             liberadoSaida = false;
        double saida = -1; // the moment it left (shipped or cancelled), or -1
        // Sales order id, or 0 for none, which is written as NULL through opt.
        std::int64_t ordem = 0;
        int sif = 0;
        double peso = 0;
        int pecas = 0;
        // The origin species: PRD unless recordOrigin picks REC, DEV or REP.
        std::string especie = "PRD";
        // Links to the plan and origin rows. A value of 0 means absent and is written as NULL.
        std::int64_t itemRecepcaoId = 0, itemDevolucaoId = 0, tabela = 0, itemTabela = 0;
        std::int64_t nomenclatura = 0, qualidade = 0, loteAbateId = 0;
    };

    void writeLabels() {
        openInserters();
        // A negative box count is treated as zero. One hanging item is added per 25 boxes, and at
        // least one when there are boxes: 100000 boxes give 4000 hanging items, 104000 labels in
        // all.
        const std::int64_t boxes = std::max<std::int64_t>(0, options_.boxes);
        const std::int64_t hanging = boxes > 0 ? std::max<std::int64_t>(1, boxes / 25) : 0;
        const std::int64_t total = boxes + hanging;
        // Progress is reported about every hundredth of the work. 104000 labels give a step of
        // 1040; 11 labels give a step of 1, so every label reports. The last label always reports
        // 1.
        const std::int64_t step = std::max<std::int64_t>(1, total / 100);
        progress("labels", 0);
        for (std::int64_t i = 0; i < total; ++i) {
            // Labels with i >= boxes are the hanging ones, so all of them come after the boxes and
            // take the highest ids.
            writeLabel(i >= boxes);
            if ((i + 1) % step == 0 || i + 1 == total) {
                progress("labels", static_cast<double>(i + 1) / static_cast<double>(total));
            }
        }
    }

    // The steps draw from the generator in this order, so that the same starting number gives the same
    // plant.
    void writeLabel(bool hanging) {
        Label l;
        // Ids follow write order, so the n-th label written has id n.
        l.id = ++idEtiqueta_;
        l.hanging = hanging;
        chooseProduct(l);
        chooseDay(l);
        placeLabel(l);
        decideFate(l);
        chooseOrderAndWeight(l);
        recordOrigin(l);
        recordCarcass(l);
        // 60% of boxes also get an automatic-production row tied to the pre-label of their
        // company, day and product. Hanging items never do, and draw nothing here.
        if (!hanging && rng_.chance(0.6)) {
            prodAutoIns_->row(
                {n(++idProducaoAutomatica_), n(l.id), n(preEtiqueta(l.empresa->codigo, l.dia, *l.produto))});
        }
        writeLabelRow(l);
        writeMovements(l);
    }

    // The company and the product: hanging items are the chilled half carcasses.
    void chooseProduct(Label& l) {
        // Hanging items belong to company 1 (80%) or company 2, both of which slaughter. Boxes
        // follow the company shares.
        l.empresa =
            l.hanging ? &companies()[static_cast<std::size_t>(rng_.chance(0.8) ? 0 : 1)] : &pickCompany();
        if (l.hanging) {
            // Hanging items use carcass product 0 (80%) or carcass product 12, so the catalogue
            // must hold at least 13 products classified "CCO". 8% of boxes take any carcass
            // product; the rest take a box product.
            l.produto = carcassProducts_[rng_.chance(0.8) ? 0 : 12];
        } else if (rng_.chance(0.08)) {
            l.produto = carcassProducts_[static_cast<std::size_t>(
                rng_.below(static_cast<std::int64_t>(carcassProducts_.size())))];
        } else {
            l.produto = boxProducts_[static_cast<std::size_t>(
                rng_.below(static_cast<std::int64_t>(boxProducts_.size())))];
        }
        // A box can hold a carcass product, while a hanging item always does; slaughter data later
        // follows this flag.
        l.carcaca = std::string(l.produto->classificacao) == "CCO";
    }

    // The production day within the last 400 days; a tenth of the labels are printed the day after.
    void chooseDay(Label& l) {
        // Age 0 is today. dia is the whole day today_ minus the age, so age 3 with today_ 1234
        // gives day 1231.
        l.idade = rng_.between(0, 399);
        l.dia = static_cast<std::int64_t>(today_) - l.idade;
        // One draw per statement: the operands of + are evaluated in no fixed order.
        const double diaSeguinte = rng_.chance(0.1) && l.idade > 0 ? 1.0 : 0.0;
        // Printed between 06:00 and 20:00, expressed as a fraction of a day.
        const double hora = rng_.real(6.0, 20.0) / 24.0;
        const double etiqueta = static_cast<double>(l.dia) + diaSeguinte + hora;
        // Capped at today_ + 0.99 and rounded to the second. A label made today at hour fraction
        // 0.5 gives today_ + 0.5.
        l.dataEtiqueta = toSecond(std::min(etiqueta, today_ + 0.99));
    }

    // Where the box went in, and where it is now: a few are blocked (some moved to the blocked chamber),
    // some were transferred to the company's second warehouse.
    void placeLabel(Label& l) {
        const Company& empresa = *l.empresa;
        // Only conservation type 2 counts as frozen when the chamber is chosen.
        const bool congelado = l.produto->conservacao == 2;
        // Hanging items always enter the company's first warehouse; boxes may go to the second.
        const int almoxarifado = l.hanging ? empresa.almoxarifados[0] : pickWarehouse(empresa);
        Chamber* camara = nullptr;
        if (l.hanging) {
            // Company 1's hanging items hang in chamber 9 (chambers_[8]) nine times in ten; all
            // other hanging items have no chamber. 5% of boxes also have no chamber.
            if (empresa.codigo == 1 && rng_.chance(0.9))
                camara = &chambers_[8];
        } else if (!rng_.chance(0.05)) {
            camara = pickChamber(almoxarifado, congelado, l.carcaca);
        }
        // atual starts equal to inicial, and the steps below only ever replace it.
        l.inicial = placeIn(almoxarifado, camara, l.dia);
        l.atual = l.inicial;

        // 3% of boxes are blocked. In warehouse 1, 40% of those move to chamber 5 (chambers_[4]),
        // the chamber unavailable for sale, and stay in warehouse 1.
        l.bloqueado = !l.hanging && rng_.chance(0.03);
        if (l.bloqueado && almoxarifado == 1 && rng_.chance(0.4))
            l.atual = placeIn(1, &chambers_[4], l.dia);
        // Boxes older than two days are transferred 15% of the time, but blocked ones stay put.
        // The chance is drawn before the blocked test, so the draws are the same either way. A
        // company with one warehouse transfers within it.
        const bool transferido = !l.hanging && l.idade > 2 && rng_.chance(0.15);
        if (transferido && !l.bloqueado) {
            const int destino = empresa.almoxarifados.size() > 1 ? empresa.almoxarifados[1] : almoxarifado;
            // pickChamber may return nullptr, which leaves only the warehouse in the position.
            l.atual = placeIn(destino, pickChamber(destino, congelado, l.carcaca), l.dia);
        }
    }

    // Cancelled, shipped (older boxes mostly), or still in stock. Every shipped or cancelled label carries
    // its exit moment: the base-date mode refuses a plant where one lacks it, and the sample is there to
    // show every mode.
    void decideFate(Label& l) {
        // Boxes always enter released. Hanging items are released 95% of the time, and that chance
        // is drawn only for them.
        l.liberadoEntrada = !l.hanging || rng_.chance(0.95);
        if (l.hanging) {
            // A hanging item older than six days, or not released at entry, is settled here. A
            // released one ships, leaving between(1, 5) days plus 06:00 after labelling; since its
            // age is above six, min(5, age) is 5. An unreleased one gets no exit. Younger released
            // items are still hanging.
            if (l.idade > 6 || !l.liberadoEntrada) {
                l.liberadoSaida = l.liberadoEntrada;
                l.expedido = l.liberadoEntrada;
                if (l.liberadoSaida)
                    l.saida = l.dataEtiqueta +
                              static_cast<double>(rng_.between(1, std::min<std::int64_t>(5, l.idade))) + 0.25;
            }
        } else if (rng_.chance(0.02)) {
            // 2% of boxes are cancelled, between 0.01 and 0.9 of a day after their label moment.
            l.cancelado = true;
            l.saida = l.dataEtiqueta + rng_.real(0.01, 0.9);
        } else {
            // The chance of shipping grows with age: 5% under three days, otherwise 0.25 +
            // age/120, capped at 0.93. For example, 30 days gives 0.5, and from 82 days on the cap
            // holds.
            const double pShip =
                l.idade < 3 ? 0.05 : std::min(0.93, 0.25 + static_cast<double>(l.idade) / 120.0);
            if (rng_.chance(pShip)) {
                l.expedido = true;
                // The exit day is between 1 and min(age, 45) days after the label day, never fewer
                // than 1, and the time falls between 06:00 and 18:00. For example, age 10 allows
                // up to 10 days.
                const std::int64_t prazo = std::max<std::int64_t>(1, std::min<std::int64_t>(l.idade, 45));
                const double dias = static_cast<double>(rng_.between(1, prazo));
                l.saida = std::floor(l.dataEtiqueta) + dias + rng_.real(0.25, 0.75);
            }
        }
        // Every exit is capped at today_ + 0.99 and then rounded to the second. The -1 mark is
        // left as "no exit".
        if (l.saida > today_ + 0.99)
            l.saida = today_ + 0.99;
        if (l.saida > 0)
            l.saida = toSecond(l.saida);
    }

    // The sales contract (three boxes in four carry one), the inspection number, weight and pieces.
    void chooseOrderAndWeight(Label& l) {
        // Orders come only from the label's company. 75% of boxes whose company has orders take
        // one; hanging items take none.
        const auto& ords = orders_[l.empresa->codigo];
        if (!l.hanging && !ords.empty() && rng_.chance(0.75))
            l.ordem = ords[static_cast<std::size_t>(rng_.below(static_cast<std::int64_t>(ords.size())))];
        const std::vector<int>& sifs = l.empresa->sifs;
        // The inspection number is drawn from the company's list. Each listed company has at least
        // one, so the range is never empty.
        l.sif = sifs[static_cast<std::size_t>(rng_.below(static_cast<std::int64_t>(sifs.size())))];
        // The weight is the product average within ±10%, rounded to the gram, so a 20 kg average
        // gives 18 to 22 kg.
        l.peso = kg(l.produto->pesoMedio * rng_.real(0.9, 1.1));
        // Pieces are the product's count shifted by between(-1, 1), never below 1. Hanging items
        // are a single piece.
        l.pecas = l.hanging
                      ? 1
                      : static_cast<int>(std::max<std::int64_t>(1, l.produto->pecas + rng_.between(-1, 1)));
    }

    // Made here (PRD), received from another plant (REC), returned by a customer (DEV) or repacked (REP),
    // and the production table of its day.
    void recordOrigin(Label& l) {
        const int empresa = l.empresa->codigo;
        if (!l.hanging) {
            // One draw picks the origin: below 0.06 received (6%), up to 0.10 returned (4%), up to
            // 0.12 repacked (2%), and the other 88% made here. Hanging items stay PRD and draw
            // nothing.
            const double u = rng_.unit();
            if (u < 0.06) {
                l.especie = "REC";
                l.itemRecepcaoId = itemRecepcao(empresa, l.dia, *l.produto);
            } else if (u < 0.10) {
                l.especie = "DEV";
                // 90% of returns link a return item; the rest keep DEV with no return row.
                if (rng_.chance(0.9))
                    l.itemDevolucaoId = itemDevolucao(empresa, l.dia, *l.produto, l.peso);
            } else if (u < 0.12) {
                l.especie = "REP";
            }
        }
        // Every label, hanging or not, gets its company's production table for its day and the
        // plan item for its product, creating them if needed.
        l.tabela = tabelaPcp(empresa, l.dia);
        l.itemTabela = itemTabelaPcp(empresa, l.dia, *l.produto, l.produto->linha);
    }

    // Carcasses of a slaughtering company: the slaughter record and the quartering (both halves of one
    // animal, a few quartering rows without their half).
    void recordCarcass(Label& l) {
        const int empresa = l.empresa->codigo;
        // Only carcass products of a slaughtering company (1 or 2) get slaughter data. Company 3
        // and box products leave these ids at 0.
        if (!l.carcaca || !l.empresa->abate)
            return;
        if (l.hanging) {
            // A hanging item has its own animal and carries that animal's nomenclature, quality
            // and lot. loteAbate returns the lot that newCarcass has just created for this company
            // and day.
            const Carcass c = newCarcass(empresa, l.dia, l.produto->familia);
            l.nomenclatura = c.nomenclatura;
            l.qualidade = c.qualidade;
            l.loteAbateId = loteAbate(empresa, l.dia);
        } else if (rng_.chance(0.9)) {
            // Boxes pair up as the two halves of one animal per company and day. The first half
            // creates the carcass, takes band 1 and waits in metadePendente_. The next such box
            // takes band 2 of the same record and clears the wait. A default Carcass has registro
            // 0, meaning no half is waiting.
            auto& pendente = metadePendente_[key(empresa, l.dia)];
            int banda;
            if (pendente.registro) {
                banda = 2;
            } else {
                pendente = newCarcass(empresa, l.dia, l.produto->familia);
                banda = 1;
            }
            // 3% of quartering rows store no band, although the pairing above still counts them.
            quarteioIns_->row(
                {n(++idQuarteio_), n(l.id), n(pendente.registro), rng_.chance(0.03) ? null() : n(banda)});
            // The lot of this company and day already exists, created by newCarcass for the first
            // half.
            l.loteAbateId = loteAbate(empresa, l.dia);
            if (banda == 2)
                pendente = Carcass{};
        }
    }

    void writeLabelRow(const Label& l) {
        const sample::ProductDef& p = *l.produto;
        const int empresa = l.empresa->codigo;
        // Values are positional and must follow the 36 columns of labels_ in order. TIPO is "G"
        // for hanging items and "E" for boxes. NUMERO_CAIXA counts per company from 1.
        // DATA_VALIDADE is the production day plus the product's shelf days. A missing exit is
        // written as NULL.
        labels_.row({n(l.id),
                     t(l.hanging ? "G" : "E"),
                     t(p.classificacao),
                     n(empresa),
                     n(p.linha),
                     n(p.sequencial),
                     n(p.codigo),
                     t(p.descricao),
                     n(100000 + p.sequencial),
                     n(p.conservacao),
                     r(l.peso),
                     n(l.pecas),
                     n(++numeroCaixa_[empresa]),
                     r(static_cast<double>(l.dia)),
                     r(l.dataEtiqueta),
                     r(static_cast<double>(l.dia + p.diasValidade)),
                     n(l.atual.almoxarifado),
                     opt(l.atual.camara),
                     opt(l.atual.endereco),
                     opt(l.atual.pallet),
                     opt(l.ordem),
                     n(l.sif),
                     n(l.bloqueado ? 1 : 0),
                     n(l.cancelado ? 1 : 0),
                     n(l.expedido ? 1 : 0),
                     n(l.liberadoEntrada ? 1 : 0),
                     n(l.liberadoSaida ? 1 : 0),
                     l.saida > 0 ? r(l.saida) : null(),
                     t(l.especie),
                     n(l.tabela),
                     n(l.itemTabela),
                     opt(l.loteAbateId),
                     opt(l.nomenclatura),
                     opt(l.qualidade),
                     opt(l.itemRecepcaoId),
                     opt(l.itemDevolucaoId)});
    }

    // Its entry, a transfer at some moment between entry and exit when it moved, and its exit.
    void writeMovements(const Label& l) {
        // Every label enters at its first position, at its label moment.
        movement(l.id, l.dataEtiqueta, "ENT", l.inicial);
        const Position& a = l.atual;
        const Position& i = l.inicial;
        // A move is any difference in warehouse, chamber, address or pallet. If a transfer draws
        // the very same position, no TRF row is written.
        const bool moved = a.almoxarifado != i.almoxarifado || a.camara != i.camara ||
                           a.endereco != i.endereco || a.pallet != i.pallet;
        if (moved) {
            // The transfer falls 20% to 80% of the way from labelling to exit, or to today_ + 0.5
            // when the label has not left. For example, label 100.4 and exit 110.4 give a transfer
            // between 102.4 and 108.4.
            const double limite = l.saida > 0 ? l.saida : today_ + 0.5;
            const double quando = toSecond(l.dataEtiqueta + (limite - l.dataEtiqueta) * rng_.real(0.2, 0.8));
            movement(l.id, quando, "TRF", l.atual);
        }
        // Only labels with an exit get a third movement: CAN when cancelled and EXP otherwise,
        // both at the current position.
        if (l.saida > 0)
            movement(l.id, l.saida, l.cancelado ? "CAN" : "EXP", l.atual);
    }

    sample::SampleTarget& target_;
    // Held by value, so the plant works from its own copy of the options.
    SampleOptions options_;
    // Every draw in this class goes through this generator, so changing the order of draws changes
    // the generated plant.
    Random rng_;
    double today_ = 0;
    std::vector<Chamber> chambers_;
    std::vector<const sample::ProductDef*> boxProducts_, carcassProducts_;
    std::vector<int> customers_, suppliers_;
    // Order ids per company code, filled by writeOrders.
    std::unordered_map<int, std::vector<int>> orders_;
    // Running numbers per company. operator[] starts an unseen company at 0, so its first box and
    // first lot are number 1.
    std::unordered_map<int, std::int64_t> numeroCaixa_, numeroLote_;
    // Ids of rows already written, keyed by key(). Each helper writes a row only when its key is
    // new.
    std::unordered_map<std::uint64_t, std::int64_t> tabelas_, itens_, lotesSeparacao_, preEtiquetas_,
        lotesAbate_, recepcoes_, itensRecepcao_, boletins_, itensBoletim_;
    // At most one waiting carcass half per company and day.
    std::unordered_map<std::uint64_t, Carcass> metadePendente_;
    // Id counters, pre-incremented so the first id is 1 and 0 can mean none.
    std::int64_t idEtiqueta_ = 0, idMovimentacao_ = 0, idTabela_ = 0, idItemTabela_ = 0, idLoteSeparacao_ = 0,
                 idPreEtiqueta_ = 0, idProducaoAutomatica_ = 0, idLoteAbate_ = 0, idOrdemCompra_ = 0,
                 idRegistro_ = 0, idPesagem_ = 0, idQuarteio_ = 0, idRecepcao_ = 0, idItemRecepcao_ = 0,
                 idBoletim_ = 0, idItemBoletim_ = 0, idItemDevolucao_ = 0, sequenciaAbate_ = 0;

    // Sinks for the tables filled during labelling. They stay null until openInserters runs.
    RowSink *tabelaIns_{}, *itemIns_{}, *loteSepIns_{}, *preIns_{}, *prodAutoIns_{}, *ordemCompraIns_{},
        *loteAbateIns_{}, *pesagemIns_{}, *registroIns_{}, *quarteioIns_{}, *recepcaoIns_{},
        *itemRecepcaoIns_{}, *boletimIns_{}, *boletimItemIns_{}, *itemDevolucaoIns_{};
    // Declared after target_, which their initialisers use. Members are built in declaration
    // order, so these two tables are opened when the plant is constructed, before any table of
    // run.
    RowSink& labels_ = target_.table("KARVO_PCP", "LOTE_ENTRADA",
                                     {"ID_LOTE_ENTRADA",
                                      "TIPO",
                                      "TIPO_CLASSIFICACAO",
                                      "CODIGO_EMPRESA",
                                      "SEQUENCIAL_LINHA",
                                      "SEQUENCIAL_PRODUTO",
                                      "CODIGO_PRODUTO",
                                      "DESCRICAO_PRODUTO",
                                      "CODIGO_MATERIAL",
                                      "ID_TIPO_CONSERVACAO",
                                      "PESO",
                                      "QUANTIDADE",
                                      "NUMERO_CAIXA",
                                      "DATA_PRODUCAO",
                                      "DATA_ETIQUETA",
                                      "DATA_VALIDADE",
                                      "CODIGO_ALMOXARIFADO",
                                      "ID_CAMARA",
                                      "ID_ENDERECO_ALMOXARIFADO",
                                      "ID_PALLET",
                                      "ID_ORDEM_VENDA",
                                      "CODIGO_SIF",
                                      "BLOQUEADO",
                                      "CANCELADO",
                                      "EXPEDIDO",
                                      "LIBERADO_ENTRADA",
                                      "LIBERADO_SAIDA",
                                      "DATA_MOVIMENTACAO_SAIDA",
                                      "ESPECIE_MOVIMENTO",
                                      "ID_TABELA_PCP",
                                      "ID_ITEM_TABELA_PCP",
                                      "ID_LOTE_ABATE",
                                      "ID_NOMENCLATURA_ABATE",
                                      "ID_QUALIDADE_CARCACA",
                                      "ID_ITEM_RECEPCAO_PRODUTO",
                                      "ID_ITEM_LOTE_DEVOLUCAO"});
    RowSink& movements_ =
        target_.table("KARVO_PCP", "MOVIMENTACAO_LOTE_ENTRADA",
                      {"ID_MOVIMENTACAO", "ID_LOTE_ENTRADA", "DATA_MOVIMENTACAO", "TIPO_MOVIMENTACAO",
                       "CODIGO_ALMOXARIFADO", "ID_CAMARA", "ID_ENDERECO_ALMOXARIFADO", "ID_PALLET"});
};

} // namespace

SampleSummary generateSamplePlant(sample::SampleTarget& target, const SampleOptions& options) {
    // One Plant per call, so all counters and lookup maps start empty for each generated plant.
    Plant plant(target, options);
    return plant.run();
}

SampleSummary generateSamplePlant(sqlite3* db, const SampleOptions& options) {
    // Writes straight into an open SQLite handle. makeSampleDatabaseFile calls this between BEGIN
    // and COMMIT.
    sample::SqliteTarget target(db);
    return generateSamplePlant(target, options);
}

} // namespace karvo::host
