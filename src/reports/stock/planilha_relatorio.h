// "Planilha do relatório": the report as printed, as a workbook a stock controller works in. The sheet
// "Estoque" holds the printed columns under their printed captions, a row per group value with its
// subtotals after the group's rows (outline levels that collapse), the grand total, the printed masks as
// number formats, a bold frozen header with filters, and print set-up; the analytic listing adds one row
// per box with its label's facts, its age and its days to expiry (expired and expiring within 7 days
// stand out). "Filtros" holds the page header's filter lines, "Gráficos" the two charts of the chart
// page with their data. Rows beyond what a sheet holds continue on a next sheet under the same header.
// The rows stream to the file: memory does not grow with them.
#pragma once

#include <QString>

#include <cstdint>

#include "reports/stock/estoque_saidas.h"
#include "reports/stock/execucao_estoque.h"
#include "reports/stock/layouts/cabecalho_estoque.h"

namespace est03::stock {

// The rows a sheet holds, header included.
inline constexpr std::uint32_t kLinhasPorFolha = 1'048'576;

class SaidaPlanilhaRelatorio : public SaidaRelatorio {
public:
    // `linhasPorFolha` lower than a sheet holds lets tests see the continuation without a million rows.
    explicit SaidaPlanilhaRelatorio(QString arquivo, FontesCabecalho fontes = fontesDaSessao(),
                                    std::uint32_t linhasPorFolha = kLinhasPorFolha);
    void emitir(const RelatorioPronto& pronto) override;
    const TemposSaida& tempos() const { return tempos_; }
    int folhasEstoque() const { return folhas_; }

private:
    QString arquivo_;
    FontesCabecalho fontes_;
    std::uint32_t linhasPorFolha_;
    TemposSaida tempos_;
    int folhas_ = 0;
};

} // namespace est03::stock
