/*
 * Builds the inconsistency list form: a read-only grid fed by Q_Inconsistencia over the
 * inconsistency table, a total footer and a print button. reabrirInconsistencias refills the grid
 * from a fresh open of the query. gerarRelatorio opens the query again and copies the rows, with
 * the full error description, into an in-memory source for a layout loaded from resources, and
 * fills in the company and period header texts fixed at construction. kColunas drives the grid's
 * columns, titles, widths and alignment, and kColunasRelatorio the report's fields.
 */
#include "detail/tf_processar_contabilizacao_inconsistencia.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "data/db_routines.h"
#include "errors/error_guard.h"
#include "forms/form_icons.h"
#include "platform/base/day_count.h"
#include "platform/report/data_source.h"
#include "platform/report/display_locale.h"
#include "platform/report/layout_reader.h"
#include "platform/report/output_devices.h"
#include "platform/report/report_engine.h"
#include "platform/sql/query.h"

namespace est03::errors {
namespace {

// titulo is marked with QT_TRANSLATE_NOOP under the form's context, so tr() in retranslateUi finds
// its translation at run time.
struct Coluna {
    const char* titulo;
    const char* campo;
    int largura; // 0: the rest of the width
};

// The array order is the grid column order. The last entry, with width 0, takes the rest through
// setStretchLastSection. The first entry's width also sizes the total label, which lines the total
// up under Empresa.
const Coluna kColunas[] = {
    {QT_TRANSLATE_NOOP("est03::errors::TF_ProcessarContabilizacaoInconsistencia", "Empresa"),
     "CODIGO_EMPRESA", 76},
    {QT_TRANSLATE_NOOP("est03::errors::TF_ProcessarContabilizacaoInconsistencia", "Data"), "DATA", 74},
    {QT_TRANSLATE_NOOP("est03::errors::TF_ProcessarContabilizacaoInconsistencia", "Chave"), "CHAVE", 69},
    {QT_TRANSLATE_NOOP("est03::errors::TF_ProcessarContabilizacaoInconsistencia", "Espécie"), "ESPECIE", 126},
    {QT_TRANSLATE_NOOP("est03::errors::TF_ProcessarContabilizacaoInconsistencia", "Documento"), "DOCUMENTO",
     146},
    {QT_TRANSLATE_NOOP("est03::errors::TF_ProcessarContabilizacaoInconsistencia", "Descrição"), "DESCRICAO",
     0},
};

// The columns the printed report reads, in the grid's rows plus the full description.
const QStringList kColunasRelatorio = {"CODIGO_EMPRESA", "DATA",      "CHAVE",
                                       "ESPECIE",        "DOCUMENTO", "DESCRICAO_ERRO"};

// floor drops the fraction of the day from the server's day count, so the value formatted is the
// start of the current server day.
QString dataServidor() {
    return QString::fromStdString(base::formatDateTime(std::floor(data::DataHoraServidor())));
}

// Null becomes an empty QVariant. Dates go out as their day-count double, like other doubles, and
// are formatted by the layout. Every other type is passed as text.
QVariant paraRelatorio(const sql::Value& v) {
    switch (v.type()) {
    case sql::Value::Type::Null:
        return {};
    case sql::Value::Type::Integer:
        return QVariant::fromValue<qlonglong>(v.asInteger());
    case sql::Value::Type::Double:
    case sql::Value::Type::DateTime:
        return v.asDouble();
    default:
        return QString::fromStdString(v.asText());
    }
}

// Only the DATA field is formatted as a date. Integer and double fields both go through asDouble
// into displayNumberShortest, and everything else is shown as text.
QString paraGrade(const char* campo, const sql::Value& v) {
    if (v.isNull())
        return {};
    if (QByteArray(campo) == "DATA")
        return QString::fromStdString(base::formatDateTime(v.asDateTime()));
    if (v.type() == sql::Value::Type::Double || v.type() == sql::Value::Type::Integer)
        return report::displayNumberShortest(v.asDouble());
    return QString::fromStdString(v.asText());
}

} // namespace

TF_ProcessarContabilizacaoInconsistencia::TF_ProcessarContabilizacaoInconsistencia(QWidget* parent)
    : TF_Single_Form5(parent), Q_Inconsistencia(std::make_unique<sql::Query>("Data_Base")) {
    setObjectName(QStringLiteral("F_ProcessarContabilizacaoInconsistencia"));
    resize(885, 560);

    addToolDivider("ToolButton1");
    B_Imprime = addToolButton("B_Imprime", forms::formIcon(forms::FormIcon::Print));
    // The click runs inside guarded, so a failing query, layout or print reaches the application
    // handler instead of escaping the event loop.
    connect(B_Imprime, &QToolButton::clicked, this, [this] { guarded([this] { B_ImprimeClick(); }); });

    // The grid reads descricao, cut to 250 characters by substr; the report reads the full
    // descricao_erro from the same row.
    Q_Inconsistencia->setLines({"select i.*,", "substr(i.descricao_erro, 1, 250) descricao",
                                "from karvo_fis.inconsistencia_contabilizacao i", "order by i.data,",
                                "i.especie"});

    // The model starts with no rows and one column per kColunas entry, and the form owns it.
    model_ = new QStandardItemModel(0, static_cast<int>(std::size(kColunas)), this);
    grdInconsistencia = new QTableView(clientArea());
    grdInconsistencia->setObjectName(QStringLiteral("grdInconsistencia"));
    grdInconsistencia->setModel(model_);
    grdInconsistencia->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdInconsistencia->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdInconsistencia->verticalHeader()->hide();
    grdInconsistencia->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    grdInconsistencia->horizontalHeader()->setStretchLastSection(true);
    // Only positive widths are set; the zero-width last column is sized by the stretch.
    for (int c = 0; c < static_cast<int>(std::size(kColunas)); ++c)
        if (kColunas[c].largura > 0)
            grdInconsistencia->setColumnWidth(c, kColunas[c].largura);

    // The footer under "Empresa": the number of rows.
    auto* rodape = new QWidget(clientArea());
    rodape->setObjectName(QStringLiteral("pnlRodape"));
    auto* linhaRodape = new QHBoxLayout(rodape);
    linhaRodape->setContentsMargins(0, 0, 0, 0);
    lblTotal = new QLabel(rodape);
    lblTotal->setObjectName(QStringLiteral("lblTotal"));
    lblTotal->setFixedWidth(kColunas[0].largura);
    linhaRodape->addWidget(lblTotal);
    linhaRodape->addStretch();

    auto* client = new QVBoxLayout(clientArea());
    client->setContentsMargins(0, 0, 0, 0);
    client->addWidget(grdInconsistencia, 1);
    client->addWidget(rodape);

    // FormCreate: the two header lines of the report.
    sEmpresaContabil_ = QString::fromStdString(data::NomeEmpresa(data::EmpresaAtual()));
    const QString inicio = dataServidor();
    sPeriodoContabil_ = inicio + QStringLiteral(" a ") + dataServidor();

    retranslateUi();
}

TF_ProcessarContabilizacaoInconsistencia::~TF_ProcessarContabilizacaoInconsistencia() = default;

void TF_ProcessarContabilizacaoInconsistencia::retranslateUi() {
    TF_Single_Form5::retranslateUi();
    setWindowTitle(tr("Inconsistências Contábeis"));
    // The null checks let this run before the constructor has created the button and the model.
    if (B_Imprime) {
        B_Imprime->setText(tr("&Imprime"));
        B_Imprime->setToolTip(tr("Imprimir o relatório"));
    }
    if (model_)
        for (int c = 0; c < static_cast<int>(std::size(kColunas)); ++c)
            model_->setHeaderData(c, Qt::Horizontal, tr(kColunas[c].titulo));
}

int TF_ProcessarContabilizacaoInconsistencia::reabrirInconsistencias() {
    // Closing first makes open run the select again, so rows recorded since the last open appear.
    // Emptying the model before refilling means repeated calls do not duplicate rows.
    Q_Inconsistencia->close();
    Q_Inconsistencia->open();
    model_->removeRows(0, model_->rowCount());
    for (; !Q_Inconsistencia->eof(); Q_Inconsistencia->next()) {
        QList<QStandardItem*> linha;
        for (const Coluna& coluna : kColunas) {
            auto* item =
                new QStandardItem(paraGrade(coluna.campo, Q_Inconsistencia->fieldByName(coluna.campo)));
            // The two code columns are right-aligned like numbers; the others keep the default
            // alignment.
            if (QByteArray(coluna.campo) == "CODIGO_EMPRESA" || QByteArray(coluna.campo) == "CHAVE")
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            linha.append(item);
        }
        model_->appendRow(linha);
    }
    // The count follows "Total:" with no space, formatted with no decimals.
    lblTotal->setText(QStringLiteral("Total:") + report::displayNumber(model_->rowCount(), 0, true));
    return model_->rowCount();
}

report::RenderedReport TF_ProcessarContabilizacaoInconsistencia::gerarRelatorio() {
    report::MemoryDataSource linhas(kColunasRelatorio, {});
    // The report reads the query again rather than the grid, so it shows the table as it is at
    // print time, with the untruncated description.
    Q_Inconsistencia->close();
    Q_Inconsistencia->open();
    for (; !Q_Inconsistencia->eof(); Q_Inconsistencia->next()) {
        QVariantList linha;
        for (const QString& coluna : kColunasRelatorio)
            linha.append(paraRelatorio(Q_Inconsistencia->fieldByName(coluna.toStdString())));
        linhas.addRow(linha);
    }
    report::ReportEngine Relatorio(
        report::loadLayout(QStringLiteral(":/src/errors/window/relatorio_inconsistencias.json")));
    Relatorio.setMasterSource(&linhas);
    // The header texts are set just before each pageHeader band prints, on the layout's elements
    // named pplbEmpresa and pplbPeriodo.
    Relatorio.setBeforePrint(QStringLiteral("pageHeader"), [this](report::PrintContext& ctx) {
        ctx.element(QStringLiteral("pplbEmpresa")).setText(sEmpresaContabil_);
        ctx.element(QStringLiteral("pplbPeriodo")).setText(sPeriodoContabil_);
    });
    return Relatorio.renderAll();
}

void TF_ProcessarContabilizacaoInconsistencia::B_ImprimeClick() {
    // The report is rendered before the print dialog opens, so a query or layout error ends the
    // click before a printer is chosen. Cancelling the dialog discards the rendered pages.
    const report::RenderedReport relatorio = gerarRelatorio();
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    report::printReport(relatorio, printer);
}

} // namespace est03::errors
