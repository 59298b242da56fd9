// What a before-print handler sees: the layout's elements by name, the band about to print, the
// current master row and the page. Changes a handler makes to elements and bands stay on the layout
// until a handler changes them again, on every later page, row and pass: a handler that shows an
// element in one case must hide it in the other.
#pragma once

#include "platform/report/layout.h"

#include <QVariant>
#include <functional>
#include <stdexcept>

namespace est03::report {

class DataSource;

class RenderError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class PrintContext {
public:
    PrintContext(Layout& layout, Band& band, std::function<QVariant(const QString&)> rowValue, int pageNumber,
                 int pageCount, bool measuring)
        : layout_(layout), band_(band), rowValue_(std::move(rowValue)), pageNumber_(pageNumber),
          pageCount_(pageCount), measuring_(measuring) {}

    // Any element of the layout by name (not only the band's: a page-header handler may also fill the
    // page footer). Unknown names are a RenderError, so that a typo does not print silently wrong.
    Element& element(const QString& name) const {
        if (Element* e = layout_.findElement(name))
            return *e;
        throw RenderError(QStringLiteral("%1: band '%2': no element named '%3'")
                              .arg(layout_.fileName, band_.name, name)
                              .toStdString());
    }
    Band& band() const { return band_; }
    // Other bands (for example to show or hide a group footer).
    Band& band(const QString& name) const {
        if (Band* b = layout_.findBand(name))
            return *b;
        throw RenderError(QStringLiteral("%1: no band named '%2'").arg(layout_.fileName, name).toStdString());
    }
    Layout& layout() const { return layout_; }
    // A column of the current master row (for footers and the summary: the last row of the block).
    QVariant value(const QString& column) const { return rowValue_(column); }
    int pageNumber() const { return pageNumber_; }
    // 0 while the page count is not yet known (first pass).
    int pageCount() const { return pageCount_; }
    // True in the passes that only measure; handlers must still make the same changes in them.
    bool measuring() const { return measuring_; }

private:
    Layout& layout_;
    Band& band_;
    std::function<QVariant(const QString&)> rowValue_;
    int pageNumber_;
    int pageCount_;
    bool measuring_;
};

using BeforePrint = std::function<void(PrintContext&)>;

} // namespace est03::report
