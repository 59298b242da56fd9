// `est03 report`: the same run as the filter screen's, driven by options; messages go to stderr.
#include "tools/report_command.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPrinterInfo>

#include <clocale>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

#include "data/db_routines.h"
#include "forms/message_box.h"
#include "host/host_database.h"
#include "host/postgres/postgres_host.h"
#include "platform/base/utf8_text.h"
#include "platform/files/output_target.h"
#include "platform/sql/connection_text.h"
#include "platform/sql/database.h"
#include "platform/sql/query.h"
#include "reports/stock/descricoes_filtro.h"
#include "reports/stock/estoque_saidas.h"
#include "reports/stock/execucao_estoque.h"
#include "reports/stock/planilha_relatorio.h"
#include "reports/stock/queries/registro_consultas.h"
#include "reports/stock/screen/saidas_janela.h"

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
    struct stat st {};
    if (::stat(dir.constData(), &st) == 0 && st.st_uid == ::getuid() && (st.st_mode & 0077) == 0)
        qputenv("XDG_RUNTIME_DIR", dir);
}

using stock::TFiltroEstoque;

// Every message goes to the terminal through this: whatever a message carries (a path, a connection, an
// engine's text quoting a value) is shown, not acted on; its own line breaks stay.
void dizer(const char* formato, const std::string& texto) {
    std::fprintf(stderr, formato, base::printable(texto, base::LineBreaks::Kept).c_str());
}

// A code that names nothing in the database.
class CodigoInexistente : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

std::string aparadoOuZero(const std::string& codigo) {
    const std::string t = stock::aparado(codigo);
    return t.empty() ? "0" : t;
}

// Messages of the run and of the description checks, as the screen would show them.
class InteracaoTerminal : public stock::UserInteraction {
public:
    void showMessage(stock::MessageIcon icon, const std::string& text) override {
        const char* tipo = icon == stock::MessageIcon::Error     ? "error"
                           : icon == stock::MessageIcon::Warning ? "warning"
                                                                 : "information";
        std::fprintf(stderr, "est03 report: %s: %s\n", tipo, base::printable(text).c_str());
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

// The preview window, modal; printing to a file is offered from it.
// Straight to the default printer: there is nobody to answer a print dialog.
class SaidaImpressora : public stock::SaidaRelatorio {
public:
    explicit SaidaImpressora(stock::ProgressoPaginas progresso) : progresso_(std::move(progresso)) {}
    void emitir(const stock::RelatorioPronto& pronto) override {
        stock::RelatorioEstoque relatorio = stock::relatorioDaExecucao(pronto);
        if (QPrinterInfo::defaultPrinter().isNull())
            throw std::runtime_error("no printer is installed");
        QPrinter impressora(QPrinter::HighResolution);
        // The job reaches the printer whole or not at all (report::PrinterPages).
        relatorio.imprimir(impressora, stock::opcoesDeSaida(progresso_));
    }

private:
    stock::ProgressoPaginas progresso_;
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

// What the output needs of Qt: files are made without any display, so a missing or stale one cannot
// stop them; only the preview window needs one.
std::unique_ptr<QCoreApplication> criarAplicacao(SaidaComando saida) {
    static int argc = 1;
    static char nome[] = "est03";
    static char* argv[] = {nome, nullptr};
    switch (saida) {
    case SaidaComando::Csv:
    case SaidaComando::Xlsx:
        return std::make_unique<QCoreApplication>(argc, argv);
    case SaidaComando::Pdf:
    case SaidaComando::Planilha:
    case SaidaComando::Impressora:
        // Text needs fonts, which need a graphical application, but never a screen.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return std::make_unique<QGuiApplication>(argc, argv);
    case SaidaComando::Visualizacao:
    case SaidaComando::Nenhuma:
        break;
    }
    // A display that cannot be reached falls back to no screen (reported by the caller) instead of
    // Qt aborting the process.
    QByteArray plataforma = qgetenv("QT_QPA_PLATFORM");
    if (plataforma.isEmpty())
        plataforma = qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ? "xcb" : "wayland;xcb";
    if (!plataforma.contains("offscreen"))
        qputenv("QT_QPA_PLATFORM", plataforma + ";offscreen");
    return std::make_unique<QApplication>(argc, argv);
}

// The output of the run, one line per kind of output.
std::unique_ptr<stock::SaidaRelatorio> criarSaida(const OpcoesRelatorio& o,
                                                  std::function<void(int)> progresso) {
    const QString arquivo = QString::fromStdString(o.arquivo);
    switch (o.saida) {
    case SaidaComando::Pdf:
        return std::make_unique<stock::SaidaPdf>(arquivo, progresso);
    case SaidaComando::Csv:
        return std::make_unique<stock::SaidaPlanilha>(arquivo, stock::FormatoPlanilha::Csv);
    case SaidaComando::Xlsx:
        return std::make_unique<stock::SaidaPlanilha>(arquivo, stock::FormatoPlanilha::Xlsx);
    case SaidaComando::Planilha:
        return std::make_unique<stock::SaidaPlanilhaRelatorio>(arquivo);
    case SaidaComando::Impressora:
        return std::make_unique<SaidaImpressora>(progresso);
    case SaidaComando::Visualizacao:
        return std::make_unique<stock::SaidaVisualizacao>();
    case SaidaComando::Nenhuma:
        break;
    }
    return nullptr;
}

// The checks the screen does not make but a command line owes its user: a code that names nothing
// would otherwise end the run with the engine's conversion error.
void conferirCodigos(const TFiltroEstoque& f) {
    if (aparadoOuZero(f.CodigoLinha) != "0" &&
        data::BuscaValor("KARVO_VEN.LINHA", "SEQUENCIAL_LINHA", "CODIGO_LINHA", "",
                         sql::Value::text(f.CodigoLinha))
            .isNull())
        throw CodigoInexistente("--codigo-linha " + f.CodigoLinha + ": there is no product line " +
                                f.CodigoLinha);
}

} // namespace

int reportCommand(const std::vector<std::string>& args) {
    OpcoesRelatorio o;
    try {
        if (pedeAjuda(args)) {
            reportUsage(stdout);
            return 0;
        }
        o = lerOpcoesRelatorio(args);
    } catch (const std::invalid_argument& e) {
        dizer("est03 report: %s\n(see est03 report --help)\n", e.what());
        return 2;
    }

    if (o.saida == SaidaComando::Visualizacao && !temTela()) {
        std::fprintf(stderr, "est03 report: --preview needs a display (none found); use --pdf instead\n");
        return 2;
    }
    prepararDiretorioExecucao();
    const std::unique_ptr<QCoreApplication> app = criarAplicacao(o.saida);
    // Qt has just set the process locale from the environment (pt_BR: a decimal comma). Files and SQL
    // text must not follow it, and the library makes sure they do not; a program of its own may also
    // put the C library's numbers back to the point. What people read keeps its separators: those come
    // from QLocale, which this does not touch.
    std::setlocale(LC_NUMERIC, "C");
    if (o.saida == SaidaComando::Visualizacao) {
        const QString p = QGuiApplication::platformName();
        if (p == QLatin1String("offscreen") || p == QLatin1String("minimal")) {
            std::fprintf(
                stderr,
                "est03 report: --preview needs a display (none could be reached); use --pdf instead\n");
            return 2;
        }
    }
    forms::setActiveLanguage(o.language);

    const sql::ConnectionText conexao(o.banco);
    const bool servidor = conexao.server();
    QElapsedTimer relogio;
    relogio.start();
    try {
        // Before the run, not after it: a target that may not be written (the database itself, a
        // directory, a device) is refused at once. The writer checks again when it opens the file.
        if (o.saida == SaidaComando::Pdf || o.saida == SaidaComando::Csv || o.saida == SaidaComando::Xlsx ||
            o.saida == SaidaComando::Planilha)
            files::checkOutputTarget(o.arquivo, servidor ? std::vector<std::string>{} : std::vector{o.banco});
        // The host database: a file, or a PostgreSQL database (checked for the host's objects as a
        // file is, so that a wrong database says so before the run).
        karvo::host::HostDatabase host;
        sql::PgConnection hostServidor;
        sql::Database db("Data_Base");
        if (servidor) {
            hostServidor = sql::connectServer(conexao);
            if (const auto faltam = karvo::host::postgres::missingObjects(hostServidor.get());
                !faltam.empty()) {
                std::string lista;
                for (const std::string& nome : faltam)
                    lista += (lista.empty() ? "" : ", ") + nome;
                throw std::runtime_error(conexao.shown() + " is not a complete host database: missing " +
                                         lista);
            }
            db.setSchemas(karvo::host::hostSchemas());
            db.adoptHandle(hostServidor.get());
            db.setSessionUser(karvo::host::kHostUser);
        } else {
            host = karvo::host::openHostDatabase(o.banco);
            db.adoptHandle(host.get());
        }
        // The page header shows the session company's logo; the command line's session company is the
        // one asked for, else the default company of a host session.
        const auto definirEmpresa = [&o](sql::Database& d) {
            const double empresa = double(stock::inteiroDoTexto(o.filtro.CodigoEmpresa));
            sql::Query q(d);
            q.setSql("BEGIN KARVO.PKG_KARVO.SET_EMPRESA(:empresa); END;");
            q.bindDouble("empresa", empresa > 0 ? empresa : 1.0);
            q.execSQL();
        };
        definirEmpresa(db);
        if (servidor) {
            // A standby may end the session of a run that holds back its replay: the run starts again
            // on a new connection with the same session.
            db.reopenHandle = [&](sql::Database& d) {
                hostServidor = sql::connectServer(conexao);
                d.adoptHandle(hostServidor.get());
                definirEmpresa(d);
            };
        }

        InteracaoTerminal ui;
        stock::TEstadoExecucao estado;
        TFiltroEstoque& filtro = o.filtro;
        if (o.almoxarifadoPadrao)
            filtro.CodigoAlmoxarifado = stock::almoxarifadoPadrao(filtro.CodigoEmpresa);
        const bool estruturaPedida =
            !filtro.Rua.empty() || !filtro.Coluna.empty() || !filtro.Nivel.empty() || !filtro.Apto.empty();
        if (stock::quebraEstoque(filtro.Quebra).porEndereco) {
            const bool estruturada =
                stock::camaraComEnderecoEstruturado(stock::inteiroDoTexto(filtro.CodigoCamara));
            if (estruturada && filtro.Endereco != "0")
                throw std::invalid_argument("the chamber has a structured address: use --rua, --coluna, "
                                            "--nivel, --apto instead of --endereco");
            if (!estruturada && estruturaPedida)
                throw std::invalid_argument("the chamber has no structured address: use --endereco");
        }
        conferirCodigos(filtro);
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

        const std::unique_ptr<stock::SaidaRelatorio> saida = criarSaida(o, mostraProgresso);
        if (!saida)
            return 2;
        const auto* pdf = dynamic_cast<const stock::SaidaPdf*>(saida.get());
        const auto* planilha = dynamic_cast<const stock::SaidaPlanilha*>(saida.get());
        const auto* relatorioPlanilha = dynamic_cast<const stock::SaidaPlanilhaRelatorio*>(saida.get());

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
            dizer("est03 report: %s\n",
                  std::to_string(pdf->tempos().paginas) + " pages written to " + base::printable(o.arquivo));
        } else if (planilha) {
            escrita = planilha->tempos().saidaSegundos;
            dizer("est03 report: %s\n", std::to_string(planilha->tempos().linhas) + " rows written to " +
                                            base::printable(o.arquivo));
        } else if (relatorioPlanilha) {
            escrita = relatorioPlanilha->tempos().saidaSegundos;
            dizer("est03 report: %s\n", std::to_string(relatorioPlanilha->tempos().linhas) +
                                            " rows written to " + base::printable(o.arquivo));
        }
        if (o.tempos) {
            // Queries: the run up to the open master query. Layout: the pages, with the box-list queries
            // the detail handler opens and the report's set-up. Output: drawing into the file.
            const double consultas = cronometrada.inicioSaida - inicio;
            const double paginacao = total - consultas - escrita;
            std::fprintf(
                stderr, "timings: setup=%.3f queries=%.3f layout=%.3f (engine %.3f) output=%.3f total=%.3f\n",
                inicio, consultas, paginacao, layout, escrita, inicio + total);
        }
        return 0;
    } catch (const std::invalid_argument& e) {
        dizer("est03 report: %s\n", e.what());
        return 2;
    } catch (const CodigoInexistente& e) {
        dizer("est03 report: %s\n", e.what());
        return 1;
    } catch (const std::exception& e) {
        // A lock that outlasts the wait shows up mid-run as the engine's own words.
        if (!servidor && std::string(e.what()).find("database is locked") != std::string::npos)
            dizer("est03 report: %s\n", karvo::host::busyMessage(o.banco));
        else
            dizer("est03 report: error: %s\n", e.what());
        return 1;
    }
}

} // namespace est03::tools
