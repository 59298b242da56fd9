// Pictures of the tool-bar buttons of the window bases, drawn rather than shipped so that they follow
// the palette (the preview's own pictures are shared where the command is the same).
#pragma once

#include <QIcon>

namespace est03::forms {

enum class FormIcon { View, Print, Export, Send, Exit, Find, Details, Chart, Save };

QIcon formIcon(FormIcon kind);

} // namespace est03::forms
