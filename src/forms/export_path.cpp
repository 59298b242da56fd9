/*
 * Maps an export format to its file extension and makes a typed path end in that extension,
 * swapping the other format's suffix rather than adding a second one.
 */
#include "detail/export_path.h"

#include <QFileInfo>

namespace est03::forms {

QString extensaoDe(FormatoExportacao formato) {
    return formato == FormatoExportacao::Pdf ? QStringLiteral("pdf") : QStringLiteral("xlsx");
}

// Example: "dados.PDF" as Excel gives "dados.xlsx", "c:/x.y/rel" gives "c:/x.y/rel.xlsx", and
// "rel." gives "rel.xlsx".
QString caminhoComExtensao(const QString& caminho, FormatoExportacao formato) {
    const QString texto = caminho.trimmed();
    if (texto.isEmpty())
        return texto;
    const QString extensao = extensaoDe(formato);
    const QString outra =
        extensaoDe(formato == FormatoExportacao::Pdf ? FormatoExportacao::Excel : FormatoExportacao::Pdf);
    // The name's own suffix only: a dot in a folder's name is no extension.
    const QString nome = QFileInfo(texto).fileName();
    const int ponto = int(nome.lastIndexOf(QLatin1Char('.')));
    // Because ponto must be above 0, a name such as ".pdf" counts as having no suffix.
    const QString sufixo = ponto > 0 ? nome.mid(ponto + 1) : QString();
    if (sufixo.compare(extensao, Qt::CaseInsensitive) == 0)
        return texto;
    if (sufixo.compare(outra, Qt::CaseInsensitive) == 0)
        return texto.left(texto.size() - sufixo.size()) + extensao;
    if (texto.endsWith(QLatin1Char('.')))
        return texto + extensao;
    return texto + QLatin1Char('.') + extensao;
}

} // namespace est03::forms
