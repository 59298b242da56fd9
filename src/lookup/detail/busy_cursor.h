// The hourglass while a lookup's statement runs; the normal cursor comes back on every way out,
// failures included.
#pragma once

#include <QApplication>

namespace est03::lookup {

class BusyCursor {
public:
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

} // namespace est03::lookup
