// The captions and hints of the preview window in the active language, found by the controls' names.
// The zoom items stay as they are: the zoom is chosen by the item's text.
#pragma once

class QWidget;

namespace est03::forms {

void retranslatePreview(QWidget& preview);

} // namespace est03::forms
