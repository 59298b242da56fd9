// "Resumo gráfico": two pictures of the stock, drawn for the report's optional first page and written
// with their data on the workbook's chart sheet: the kilograms in stock by the break's outermost group
// (the 20 largest, the rest as "outros") and the boxes by age band (0-7, 8-30, 31-90, 91-180, 181-365,
// over 365 days) split by product kind. Texts follow the session's language.
#pragma once

#include <QColor>
#include <QSizeF>
#include <QString>

#include <array>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/report/page.h"

namespace est03::stock {

inline constexpr int kFaixasIdade = 6;
inline constexpr int kMaioresGrupos = 20;

// The band of an age in days (0..5); a negative age (a production date ahead of the clock) counts as 0.
int faixaDeIdade(double dias);
QString nomeFaixaIdade(int faixa);
// "Tendal", "Desossa", "Miúdos", "Subprodutos" for CCO, CSO, MIU, SUB; "Outros" for anything else.
QString nomeTipoProduto(const std::string& tipoClassificacao);

// The colour of a kind (by its place in the fixed order) and of the kilogram bars.
QColor corDoTipo(int lugar);
QColor corDasBarras();

struct DadosGraficos {
    QString grupo;                                        // the caption of what the kilograms are split by
    std::vector<std::pair<QString, double>> kgPorGrupo;   // largest first, "outros" last when there are more
    bool temCaixas = false;                               // the break lists boxes (the age chart has data)
    std::vector<QString> tipos;                           // the kinds present, in their fixed order
    std::vector<int> lugares;                             // each kind's place in that order (its colour)
    std::vector<std::array<double, kFaixasIdade>> caixas; // per kind, per band

    QString tituloKg() const;
    static QString tituloIdade();
};

class ColetorGraficos {
public:
    void somarGrupo(const QString& grupo, double kg);
    void contarCaixa(const std::string& tipoClassificacao, std::optional<double> idadeDias);
    // `quantas` boxes of one kind in age band `faixa` (0..5).
    void contarCaixas(const std::string& tipoClassificacao, int faixa, double quantas);
    void semCaixas() { semCaixas_ = true; }
    DadosGraficos resultado(const QString& grupo) const;

private:
    std::map<QString, double> kg_;
    std::vector<QString> ordem_; // groups in the order they came, for equal weights
    std::map<int, std::array<double, kFaixasIdade>> caixas_; // by kind's place in the fixed order
    bool semCaixas_ = false;
};

// "Resumo gráfico" (translated).
QString tituloResumoGrafico();

// The page, drawn with the report engine's primitives (vectors on screen, in the PDF and on paper).
report::Page paginaResumoGrafico(const DadosGraficos& dados, QSizeF tamanhoMm, const QString& tituloRelatorio,
                                 const QString& subtitulo);

} // namespace est03::stock
