/*
 * Pages a forward-only sql::Query into the rows_ cache on demand. reload takes the query and its
 * column names. The view's canFetchMore and fetchMore, and fetchUpTo and fetchAll, all read
 * through advance and readRows. stepPending_ defers moving the statement until another row is
 * actually wanted. The check column and the inactive column only change the cache and how cells
 * are drawn. When the statement fails, query_ is dropped and the rows already read are kept.
 */
#include "detail/query_grid_model.h"

#include "errors/error_guard.h"
#include "platform/report/display_locale.h"
#include "platform/sql/query.h"

namespace est03::lookup {

namespace {
const QColor kInactiveRow(Qt::red);
const QColor kActiveRow(Qt::black);
} // namespace

QueryGridModel::QueryGridModel(QObject* parent) : QAbstractTableModel(parent) {}

// shrink_to_fit frees the memory a previous large list held. The check and inactive columns are
// left as they were.
void QueryGridModel::reload(sql::Query& query) {
    beginResetModel();
    rows_.clear();
    rows_.shrink_to_fit();
    names_.clear();
    query_ = query.active() ? &query : nullptr;
    stepPending_ = false;
    if (query_)
        for (int c = 0; c < query_->fieldCount(); ++c)
            names_.push_back(query_->fieldName(c));
    endResetModel();
}

void QueryGridModel::clear() {
    beginResetModel();
    rows_.clear();
    rows_.shrink_to_fit();
    names_.clear();
    query_ = nullptr;
    stepPending_ = false;
    endResetModel();
}

// The row copied last is still the current one. The statement moves on only when another row is
// asked for, and the return value tells whether the current row is still uncopied.
bool QueryGridModel::advance() const {
    if (!query_ || !query_->active())
        return false;
    if (stepPending_) {
        stepPending_ = false;
        query_->next();
    }
    return !query_->eof();
}

void QueryGridModel::readRows(int count) {
    std::vector<std::vector<sql::Value>> chunk;
    try {
        // Each pass relies on advance to leave the statement on an uncopied row, copies every
        // column, then marks the row as copied.
        while (static_cast<int>(chunk.size()) < count && advance()) {
            std::vector<sql::Value> row;
            row.reserve(names_.size());
            for (int c = 0; c < static_cast<int>(names_.size()); ++c)
                row.push_back(query_->field(c));
            chunk.push_back(std::move(row));
            stepPending_ = true;
        }
    } catch (...) {
        // The statement failed half-way: keep what was read and stop asking it for more.
        query_ = nullptr;
        stepPending_ = false;
        // Appending the partial chunk keeps the rows read before the failure visible; the
        // exception then continues to the caller.
        if (!chunk.empty()) {
            appendRows(chunk);
        }
        throw;
    }
    appendRows(chunk);
}

void QueryGridModel::appendRows(std::vector<std::vector<sql::Value>>& chunk) {
    if (chunk.empty())
        return;
    const int first = static_cast<int>(rows_.size());
    // The insert range is inclusive: 3 new rows after 10 cached ones are rows 10 to 12.
    beginInsertRows({}, first, first + static_cast<int>(chunk.size()) - 1);
    for (auto& row : chunk)
        rows_.push_back(std::move(row));
    endInsertRows();
}

int QueryGridModel::fetchUpTo(int rows) {
    // Example: with 0 rows cached, fetchUpTo(2) reads 2; with 5 cached, it reads nothing and
    // returns 5.
    const int missing = rows - static_cast<int>(rows_.size());
    if (missing > 0)
        readRows(missing);
    return static_cast<int>(rows_.size());
}

void QueryGridModel::fetchAll() {
    // Each step reads 16 chunks, which is 1600 rows with the default chunk size, until advance
    // finds no more.
    while (advance())
        readRows(chunk_ * 16);
}

// Though const, this can move the statement forward through advance.
bool QueryGridModel::allFetched() const {
    return !advance();
}

// The comparison goes through QString, so letters outside ASCII also match regardless of case; the
// first match wins.
int QueryGridModel::columnOf(const std::string& name) const {
    const QString wanted = QString::fromStdString(name);
    for (std::size_t c = 0; c < names_.size(); ++c)
        if (QString::fromStdString(names_[c]).compare(wanted, Qt::CaseInsensitive) == 0)
            return static_cast<int>(c);
    return -1;
}

const sql::Value& QueryGridModel::value(int row, int column) const {
    // at() throws std::out_of_range on a bad index, while row() does not check it.
    return rows_.at(static_cast<std::size_t>(row)).at(static_cast<std::size_t>(column));
}

void QueryGridModel::setCheckColumn(int column) {
    checkColumn_ = column;
    // The whole grid is signalled, because the old and the new check columns both change how they
    // are drawn.
    if (!rows_.empty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

bool QueryGridModel::isChecked(int row) const {
    // A cell counts as ticked only when its text is exactly "1"; a column out of range counts as
    // unticked.
    return checkColumn_ >= 0 && checkColumn_ < columnCount() && value(row, checkColumn_).asText() == "1";
}

void QueryGridModel::setChecked(int row, bool checked) {
    if (checkColumn_ < 0 || checkColumn_ >= columnCount())
        return;
    // Only the cached row changes; nothing is written back through the statement.
    rows_.at(static_cast<std::size_t>(row))[static_cast<std::size_t>(checkColumn_)] =
        sql::Value::integer(checked ? 1 : 0);
    const QModelIndex cell = index(row, checkColumn_);
    emit dataChanged(cell, cell, {Qt::CheckStateRole, Qt::DisplayRole});
}

void QueryGridModel::setInactiveMarkColumn(int column) {
    inactiveColumn_ = column;
    if (!rows_.empty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::ForegroundRole});
}

QString QueryGridModel::displayText(const sql::Value& value) {
    // Null shows as empty text, a double goes through the display locale's number format, a blob
    // shows a fixed placeholder, and every other type shows its text.
    switch (value.type()) {
    case sql::Value::Type::Null:
        return {};
    case sql::Value::Type::Double:
        return report::displayNumberShortest(value.asDouble());
    case sql::Value::Type::Blob:
        return QStringLiteral("(BLOB)");
    default:
        return QString::fromStdString(value.asText());
    }
}

int QueryGridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int QueryGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(names_.size());
}

QVariant QueryGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    const bool checkCell = index.column() == checkColumn_;
    switch (role) {
    case Qt::DisplayRole:
        // The check cell shows only its box, with no text.
        return checkCell ? QVariant() : QVariant(displayText(value(index.row(), index.column())));
    case Qt::CheckStateRole:
        if (checkCell)
            return isChecked(index.row()) ? Qt::Checked : Qt::Unchecked;
        return {};
    case Qt::ForegroundRole:
        // A value of "1" draws the row in black; anything else, null included, draws it in red. An
        // inactive column out of range gives no colour.
        if (inactiveColumn_ >= 0 && inactiveColumn_ < columnCount())
            return value(index.row(), inactiveColumn_).asText() == "1" ? kActiveRow : kInactiveRow;
        return {};
    default:
        return {};
    }
}

bool QueryGridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    // Only check-state edits on the check column are accepted; every other edit returns false.
    if (!index.isValid() || index.column() != checkColumn_ || role != Qt::CheckStateRole)
        return false;
    setChecked(index.row(), value.toInt() == Qt::Checked);
    return true;
}

QVariant QueryGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Vertical headers, other roles and out-of-range sections are left to the base class.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= columnCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    // The check-box column has an empty heading.
    return section == checkColumn_ ? QString()
                                   : QString::fromStdString(names_[static_cast<std::size_t>(section)]);
}

Qt::ItemFlags QueryGridModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    // The check box is ticked by a click anywhere in its cell, which the window handles: not by the
    // view's own click on the small indicator.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

bool QueryGridModel::canFetchMore(const QModelIndex& parent) const {
    if (parent.isValid())
        return false;
    // A failure here is reported and the query is dropped, so the view does not keep asking a
    // broken statement; only std::exception is caught.
    try {
        return advance();
    } catch (const std::exception& error) {
        const_cast<QueryGridModel*>(this)->query_ = nullptr;
        errors::handleError(error);
        return false;
    }
}

void QueryGridModel::fetchMore(const QModelIndex& parent) {
    if (parent.isValid())
        return;
    // Called by the view from the event loop: an engine failure goes to the application's handler.
    errors::guarded([this] { readRows(chunk_); });
}

} // namespace est03::lookup
