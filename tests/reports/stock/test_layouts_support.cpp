/*
 * Runs a stock report filter on a test database the same way the report run does and hands back
 * what the printed PDF says. imprimir first makes sure a QApplication exists, builds the run state
 * and the break's queries, assigns and opens the master query, then wraps the box-list queries'
 * beforeOpen hooks to count how often they open. It then prints the layout into a temporary PDF
 * and reads it back through pdftotext. compacto flattens that text, so checks match words rather
 * than line breaks.
 */
#include "test_layouts_support.h"

#include <QApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <stdexcept>

#include "detail/modelo_parametros.h"
#include "reports/stock/layouts/relatorio_estoque.h"
#include "reports/stock/queries/registro_consultas.h"
#include "summary_runner.h"

namespace est03::stock::testing {

void garantirAplicacao() {
    if (QCoreApplication::instance())
        return;
    // QApplication keeps references to argc and argv for its whole life, so they and the app are
    // static and last until the process exits.
    static int argc = 1;
    static char nome[] = "test_reports_stock";
    static char* argv[] = {nome, nullptr};
    static QApplication app(argc, argv);
}

QString textoDoPdf(const QString& arquivo) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-enc"),
                                          QStringLiteral("UTF-8"), arquivo, QStringLiteral("-")});
    // A run longer than 60 seconds, a crash or a nonzero exit code all throw, so a test never
    // reads partial text.
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        throw std::runtime_error("pdftotext failed on " + arquivo.toStdString());
    return QString::fromUtf8(p.readAllStandardOutput());
}

QString compacto(const QString& texto) {
    static const QRegularExpression brancos(QStringLiteral("\\s+"));
    // replace changes its object in place, so the const input is copied first.
    return QString(texto).replace(brancos, QStringLiteral(" "));
}

FontesCabecalho fontesDeTeste() {
    return {[] { return std::optional<QImage>(); }, [] { return std::string("OPERADOR"); }};
}

Impressao imprimir(sql::Database& db, const TFiltroEstoque& filtro,
                   const std::function<void(TEstadoExecucao&)>& ajustarEstado, std::size_t limiteGravacao) {
    garantirAplicacao();
    Impressao r;
    RecordingInteraction ui;
    prepararEstado(filtro, r.estado, ui);
    if (ajustarEstado)
        ajustarEstado(r.estado);

    ConsultasEstoque consultas(filtro, r.estado, &db);
    ConsultasRelatorio c = consultasDoRelatorio(consultas, filtro.Quebra);
    // The master is closed before its parameters are set and reopened after; break 14 keeps
    // whatever parameters consultasDoRelatorio gave it.
    c.mestre->close();
    if (filtro.Quebra != 14)
        AtribuirParametrosMestre(*c.mestre, filtro.Quebra, filtro, r.estado);
    c.mestre->open();
    auto contar = [](sql::Query* q, int& n) {
        if (!q)
            return;
        // The existing hook is chained so counting adds to it rather than replacing it; opens made
        // before this point, such as the master's, are not counted.
        auto construtor = q->beforeOpen;
        q->beforeOpen = [construtor, &n](sql::Query& x) {
            ++n;
            if (construtor)
                construtor(x);
        };
    };
    contar(c.analitica, r.aberturasAnalitica);
    contar(c.enderecada, r.aberturasEnderecada);

    RelatorioEstoque relatorio(filtro, r.estado, c, fontesDeTeste(), limiteGravacao);
    // The directory and its PDF are removed when the function returns, so the text is read out
    // before that.
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("estoque.pdf"));
    r.paginas = relatorio.gravarPdf(pdf).pageCount;
    r.texto = textoDoPdf(pdf);
    return r;
}

} // namespace est03::stock::testing
