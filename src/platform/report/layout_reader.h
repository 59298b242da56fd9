// Reads a layout file (JSON, see LAYOUT_FORMAT.md) into a Layout. Any fault in the file is a
// LayoutError whose message names the file and, where it applies, the band and element.
#pragma once

#include "platform/report/layout.h"

#include <QByteArray>
#include <QString>
#include <stdexcept>

namespace est03::report {

class LayoutError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// `path` may be a resource path (":/src/reports/stock/layouts/linha.json").
Layout loadLayout(const QString& path);
// `fileName` only names the source in error messages.
Layout parseLayout(const QByteArray& json, const QString& fileName);

// Layout files name the fonts they were drawn with; "Arial" prints with its metric twin.
QString printFontFamily(const QString& family);

} // namespace est03::report
