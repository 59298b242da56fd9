/*
 * Serves a list view with one row per page of a rendered report: the page number, a tooltip, and a
 * thumbnail drawn on its first request and kept in a per-row cache. The cache's size is the row
 * count. pagesChanged therefore both clears the pictures of changed pages and announces added or
 * removed rows, while a new report or a width change resets the whole model.
 */
#include "detail/page_thumbnails.h"

#include <QPainter>
#include <exception>

namespace est03::forms {

PageThumbnailModel::PageThumbnailModel(QObject* parent) : QAbstractListModel(parent) {}

void PageThumbnailModel::setReport(std::shared_ptr<const report::RenderedReport> report) {
    beginResetModel();
    report_ = std::move(report);
    cache_.assign(report_ ? report_->pages.size() : 0, QPixmap());
    endResetModel();
}

// Example: with 5 cached rows, a 7-page report and firstChanged 3, rows 3 and 4 are cleared and
// reported as changed, then rows 5 and 6 are inserted.
void PageThumbnailModel::pagesChanged(int firstChanged) {
    const int before = int(cache_.size());
    const int now = report_ ? int(report_->pages.size()) : 0;
    const int lastKept = std::min(before, now) - 1;
    for (int i = std::max(0, firstChanged); i <= lastKept; ++i)
        cache_[std::size_t(i)] = QPixmap();
    if (firstChanged <= lastKept)
        emit dataChanged(index(std::max(0, firstChanged)), index(lastKept));
    if (now > before) {
        beginInsertRows({}, before, now - 1);
        cache_.resize(std::size_t(now));
        endInsertRows();
    } else if (now < before) {
        beginRemoveRows({}, now, before - 1);
        cache_.resize(std::size_t(now));
        endRemoveRows();
    }
}

void PageThumbnailModel::setThumbnailWidth(int pixels) {
    beginResetModel();
    // Requests below 16 pixels are raised to 16, and every cached picture is dropped because its
    // scale depends on the width.
    width_ = std::max(16, pixels);
    cache_.assign(cache_.size(), QPixmap());
    endResetModel();
}

int PageThumbnailModel::rowCount(const QModelIndex& parent) const {
    // The pages announced so far: a report being made grows before the model is told.
    return parent.isValid() ? 0 : int(cache_.size());
}

QVariant PageThumbnailModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return QString::number(index.row() + 1);
    case Qt::DecorationRole:
        return thumbnail(index.row());
    case Qt::ToolTipRole:
        return QStringLiteral("Página %1").arg(index.row() + 1);
    case Qt::TextAlignmentRole:
        return int(Qt::AlignHCenter | Qt::AlignTop);
    default:
        return {};
    }
}

QPixmap PageThumbnailModel::thumbnail(int pageIndex) const {
    // Writes through this reference into the cache, so later requests for this row return the
    // stored pixmap. A page that failed stays null and is tried again on its next request.
    QPixmap& cached = cache_[size_t(pageIndex)];
    if (cached.isNull()) {
        const report::Page& page = report_->pages[size_t(pageIndex)];
        QImage image;
        try {
            // The scale is in pixels per millimetre: a 210 mm page at width 150 gives about 0.71.
            // std::max keeps a zero page width from dividing by zero.
            image = report::pageImage(page, width_ / std::max(1.0, page.sizeMm.width()));
        } catch (const std::exception&) {
            // The viewer reports a page that cannot be drawn; the list just shows no picture for it.
            return {};
        }
        // A thin frame so that white pages stand out from the white list.
        QPainter painter(&image);
        painter.setPen(QColor(128, 128, 128));
        painter.drawRect(image.rect().adjusted(0, 0, -1, -1));
        painter.end();
        cached = QPixmap::fromImage(image);
    }
    return cached;
}

} // namespace est03::forms
