// The rows a report prints. The caller implements a DataSource over its own queries; the engine reads
// the master source for the detail band and each box list's source by name.
#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <vector>

namespace est03::report {

class DataSource {
public:
    virtual ~DataSource() = default;
    // Moves to the first row (the engine calls it at the start of each pass and, for a box list,
    // after the detail band's before-print handler).
    virtual void first() = 0;
    virtual void next() = 0;
    virtual bool eof() const = 0;
    // Column names are matched without regard to case. An unknown column reads as null.
    virtual QVariant value(const QString& column) const = 0;
    virtual bool hasColumn(const QString& column) const = 0;
    // The columns in their order (value() reads the first of a repeated name); valueAt reads the
    // current row by that position without looking a name up, as a replay keeps its rows.
    virtual QStringList columns() const = 0;
    virtual QVariant valueAt(int column) const = 0;
};

// Rows held in memory; for tests, benchmarks and small fixed listings.
class MemoryDataSource : public DataSource {
public:
    MemoryDataSource() = default;
    MemoryDataSource(QStringList columns, std::vector<QVariantList> rows);

    void setRows(std::vector<QVariantList> rows);
    void addRow(QVariantList row) { rows_.push_back(std::move(row)); }
    std::size_t rowCount() const { return rows_.size(); }
    // How many times first() ran: lets callers see that a list was (re)read.
    int firstCount() const { return firstCount_; }

    void first() override;
    void next() override;
    bool eof() const override;
    QVariant value(const QString& column) const override;
    bool hasColumn(const QString& column) const override;
    QStringList columns() const override { return columns_; }
    QVariant valueAt(int column) const override;

private:
    int indexOf(const QString& column) const;

    QStringList columns_;
    std::vector<QVariantList> rows_;
    std::size_t current_ = 0;
    int firstCount_ = 0;
};

} // namespace est03::report
