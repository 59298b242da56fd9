// The report engine's view of a statement: the engine reads rows of an sql::Query through this adapter
// and moves the statement itself, so a box list's builder, which reads its master's current row from
// that statement, sees the row the report is printing. With a GravacaoPassagens the rows read in the
// first pass are kept and later passes read them from memory.
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <vector>

#include "platform/report/data_source.h"
#include "platform/sql/query.h"
#include "reports/stock/layouts/gravacao_passagens.h"

namespace est03::stock {

// Numbers come as doubles, date-times as day counts (formatted by the layout's date masks), texts as
// strings, null as an invalid QVariant.
QVariant paraVariant(const sql::Value& valor);

class QueryDataSource : public report::DataSource {
public:
    enum class Papel { Mestre, Lista };

    // Reads the statement in every pass. A statement that is not open reads as empty.
    explicit QueryDataSource(sql::Query& query) : query_(query) {}
    // Records the first pass and replays it (see gravacao_passagens.h). The master source starts the
    // passes; a list keeps only `colunas` (all columns when empty).
    QueryDataSource(sql::Query& query, GravacaoPassagens& gravacao, Papel papel, QStringList colunas = {});

    void first() override;
    void next() override;
    bool eof() const override;
    QVariant value(const QString& column) const override;
    bool hasColumn(const QString& column) const override;

private:
    // One reading of the statement from its first row: kept columns and their values row by row.
    struct Leitura {
        QStringList colunas;     // lower case
        std::vector<int> campos; // field index of each kept column
        std::vector<QVariant> valores;
        std::size_t linhas = 0;
    };

    int indice(const QString& column) const;
    void novaLeitura();
    void gravarLinha();

    sql::Query& query_;
    GravacaoPassagens* gravacao_ = nullptr;
    Papel papel_ = Papel::Mestre;
    QStringList colunasGravadas_;

    // Column positions by lower-case name, read again whenever the statement was re-opened.
    mutable QHash<QString, int> colunas_;
    mutable int camposLidos_ = -1;

    std::vector<Leitura> leituras_;
    bool gravandoAgora_ = false;
    const Leitura* reproduzida_ = nullptr; // the reading this pass replays; null = the statement
    std::size_t linha_ = 0;
    std::size_t proximaLeitura_ = 0;
    int passagemVista_ = 0;
};

} // namespace est03::stock
