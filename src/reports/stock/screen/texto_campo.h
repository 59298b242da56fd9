// What the filter screen's fields may hold, as plain text rules (no widget): the code fields keep digits
// and, where the field allows a sign, one leading minus, typed, pasted or dropped alike; a date field
// that holds no date is named in its message.
#pragma once

#include <QString>

namespace est03::stock {

// `texto` with every character a code cannot hold dropped: ASCII digits stay; with `aceitaSinal` a minus
// stays when it is the first character (a second one, or one after a digit, goes).
QString textoDeCodigo(const QString& texto, bool aceitaSinal);

// Where the caret stands after `textoDeCodigo` dropped characters of `texto`: the same digits stay to its
// left.
int posicaoNoCodigo(const QString& texto, int posicao, bool aceitaSinal);

// The message for a date field in use that holds no date ("31/02/2026", a half-typed one); `campo` is
// the name the user knows the field by. Portuguese, like every message of the screen.
QString mensagemDataInvalida(const char* campo, const QString& texto);

} // namespace est03::stock
