// Tool-bar pictures of the preview, drawn rather than shipped so that they follow the palette.
#pragma once

#include <QIcon>

namespace est03::forms {

enum class PreviewIcon { FirstPage, PriorPage, NextPage, LastPage, Print, Exit, Find };

QIcon previewIcon(PreviewIcon kind, const QColor& color);

} // namespace est03::forms
