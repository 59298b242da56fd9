// The single-selection lookup dialog: runs the caller's SELECT, shows it as a read-only grid that a
// search line narrows and a click on a title sorts, and returns one column of the row the user picks.
// TF_PesquisaGlobal2 and the multi-selection dialogs are variations of it.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "forms/window_base.h"
#include "lookup/pesquisa_sql.h"
#include "platform/sql/query.h"

class QAction;
class QComboBox;
class QFrame;
class QLineEdit;
class QMenu;
class QRadioButton;
class QTableView;
class QToolButton;

namespace est03::lookup {

class QueryGridModel;

enum pgStyle {
    pgSingle = 0,     // plain pick list: no search panel, no search key
    pgWordSearch = 1, // pick list with the search panel
};

class TF_PesquisaGlobal5 : public forms::WindowBase {
    Q_OBJECT

public:
    explicit TF_PesquisaGlobal5(QWidget* parent = nullptr);
    ~TF_PesquisaGlobal5() override;

    // Shows the lookup modally over `SQL` and returns the `ResultField`-th column (1-based, over all
    // the result's columns, ROWID included) of the chosen row, typed as the column is; null after
    // Cancel, Esc or closing. `DefaultField` and `DefaultOperator` (1-based) are preselected; a
    // non-empty `OrderField` gives the first ordering. A statement that fails raises its error here.
    sql::Value Open(const std::string& SQL, int ResultField, int DefaultField, int DefaultOperator,
                    pgStyle Style, const std::string& OrderField);

    // The handlers behind the controls and keys.
    void B_OKClick();
    void B_CancelaClick();
    void reject() override;
    virtual void B_LocalizaClick();
    // Enter in the search box: the search, then the focus to the grid.
    void Localizar1Click();
    virtual void DBGrid1TitleClick(int column);
    // A double-click on the grid: OK.
    virtual void DBGrid1DblClick();
    virtual void Word_SearchChange();
    void QueryAfterOpen();

    sql::Query& Query() { return Query1; }
    QueryGridModel& model() const { return *model_; }
    QTableView* grid() const { return DBGrid1; }
    // The operator keys in list order ("Iniciado", ...), whatever the language shows.
    std::vector<std::string> operadores() const;
    ModoCaixa modoCaixa() const;

protected:
    // What the members of the family do differently.
    virtual std::vector<std::string> chavesOperadores() const;
    virtual bool acertoUnicoFecha() const { return true; }
    virtual bool escondeRowid() const { return true; }
    // Whether Enter in `focused` searches (the search box here; the whole panel in TF_PesquisaGlobal2).
    virtual bool enterPesquisa(const QWidget* focused) const;
    // The lines of the search section (the search line, and what a member adds to it).
    virtual std::vector<std::string> linhasDaPesquisa();
    // A member may refuse to search (after telling the user); true to go on.
    virtual bool podePesquisar() { return true; }
    // What one hit does: acts as OK.
    virtual void acertoUnico();
    // After every opening of the query, once the grid has its columns.
    virtual void depoisDeAbrir() {}

    // Replaces the query's text, opens it and shows its first rows (errors propagate; the grid is left
    // empty).
    void abrirConsulta(const std::vector<std::string>& linhas);
    // The rows are gone and the statement closed.
    void fecharConsulta();
    // Refills the field list from the result and preselects.
    void preencherCampos(int DefaultField, int DefaultOperator);
    // The style's panel, button and key.
    void aplicarEstilo(bool wordSearch);
    // Shows the window modally; true after OK. The query stays open for the caller to read.
    bool mostrarModal();
    // The current row of the grid (the first when none is current), or -1 on an empty grid.
    int linhaAtual() const;
    void irParaLinha(int row);
    // The search: the new WHERE section, the statement opened again, the single-hit rule. Returns the
    // number of rows seen (at most two).
    int pesquisar(bool acertoFecha);
    // Refills the operator list from chavesOperadores (a member with another order calls it again).
    void preencherOperadores();
    // The operator list never narrower than its longest item.
    void ajustarOperadores();
    // Puts a tool button of a derived window before `antes` in the tool bar.
    void moverBotaoAntes(QWidget* botao, QWidget* antes);
    // The search word and case option this lookup (its statement, `chave`) had when it last closed;
    // nothing for a lookup not opened before.
    void retomarEstado(const std::string& chave);
    void guardarEstado();
    // Columns as wide as their contents (up to a limit), the description column takes the rest.
    void ajustarColunas();
    // A shown window too narrow for its columns grows until they fit (within the screen).
    void caberColunas();

    void retranslateUi() override;
    bool FormKeyPress(QKeyEvent* key) override;
    void showEvent(QShowEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    virtual void FormShow();

    sql::Query Query1;
    QueryGridModel* model_ = nullptr;
    QToolButton* B_OK = nullptr;
    QToolButton* B_Cancela = nullptr;
    QFrame* Divisor1 = nullptr;
    QToolButton* B_Localiza = nullptr;
    QToolButton* B_Tabela = nullptr;
    QFrame* Panel_Pesquisa = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QComboBox* ComboBox2 = nullptr;
    QLineEdit* Word_Search = nullptr;
    QRadioButton* RadioMaiuscula = nullptr;
    QRadioButton* RadioMinuscula = nullptr;
    QRadioButton* RadioIdentico = nullptr;
    QTableView* DBGrid1 = nullptr;
    QMenu* PopupMenu1 = nullptr; // the window's (and the grid's): F3, Enter, Esc
    QAction* Localizar1 = nullptr;
    QAction* OK1 = nullptr;
    QAction* Cancela1 = nullptr;
    QMenu* PopupMenu2 = nullptr; // the search box's: Enter
    QAction* Localizar2 = nullptr;
    bool wordSearch_ = false;
    bool ok_ = false;
    struct EstadoPesquisa {
        QString palavra;
        ModoCaixa modo = ModoCaixa::Maiusculas;
    };
    std::map<std::string, EstadoPesquisa> estados_;
    std::string chaveEstado_;
    std::set<std::string> colunasData_; // the result's columns that hold dates
    int larguraColunas_ = 0;            // what the visible columns need side by side
    // Moving to a row also selects it (not in the multi-selection grid, where only the user selects).
    bool selecionaAoMover_ = true;
};

} // namespace est03::lookup
