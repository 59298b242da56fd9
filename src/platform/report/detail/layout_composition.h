// Lays out the shared parts of a layout file (`extends`, `include`, `with`; see LAYOUT_FORMAT.md) so
// that the reader sees one self-contained layout, as if the file had been written in full. Layouts of
// one report share most of their page header, page footer and column grid; they name those parts
// instead of copying them.
#pragma once

#include <QJsonObject>
#include <QString>

namespace est03::report {

// `fileName` is the file `root` was read from: the parts it names are found beside it. Throws
// LayoutError naming the file (and the chain of parts) on a missing or damaged part, a cycle, or a
// parameter without a value.
QJsonObject composeLayout(const QJsonObject& root, const QString& fileName);

} // namespace est03::report
