/*
 * Adapts an open sql::Query to the report engine's DataSource. first, next and eof move the
 * statement itself, while value and valueAt read its current row through paraVariant. Column names
 * are matched without regard to case through a name-to-position map built on first use. The map is
 * rebuilt whenever the field count differs from the one last read, and first() clears it so a
 * re-opened statement is read afresh.
 */
#include "reports/stock/layouts/query_data_source.h"

#include <QByteArray>

namespace est03::stock {

QVariant paraVariant(const sql::Value& valor) {
    switch (valor.type()) {
    case sql::Value::Type::Null:
    case sql::Value::Type::List: // bound only, never read back
        return {};
    case sql::Value::Type::Integer:
        return QVariant(qlonglong(valor.asInteger()));
    case sql::Value::Type::Double:
    case sql::Value::Type::DateTime:
        return QVariant(valor.asDouble());
    case sql::Value::Type::Text:
        return QVariant(QString::fromStdString(valor.asText()));
    case sql::Value::Type::Blob: {
        const auto& bytes = valor.asBlob();
        return QVariant(QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())));
    }
    }
    return {};
}

void QueryDataSource::first() {
    colunas_.clear();
    camposLidos_ = -1;
    if (query_.active())
        query_.first();
}

void QueryDataSource::next() {
    if (query_.active() && !query_.eof())
        query_.next();
}

bool QueryDataSource::eof() const {
    return !query_.active() || query_.eof();
}

int QueryDataSource::indice(const QString& column) const {
    if (!query_.active())
        return -1;
    const int n = query_.fieldCount();
    // A field count other than the cached one means the statement now has another shape. Among
    // duplicate names the first position wins: ID columns at 0 and 3 both map "id" to 0.
    if (n != camposLidos_) {
        colunas_.clear();
        for (int i = 0; i < n; ++i) {
            const QString nome = QString::fromStdString(query_.fieldName(i)).toLower();
            if (!colunas_.contains(nome))
                colunas_.insert(nome, i);
        }
        camposLidos_ = n;
    }
    return colunas_.value(column.toLower(), -1);
}

QVariant QueryDataSource::value(const QString& column) const {
    return eof() ? QVariant() : valueAt(indice(column));
}

bool QueryDataSource::hasColumn(const QString& column) const {
    return indice(column) >= 0;
}

QStringList QueryDataSource::columns() const {
    QStringList nomes;
    if (query_.active())
        for (int i = 0; i < query_.fieldCount(); ++i)
            nomes << QString::fromStdString(query_.fieldName(i));
    return nomes;
}

QVariant QueryDataSource::valueAt(int column) const {
    // Positions out of range, including the -1 that indice gives for an unknown name, read as an
    // invalid value.
    if (eof() || column < 0 || column >= query_.fieldCount())
        return {};
    return paraVariant(query_.field(column));
}

} // namespace est03::stock
