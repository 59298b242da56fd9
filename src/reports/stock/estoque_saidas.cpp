#include "reports/stock/estoque_saidas.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTemporaryFile>

#include <cstdio>
#include <stdexcept>
#include <sys/stat.h>

#include "forms/spreadsheet_export.h"
#include "forms/tf_preview.h"
#include "platform/report/output_devices.h"
#include "reports/stock/layouts/relatorio_estoque.h"
#include "reports/stock/queries/query_registry.h"

namespace est03::stock {

namespace {

RelatorioEstoque relatorioDe(const RelatorioPronto& p, FontesCabecalho fontes) {
    return RelatorioEstoque(p.filtro, p.estado, consultasDoRelatorio(p.consultas, p.filtro.Quebra),
                            std::move(fontes));
}

QPageLayout layoutDaPagina(QSizeF mm) {
    const bool paisagem = mm.width() > mm.height();
    const QSizeF retrato = paisagem ? mm.transposed() : mm;
    return QPageLayout(QPageSize(retrato, QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch),
                       paisagem ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                       QPageLayout::Millimeter);
}

// A name beside the target that the finished file is renamed from; removed when not committed.
class ArquivoProvisorio {
public:
    explicit ArquivoProvisorio(const QString& destino) : destino_(destino) {
        const QFileInfo info(destino);
        QTemporaryFile reserva(info.absolutePath() + QStringLiteral("/.") + info.fileName() +
                               QStringLiteral(".XXXXXX"));
        reserva.setAutoRemove(false);
        if (!reserva.open())
            throw report::RenderError("cannot write " + destino.toStdString() + ": " +
                                      reserva.errorString().toStdString());
        caminho_ = reserva.fileName();
    }
    ~ArquivoProvisorio() {
        if (!caminho_.isEmpty())
            QFile::remove(caminho_);
    }
    ArquivoProvisorio(const ArquivoProvisorio&) = delete;
    ArquivoProvisorio& operator=(const ArquivoProvisorio&) = delete;
    const QString& caminho() const { return caminho_; }
    void confirmar() {
        // The reserved name was created private to its owner; the finished file gets the usual mode.
        const mode_t mascara = ::umask(0);
        ::umask(mascara);
        ::chmod(QFile::encodeName(caminho_).constData(), 0666 & ~mascara);
        if (std::rename(QFile::encodeName(caminho_).constData(), QFile::encodeName(destino_).constData()) !=
            0)
            throw report::RenderError("cannot write " + destino_.toStdString());
        caminho_.clear();
    }

private:
    QString destino_;
    QString caminho_;
};

// Draws each page as soon as the engine finishes it, timing the drawing apart from the paging.
template <typename Device>
report::RenderSummary desenhar(report::ReportEngine& engine, Device& device, const QString& nome,
                               const ProgressoPaginas& progresso, TemposSaida& tempos) {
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
                throw report::RenderError("cannot write " + nome.toStdString());
        } else if (!device.newPage()) {
            throw report::RenderError("cannot start a page of " + nome.toStdString());
        }
        report::drawPage(painter, page, device.resolution() / 25.4);
        desenhoNs += t.nsecsElapsed();
        ++paginas;
        if (progresso)
            progresso(paginas);
    });
    QElapsedTimer t;
    t.start();
    if (painter.isActive() && !painter.end())
        throw report::RenderError("cannot finish " + nome.toStdString());
    desenhoNs += t.nsecsElapsed();
    tempos.paginas = resumo.pageCount;
    tempos.saidaSegundos = double(desenhoNs) / 1e9;
    tempos.layoutSegundos = double(total.nsecsElapsed() - desenhoNs) / 1e9;
    return resumo;
}

} // namespace

SaidaPdf::SaidaPdf(QString arquivo, ProgressoPaginas progresso, FontesCabecalho fontes)
    : arquivo_(std::move(arquivo)), progresso_(std::move(progresso)), fontes_(std::move(fontes)) {}

void SaidaPdf::emitir(const RelatorioPronto& pronto) {
    RelatorioEstoque relatorio = relatorioDe(pronto, fontes_);
    ArquivoProvisorio provisorio(arquivo_);
    {
        QPdfWriter pdf(provisorio.caminho());
        pdf.setResolution(1200);
        pdf.setCreator(QStringLiteral("EST03"));
        pdf.setTitle(relatorio.layout().nome);
        desenhar(relatorio.engine(), pdf, arquivo_, progresso_, tempos_);
    }
    provisorio.confirmar();
}

void SaidaPlanilha::emitir(const RelatorioPronto& pronto) {
    QElapsedTimer t;
    t.start();
    tempos_.linhas = formato_ == FormatoPlanilha::Xlsx ? forms::exportarXlsx(pronto.mestre, arquivo_)
                                                       : forms::exportarCsv(pronto.mestre, arquivo_);
    tempos_.saidaSegundos = double(t.nsecsElapsed()) / 1e9;
}

void SaidaVisualizacao::emitir(const RelatorioPronto& pronto) {
    RelatorioEstoque relatorio = relatorioDe(pronto, fontesDaSessao());
    forms::TF_Preview preview(pai_);
    preview.setPrintToFile(true);
    preview.Execute([&relatorio] { return relatorio.paginas(); });
}

void SaidaImpressora::emitir(const RelatorioPronto& pronto) {
    RelatorioEstoque relatorio = relatorioDe(pronto, fontesDaSessao());
    if (comDialogo_) {
        relatorio.imprimirComDialogo(pai_);
        return;
    }
    if (QPrinterInfo::defaultPrinter().isNull())
        throw std::runtime_error("no printer is installed");
    QPrinter impressora(QPrinter::HighResolution);
    impressora.setFullPage(true);
    impressora.setDocName(relatorio.layout().nome);
    TemposSaida tempos;
    desenhar(relatorio.engine(), impressora, impressora.printerName(), progresso_, tempos);
}

} // namespace est03::stock
