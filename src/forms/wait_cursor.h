// The wait cursor over the whole application while a scope runs (a statement, an export, pages being laid
// out or printed); the normal cursor comes back on every way out, failures included.
#pragma once

#include <QApplication>

namespace est03::forms {

class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

} // namespace est03::forms
