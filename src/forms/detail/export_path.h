// The file name an export writes: its extension follows the chosen format, whatever the user typed or
// the save dialog proposed.
#pragma once

#include <QString>

namespace est03::forms {

enum class FormatoExportacao { Excel, Pdf };

// "xlsx" or "pdf".
QString extensaoDe(FormatoExportacao formato);

// `caminho` (trimmed) with the format's extension: kept when it is there already (any case), put in place
// of the other format's, added once otherwise ("x" -> "x.pdf", "x.pdf" stays, "x.xlsx" -> "x.pdf").
QString caminhoComExtensao(const QString& caminho, FormatoExportacao formato);

} // namespace est03::forms
