#include "reports/stock/graficos_estoque.h"

#include <QDateTime>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <tuple>

#include "data/block_switch.h"
#include "detail/queries/construtores_analiticos.h"
#include "reports/stock/caixas_estoque.h"
#include "reports/stock/quebras_estoque.h"
#include "reports/stock/queries/registro_consultas.h"
#include "reports/stock/relatorio_impresso.h"

namespace est03::stock {

namespace {

// A key's value as text, the same for the master's column and the box's: whole numbers without
// decimals, dates as their day count, null apart from every text.
std::string chave(const sql::Value& v, bool data = false) {
    if (v.isNull())
        return std::string(1, '\x01');
    char numero[40];
    if (data || v.type() == sql::Value::Type::DateTime) {
        std::snprintf(numero, sizeof numero, "%.17g", v.asDateTime());
        return numero;
    }
    if (v.type() == sql::Value::Type::Double || v.type() == sql::Value::Type::Integer) {
        const double d = v.asDouble();
        if (d == std::floor(d) && std::fabs(d) < 1e15)
            std::snprintf(numero, sizeof numero, "%.0f", d);
        else
            std::snprintf(numero, sizeof numero, "%.17g", d);
        return numero;
    }
    return v.asText();
}

// As the box lists' builder reads a master column: given when its text is not empty.
bool preenchido(const sql::Value& v) {
    return !v.isNull() && !v.asText().empty();
}

std::size_t contar(const std::string& texto, const std::string& trecho) {
    std::size_t n = 0;
    for (std::size_t at = texto.find(trecho); at != std::string::npos; at = texto.find(trecho, at + 1))
        ++n;
    return n;
}

// How a key of a list matches the master's row.
enum class Regra {
    Igual,        // the master's value; the master's null matches nothing (the list binds = NULL)
    IgualTexto,   // as Igual, an empty text being null
    IgualOuNulo,  // the master's value, or the boxes without one when the master's is not given
    IgualOuTodos, // the master's value, or every box when the master's is not given
    Contrato,     // the order (0 or not given: the boxes without order)
    Fornecedor    // NVL(supplier, 'X') on both sides
};

struct Chave {
    const char* coluna;    // the master's column
    std::string expressao; // the box's value in the list's branches (or outside them: `externa`)
    Regra regra;
    bool data = false;
    bool externa = false; // read from the list's rows (B) rather than inside its branches
};

} // namespace

struct ContagemCaixas::Lista {
    std::vector<Chave> chaves;
    std::vector<std::string> tipos; // the kinds met, by their index in the counts
    // One count per key, kind and band, sorted by key (a key's values joined, each closed by \x1f): a
    // few bytes and a short text per key, as many keys as the master has rows at most.
    struct Contagem {
        std::string chave;
        std::uint8_t tipo;
        std::uint8_t faixa;
        double caixas;
    };
    std::vector<Contagem> contagens;

    void acrescentar(std::string chaveTexto, const std::string& tipo, int faixa, double caixas) {
        auto t = std::find(tipos.begin(), tipos.end(), tipo);
        if (t == tipos.end())
            t = tipos.insert(t, tipo);
        contagens.push_back(
            {std::move(chaveTexto), std::uint8_t(t - tipos.begin()), std::uint8_t(faixa), caixas});
    }

    // Sorts by key and adds up what the ages of one band gave apart.
    void ordenar() {
        auto menor = [](const Contagem& x, const Contagem& y) {
            return std::tie(x.chave, x.tipo, x.faixa) < std::tie(y.chave, y.tipo, y.faixa);
        };
        std::sort(contagens.begin(), contagens.end(), menor);
        std::size_t fim = 0;
        for (std::size_t i = 0; i < contagens.size(); ++i) {
            Contagem& c = contagens[i];
            Contagem* ultima = fim > 0 ? &contagens[fim - 1] : nullptr;
            if (ultima && ultima->chave == c.chave && ultima->tipo == c.tipo && ultima->faixa == c.faixa) {
                ultima->caixas += c.caixas;
            } else {
                if (fim != i)
                    contagens[fim] = std::move(c);
                ++fim;
            }
        }
        contagens.resize(fim);
    }

    // The master row's key, or nothing when the row's list is empty whatever the boxes; `todos` marks
    // the keys that match any value.
    std::optional<std::vector<std::string>> daLinha(const sql::Query& mestre,
                                                    std::vector<bool>& todos) const {
        std::vector<std::string> k;
        todos.assign(chaves.size(), false);
        for (std::size_t i = 0; i < chaves.size(); ++i) {
            const Chave& c = chaves[i];
            const sql::Value& v = mestre.fieldByName(c.coluna);
            switch (c.regra) {
            case Regra::Igual:
                if (v.isNull())
                    return std::nullopt;
                k.push_back(chave(v, c.data));
                break;
            case Regra::IgualTexto:
                if (!preenchido(v))
                    return std::nullopt;
                k.push_back(chave(v));
                break;
            case Regra::IgualOuNulo:
                k.push_back(preenchido(v) ? chave(v) : chave(sql::Value::null()));
                break;
            case Regra::IgualOuTodos:
                todos[i] = !preenchido(v);
                k.push_back(todos[i] ? std::string() : chave(v));
                break;
            case Regra::Contrato:
                k.push_back(preenchido(v) && v.asDouble() != 0 ? chave(v) : chave(sql::Value::null()));
                break;
            case Regra::Fornecedor:
                k.push_back(preenchido(v) ? chave(v) : std::string("X"));
                break;
            }
        }
        return k;
    }

    static std::string junta(const std::vector<std::string>& valores) {
        std::string s;
        for (const std::string& v : valores) {
            s += v;
            s += '\x1f';
        }
        return s;
    }

    // Whether a joined key has the master row's values where `todos` does not take any.
    static bool combina(const std::string& chaveTexto, const std::vector<std::string>& k,
                        const std::vector<bool>& todos) {
        std::size_t de = 0;
        for (std::size_t i = 0; i < k.size(); ++i) {
            const std::size_t ate = chaveTexto.find('\x1f', de);
            if (ate == std::string::npos)
                return false;
            if (!todos[i] && chaveTexto.compare(de, ate - de, k[i]) != 0)
                return false;
            de = ate + 1;
        }
        return true;
    }

    void somar(const sql::Query& mestre, ColetorGraficos& coletor) const {
        std::vector<bool> todos;
        const auto k = daLinha(mestre, todos);
        if (!k)
            return;
        auto somarContagem = [&](const Contagem& c) {
            coletor.contarCaixas(tipos[c.tipo], c.faixa, c.caixas);
        };
        if (std::find(todos.begin(), todos.end(), true) == todos.end()) {
            const std::string texto = junta(*k);
            auto it = std::lower_bound(contagens.begin(), contagens.end(), texto,
                                       [](const Contagem& c, const std::string& t) { return c.chave < t; });
            for (; it != contagens.end() && it->chave == texto; ++it)
                somarContagem(*it);
            return;
        }
        for (const Contagem& c : contagens)
            if (combina(c.chave, *k, todos))
                somarContagem(c);
    }
};

namespace {

// The list's statement as `fonte` reads it for the master's current row, turned into its boxes counted
// by the master's keys, kind and age; nullopt when its text is not of the form this knows.
std::optional<std::string> consultaAgrupada(const std::string& texto, const ListaCaixas& lista,
                                            bool quebraSif, std::vector<Chave>& chaves) {
    std::string sqlLista = texto;
    std::vector<std::string> blocos;
    chaves.push_back({"SEQUENCIAL_PRODUTO", "V.SEQUENCIAL_PRODUTO", Regra::Igual});
    if (lista.linha == OrigemLinha::Mestre) {
        blocos.push_back("P_LINHA");
        chaves.push_back({"SEQUENCIAL_LINHA", "V.SEQUENCIAL_LINHA", Regra::IgualOuTodos});
    }
    if (lista.contratoDoMestre) {
        blocos.insert(blocos.end(), {"P_CONTRATO", "SEM_CONTRATO"});
        chaves.push_back({"ID_ORDEM_VENDA", "V.ID_ORDEM_VENDA", Regra::Contrato});
    }
    if (lista.camaraDoMestre) {
        blocos.insert(blocos.end(), {"P_ID_CAMARA", "P_SEM_CAMARA"});
        chaves.push_back({"ID_CAMARA", "V.ID_CAMARA", Regra::IgualOuNulo});
    }
    if (lista.dataDoMestre) {
        blocos.push_back("P_DATA");
        chaves.push_back({"DATA_PRODUCAO", "V.DATA_PRODUCAO", Regra::Igual, true});
    }
    if (lista.almoxarifadoDoMestre) {
        // Also when the filter names a warehouse: every master row is of that one.
        blocos.push_back("P_ALMOXARIFADO");
        chaves.push_back({"CODIGO_ALMOXARIFADO", "V.CODIGO_ALMOXARIFADO", Regra::IgualOuTodos});
    }
    if (lista.rastreabilidade) {
        blocos.insert(blocos.end(), {"P_RASTREABILIDADE", "SEM_RASTREABILIDADE"});
        chaves.push_back({"RASTREABILIDADE_ORIGINAL", "I.RASTREABILIDADE", Regra::IgualOuNulo});
    }
    sqlLista = data::alternaBlocosTexto(sqlLista, blocos, false);

    // Conditions on the master's values that are no blocks.
    auto trocar = [&sqlLista](const std::string& de, const std::string& para, std::size_t vezes) {
        if (contar(sqlLista, de) != vezes)
            return false;
        sqlLista = data::SubstituiTexto(sqlLista, de, para);
        return true;
    };
    const std::string inicioRamo = "SELECT /*PRG#8303*/ V.ID,";
    const std::size_t ramos = contar(sqlLista, inicioRamo);
    if (ramos == 0 || ramos != contar(sqlLista, "UNION ALL") + 1)
        return std::nullopt;
    if (!trocar("V.SEQUENCIAL_PRODUTO = :P_SEQUENCIAL_PRODUTO", "V.SEQUENCIAL_PRODUTO IS NOT NULL", ramos))
        return std::nullopt;
    if (lista.quebraSif) {
        if (!trocar("V.CODIGO_SIF = :P_CODIGO_SIF", "1 = 1", ramos))
            return std::nullopt;
        if (quebraSif)
            chaves.push_back({"CODIGO_SIF", "V.CODIGO_SIF", Regra::IgualTexto});
    }
    if (lista.fornecedor) {
        if (!trocar("NVL(FORNECEDOR, 'X') = NVL(:P_FORNECEDOR, 'X')", "1 = 1", 1))
            return std::nullopt;
        chaves.push_back({"FORNECEDOR", "NVL(B.FORNECEDOR, 'X')", Regra::Fornecedor, false, true});
    }
    if (sqlLista.find(":P_SEQUENCIAL_PRODUTO") != std::string::npos)
        return std::nullopt;

    // Each branch hands its keys over; the list's own selection and order give way to all its columns.
    std::string colunasRamo;
    for (std::size_t i = 0; i < chaves.size(); ++i)
        if (!chaves[i].externa)
            colunasRamo += " " + chaves[i].expressao + " K_" + std::to_string(i) + ",";
    sqlLista = data::SubstituiTexto(sqlLista, inicioRamo, inicioRamo + colunasRamo);
    const std::size_t de = sqlLista.find("\n  FROM (");
    const std::size_t ordem = sqlLista.rfind("\n ORDER BY");
    const std::size_t fim = sqlLista.rfind("\n       ) ");
    if (de == std::string::npos || fim == std::string::npos || fim < de)
        return std::nullopt;
    std::size_t fimAlias = sqlLista.find_first_of("\n", fim + 10);
    const std::string alias =
        sqlLista.substr(fim + 10, fimAlias == std::string::npos ? std::string::npos : fimAlias - fim - 10);
    if (alias.empty() || alias.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ") != std::string::npos)
        return std::nullopt;
    if (ordem != std::string::npos && ordem > fim)
        sqlLista.erase(ordem);
    sqlLista = "SELECT /*PRG#8303*/ " + alias + ".*" + sqlLista.substr(de);

    std::string colunas, grupo;
    for (std::size_t i = 0; i < chaves.size(); ++i) {
        const std::string k = "K_" + std::to_string(i);
        colunas += (chaves[i].externa ? chaves[i].expressao : "B." + k) + " " + k + ",\n       ";
        grupo += k + ", ";
    }
    // Kind and age as the box list's detail reads them (consultaDetalheCaixas): the label's kind, the
    // days since production on the server's day.
    return "SELECT /*PRG#8303*/ " + grupo +
           "TIPO_CLASSIFICACAO, IDADE_DIAS, COUNT(*) CAIXAS\n"
           "  FROM (SELECT /*PRG#8303*/ " +
           colunas +
           "V.TIPO_CLASSIFICACAO, TRUNC(SYSDATE) - TRUNC(V.DATA_PRODUCAO) IDADE_DIAS\n"
           "          FROM (\n" +
           sqlLista +
           "\n               ) B\n"
           "          LEFT JOIN KARVO.V_POSICAO_ETIQUETA V ON V.ID = B.ID\n"
           "         WHERE V.DATA_PRODUCAO IS NOT NULL) C\n"
           " GROUP BY " +
           grupo + "TIPO_CLASSIFICACAO, IDADE_DIAS";
}

} // namespace

ContagemCaixas::ContagemCaixas(const RelatorioPronto& pronto, bool comEnderecadas) {
    sql::Query& mestre = pronto.mestre;
    if (!mestre.active())
        mestre.open();
    mestre.first();
    const ConsultasDaQuebra& q = consultasDaQuebra(pronto.filtro.Quebra);
    std::vector<std::string> nomes;
    if (!q.analitica.empty())
        nomes.push_back(q.analitica);
    if (!q.analitica.empty() && !q.enderecada.empty() && comEnderecadas)
        nomes.push_back(q.enderecada);
    if (nomes.empty())
        return;
    if (mestre.eof()) { // no rows, no boxes
        disponivel_ = true;
        return;
    }
    const QuebraEstoque* quebra = buscarQuebra(pronto.filtro.Quebra);
    for (const std::string& nome : nomes) {
        sql::Query& fonte = pronto.consultas.consulta(nome);
        // The list as it reads the master's first row: its text and parameters for this run.
        if (fonte.beforeOpen)
            fonte.beforeOpen(fonte);
        auto l = std::make_unique<Lista>();
        const std::optional<std::string> texto =
            consultaAgrupada(fonte.sql(), listaCaixas(nome), quebra && quebra->agrupaSif, l->chaves);
        if (!texto)
            return;
        std::unique_ptr<sql::Query> agrupada = pronto.consultas.criar();
        agrupada->setSql(*texto);
        for (const sql::Param& p : fonte.params())
            if (p.bound && agrupada->hasParam(p.name))
                agrupada->bind(p.name, p.value);
        agrupada->open();
        const std::size_t n = l->chaves.size();
        std::vector<std::string> valores(n);
        for (; !agrupada->eof(); agrupada->next()) {
            const sql::Value& idade = agrupada->field(int(n) + 1);
            if (idade.isNull())
                continue;
            for (std::size_t i = 0; i < n; ++i)
                valores[i] = chave(agrupada->field(int(i)), l->chaves[i].data);
            const sql::Value& tipo = agrupada->field(int(n));
            const double dias =
                idade.type() == sql::Value::Type::DateTime ? idade.asDateTime() : idade.asDouble();
            l->acrescentar(Lista::junta(valores), tipo.isNull() ? std::string() : tipo.asText(),
                           faixaDeIdade(dias), agrupada->field(int(n) + 2).asDouble());
        }
        agrupada->close();
        l->ordenar();
        listas_.push_back(std::move(l));
    }
    disponivel_ = true;
}

ContagemCaixas::~ContagemCaixas() = default;

void ContagemCaixas::somarLinha(const sql::Query& mestre, ColetorGraficos& coletor) const {
    for (const auto& l : listas_)
        l->somar(mestre, coletor);
}

DadosGraficos coletarGraficos(const RelatorioPronto& pronto, const RelatorioImpresso& impresso) {
    sql::Query& mestre = pronto.mestre;
    if (!mestre.active())
        mestre.open();
    mestre.first();
    const ValorDaLinha valor = valorDaConsulta(mestre);
    const LayoutEstoque& le = impresso.layoutEstoque();
    const bool comEnderecadas = le.temSegundaLista && pronto.filtro.AgruparEnderecadas;
    CaixasEstoque caixas(pronto.consultas, pronto.filtro.Quebra, comEnderecadas);
    const bool comCaixas = le.temListas && caixas.existem();
    ColetorGraficos coletor;
    if (!comCaixas)
        coletor.semCaixas();
    std::optional<ContagemCaixas> contagem;
    if (comCaixas)
        contagem.emplace(pronto, comEnderecadas);
    QString colunaProduto;
    for (const ColunaImpressa& c : impresso.colunas())
        if (colunaProduto.isEmpty() && c.coluna.contains(QLatin1String("DESCRICAO"), Qt::CaseInsensitive))
            colunaProduto = c.coluna;
    for (; !mestre.eof(); mestre.next()) {
        const QString grupo =
            impresso.grupos().empty() ? valor(colunaProduto).toString() : impresso.valorDoGrupo(0, valor);
        coletor.somarGrupo(grupo, valor(QStringLiteral("PESO")).toDouble());
        if (!comCaixas)
            continue;
        if (contagem->disponivel()) {
            contagem->somarLinha(mestre, coletor);
            continue;
        }
        caixas.abrir();
        CaixaEstoque cx;
        while (caixas.proxima(cx))
            coletor.contarCaixa(cx.tipo, cx.idadeDias);
    }
    mestre.first();
    return coletor.resultado(impresso.grupos().empty() ? QString() : impresso.grupos().front().legenda);
}

std::vector<report::Page> paginasIniciais(const RelatorioPronto& pronto, const FontesCabecalho& fontes) {
    if (!pronto.filtro.ResumoGrafico)
        return {};
    sql::Query& mestre = pronto.mestre;
    if (!mestre.active())
        mestre.open();
    mestre.first();
    const RelatorioImpresso impresso(pronto, fontes);
    const DadosGraficos dados = coletarGraficos(pronto, impresso);
    QString subtitulo;
    for (const auto& [legenda, valor] : impresso.filtros(valorDaConsulta(mestre), QString()))
        if (legenda.startsWith(QLatin1String("Empresa")))
            subtitulo = legenda + QStringLiteral(": ") + valor;
    const QString momento = QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm"));
    subtitulo += (subtitulo.isEmpty() ? QString() : QStringLiteral("  ·  ")) + momento;
    return {paginaResumoGrafico(dados, impresso.layout().page.sizeMm(), impresso.titulo(), subtitulo)};
}

} // namespace est03::stock
