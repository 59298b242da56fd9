// The report engine's view of a statement: the engine reads rows of an sql::Query through this adapter
// and moves the statement itself, so a box list's builder, which reads its master's current row from
// that statement, sees the row the report is printing. The engine's replay (report::ReplayingDataSource)
// wraps it to keep the first pass's rows.
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include "platform/report/data_source.h"
#include "platform/sql/query.h"

namespace est03::stock {

// Numbers come as doubles, date-times as day counts (formatted by the layout's date masks), texts as
// strings, null as an invalid QVariant.
QVariant paraVariant(const sql::Value& valor);

class QueryDataSource : public report::DataSource {
public:
    // A statement that is not open reads as empty.
    explicit QueryDataSource(sql::Query& query) : query_(query) {}

    void first() override;
    void next() override;
    bool eof() const override;
    QVariant value(const QString& column) const override;
    bool hasColumn(const QString& column) const override;
    QStringList columns() const override;
    QVariant valueAt(int column) const override;

private:
    int indice(const QString& column) const;

    sql::Query& query_;

    // Column positions by lower-case name, read again whenever the statement was re-opened.
    mutable QHash<QString, int> colunas_;
    mutable int camposLidos_ = -1;
};

} // namespace est03::stock
