// What the parts of the stock filter screen share (tf_restoque_geral.cpp builds the form,
// tf_restoque_geral_regras.cpp holds its rules and exit checks, tf_restoque_geral_pesquisas.cpp its
// lookups, tf_restoque_geral_execucao.cpp the run): the translation context, the description labels and
// the readings of the fields.
#pragma once

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVariant>

#include <cstdint>
#include <string>
#include <vector>

#include "data/db_routines.h"
#include "platform/sql/value.h"
#include "reports/stock/filtro_estoque.h"

namespace est03::stock::tela {

inline constexpr const char* kContexto = "est03::stock::TF_REstoqueGeral";

// What a description label shows for "all" and "none": translated on the screen, while the report (its
// pages stay Portuguese) reads the text it always had.
const char* const kTodas = QT_TRANSLATE_NOOP("est03::stock::TF_REstoqueGeral", "<Todas>");
const char* const kTodos = QT_TRANSLATE_NOOP("est03::stock::TF_REstoqueGeral", "<Todos>");
const char* const kSemCamara = QT_TRANSLATE_NOOP("est03::stock::TF_REstoqueGeral", "<Sem Câmara>");
const char* const kSemContrato = QT_TRANSLATE_NOOP("est03::stock::TF_REstoqueGeral", " <Sem Contrato>");
// The property of a description label that holds the untranslated fixed text it shows, if any.
constexpr const char* kTextoFixo = "est03TextoFixo";

// A description read from the database: shown as it is.
inline void descreve(QLabel* rotulo, const std::string& descricao) {
    rotulo->setProperty(kTextoFixo, QVariant());
    rotulo->setText(QString::fromStdString(descricao));
}

// One of the fixed descriptions above, in the session's language.
inline void descreveFixo(QLabel* rotulo, const char* fixo) {
    rotulo->setProperty(kTextoFixo, QString::fromUtf8(fixo));
    rotulo->setText(QCoreApplication::translate(kContexto, fixo));
}

// The description as the report prints it.
inline std::string descricaoDoRotulo(const QLabel* rotulo) {
    const QVariant fixo = rotulo->property(kTextoFixo);
    return (fixo.isValid() ? fixo.toString() : rotulo->text()).toStdString();
}

inline std::string texto(const QLineEdit* e) {
    return e->text().toStdString();
}

inline std::string descricaoDe(const char* tabela, const char* coluna, const char* chave,
                               const sql::Value& valor) {
    const sql::Value v = data::BuscaValor(tabela, coluna, chave, "", valor);
    return v.isNull() ? std::string() : v.asText();
}

// Whole number of a field text, 0 when it is not one (where the checks read it so).
inline std::int64_t inteiroOuZero(const std::string& t) {
    try {
        return inteiroDoTexto(t);
    } catch (const sql::ConversionError&) {
        return 0;
    }
}

inline std::vector<std::string> linhasDe(const QPlainTextEdit* memo) {
    std::vector<std::string> linhas;
    const QString t = memo->toPlainText();
    if (t.isEmpty())
        return linhas;
    for (const QString& l : t.split(QLatin1Char('\n')))
        linhas.push_back(l.toStdString());
    return linhas;
}

} // namespace est03::stock::tela
