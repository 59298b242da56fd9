// Pictures of the lookup dialogs' buttons, drawn in the tool bar's ink like the window bases' own.
#pragma once

#include <QIcon>

namespace est03::lookup {

enum class LookupIcon { Ok, Cancel, Table, SelectAll, SelectNone, InvertSelection };

QIcon lookupIcon(LookupIcon kind);

} // namespace est03::lookup
