// The two pictures the error window carries: a background that fills it and the warning icon at its top.
// They are drawn rather than stored, so they scale with the screen's pixel ratio and need no files.
#pragma once

#include <QPixmap>

namespace est03::errors {

inline constexpr int kFundoLargura = 479;
inline constexpr int kFundoAltura = 208;
inline constexpr int kIconeLado = 48;

QPixmap fundoJanelaErro();
QPixmap iconeJanelaErro();

} // namespace est03::errors
