#include "detail/library.h"

#include <QApplication>
#include <QDateTime>
#include <QDialog>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <vector>

#include "data/data_module.h"
#include "data/db_routines.h"
#include "detail/report_screen.h"
#include "errors/error_guard.h"
#include "errors/window/tf_erro.h"
#include "forms/message_box.h"
#include "lookup/pesquisas.h"
#include "lookup/tf_pesquisa_global2.h"
#include "lookup/tf_pesquisa_global5_report.h"
#include "platform/report/date_time.h"

namespace est03::plugin {
namespace {

Estado estadoAtual = Estado::Descarregada;
data::TDataModule_Library* DataModule_Library = nullptr;
// The application object the start-up block made because the host had none; only this one is removed.
QApplication* aplicacaoPropria = nullptr;
bool tratadorInstalado = false;
RelogioLocal relogio = nullptr;

// Report screens that outlive their call: non-modal ones (hidden on close, reused never) and a modal one
// whose clock could not be read. The library owns them until LibExit.
std::vector<QPointer<QDialog>>& telasGuardadas() {
    static std::vector<QPointer<QDialog>> telas;
    return telas;
}
QPointer<QDialog> ultimaTela;

// Half a day's eighth: the most the two clocks may differ.
constexpr double kDiferencaMaxima = 0.125;

template <typename T> void destruir(T*& referencia) {
    T* objeto = referencia;
    referencia = nullptr; // cleared first: nothing reached from the destructor finds a dying object
    delete objeto;
}

void criarAplicacaoSeFaltar() {
    if (QCoreApplication::instance() != nullptr)
        return;
    // Qt keeps references to argc and argv for the application's whole life.
    static int argc = 1;
    static char nome[] = "libest03";
    static char* argv[] = {nome, nullptr};
    aplicacaoPropria = new QApplication(argc, argv);
}

} // namespace

double relogioLocal() {
    if (relogio)
        return relogio();
    // Whole seconds, as the server's SYSDATE reads its clock: a fraction of a second would move the edge
    // of the tolerance below.
    const QDateTime agora = QDateTime::currentDateTime();
    return report::daysFromDateTime(agora.addMSecs(-agora.time().msec()));
}

void definirRelogioLocal(RelogioLocal r) {
    relogio = r;
}

void carregarBiblioteca() {
    if (estadoAtual == Estado::Carregada || estadoAtual == Estado::Conectada)
        return;
    criarAplicacaoSeFaltar();
    lookup::criarPesquisas();
    errors::F_Erro = new errors::TF_Erro;
    DataModule_Library = new data::TDataModule_Library;
    // Dates as text are "dd/mm/yyyy" everywhere: base::formatDateTime writes that form whatever the locale.
    estadoAtual = Estado::Carregada;
}

void sincronizar(void* hostHandle) {
    // A library released by LibExit but loaded again stays mapped (it cannot be unloaded, see the README):
    // the start-up block runs again as a fresh load would.
    if (estadoAtual == Estado::Liberada || estadoAtual == Estado::Descarregada)
        carregarBiblioteca();
    errors::setErrorHandler([](const std::exception& error) {
        if (errors::F_Erro)
            errors::F_Erro->Translate(error);
    });
    tratadorInstalado = true;
    // Read before the handle is touched: a setting the library does not know stops here, instead of
    // the handle being read as the wrong engine's.
    const auto engine = data::DeploymentSettings::load().hostEngine;
    if (engine == data::DeploymentSettings::HostEngine::Unknown)
        throw std::invalid_argument("the deployment setting engine (EST03_DB_ENGINE or [database] engine) "
                                    "names no engine this library knows: use sqlite or postgresql");
    if (engine == data::DeploymentSettings::HostEngine::Postgres)
        DataModule_Library->attach(static_cast<PGconn*>(hostHandle));
    else
        DataModule_Library->attach(static_cast<sqlite3*>(hostHandle));
    estadoAtual = Estado::Conectada;
}

void abrirRelatorioEstoque(bool modal) {
    if (estadoAtual == Estado::Liberada || estadoAtual == Estado::Descarregada)
        carregarBiblioteca();
    // On a database DBSync found to be no host database the screen would only fail, query by query.
    DataModule_Library->conferirBancoDoHost();
    QDialog* tela = criarTelaEstoque(nullptr);
    telasGuardadas().push_back(tela);
    ultimaTela = tela;

    const double servidor = data::DataHoraServidor();
    const double local = relogioLocal();
    if (!modal) {
        tela->show();
        tela->raise();
        tela->activateWindow();
        return;
    }
    std::erase(telasGuardadas(), QPointer<QDialog>(tela));
    std::unique_ptr<QDialog> umUso(tela);
    if (servidor - kDiferencaMaxima > local || servidor + kDiferencaMaxima < local)
        forms::showMessage(nullptr, forms::MessageKind::Warning,
                           QString::fromUtf8("Data/hora do servidor é muito diferente do computador local."));
    else
        tela->exec();
}

void liberarBiblioteca() noexcept {
    try {
        // A screen still open when the host lets the library go would run on destroyed objects: it goes
        // first.
        for (QPointer<QDialog>& tela : telasGuardadas())
            delete tela.data();
        telasGuardadas().clear();
        destruir(lookup::F_PesquisaGlobal);
        destruir(lookup::F_PesquisaGlobal2);
        destruir(lookup::F_PesquisaGlobal5);
        destruir(lookup::F_PesquisaGlobal5Report);
        destruir(errors::F_Erro);
        destruir(DataModule_Library);
        if (tratadorInstalado) {
            errors::setErrorHandler({});
            tratadorInstalado = false;
        }
        if (aplicacaoPropria) {
            QApplication* aplicacao = aplicacaoPropria;
            aplicacaoPropria = nullptr;
            delete aplicacao;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "LibExit: %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "LibExit: unknown error\n");
    }
    estadoAtual = Estado::Liberada;
}

void relatarErro(const char* exportName, const char* message) noexcept {
    if (tratadorInstalado && errors::F_Erro) {
        errors::handleError(std::runtime_error(message));
        return;
    }
    std::fprintf(stderr, "%s: %s\n", exportName, message);
}

Estado estado() {
    return estadoAtual;
}

bool criouAplicacao() {
    return aplicacaoPropria != nullptr;
}

QDialog* F_REstoqueGeral() {
    return ultimaTela.data();
}

} // namespace est03::plugin
