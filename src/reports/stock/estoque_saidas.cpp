#include "reports/stock/estoque_saidas.h"

#include <QElapsedTimer>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>

#include <functional>

#include "platform/base/version.h"
#include "platform/files/atomic_file_device.h"
#include "platform/files/file_error.h"
#include "platform/report/output_devices.h"
#include "platform/spreadsheet/query_sheet.h"
#include "reports/stock/graficos_estoque.h"
#include "reports/stock/queries/registro_consultas.h"

namespace est03::stock {

namespace {

QPageLayout layoutDaPagina(QSizeF mm) {
    const bool paisagem = mm.width() > mm.height();
    const QSizeF retrato = paisagem ? mm.transposed() : mm;
    return QPageLayout(QPageSize(retrato, QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch),
                       paisagem ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                       QPageLayout::Millimeter);
}

} // namespace

RelatorioEstoque relatorioDaExecucao(const RelatorioPronto& p, FontesCabecalho fontes) {
    std::vector<report::Page> iniciais = paginasIniciais(p, fontes);
    return RelatorioEstoque(p.filtro, p.estado, consultasDoRelatorio(p.consultas, p.filtro.Quebra),
                            std::move(fontes), kLimiteGravacao, std::move(iniciais));
}

report::RenderSummary desenharPaginas(report::ReportEngine& engine, QPagedPaintDevice& device, int resolucao,
                                      const QString& nome, const ProgressoPaginas& progresso,
                                      TemposSaida& tempos, const std::function<QString()>& erroDeEscrita) {
    auto falha = [&](const char* senao) {
        const QString motivo = erroDeEscrita ? erroDeEscrita() : QString();
        if (!motivo.isEmpty())
            files::throwCannotWrite(nome.toStdString(), motivo.toStdString());
        // A file device that gives no reason is still a file not written; a printer is not a file.
        if (erroDeEscrita)
            throw files::FileError(senao + nome.toStdString());
        throw report::RenderError(senao + nome.toStdString());
    };
    QPainter painter;
    QElapsedTimer total;
    total.start();
    qint64 desenhoNs = 0;
    int paginas = 0;
    const report::RenderSummary resumo = engine.render([&](report::Page&& page, int, int) {
        QElapsedTimer t;
        t.start();
        if (!painter.isActive()) {
            device.setPageLayout(layoutDaPagina(page.sizeMm));
            if (!painter.begin(&device))
                falha("cannot write ");
        } else if (!device.newPage()) {
            falha("cannot start a page of ");
        }
        report::drawPage(painter, page, resolucao / 25.4);
        if (erroDeEscrita && !erroDeEscrita().isEmpty())
            falha("");
        desenhoNs += t.nsecsElapsed();
        ++paginas;
        if (progresso)
            progresso(paginas);
    });
    QElapsedTimer t;
    t.start();
    if (painter.isActive() && !painter.end())
        falha("cannot finish ");
    desenhoNs += t.nsecsElapsed();
    tempos.paginas = resumo.pageCount;
    tempos.saidaSegundos = double(desenhoNs) / 1e9;
    tempos.layoutSegundos = double(total.nsecsElapsed() - desenhoNs) / 1e9;
    return resumo;
}

SaidaPdf::SaidaPdf(QString arquivo, ProgressoPaginas progresso, FontesCabecalho fontes)
    : arquivo_(std::move(arquivo)), progresso_(std::move(progresso)), fontes_(std::move(fontes)) {}

void SaidaPdf::emitir(const RelatorioPronto& pronto) {
    RelatorioEstoque relatorio = relatorioDaExecucao(pronto, fontes_);
    files::AtomicFileDevice arquivo(arquivo_);
    {
        QPdfWriter pdf(&arquivo.device());
        pdf.setResolution(1200);
        pdf.setCreator(QString::fromUtf8(base::productName()));
        pdf.setTitle(relatorio.layout().nome);
        desenharPaginas(relatorio.engine(), pdf, pdf.resolution(), arquivo_, progresso_, tempos_,
                        [&] { return arquivo.writeError(); });
    }
    arquivo.commit();
}

void SaidaPlanilha::emitir(const RelatorioPronto& pronto) {
    QElapsedTimer t;
    t.start();
    tempos_.linhas = spreadsheet::writeQuery(
        pronto.mestre, arquivo_,
        formato_ == FormatoPlanilha::Xlsx ? spreadsheet::FileFormat::Xlsx : spreadsheet::FileFormat::Csv,
        spreadsheet::datesNamed(consultasDaQuebra(pronto.filtro.Quebra).datasMestre));
    tempos_.saidaSegundos = double(t.nsecsElapsed()) / 1e9;
}

} // namespace est03::stock
