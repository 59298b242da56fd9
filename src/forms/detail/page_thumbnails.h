// Small pictures of a rendered report's pages for the preview's side panel. Pictures are drawn when the
// list first asks for them, so a long report does not pay for pages nobody scrolls to.
#pragma once

#include "platform/report/page.h"

#include <QAbstractListModel>
#include <QPixmap>
#include <memory>
#include <vector>

namespace est03::forms {

class PageThumbnailModel : public QAbstractListModel {
    Q_OBJECT

public:
    explicit PageThumbnailModel(QObject* parent = nullptr);

    void setReport(std::shared_ptr<const report::RenderedReport> report);
    // The report's pages from `firstChanged` on were replaced, added or dropped while it is being made.
    void pagesChanged(int firstChanged);
    void setThumbnailWidth(int pixels);
    int thumbnailWidth() const { return width_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    QPixmap thumbnail(int pageIndex) const;

    std::shared_ptr<const report::RenderedReport> report_;
    int width_ = 110;
    mutable std::vector<QPixmap> cache_;
};

} // namespace est03::forms
