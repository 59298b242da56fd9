// `est03 report`: the same run as the filter screen's, driven by options; messages go to stderr.
#include "tools/report_command.h"

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>
#include <memory>
#include <optional>
#include <stdexcept>

#include "forms/message_box.h"
#include "host/host_database.h"
#include "platform/files/output_target.h"
#include "platform/sql/database.h"
#include "platform/sql/day_count.h"
#include "platform/sql/query.h"
#include "reports/stock/descricoes_filtro.h"
#include "reports/stock/estoque_run.h"
#include "reports/stock/estoque_saidas.h"
#include "reports/stock/queries/query_registry.h"

namespace est03::tools {

namespace {

// Qt wants a private runtime directory; outside a desktop session (a terminal over ssh, cron, CI) there is
// none, and Qt would warn on every run. Give it the same private directory it would fall back to.
void prepararDiretorioExecucao() {
    if (qEnvironmentVariableIsSet("XDG_RUNTIME_DIR"))
        return;
    const QByteArray dir = QByteArray("/tmp/runtime-") + QByteArray::number(::getuid());
    if (::mkdir(dir.constData(), 0700) != 0 && errno != EEXIST)
        return;
    struct stat st{};
    if (::stat(dir.constData(), &st) == 0 && st.st_uid == ::getuid() && (st.st_mode & 0077) == 0)
        qputenv("XDG_RUNTIME_DIR", dir);
}


using stock::TFiltroEstoque;

std::int64_t inteiro(const std::string& opcao, const std::string& texto, std::int64_t min, std::int64_t max) {
    std::size_t usados = 0;
    long long v = 0;
    try {
        v = std::stoll(texto, &usados);
    } catch (const std::exception&) {
        usados = 0;
    }
    if (texto.empty() || usados != texto.size() || v < min || v > max)
        throw std::invalid_argument(opcao + " expects a whole number from " + std::to_string(min) + " to " +
                                    std::to_string(max) + ", got '" + texto + "'");
    return v;
}

// Code fields: a whole number (negative allowed where the screen allows "-").
std::string codigo(const std::string& opcao, const std::string& texto) {
    inteiro(opcao, texto, -999999999999LL, 999999999999LL);
    return texto;
}

double data(const std::string& opcao, const std::string& texto, bool comHora) {
    QDateTime dt;
    const QString t = QString::fromStdString(texto).trimmed();
    if (comHora)
        dt = QDateTime::fromString(t, QStringLiteral("dd/MM/yyyy HH:mm"));
    if (!dt.isValid()) {
        const QDate d = QDate::fromString(t, QStringLiteral("dd/MM/yyyy"));
        if (d.isValid())
            dt = QDateTime(d, QTime(0, 0));
    }
    if (!dt.isValid())
        throw std::invalid_argument(opcao + " expects " + (comHora ? "\"dd/mm/yyyy hh:nn\"" : "dd/mm/yyyy") +
                                    ", got '" + texto + "'");
    const QDate d = dt.date();
    const QTime h = dt.time();
    return sql::dayCount(d.year(), d.month(), d.day(), h.hour(), h.minute());
}

std::pair<std::string, std::string> par(const std::string& opcao, const std::string& texto) {
    const auto virgula = texto.find(',');
    if (virgula == std::string::npos || texto.find(',', virgula + 1) != std::string::npos)
        throw std::invalid_argument(opcao + " expects two values separated by a comma, got '" + texto + "'");
    return {texto.substr(0, virgula), texto.substr(virgula + 1)};
}

// Messages of the run and of the description checks, as the screen would show them.
class InteracaoTerminal : public stock::UserInteraction {
public:
    void showMessage(stock::MessageIcon icon, const std::string& text) override {
        const char* tipo = icon == stock::MessageIcon::Error     ? "error"
                           : icon == stock::MessageIcon::Warning ? "warning"
                                                                 : "information";
        std::fprintf(stderr, "est03 report: %s: %s\n", tipo, text.c_str());
    }
    void focusField(const std::string&) override {}
};

// Notes when the run reaches its output: everything before it is the run's checks and queries.
class SaidaCronometrada : public stock::SaidaRelatorio {
public:
    SaidaCronometrada(stock::SaidaRelatorio& saida, const QElapsedTimer& relogio)
        : saida_(saida), relogio_(relogio) {}
    void emitir(const stock::RelatorioPronto& pronto) override {
        inicioSaida = double(relogio_.nsecsElapsed()) / 1e9;
        saida_.emitir(pronto);
    }
    double inicioSaida = 0;

private:
    stock::SaidaRelatorio& saida_;
    const QElapsedTimer& relogio_;
};

bool temTela() {
    const char* plataforma = std::getenv("QT_QPA_PLATFORM");
    if (plataforma && *plataforma) {
        const std::string p = plataforma;
        return p.rfind("offscreen", 0) != 0 && p.rfind("minimal", 0) != 0;
    }
    const char* x = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (w && *w);
}

} // namespace

void reportUsage() {
    std::fprintf(
        stderr,
        "  report --db FILE [filter options] (--pdf OUT | --csv OUT | --xlsx OUT | --print | --preview)\n"
        "      run the stock report without a window; the defaults are the filter screen's\n"
        "      --db FILE                      host database (est03 make-db)\n"
        "      --pdf OUT | --csv OUT | --xlsx OUT   write the report / the break's master rows\n"
        "      --print                        print on the default printer\n"
        "      --preview                      open the preview window (needs a display)\n"
        "      --quebra 0..16                 break (default 0, por Linha de Produto)\n"
        "      --tipo-relatorio 0|1           0 Analítico, 1 Sintético (default 1)\n"
        "      --ordenacao 0|1                0 Ordem Código (default), 1 Ordem Alfabética\n"
        "      --codigo-empresa N             company (default 0, all)\n"
        "      --codigo-almoxarifado N        warehouse (default 0, all)\n"
        "      --codigo-linha N               product line (default 0, all)\n"
        "      --codigo-camara N              chamber (0 all, -1 boxes in no chamber)\n"
        "      --contrato N                   sales contract (0 all, -1 boxes bound to none)\n"
        "      --id-tipo-conservacao N        conservation type (default 0, all)\n"
        "      --codigo-produto N             product (default 0, all)\n"
        "      --mix-produto ID               restrict to the products of a mix\n"
        "      --sif CODE                     SIF code (repeatable)\n"
        "      --especie-movimento CODE       movement kind (repeatable)\n"
        "      --lote-abate N                 slaughter lot (repeatable)\n"
        "      --tendal/--no-tendal, --desossa/--no-desossa, --miudos/--no-miudos,\n"
        "      --sub-produto/--no-sub-produto product kinds (all on by default)\n"
        "      --data-base \"dd/mm/yyyy hh:nn\" stock as it stood then (turns Tendal off unless --tendal)\n"
        "      --producao dd/mm/yyyy,dd/mm/yyyy   production period\n"
        "      --embalagem dd/mm/yyyy,dd/mm/yyyy  packing period\n"
        "      --dias-estoque INI,FIM         days in stock (default 0,9999)\n"
        "      --somente-disponivel-venda     only chambers available for sale\n"
        "      --producao-bloqueada 0|1|2     0 list, 1 do not list, 2 only blocked production\n"
        "      --agrupar-enderecadas          analytic listing: addressed boxes apart\n"
        "      --endereco N                   chamber address search code (break 14)\n"
        "      --rua T, --coluna T, --nivel T, --apto T   structured address parts (break 14)\n"
        "      --language 1|2|3               1 Portuguese (default), 2 Spanish, 3 English\n"
        "      --timings                      print where the time went\n");
}

OpcoesRelatorio lerOpcoesRelatorio(const std::vector<std::string>& args) {
    OpcoesRelatorio o;
    TFiltroEstoque& f = o.filtro;
    std::optional<bool> tendal;
    bool estrutura = false;
    auto saida = [&](SaidaComando s) {
        if (o.saida != SaidaComando::Nenhuma)
            throw std::invalid_argument("choose one output: --pdf, --csv, --xlsx, --print or --preview");
        o.saida = s;
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto valor = [&]() -> const std::string& {
            if (i + 1 >= args.size())
                throw std::invalid_argument(a + " needs a value");
            return args[++i];
        };
        if (a == "--db") {
            o.banco = valor();
        } else if (a == "--pdf" || a == "--csv" || a == "--xlsx") {
            saida(a == "--pdf" ? SaidaComando::Pdf : a == "--csv" ? SaidaComando::Csv : SaidaComando::Xlsx);
            o.arquivo = valor();
            if (o.arquivo.empty())
                throw std::invalid_argument(a + " needs a file name");
        } else if (a == "--print") {
            saida(SaidaComando::Impressora);
        } else if (a == "--preview") {
            saida(SaidaComando::Visualizacao);
        } else if (a == "--quebra") {
            f.Quebra = int(inteiro(a, valor(), 0, 16));
        } else if (a == "--tipo-relatorio") {
            f.TipoRelatorio = int(inteiro(a, valor(), 0, 1));
        } else if (a == "--ordenacao") {
            f.Ordenacao = int(inteiro(a, valor(), 0, 1));
        } else if (a == "--codigo-empresa") {
            f.CodigoEmpresa = codigo(a, valor());
        } else if (a == "--codigo-almoxarifado") {
            f.CodigoAlmoxarifado = codigo(a, valor());
        } else if (a == "--codigo-linha") {
            f.CodigoLinha = valor();
            if (f.CodigoLinha.size() > 10 || inteiro(a, f.CodigoLinha, 0, 9999999999LL) < 0)
                throw std::invalid_argument(a + " expects at most 10 digits");
        } else if (a == "--codigo-camara") {
            f.CodigoCamara = codigo(a, valor());
        } else if (a == "--contrato") {
            f.Contrato = codigo(a, valor());
        } else if (a == "--id-tipo-conservacao") {
            f.IdTipoConservacao = codigo(a, valor());
        } else if (a == "--codigo-produto") {
            f.CodigoProduto = codigo(a, valor());
        } else if (a == "--mix-produto") {
            f.UsaMixProduto = true;
            f.IdProdutoMix = codigo(a, valor());
        } else if (a == "--sif") {
            f.LinhasSIF.push_back(valor());
        } else if (a == "--especie-movimento") {
            f.LinhasEspecieMovimento.push_back(valor());
        } else if (a == "--lote-abate") {
            f.LinhasLoteAbate.push_back(valor());
        } else if (a == "--tendal" || a == "--no-tendal") {
            tendal = a == "--tendal";
        } else if (a == "--desossa" || a == "--no-desossa") {
            f.Desossa = a == "--desossa";
        } else if (a == "--miudos" || a == "--no-miudos") {
            f.Miudos = a == "--miudos";
        } else if (a == "--sub-produto" || a == "--no-sub-produto") {
            f.SubProduto = a == "--sub-produto";
        } else if (a == "--data-base") {
            f.UsaDataBase = true;
            f.DataBase = data(a, valor(), true);
        } else if (a == "--producao" || a == "--embalagem") {
            const auto [ini, fim] = par(a, valor());
            const double di = data(a, ini, false);
            const double df = data(a, fim, false);
            if (a == "--producao") {
                f.UsaPeriodoProducao = true;
                f.DataInicial = di;
                f.DataFinal = df;
            } else {
                f.UsaPeriodoEmbalagem = true;
                f.DataEmbalagemInicio = di;
                f.DataEmbalagemFim = df;
            }
        } else if (a == "--dias-estoque") {
            const auto [ini, fim] = par(a, valor());
            f.DiasEstoqueIni = ini;
            f.DiasEstoqueFim = fim;
        } else if (a == "--somente-disponivel-venda") {
            f.SomenteDisponivelVenda = true;
        } else if (a == "--producao-bloqueada") {
            f.ProducaoBloqueada = int(inteiro(a, valor(), 0, 2));
        } else if (a == "--agrupar-enderecadas") {
            f.AgruparEnderecadas = true;
        } else if (a == "--endereco") {
            f.Endereco = codigo(a, valor());
        } else if (a == "--rua" || a == "--coluna" || a == "--nivel" || a == "--apto") {
            std::string& parte = a == "--rua"      ? f.Rua
                                 : a == "--coluna" ? f.Coluna
                                 : a == "--nivel"  ? f.Nivel
                                                   : f.Apto;
            parte = valor();
            estrutura = true;
        } else if (a == "--language") {
            o.language = int(inteiro(a, valor(), 1, 3));
        } else if (a == "--timings") {
            o.tempos = true;
        } else {
            throw std::invalid_argument("unknown option '" + a + "'");
        }
    }
    if (o.banco.empty())
        throw std::invalid_argument("--db FILE is missing");
    if (o.saida == SaidaComando::Nenhuma)
        throw std::invalid_argument("choose an output: --pdf, --csv, --xlsx, --print or --preview");

    // The screen unticks Tendal when the base date is ticked, and always keeps one product kind ticked.
    f.Tendal = tendal.value_or(!f.UsaDataBase);
    if (!f.Tendal && !f.Desossa && !f.Miudos && !f.SubProduto) {
        if (tendal.has_value())
            throw std::invalid_argument(
                "at least one of --tendal, --desossa, --miudos, --sub-produto is needed");
        f.Desossa = true;
    }
    // The grouping of addressed boxes exists only in the analytic listing of the breaks with box lists.
    if (f.TipoRelatorio != 0 || f.Quebra == 14)
        f.AgruparEnderecadas = false;
    if (f.Quebra != 14 && (estrutura || f.Endereco != "0"))
        throw std::invalid_argument("--endereco, --rua, --coluna, --nivel and --apto belong to --quebra 14");
    if (estrutura && f.Endereco != "0")
        throw std::invalid_argument("give either --endereco or the address parts, not both");
    return o;
}

int reportCommand(const std::vector<std::string>& args) {
    for (const std::string& a : args) {
        if (a == "--help" || a == "-h") {
            reportUsage();
            return 0;
        }
    }
    OpcoesRelatorio o;
    try {
        o = lerOpcoesRelatorio(args);
    } catch (const std::invalid_argument& e) {
        std::fprintf(stderr, "est03 report: %s\n(see est03 report --help)\n", e.what());
        return 2;
    }

    const bool tela = temTela();
    if (o.saida == SaidaComando::Visualizacao && !tela) {
        std::fprintf(stderr, "est03 report: --preview needs a display (none found); use --pdf instead\n");
        return 2;
    }
    if (!tela)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    prepararDiretorioExecucao();
    static int argc = 1;
    static char nome[] = "est03";
    static char* argv[] = {nome, nullptr};
    QApplication app(argc, argv);
    if (o.saida == SaidaComando::Visualizacao) {
        const QString p = QGuiApplication::platformName();
        if (p == QLatin1String("offscreen") || p == QLatin1String("minimal")) {
            std::fprintf(stderr, "est03 report: --preview needs a display (platform %s)\n", qPrintable(p));
            return 2;
        }
    }
    forms::setActiveLanguage(o.language);

    QElapsedTimer relogio;
    relogio.start();
    try {
        // Before the run, not after it: a target that may not be written (the database itself, a
        // directory, a device) is refused at once. The writer checks again when it opens the file.
        if (o.saida == SaidaComando::Pdf || o.saida == SaidaComando::Csv || o.saida == SaidaComando::Xlsx)
            files::checkOutputTarget(o.arquivo, {o.banco});
        karvo::host::HostDatabase host = karvo::host::openHostDatabase(o.banco);
        sql::Database db("Data_Base");
        db.adoptHandle(host.get());
        {
            // The page header shows the session company's logo; the command line's session company is
            // the one asked for, else the default company of a host session.
            const double empresa = double(stock::inteiroDoTexto(o.filtro.CodigoEmpresa));
            sql::Query q(db);
            q.setSql("BEGIN KARVO.PKG_KARVO.SET_EMPRESA(:empresa); END;");
            q.bindDouble("empresa", empresa > 0 ? empresa : 1.0);
            q.execSQL();
        }

        InteracaoTerminal ui;
        stock::TEstadoExecucao estado;
        TFiltroEstoque& filtro = o.filtro;
        const bool estruturaPedida =
            !filtro.Rua.empty() || !filtro.Coluna.empty() || !filtro.Nivel.empty() || !filtro.Apto.empty();
        if (filtro.Quebra == 14) {
            const bool estruturada =
                stock::camaraComEnderecoEstruturado(stock::inteiroDoTexto(filtro.CodigoCamara));
            if (estruturada && filtro.Endereco != "0")
                throw std::invalid_argument("the chamber has a structured address: use --rua, --coluna, "
                                            "--nivel, --apto instead of --endereco");
            if (!estruturada && estruturaPedida)
                throw std::invalid_argument("the chamber has no structured address: use --endereco");
        }
        if (!stock::preencherDescricoes(filtro, estado, ui))
            return 1;

        stock::ConsultasEstoque consultas(filtro, estado, &db);
        QElapsedTimer progresso;
        progresso.start();
        auto mostraProgresso = [&](int pagina) {
            if (progresso.elapsed() >= 1000) {
                std::fprintf(stderr, "est03 report: %d pages so far\n", pagina);
                progresso.restart();
            }
        };

        std::unique_ptr<stock::SaidaRelatorio> saida;
        stock::SaidaPdf* pdf = nullptr;
        stock::SaidaPlanilha* planilha = nullptr;
        switch (o.saida) {
        case SaidaComando::Pdf:
            saida = std::make_unique<stock::SaidaPdf>(QString::fromStdString(o.arquivo), mostraProgresso);
            pdf = static_cast<stock::SaidaPdf*>(saida.get());
            break;
        case SaidaComando::Csv:
        case SaidaComando::Xlsx:
            saida = std::make_unique<stock::SaidaPlanilha>(
                QString::fromStdString(o.arquivo),
                o.saida == SaidaComando::Csv ? stock::FormatoPlanilha::Csv : stock::FormatoPlanilha::Xlsx);
            planilha = static_cast<stock::SaidaPlanilha*>(saida.get());
            break;
        case SaidaComando::Impressora:
            saida = std::make_unique<stock::SaidaImpressora>(false, nullptr, mostraProgresso);
            break;
        case SaidaComando::Visualizacao:
            saida = std::make_unique<stock::SaidaVisualizacao>();
            break;
        case SaidaComando::Nenhuma:
            return 2;
        }

        const double inicio = double(relogio.nsecsElapsed()) / 1e9;
        SaidaCronometrada cronometrada(*saida, relogio);
        if (stock::executarRelatorioEstoque(filtro, estado, consultas, ui, cronometrada) !=
            stock::FimExecucao::Emitido)
            return 1;
        const double total = double(relogio.nsecsElapsed()) / 1e9 - inicio;

        double layout = 0, escrita = 0;
        if (pdf) {
            layout = pdf->tempos().layoutSegundos;
            escrita = pdf->tempos().saidaSegundos;
            std::fprintf(stderr, "est03 report: %d pages written to %s\n", pdf->tempos().paginas,
                         o.arquivo.c_str());
        } else if (planilha) {
            escrita = planilha->tempos().saidaSegundos;
            std::fprintf(stderr, "est03 report: %d rows written to %s\n", planilha->tempos().linhas,
                         o.arquivo.c_str());
        }
        if (o.tempos) {
            // Queries: the run up to the open master query. Layout: the pages, with the box-list queries
            // the detail handler opens and the report's set-up. Output: drawing into the file.
            const double consultas = cronometrada.inicioSaida - inicio;
            const double paginacao = total - consultas - escrita;
            std::fprintf(stderr,
                         "timings: setup=%.3f queries=%.3f layout=%.3f (engine %.3f) output=%.3f total=%.3f\n",
                         inicio, consultas, paginacao, layout, escrita, inicio + total);
        }
        return 0;
    } catch (const std::invalid_argument& e) {
        std::fprintf(stderr, "est03 report: %s\n", e.what());
        return 2;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "est03 report: error: %s\n", e.what());
        return 1;
    }
}

} // namespace est03::tools
