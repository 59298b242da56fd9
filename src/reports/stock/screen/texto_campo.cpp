/*
 * Text rules for code fields, with no widget involved: textoDeCodigo filters the characters, and
 * posicaoNoCodigo keeps the caret next to the same digits after filtering.
 */
#include "reports/stock/screen/texto_campo.h"

namespace est03::stock {

namespace {

bool digito(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

} // namespace

QString textoDeCodigo(const QString& texto, bool aceitaSinal) {
    QString limpo;
    limpo.reserve(texto.size());
    for (int i = 0; i < texto.size(); ++i) {
        const QChar c = texto.at(i);
        // A minus survives only at index 0 of the input: "-12" stays, "1-2" becomes "12", "--3"
        // becomes "-3", and " -3" becomes "3".
        if (digito(c) || (aceitaSinal && c == QLatin1Char('-') && limpo.isEmpty() && i == 0))
            limpo.append(c);
    }
    return limpo;
}

int posicaoNoCodigo(const QString& texto, int posicao, bool aceitaSinal) {
    // Filtering only the text left of the caret counts what stays there. For "1a2|3", position 3
    // gives "12", so the caret moves to 2.
    return int(textoDeCodigo(texto.left(posicao), aceitaSinal).size());
}

QString mensagemDataInvalida(const char* campo, const QString& texto) {
    return QStringLiteral("Data inválida em \"%1\": %2. Por favor verifique.")
        .arg(QString::fromUtf8(campo), texto.trimmed());
}

} // namespace est03::stock
