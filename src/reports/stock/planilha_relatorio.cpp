/*
 * Writes the stock report as an xlsx workbook rather than printed pages. emitir walks the master
 * query once from its first row and hands each row to FolhasEstoque, which mirrors the printed
 * grouping. It writes group header and total rows as group keys change, the product row,
 * optionally one row per box, and opens a continuation sheet whenever the current one reaches the
 * row limit. The same walk feeds ColetorGraficos, either from each row's boxes or from a grouped
 * ContagemCaixas. The filter sheet and the chart sheet are added after the stock sheets, before
 * the workbook is closed.
 */
#include "reports/stock/planilha_relatorio.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

#include "platform/base/run_progress.h"
#include "platform/spreadsheet/workbook.h"
#include "reports/stock/caixas_estoque.h"
#include "reports/stock/graficos_estoque.h"
#include "reports/stock/layouts/query_data_source.h"
#include "reports/stock/relatorio_impresso.h"
#include "reports/stock/resumo_grafico.h"

namespace est03::stock {

namespace {

namespace xl = spreadsheet;

// The translation context, the same one the QT_TRANSLATE_NOOP marks below name, so traduz finds
// their translations.
constexpr const char* kContexto = "est03::stock::PlanilhaRelatorio";

QString traduz(const char* texto) {
    return QCoreApplication::translate(kContexto, texto);
}

// The workbook takes std::string texts; toStdString gives them as UTF-8.
std::string u8(const QString& s) {
    return s.toStdString();
}

// The display mask as a number format ("#,0.000;-#,0.000" -> "#,##0.000;-#,##0.000").
std::string formatoNumerico(const QString& mascara) {
    QString f = mascara;
    f.replace(QLatin1String("#,0"), QLatin1String("#,##0"));
    return u8(f);
}

// Turns a 0-based column into spreadsheet letters. For column 27, c starts at 28: (28-1)%26 gives
// 'B', then c becomes 1 and gives 'A', so the result is "AB".
std::string letrasDaColuna(int coluna) {
    std::string s;
    for (int c = coluna + 1; c > 0; c = (c - 1) / 26)
        s.insert(s.begin(), char('A' + (c - 1) % 26));
    return s;
}

// Packs the colour as 0xRRGGBB: red 255, green 128, blue 0 gives 0xFF8000.
std::uint32_t rgb(const QColor& c) {
    return (std::uint32_t(c.red()) << 16) | (std::uint32_t(c.green()) << 8) | std::uint32_t(c.blue());
}

// The box columns of the analytic listing, after the printed ones.
enum ColunaCaixa {
    Etiqueta,
    Producao,
    Embalagem,
    Validade,
    Peso,
    Pecas,
    Camara,
    Endereco,
    Idade,
    DiasValidade,
    // Counts the box columns; each enumerator is added to nImpressas_ to get its position in a
    // row.
    kColunasCaixa
};

QString tituloDaCaixa(int c) {
    static const std::array<const char*, kColunasCaixa> titulos = {
        QT_TRANSLATE_NOOP("est03::stock::PlanilhaRelatorio", "Etiqueta"),
        QT_TRANSLATE_NOOP("est03::stock::PlanilhaRelatorio", "Produção"),
        QT_TRANSLATE_NOOP("est03::stock::PlanilhaRelatorio", "Embalagem"),
        QT_TRANSLATE_NOOP("est03::stock::PlanilhaRelatorio", "Validade"),
        QT_TRANSLATE_NOOP("est03::stock::PlanilhaRelatorio", "Peso da caixa (kg)"),
        QT_TRANSLATE_NOOP("est03::stock::PlanilhaRelatorio", "Peças"),
        QT_TRANSLATE_NOOP("est03::stock::PlanilhaRelatorio", "Câmara"),
        QT_TRANSLATE_NOOP("est03::stock::PlanilhaRelatorio", "Endereço"),
        QT_TRANSLATE_NOOP("est03::stock::PlanilhaRelatorio", "Idade (dias)"),
        QT_TRANSLATE_NOOP("est03::stock::PlanilhaRelatorio", "Dias para vencer")};
    // at() throws std::out_of_range for an index outside the ten titles; each title is translated
    // only here, when it is used.
    return traduz(titulos.at(std::size_t(c)));
}

// Writes the sheet "Estoque" (and its continuations) row by row.
class FolhasEstoque {
public:
    // Every printed column gets a plain style and a bold one for totals, both indexed like the
    // columns. The plain style is the default for date columns and for columns without a mask. The
    // first sheet is opened here, so acrescentar always has a current sheet.
    FolhasEstoque(xl::Workbook& livro, const RelatorioImpresso& impresso, bool comCaixas,
                  std::uint32_t limite)
        : livro_(livro), impresso_(impresso), comCaixas_(comCaixas), limite_(limite) {
        const auto& colunas = impresso.colunas();
        nImpressas_ = int(colunas.size());
        nColunas_ = nImpressas_ + (comCaixas ? int(kColunasCaixa) : 0);
        niveis_ = int(impresso.grupos().size());
        cabecalho_ = livro.addStyle({"", true, 0, 0xD9D9D9});
        negrito_ = livro.addStyle({"", true});
        for (const ColunaImpressa& c : colunas) {
            const std::string f = c.data || c.mascara.isEmpty() ? std::string() : formatoNumerico(c.mascara);
            estilos_.push_back(f.empty() ? xl::Style{} : livro.addStyle({f, false}));
            estilosNegrito_.push_back(livro.addStyle({f, true}));
        }
        kg_ = livro.addStyle({"#,##0.000", false});
        kgNegrito_ = livro.addStyle({"#,##0.000", true});
        inteiro_ = livro.addStyle({"#,##0", false});
        vencida_ = livro.addStyle({"", false, 0x9C0006, 0xFFC7CE});
        vencendo_ = livro.addStyle({"", false, 0x9C5700, 0xFFEB9C});
        larguras_.assign(std::size_t(nColunas_), 0);
        linha_.resize(std::size_t(nColunas_));
        abertos_.resize(std::size_t(niveis_));
        novaFolha();
    }

    int folhas() const { return int(folhas_.size()); }
    std::uint64_t linhas() const { return linhas_; }

    // The master's current row: closes and opens groups, writes the row and its boxes (`caixas`: the
    // boxes are read, listed in the analytic listing and counted for the charts).
    void linhaMestre(const ValorDaLinha& valor, CaixasEstoque* caixas, ColetorGraficos& graficos) {
        // muda ends at the outermost level whose key changed or that is not open. With two levels,
        // a row whose first key matches and whose second differs gives 1, so only level 1 is
        // closed and reopened. An unchanged row gives 2 and touches no group.
        std::size_t muda = std::size_t(niveis_);
        for (std::size_t g = 0; g < std::size_t(niveis_); ++g) {
            const QString chave = impresso_.chaveDoGrupo(g, valor);
            if (!abertos_[g] || abertos_[g]->chave != chave) {
                muda = g;
                break;
            }
        }
        // Closing runs from the innermost level outward, so each total row follows its inner
        // groups' totals; opening runs outermost first, so the headers nest.
        for (std::size_t g = std::size_t(niveis_); g-- > muda;)
            fecharGrupo(g);
        for (std::size_t g = muda; g < std::size_t(niveis_); ++g)
            abrirGrupo(g, valor);

        const auto& colunas = impresso_.colunas();
        limpar();
        for (std::size_t c = 0; c < colunas.size(); ++c) {
            const QVariant v = valor(colunas[c].coluna);
            escreverValor(int(c), v, colunas[c], estilos_[c]);
            // Summed values go into every open group at once; the grand total gathers the same
            // columns separately, by column index.
            if (colunas[c].soma && v.isValid())
                for (auto& g : abertos_)
                    g->somas[c] += v.toDouble();
        }
        for (std::size_t c = 0; c < colunas.size(); ++c)
            if (colunas[c].soma)
                total_[c] += valor(colunas[c].coluna).toDouble();
        // The product row sits one outline level below the innermost group; box rows go one level
        // further.
        acrescentar(niveis_);
        // The chart's kg are keyed by the first group's value, or by the product description when
        // the layout has no groups.
        graficos.somarGrupo(niveis_ > 0 ? impresso_.valorDoGrupo(0, valor) : textoDoProduto(valor),
                            valor(QStringLiteral("PESO")).toDouble());

        if (!caixas)
            return;
        // The product's codes and texts stay on its boxes' rows, so that a filter on them keeps the boxes;
        // its quantities do not (they would count twice).
        std::vector<xl::Cell> produto = linha_;
        for (std::size_t c = 0; c < colunas.size(); ++c)
            if (colunas[c].soma || (!colunas[c].data && !colunas[c].mascara.isEmpty()))
                produto[c].setEmpty();
        caixas->abrir();
        CaixaEstoque cx;
        // Each box counts for the charts even when the workbook lists no boxes; only comCaixas_
        // writes box rows.
        while (caixas->proxima(cx)) {
            graficos.contarCaixa(cx.tipo, cx.idadeDias);
            if (!comCaixas_)
                continue;
            // Each box row starts again from the product's kept cells, overwriting what the
            // previous box left in linha_.
            std::copy(produto.begin(), produto.end(), linha_.begin());
            const int b = nImpressas_;
            texto(b + Etiqueta, QString::fromStdString(cx.etiqueta));
            data(b + Producao, cx.producao);
            data(b + Embalagem, cx.embalagem);
            data(b + Validade, cx.validade);
            linha_[std::size_t(b + Peso)].setNumber(cx.peso, kg_);
            largura(b + Peso, 12);
            numero(b + Pecas, cx.pecas, inteiro_);
            texto(b + Camara, QString::fromStdString(cx.camara));
            texto(b + Endereco, QString::fromStdString(cx.endereco));
            numero(b + Idade, cx.idadeDias, inteiro_);
            numero(b + DiasValidade, cx.diasValidade, inteiro_);
            for (auto& g : abertos_)
                g->kgCaixas += cx.peso;
            kgCaixas_ += cx.peso;
            acrescentar(niveis_ + 1);
        }
    }

    // Called once after the last master row. It closes every open group and appends the grand
    // total, whose formula spans the first sheet from row 2 only while there is a single sheet. It
    // then sets widths, filters and print setup on each sheet.
    void terminar() {
        for (std::size_t g = std::size_t(niveis_); g-- > 0;)
            fecharGrupo(g);
        // The grand total.
        limpar();
        linha_[0].setText(u8(QCoreApplication::translate("est03::stock::PlanilhaRelatorio", "Total geral")),
                          negrito_);
        const auto& colunas = impresso_.colunas();
        for (std::size_t c = 0; c < colunas.size(); ++c)
            if (colunas[c].soma)
                linha_[c] = subtotal(int(c), total_[c], 0, estilosNegrito_[c]);
        if (comCaixas_)
            linha_[std::size_t(nImpressas_ + Peso)] = subtotal(nImpressas_ + Peso, kgCaixas_, 0, kgNegrito_);
        acrescentar(0);
        for (xl::Sheet* folha : folhas_)
            acabarFolha(*folha);
    }

private:
    // The state of one open group: its key, the sheet and 0-based row where its rows begin, and
    // its running sums for the total row.
    struct Aberto {
        QString chave;
        std::size_t folha = 0;
        std::uint32_t primeira = 0; // the group's first row under its header
        std::vector<double> somas;
        double kgCaixas = 0;
    };

    // Uses the first printed column whose name contains DESCRICAO, formatted as the printed report
    // shows it; empty when there is none.
    QString textoDoProduto(const ValorDaLinha& valor) const {
        for (const ColunaImpressa& c : impresso_.colunas())
            if (c.coluna.contains(QLatin1String("DESCRICAO"), Qt::CaseInsensitive))
                return textoImpresso(valor(c.coluna), c.mascara, c.data);
        return {};
    }

    // Continuations are named "Estoque (2)", "Estoque (3)" and so on. Each starts with the column
    // header row, whose titles also set the starting widths.
    void novaFolha() {
        const std::size_t n = folhas_.size();
        const QString nome = n == 0
                                 ? QCoreApplication::translate("est03::stock::PlanilhaRelatorio", "Estoque")
                                 : QCoreApplication::translate("est03::stock::PlanilhaRelatorio", "Estoque") +
                                       QStringLiteral(" (%1)").arg(n + 1);
        xl::Sheet& folha = livro_.addSheet(u8(nome));
        folhas_.push_back(&folha);
        std::vector<xl::Cell> cab(static_cast<std::size_t>(nColunas_));
        for (int c = 0; c < nColunas_; ++c) {
            const QString t =
                c < nImpressas_ ? impresso_.colunas()[std::size_t(c)].titulo : tituloDaCaixa(c - nImpressas_);
            cab[std::size_t(c)].setText(u8(t), cabecalho_);
            largura(c, double(t.size()) + 3);
        }
        folha.addRow(cab);
    }

    void acabarFolha(xl::Sheet& folha) {
        for (int c = 0; c < nColunas_; ++c)
            folha.setColumnWidth(c, std::clamp(larguras_[std::size_t(c)] + 1, 6.0, 60.0));
        folha.freezeRows(1);
        // The autofilter covers the header and at least one row below it, even on a sheet that
        // holds only the header.
        const std::uint32_t ultima = std::max<std::uint32_t>(folha.rowCount() - 1, 1);
        folha.setAutofilter({0, 0, ultima, nColunas_ - 1});
        // Landscape when the layout prints landscape or the sheet is wider than 12 columns.
        folha.setPageSetup({impresso_.layout().page.landscape || nColunas_ > 12, 1, true});
        if (comCaixas_) {
            const int c = nImpressas_ + DiasValidade;
            // Days to expire below 0 get the expired colours, and 0 to 7 get the expiring ones.
            folha.addConditionalFormat(
                {{1, c, ultima, c}, xl::ConditionalFormat::Rule::LessThan, 0, 0, vencida_});
            folha.addConditionalFormat(
                {{1, c, ultima, c}, xl::ConditionalFormat::Rule::Between, 0, 7, vencendo_});
        }
    }

    void limpar() {
        for (xl::Cell& c : linha_)
            c.setEmpty();
    }

    void largura(int c, double caracteres) {
        double& l = larguras_[std::size_t(c)];
        l = std::max(l, caracteres);
    }

    void texto(int c, const QString& t) {
        if (t.isEmpty())
            return;
        linha_[std::size_t(c)].setText(u8(t));
        largura(c, double(t.size()));
    }

    void data(int c, const std::optional<double>& dia) {
        if (!dia)
            return;
        linha_[std::size_t(c)].setDate(*dia);
        // A whole day count is shown as a date alone (10 characters), a fraction as a date with
        // time (16).
        largura(c, std::floor(*dia) == *dia ? 10 : 16);
    }

    void numero(int c, const std::optional<double>& v, xl::Style estilo) {
        if (!v)
            return;
        linha_[std::size_t(c)].setNumber(*v, estilo);
        largura(c, 8);
    }

    void escreverValor(int c, const QVariant& v, const ColunaImpressa& coluna, xl::Style estilo) {
        if (!v.isValid() || v.isNull())
            return;
        // Integer and double values count as numbers. A date column takes them as day counts;
        // other columns store them with the column's style, sized by their printed text.
        const bool num = v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Int ||
                         v.typeId() == QMetaType::LongLong;
        if (num && coluna.data) {
            data(c, v.toDouble());
        } else if (num) {
            linha_[std::size_t(c)].setNumber(v.toDouble(), estilo);
            largura(c, double(textoImpresso(v, coluna.mascara, false).size()));
        } else {
            texto(c, v.toString());
        }
    }

    // A total over the rows of one block: a formula the spreadsheet keeps up to date (filters included),
    // with its value, while the block is on one sheet; the value alone across sheets.
    xl::Cell subtotal(int c, double valor, std::size_t folhaInicio, std::uint32_t primeira,
                      xl::Style estilo) {
        const xl::Sheet& atual = *folhas_.back();
        // A block that began on an earlier sheet, or that has no rows yet below its header, gets
        // its value alone.
        if (folhaInicio + 1 != folhas_.size() || atual.rowCount() <= primeira)
            return xl::Cell::ofNumber(valor, estilo);
        // primeira is 0-based and rowCount is taken before the total row is added. A block whose
        // first row is 5, on a sheet of 12 rows, in column 2 gets =SUBTOTAL(9,C6:C12). Function 9
        // sums only the visible rows and skips other SUBTOTAL cells, so nested totals are not
        // counted twice.
        const std::string col = letrasDaColuna(c);
        return xl::Cell::ofFormula("=SUBTOTAL(9," + col + std::to_string(primeira + 1) + ":" + col +
                                       std::to_string(atual.rowCount()) + ")",
                                   valor, estilo);
    }
    // The grand total's form: a block starting at row 1 of the first sheet.
    xl::Cell subtotal(int c, double valor, int, xl::Style estilo) { return subtotal(c, valor, 0, 1, estilo); }

    void abrirGrupo(std::size_t g, const ValorDaLinha& valor) {
        limpar();
        const QString rotulo = impresso_.rotuloDoGrupo(g, valor);
        linha_[0].setText(u8(rotulo), negrito_);
        // The header goes through acrescentar first, so a header that opens a new sheet is placed
        // on that sheet, and folha and primeira are read after it.
        acrescentar(int(g));
        Aberto a;
        a.chave = impresso_.chaveDoGrupo(g, valor);
        a.folha = folhas_.size() - 1;
        a.primeira = folhas_.back()->rowCount();
        if (a.primeira >= limite_) { // the header was the sheet's last row: its rows start on the next
            a.folha += 1;
            a.primeira = 1;
        }
        // Sums and box kg start at 0 for each group opened.
        a.somas.assign(impresso_.colunas().size(), 0.0);
        rotulos_.resize(std::size_t(niveis_));
        rotulos_[g] = rotulo;
        abertos_[g] = std::move(a);
    }

    // Does nothing for a level that is not open, as for every level before the first row.
    void fecharGrupo(std::size_t g) {
        if (!abertos_[g])
            return;
        const Aberto& a = *abertos_[g];
        limpar();
        linha_[0].setText(u8(QCoreApplication::translate("est03::stock::PlanilhaRelatorio", "Total") +
                             QLatin1Char(' ') + rotulos_[g]),
                          negrito_);
        const auto& colunas = impresso_.colunas();
        for (std::size_t c = 0; c < colunas.size(); ++c)
            if (colunas[c].soma)
                linha_[c] = subtotal(int(c), a.somas[c], a.folha, a.primeira, estilosNegrito_[c]);
        if (comCaixas_)
            linha_[std::size_t(nImpressas_ + Peso)] =
                subtotal(nImpressas_ + Peso, a.kgCaixas, a.folha, a.primeira, kgNegrito_);
        // Clearing the slot makes the next master row see this level as closed and open it again.
        abertos_[g].reset();
        acrescentar(int(g));
    }

    // The header row counts toward limite_: with a limit of 3, each sheet holds the header and two
    // rows before the next sheet opens.
    void acrescentar(int nivel) {
        if (folhas_.back()->rowCount() >= limite_)
            novaFolha();
        folhas_.back()->addRow(linha_, nivel);
        // The progress counter is capped at INT32_MAX for the int it reports.
        base::reportProgress(base::ProgressStage::Rows, int(std::min<std::uint64_t>(++linhas_, INT32_MAX)));
    }

    xl::Workbook& livro_;
    const RelatorioImpresso& impresso_;
    bool comCaixas_;
    std::uint32_t limite_;
    int nImpressas_ = 0, nColunas_ = 0, niveis_ = 0;
    xl::Style cabecalho_, negrito_, kg_, kgNegrito_, inteiro_, vencida_, vencendo_;
    std::vector<xl::Style> estilos_, estilosNegrito_;
    std::vector<double> larguras_;
    std::vector<xl::Cell> linha_;
    std::vector<std::optional<Aberto>> abertos_;
    std::vector<QString> rotulos_;
    // Grand totals by printed column index; a column that is never summed has no entry.
    std::map<std::size_t, double> total_;
    double kgCaixas_ = 0;
    std::vector<xl::Sheet*> folhas_;
    std::uint64_t linhas_ = 0;
};

// The filter header as the first page prints it (its company comes from the master's first row).
void folhaFiltros(xl::Workbook& livro, const QString& titulo,
                  const std::vector<std::pair<QString, QString>>& filtros, const QString& momento,
                  const FontesCabecalho& fontes) {
    // The first column holds the bold captions and the second their values. Widths follow the
    // longest caption and the longest line of any value, capped at 60 and 100.
    xl::Sheet& folha =
        livro.addSheet(u8(QCoreApplication::translate("est03::stock::PlanilhaRelatorio", "Filtros")));
    const xl::Style negrito = livro.addStyle({"", true});
    double larguraLegenda = 10, larguraValor = 10;
    auto escrever = [&](const QString& legenda, const QString& valor) {
        const xl::Cell cells[] = {xl::Cell::ofText(u8(legenda), negrito), xl::Cell::ofText(u8(valor))};
        folha.addRow(cells);
        larguraLegenda = std::max(larguraLegenda, double(legenda.size()));
        for (const QString& l : valor.split(QLatin1Char('\n')))
            larguraValor = std::max(larguraValor, double(l.size()));
    };
    escrever(QCoreApplication::translate("est03::stock::PlanilhaRelatorio", "Relatório"), titulo);
    for (const auto& [legenda, valor] : filtros)
        escrever(legenda, valor);
    escrever(QCoreApplication::translate("est03::stock::PlanilhaRelatorio", "Usuário"),
             fontes.usuario ? QString::fromStdString(fontes.usuario()) : QString());
    escrever(QCoreApplication::translate("est03::stock::PlanilhaRelatorio", "Emitido em"), momento);
    folha.setColumnWidth(0, std::min(larguraLegenda + 2, 60.0));
    folha.setColumnWidth(1, std::min(larguraValor + 2, 100.0));
    folha.setPageSetup({false, 0, true});
}

// Lays out two tables side by side: kg by group in columns 0–1, and box counts by age band and
// type from column 3. One header row sits over max(groups, bands) rows, and the charts are placed
// to the right, reading those ranges.
void folhaGraficos(xl::Workbook& livro, const DadosGraficos& d) {
    xl::Sheet& folha =
        livro.addSheet(u8(QCoreApplication::translate("est03::stock::PlanilhaRelatorio", "Gráficos")));
    const std::string nome = folha.name();
    const xl::Style negrito = livro.addStyle({"", true, 0, 0xD9D9D9});
    const xl::Style kg = livro.addStyle({"#,##0.000", false});
    const xl::Style caixas = livro.addStyle({"#,##0", false});
    const int colIdade = 3;
    const int nTipos = int(d.tipos.size());
    // With two types the age table spans columns 3 to 5, so largura is 6; with no types it still
    // keeps one column for them.
    const std::size_t largura = std::size_t(colIdade + 1 + std::max(nTipos, 1));
    const std::size_t linhas = std::max<std::size_t>(d.kgPorGrupo.size(), kFaixasIdade) + 1;
    std::vector<xl::Cell> linha(largura);
    for (std::size_t r = 0; r < linhas; ++r) {
        for (xl::Cell& c : linha)
            c.setEmpty();
        if (r == 0) {
            linha[0].setText(u8(d.grupo.isEmpty() ? QCoreApplication::translate(
                                                        "est03::stock::PlanilhaRelatorio", "Produto")
                                                  : d.grupo),
                             negrito);
            linha[1].setText(u8(QCoreApplication::translate("est03::stock::PlanilhaRelatorio", "Kg")),
                             negrito);
            linha[colIdade].setText(
                u8(QCoreApplication::translate("est03::stock::PlanilhaRelatorio", "Faixa de idade")),
                negrito);
            for (int t = 0; t < nTipos; ++t)
                linha[std::size_t(colIdade + 1 + t)].setText(u8(d.tipos[std::size_t(t)]), negrito);
        } else {
            if (r - 1 < d.kgPorGrupo.size()) {
                linha[0].setText(u8(d.kgPorGrupo[r - 1].first));
                linha[1].setNumber(d.kgPorGrupo[r - 1].second, kg);
            }
            // The age rows stay blank when the run had no boxes.
            if (r - 1 < std::size_t(kFaixasIdade) && d.temCaixas) {
                linha[colIdade].setText(u8(nomeFaixaIdade(int(r - 1))));
                for (int t = 0; t < nTipos; ++t)
                    linha[std::size_t(colIdade + 1 + t)].setNumber(d.caixas[std::size_t(t)][r - 1], caixas);
            }
        }
        folha.addRow(linha);
    }
    double larguraGrupo = 12;
    for (const auto& [g, v] : d.kgPorGrupo)
        larguraGrupo = std::max(larguraGrupo, double(g.size()));
    folha.setColumnWidth(0, std::min(larguraGrupo + 2, 50.0));
    folha.setColumnWidth(1, 14);
    folha.setColumnWidth(colIdade, 18);
    folha.setPageSetup({true, 0, true});

    // One empty column separates the tables from the charts: two types put the charts at column 7.
    const int colGraficos = colIdade + 2 + std::max(nTipos, 1);
    if (!d.kgPorGrupo.empty()) {
        xl::Chart c;
        c.kind = xl::Chart::Kind::Bar;
        c.title = u8(d.tituloKg());
        c.valueAxisTitle = "kg";
        // The series takes its names from column 0 and its values from column 1 of this sheet,
        // over rows 1 to the group count.
        const std::uint32_t ultima = std::uint32_t(d.kgPorGrupo.size());
        c.series.push_back({u8(QCoreApplication::translate("est03::stock::PlanilhaRelatorio", "Kg")),
                            nome,
                            {1, 0, ultima, 0},
                            {1, 1, ultima, 1},
                            rgb(corDasBarras())});
        c.row = 0;
        c.column = colGraficos;
        c.widthScale = 2;
        c.heightScale = 1.8;
        livro.addChart(folha, c);
    }
    // One stacked series per box type over the age-band rows; this chart is placed at row 28,
    // below the kg chart.
    if (d.temCaixas && nTipos > 0) {
        xl::Chart c;
        c.kind = xl::Chart::Kind::StackedBar;
        c.title = u8(d.tituloIdade());
        c.valueAxisTitle = u8(QCoreApplication::translate("est03::stock::PlanilhaRelatorio", "caixas"));
        for (int t = 0; t < nTipos; ++t)
            c.series.push_back({u8(d.tipos[std::size_t(t)]),
                                nome,
                                {1, colIdade, kFaixasIdade, colIdade},
                                {1, colIdade + 1 + t, kFaixasIdade, colIdade + 1 + t},
                                rgb(corDoTipo(d.lugares[std::size_t(t)]))});
        c.row = 28;
        c.column = colGraficos;
        c.widthScale = 2;
        c.heightScale = 1.4;
        livro.addChart(folha, c);
    }
}

} // namespace

// A request for fewer than 3 rows per sheet is raised to 3, so 1 becomes 3.
SaidaPlanilhaRelatorio::SaidaPlanilhaRelatorio(QString arquivo, FontesCabecalho fontes,
                                               std::uint32_t linhasPorFolha)
    : arquivo_(std::move(arquivo)), fontes_(std::move(fontes)),
      linhasPorFolha_(std::max<std::uint32_t>(linhasPorFolha, 3)) {}

void SaidaPlanilhaRelatorio::emitir(const RelatorioPronto& pronto) {
    QElapsedTimer t;
    t.start();
    sql::Query& mestre = pronto.mestre;
    // The master is opened if needed and rewound, so the walk starts at its first row whatever
    // position it was left in.
    if (!mestre.active())
        mestre.open();
    mestre.first();
    // valor is built once and used for every row of the loop below, so it reads whichever row the
    // master is on when called.
    const ValorDaLinha valor = valorDaConsulta(mestre);
    const RelatorioImpresso impresso(pronto, fontes_);
    const QString momento = QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm"));
    // The filter texts are taken now, from the first row, because the loop leaves the master at
    // its end.
    const std::vector<std::pair<QString, QString>> filtrosNoInicio = impresso.filtros(valor, momento);

    const bool analitico = pronto.filtro.TipoRelatorio == 0;
    const LayoutEstoque& le = impresso.layoutEstoque();
    // Addressed boxes are included only when the layout has a second list and the filter asks to
    // group them.
    const bool comEnderecadas = le.temSegundaLista && pronto.filtro.AgruparEnderecadas;
    CaixasEstoque caixas(pronto.consultas, pronto.filtro.Quebra, comEnderecadas);
    const bool listaCaixas = le.temListas && caixas.existem();
    // The summary listing prints no box: the charts take their counts from one grouped statement per
    // list instead of each master row's lists. The analytic listing reads the boxes once for both.
    std::optional<ContagemCaixas> contagem;
    // Only the summary listing uses the grouped count. When that count is not available, each
    // row's own box lists are read instead, as in the analytic listing.
    if (listaCaixas && !analitico) {
        contagem.emplace(pronto, comEnderecadas);
        if (!contagem->disponivel())
            contagem.reset();
    }

    spreadsheet::Workbook livro(arquivo_, spreadsheet::FileFormat::Xlsx);
    ColetorGraficos graficos;
    if (!listaCaixas)
        graficos.semCaixas();
    // Box rows are written only in the analytic listing, and only when the layout has box lists
    // that exist.
    FolhasEstoque estoque(livro, impresso, analitico && listaCaixas, linhasPorFolha_);
    for (; !mestre.eof(); mestre.next()) {
        // caixas is passed only when boxes exist and no grouped count replaces them; otherwise
        // linhaMestre reads no boxes for the row.
        estoque.linhaMestre(valor, listaCaixas && !contagem ? &caixas : nullptr, graficos);
        if (contagem)
            contagem->somarLinha(mestre, graficos);
    }
    estoque.terminar();
    folhas_ = estoque.folhas();
    folhaFiltros(livro, impresso.titulo(), filtrosNoInicio, momento, fontes_);
    // The chart's group caption is the first group's legend; without groups it is empty, and the
    // chart sheet then heads the column "Produto".
    const QString grupo = impresso.grupos().empty() ? QString() : impresso.grupos().front().legenda;
    folhaGraficos(livro, graficos.resultado(grupo));
    livro.close();
    // Counts every row appended through acrescentar (groups, totals, products and boxes, but not
    // sheet headers), capped to fit an int.
    tempos_.linhas = int(std::min<std::uint64_t>(estoque.linhas(), INT32_MAX));
    tempos_.saidaSegundos = double(t.nsecsElapsed()) / 1e9;
}

} // namespace est03::stock
