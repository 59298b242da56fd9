// The rows of a lookup's statement as a grid model. The statement is read forward only and a lookup may
// list a whole table (a plant's label table holds a million rows), so rows are read in chunks as the
// view scrolls to them and kept in a client-side cache; ticking a check box changes only that cache.
#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <string>
#include <vector>

#include "platform/sql/value.h"

namespace est03::sql {
class Query;
}

namespace est03::lookup {

class QueryGridModel : public QAbstractTableModel {
    Q_OBJECT

public:
    static constexpr int kDefaultChunk = 100;

    explicit QueryGridModel(QObject* parent = nullptr);

    // Takes the rows of `query`, which has just been opened, from its first row on (nothing is read
    // yet: the view asks for what it shows). A closed query gives an empty grid.
    void reload(sql::Query& query);
    // Forgets the rows and the statement (the query is about to close).
    void clear();

    // Rows read per fetch.
    void setChunkSize(int rows) { chunk_ = rows > 0 ? rows : 1; }
    int chunkSize() const { return chunk_; }

    // Reads until at least `rows` rows are cached or the statement has no more; returns the cached count.
    // The single-hit rule asks for two and so never reads a third row.
    int fetchUpTo(int rows);
    void fetchAll();
    bool allFetched() const;

    // Column names as the statement gives them.
    const std::vector<std::string>& fieldNames() const { return names_; }
    // The column of that name (compared without regard to case), or -1.
    int columnOf(const std::string& name) const;
    const sql::Value& value(int row, int column) const;
    const std::vector<sql::Value>& row(int row) const { return rows_[static_cast<std::size_t>(row)]; }

    // The column shown as a check box (ticked for "1"); -1 for none. setChecked stores 1 or 0 in the
    // cached row only.
    void setCheckColumn(int column);
    int checkColumn() const { return checkColumn_; }
    bool isChecked(int row) const;
    void setChecked(int row, bool checked);

    // While `column` >= 0, the rows whose value there is not "1" are written in red (inactive rows).
    void setInactiveMarkColumn(int column);

    // The text a person reads in a cell: numbers with the session language's decimal point, dates
    // dd/mm/yyyy.
    static QString displayText(const sql::Value& value);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool canFetchMore(const QModelIndex& parent = {}) const override;
    void fetchMore(const QModelIndex& parent = {}) override;

private:
    // The statement stands on the row after the last cached one (or at its end).
    bool advance() const;
    void readRows(int count);
    void appendRows(std::vector<std::vector<sql::Value>>& chunk);

    sql::Query* query_ = nullptr;
    mutable bool stepPending_ = false; // the current row was cached; the statement has not moved on yet
    std::vector<std::string> names_;
    std::vector<std::vector<sql::Value>> rows_;
    int chunk_ = kDefaultChunk;
    int checkColumn_ = -1;
    int inactiveColumn_ = -1;
};

} // namespace est03::lookup
