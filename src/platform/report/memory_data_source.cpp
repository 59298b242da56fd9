/*
 * Serves rows held in memory through a cursor. first() rewinds and counts its calls in
 * firstCount_; next() advances but stops at the end. Columns are found by case-insensitive name,
 * and a missing column, an ended cursor or a short row all give a null QVariant.
 */
#include "platform/report/data_source.h"

namespace est03::report {

MemoryDataSource::MemoryDataSource(QStringList columns, std::vector<QVariantList> rows)
    : columns_(std::move(columns)), rows_(std::move(rows)) {}

void MemoryDataSource::setRows(std::vector<QVariantList> rows) {
    rows_ = std::move(rows);
    current_ = 0;
}

void MemoryDataSource::first() {
    current_ = 0;
    ++firstCount_;
}

void MemoryDataSource::next() {
    if (current_ < rows_.size())
        ++current_;
}

bool MemoryDataSource::eof() const {
    return current_ >= rows_.size();
}

int MemoryDataSource::indexOf(const QString& column) const {
    for (int i = 0; i < columns_.size(); ++i)
        if (columns_[i].compare(column, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant MemoryDataSource::value(const QString& column) const {
    return valueAt(indexOf(column));
}

QVariant MemoryDataSource::valueAt(int column) const {
    if (column < 0 || eof())
        return {};
    return rows_[current_].value(column);
}

bool MemoryDataSource::hasColumn(const QString& column) const {
    return indexOf(column) >= 0;
}

} // namespace est03::report
