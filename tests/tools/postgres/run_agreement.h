// What a report run read while production wrote: production's own writes, and the check that a report
// agrees with itself (every product's box count and the box list printed under it come from one
// snapshot).
#pragma once

#include <QRegularExpression>
#include <atomic>
#include <optional>
#include <string>
#include <vector>

#include "scratch_database.h"

namespace cli_test {

// Production: new boxes copied from boxes in stock, and boxes shipped, one short transaction each.
inline void produce(const std::string& uri, std::atomic<bool>& stop, std::atomic<int>& changes) {
    auto c = host_test::connectPg(uri);
    while (!stop) {
        host_test::pgExec(
            c.get(),
            "BEGIN;"
            "INSERT INTO karvo_pcp.lote_entrada SELECT (SELECT max(id_lote_entrada) + 1 FROM "
            "karvo_pcp.lote_entrada), tipo, tipo_classificacao, codigo_empresa, sequencial_linha, "
            "sequencial_produto, codigo_produto, descricao_produto, codigo_material, id_tipo_conservacao, "
            "peso, quantidade, numero_caixa, data_producao, localtimestamp(0), data_validade, "
            "codigo_almoxarifado, id_camara, id_endereco_almoxarifado, id_pallet, id_ordem_venda, "
            "codigo_sif, bloqueado, cancelado, expedido, liberado_entrada, liberado_saida, "
            "data_movimentacao_saida, especie_movimento, id_tabela_pcp, id_item_tabela_pcp, "
            "id_lote_abate, id_nomenclatura_abate, id_qualidade_carcaca, id_item_recepcao_produto, "
            "id_item_lote_devolucao FROM karvo_pcp.lote_entrada WHERE tipo = 'E' AND expedido = 0 AND "
            "cancelado = 0 ORDER BY random() LIMIT 1;"
            "UPDATE karvo_pcp.lote_entrada SET expedido = 1, data_movimentacao_saida = localtimestamp(0) "
            "WHERE id_lote_entrada = (SELECT id_lote_entrada FROM karvo_pcp.lote_entrada WHERE tipo = "
            "'E' AND expedido = 0 AND cancelado = 0 ORDER BY random() LIMIT 1);"
            "COMMIT");
        ++changes;
    }
}

// Product lines of the analytic report end with the totals (boxes, pieces, kg, mean); the box list
// below a product holds one "production - label" entry per box.
struct Disagreement {
    std::string product;
    int total = 0, listed = 0;
};
inline std::vector<Disagreement> disagreements(const std::string& text, int& products) {
    static const QRegularExpression product(
        QStringLiteral(R"(^\s+(\d{4,})\s+\S.*?\s(\d+)\s+(\d+)\s+[\d.,]+\s+[\d.,]+\s*$)"));
    static const QRegularExpression entry(QStringLiteral(R"(\d\d/\d\d/\d\d\d\d\s+-\s+\d+)"));
    std::vector<Disagreement> out;
    std::optional<Disagreement> current;
    auto close = [&] {
        if (current) {
            ++products;
            if (current->listed != current->total)
                out.push_back(*current);
        }
    };
    for (const QString& line : QString::fromStdString(text).split('\n')) {
        const auto m = product.match(line);
        if (m.hasMatch()) {
            close();
            current = Disagreement{m.captured(1).toStdString(), m.captured(2).toInt(), 0};
        } else if (current) {
            for (auto it = entry.globalMatch(line); it.hasNext(); it.next())
                ++current->listed;
        }
    }
    close();
    return out;
}

} // namespace cli_test
