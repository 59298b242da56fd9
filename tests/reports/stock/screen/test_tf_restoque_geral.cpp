// The stock report's filter screen driven as a user drives it: keys, clicks and focus changes on the real
// window (offscreen), against the small host database of the stock tests.
#include <gtest/gtest.h>

#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <iterator>
#include <set>

#include "../../../forms/form_test_support.h"
#include "../stock_fixture.h"
#include "../test_run_support.h"
#include "data/session_language.h"
#include "detail/campo_data.h"
#include "detail/tf_relatorio_exportar.h"
#include "forms/tf_preview.h"
#include "lookup/pesquisas.h"
#include "lookup/tf_pesquisa_global5.h"
#include "lookup/tf_pesquisa_global5_report.h"
#include "lookup/tf_pesquisa_multipla_selecao5.h"
#include "platform/base/day_count.h"
#include "platform/base/run_progress.h"
#include "reports/stock/descricoes_filtro.h"
#include "reports/stock/estoque_saidas.h"
#include "reports/stock/layouts/relatorio_estoque.h"
#include "reports/stock/queries/registro_consultas.h"
#include "reports/stock/screen/saidas_janela.h"
#include "reports/stock/screen/tf_restoque_geral.h"

namespace est03::stock {
namespace {

using forms::testing::Recorders;
using forms::testing::WithGuiApp;
using testing::Caixa;
using testing::StockFixture;

// Every text of every page, the way a reader of the preview sees it.
std::multiset<QString> textosDasPaginas(const RelatorioPronto& pronto) {
    // Builds the report from the finished run with the break's own query set, as the preview does,
    // and keeps only text primitives. A multiset ignores their order and page but still counts
    // repeats, so two runs compare equal only when each text appears the same number of times.
    RelatorioEstoque relatorio(pronto.filtro, pronto.estado,
                               consultasDoRelatorio(pronto.consultas, pronto.filtro.Quebra));
    std::multiset<QString> textos;
    for (const report::Page& p : relatorio.paginas().pages)
        for (const report::Primitive& item : p.items)
            if (item.kind == report::Primitive::Kind::Text)
                textos.insert(item.text);
    return textos;
}

// Stands in for the modal preview: keeps the pages' texts.
class PreviewGravado : public SaidaRelatorio {
public:
    // Holds references, so the multiset and counter passed in must outlive this output; the
    // fixture and the tests pass their own members or locals.
    PreviewGravado(std::multiset<QString>& textos, int& emitidos) : textos_(textos), emitidos_(emitidos) {}
    // Each emission counts once and replaces the kept texts, so after several runs only the last
    // run's pages remain.
    void emitir(const RelatorioPronto& pronto) override {
        ++emitidos_;
        textos_ = textosDasPaginas(pronto);
    }

private:
    std::multiset<QString>& textos_;
    int& emitidos_;
};

// A picture of the window in this state for the documentation, when asked for (EST03_SCREENSHOT_DIR).
void screenshot(QWidget& window, const char* file) {
    // Does nothing unless EST03_SCREENSHOT_DIR is set and non-empty. processEvents first lets
    // pending layout and paint events reach the window, so the grab shows its current state.
    if (const QByteArray dir = qgetenv("EST03_SCREENSHOT_DIR"); !dir.isEmpty()) {
        QApplication::processEvents();
        window.grab().save(QString::fromLocal8Bit(dir) + "/" + QString::fromLatin1(file));
    }
}

// Per-test screen fixture. Members are built in declaration order, so the GUI application, the
// stock database and the message recorders exist before the screen is constructed, and they are
// torn down after it.
struct Tela : WithGuiApp {
    StockFixture fx;
    // Records message boxes and errors and answers messages with Ok, so a test does not stop on a
    // modal box.
    Recorders recorders{QMessageBox::Ok};
    TF_REstoqueGeral tela;
    std::multiset<QString> paginas;
    int previews = 0;

    Tela() {
        // Replaces the screen's output, so Visualiza emits into paginas and previews instead of
        // opening the modal preview. The check fails any run that asks for something other than a
        // preview.
        tela.setFabricaSaida([this](bool visualiza, QWidget*) -> std::unique_ptr<SaidaRelatorio> {
            EXPECT_TRUE(visualiza);
            return std::make_unique<PreviewGravado>(paginas, previews);
        });
        // Shown and made active, so focus changes, key clicks and isVisible checks act on a live
        // window.
        forms::testing::showActive(tela);
    }
    // Finds a child by object name. A missing widget records a failure naming it, and the null
    // pointer is still returned to the caller.
    template <typename T = QWidget> T* w(const char* nome) {
        T* found = tela.findChild<T*>(QString::fromLatin1(nome));
        EXPECT_NE(found, nullptr) << nome;
        return found;
    }
    QCheckBox* caixa(const char* nome) { return w<QCheckBox>(nome); }
    // Tries a line edit first and falls back to a label, so one helper reads both codes and
    // descriptions; a name that is neither fails in w.
    QString textoDe(const char* nome) {
        if (auto* e = tela.findChild<QLineEdit*>(QString::fromLatin1(nome)))
            return e->text();
        return w<QLabel>(nome)->text();
    }
    // Types into a field and leaves it (its exit check runs).
    void digita(const char* nome, const QString& texto) {
        QLineEdit* e = w<QLineEdit>(nome);
        // The whole old text is selected so the typed text replaces it. An empty text becomes a
        // Delete on that selection, because keyClicks with nothing types nothing.
        e->setFocus();
        e->selectAll();
        if (texto.isEmpty())
            QTest::keyClick(e, Qt::Key_Delete);
        else
            QTest::keyClicks(e, texto);
        sai();
    }
    // Moves the focus to EdtDiasEstoqueFim and lets the focus events run, which fires the exit
    // check of the field that held the focus before.
    void sai() {
        w<QLineEdit>("EdtDiasEstoqueFim")->setFocus();
        QApplication::processEvents();
    }
    // click() acts like a mouse click, toggling checkable buttons and emitting clicked, so the
    // screen's handlers run as they would for a user.
    void clica(const char* nome) { w<QAbstractButton>(nome)->click(); }
    // Sets the break by combo index; 14 is the chamber-and-address break that the language test
    // reads back.
    void quebra(int q) { w<QComboBox>("cmbQuebra")->setCurrentIndex(q); }
};

TEST(TelaEstoque, StartsWithTheDefaultsOfEveryRow) {
    Tela t;
    EXPECT_EQ(t.tela.windowTitle(), QString::fromUtf8("EST03 - Estoque Físico de Produto Acabado"));
    // Each pair is a widget and the text it starts with. Code fields start at 0 with their label
    // reading all, and the stock-day range starts as 0 to 9999.
    const std::pair<const char*, const char*> padroes[] = {
        {"edt_empresa", "0"},       {"Label4", "<Todas>"},
        {"edLinha", "0"},           {"lblLinha", "<Todas>"},
        {"edCamara", "0"},          {"lblCamara", "<Todas>"},
        {"edContrato", "0"},        {"lblContrato", "<Todos>"},
        {"EdtProduto", "0"},        {"Label8", "<Todos>"},
        {"EdtDiasEstoqueIni", "0"}, {"EdtDiasEstoqueFim", "9999"},
        {"Edt_Endereco", "0"},      {"lbl_AlmoxarifadoDescricao", "<Todos>"}};
    for (const auto& [nome, texto] : padroes)
        EXPECT_EQ(t.textoDe(nome), QString::fromUtf8(texto)) << nome;
    for (const char* k : {"chkTendal", "chkDesossa", "chkMiudos", "chkSubProduto"})
        EXPECT_TRUE(t.caixa(k)->isChecked()) << k;
    // The base date, the period and the mix button start disabled, and the address panel starts
    // hidden.
    EXPECT_FALSE(t.w("edtDataBase")->isEnabled());
    EXPECT_FALSE(t.w("DT_Inicial")->isEnabled());
    EXPECT_FALSE(t.w("btnMixProduto")->isEnabled());
    EXPECT_TRUE(t.w("Pnl_CamaraEndereco")->isHidden());
    EXPECT_TRUE(t.w<QRadioButton>("rgTipoRelatorio_1")->isChecked());
    // 17 breaks, the same count the preview comparison test runs through.
    EXPECT_EQ(t.w<QComboBox>("cmbQuebra")->count(), 17);
    // No parameter row for the session's company: no slaughter-lot panel, and the form is shorter by it.
    EXPECT_TRUE(t.w("pnlLote")->isHidden());
    EXPECT_EQ(t.tela.height(), TF_REstoqueGeral::kAlturaForm - TF_REstoqueGeral::kAlturaPainelLote);
    EXPECT_TRUE(t.recorders.errors.empty());
    screenshot(t.tela, "filter_screen.png");
}

TEST(TelaEstoque, ProductKindsKeepOneTicked) {
    struct Caso {
        std::vector<const char*> desmarcar; // clicked in this order, starting from all ticked
        std::vector<const char*> marcados;  // afterwards
    };
    const Caso casos[] = {
        {{"chkTendal", "chkDesossa", "chkMiudos", "chkSubProduto"}, {"chkTendal"}},
        {{"chkDesossa", "chkMiudos", "chkSubProduto", "chkTendal"}, {"chkDesossa"}},
        {{"chkTendal", "chkDesossa", "chkSubProduto", "chkMiudos"}, {"chkSubProduto"}},
    };
    // A fresh screen per case, so each case starts with all four kinds ticked.
    for (const Caso& c : casos) {
        Tela t;
        for (const char* k : c.desmarcar)
            t.clica(k);
        std::vector<const char*> marcados;
        for (const char* k : {"chkTendal", "chkDesossa", "chkMiudos", "chkSubProduto"})
            if (t.caixa(k)->isChecked())
                marcados.push_back(k);
        // Compared as strings, because comparing the const char* vectors would compare pointers. A
        // failure names the last box clicked in the case.
        EXPECT_EQ(std::vector<std::string>(marcados.begin(), marcados.end()),
                  std::vector<std::string>(c.marcados.begin(), c.marcados.end()))
            << c.desmarcar.back();
    }
}

TEST(TelaEstoque, BaseDateUnticksTendalAndEmptiesItsFieldWhenUnticked) {
    Tela t;
    // Only Tendal is left ticked before the base date is used.
    for (const char* k : {"chkDesossa", "chkMiudos", "chkSubProduto"})
        t.clica(k);
    // Ticking the base date unticks Tendal, and Desossa comes back ticked, so one kind stays
    // ticked.
    t.clica("ckbDataBase");
    EXPECT_FALSE(t.caixa("chkTendal")->isChecked());
    EXPECT_TRUE(t.caixa("chkDesossa")->isChecked());
    auto* data = t.w<CampoData>("edtDataBase");
    EXPECT_TRUE(data->isEnabled());
    // A date with a time. diaContado must read it before the box is unticked, so the later checks
    // show that unticking cleared a real value.
    data->setText(QStringLiteral("10/12/2026 08:15"));
    ASSERT_TRUE(data->diaContado().has_value());
    t.clica("ckbDataBase");
    EXPECT_FALSE(data->isEnabled());
    EXPECT_TRUE(data->vazio());
    EXPECT_FALSE(data->diaContado().has_value());
}

TEST(TelaEstoque, DateFieldsRefuseDatesThatDoNotExist) {
    WithGuiApp app;
    CampoData d(false);
    // The field takes the text as typed; only reading it checks that the day exists.
    d.setText(QStringLiteral("31/02/2026"));
    EXPECT_THROW(d.diaContado(), sql::ConversionError);
    d.setText(QStringLiteral("28/02/2026"));
    // A valid date reads as the same day count the base library gives for it.
    EXPECT_EQ(d.diaContado(), base::dayCount(2026, 2, 28));
    d.limpa();
    EXPECT_FALSE(d.diaContado().has_value());
}

TEST(TelaEstoque, GroupingOnlyForTheAnalyticListingWithoutTheAddressPanel) {
    Tela t;
    // Starts disabled because the screen opens with rgTipoRelatorio_1 chosen.
    auto* agrupar = t.caixa("chkAgruparEnderecadas");
    EXPECT_FALSE(agrupar->isEnabled());
    t.clica("rgTipoRelatorio_0");
    ASSERT_TRUE(agrupar->isEnabled());
    agrupar->setChecked(true);
    // Break 14 brings up the address panel, which disables the box and unticks it.
    t.quebra(14);
    EXPECT_FALSE(agrupar->isEnabled());
    EXPECT_FALSE(agrupar->isChecked());
    // Back on break 0 the box is enabled again but stays unticked; the test ticks it to see the
    // listing switch untick it too.
    t.quebra(0);
    EXPECT_TRUE(agrupar->isEnabled());
    agrupar->setChecked(true);
    t.clica("rgTipoRelatorio_1");
    EXPECT_FALSE(agrupar->isEnabled());
    EXPECT_FALSE(agrupar->isChecked());
}

TEST(TelaEstoque, AddressPanelFollowsTheChamberStructure) {
    Tela t;
    // Gives chamber 2 a street position and size, which the screen treats as an address structure;
    // chamber 1 keeps none.
    t.fx.exec("UPDATE KARVO_MAT.CAMARA SET POSICAO_RUA = 1, TAMANHO_RUA = 2 WHERE CODIGO_CAMARA = 2");
    t.digita("edCamara", "2");
    // The address panel shows only on break 14. Inside it, the chamber typed decides between the
    // structure panel and the plain address field.
    t.quebra(14);
    EXPECT_FALSE(t.w("Pnl_CamaraEndereco")->isHidden());
    EXPECT_FALSE(t.w("Pnl_EstruturaEndereco")->isHidden());
    EXPECT_TRUE(t.w("Pnl_Endereco")->isHidden());
    // A plain chamber shows the address code instead.
    t.digita("edCamara", "1");
    EXPECT_TRUE(t.w("Pnl_EstruturaEndereco")->isHidden());
    EXPECT_FALSE(t.w("Pnl_Endereco")->isHidden());
    t.clica("rgTipoRelatorio_0");
    screenshot(t.tela, "filter_screen_address.png");
    t.w<QLineEdit>("Edt_Endereco")->setText(QStringLiteral("77"));
    t.quebra(0);
    EXPECT_TRUE(t.w("Pnl_CamaraEndereco")->isHidden());
    EXPECT_EQ(t.textoDe("Edt_Endereco"), QStringLiteral("0"));
    EXPECT_EQ(t.textoDe("Lbl_Endereco"), QStringLiteral("<Todos>"));
}

// Code fields hold what a code can be: digits, and a leading minus where the field takes one (-1 is
// "none" for the chamber and the contract); typed or pasted alike.
TEST(TelaEstoque, KeyFiltersDropWhatACodeCannotHold) {
    Tela t;
    struct Caso {
        const char* campo;
        const char* entrada;
        bool colado;
        const char* fica;
    };
    // Worked examples: for edCamara, "--1" keeps one minus and gives -1, and "1-" drops a minus
    // that is not first. The pasted "-1-2" keeps only the leading minus, giving -12. edt_empresa
    // takes no minus, so "-1" gives 1.
    const Caso casos[] = {
        {"edt_empresa", "1a", false, "1"},      {"edt_empresa", "-1", false, "1"},
        {"Edt_Almoxarifado", "2b", false, "2"}, {"edLinha", "1a-2", false, "12"},
        {"EdtProduto", "10x1", false, "101"},   {"edCamara", "-1x", false, "-1"},
        {"edCamara", "--1", false, "-1"},       {"edCamara", "1-", false, "1"},
        {"edContrato", "b5", false, "5"},       {"EdtDiasEstoqueIni", "3 0", false, "30"},
        {"edt_empresa", "1a", true, "1"},       {"edLinha", "9z9", true, "99"},
        {"EdtProduto", " 101 ", true, "101"},   {"edCamara", "-1-2", true, "-12"},
        {"edContrato", "x-1", true, "1"},
    };
    for (const Caso& c : casos) {
        auto* e = t.w<QLineEdit>(c.campo);
        e->setFocus();
        // Cleared first, so each case starts from an empty field.
        e->clear();
        if (c.colado) {
            e->insert(QString::fromLatin1(c.entrada)); // as a paste does
            // textEdited is emitted by hand with the whole inserted text, so the field's filter
            // sees the paste in one piece instead of key by key.
            emit e->textEdited(e->text());
        } else {
            QTest::keyClicks(e, QString::fromLatin1(c.entrada));
        }
        EXPECT_EQ(e->text(), QString::fromLatin1(c.fica)) << c.campo << " " << c.entrada;
    }
    t.sai();
    // Leaving the last field runs its exit check; the filtered values must pass it without an
    // error.
    EXPECT_TRUE(t.recorders.errors.empty()) << (t.recorders.errors.empty() ? "" : t.recorders.errors[0]);
}

TEST(TelaEstoque, ExitChecksNormaliseAndDescribe) {
    Tela t;
    struct Caso {
        const char* campo;
        const char* digitado;
        const char* fica;
        const char* rotulo;
        const char* descricao;
    };
    // Each case types into a field, leaves it, and reads back the normalised code and, when given,
    // its label. An empty line becomes 0 with <Todas>, and a lone minus in the chamber becomes 0,
    // while -1 stays as the none value.
    const Caso casos[] = {
        {"edLinha", "", "0", "lblLinha", "<Todas>"},
        {"edLinha", "20", "20", "lblLinha", "BOVINOS"},
        {"edCamara", "-1", "-1", "lblCamara", "<Sem Câmara>"},
        {"edCamara", "-", "0", "lblCamara", "<Todas>"},
        {"edCamara", "2", "2", "lblCamara", "CAMARA DOIS"},
        {"edContrato", "-1", "-1", "lblContrato", " <Sem Contrato>"},
        {"edContrato", "500", "500", "lblContrato", "PEDIDO MERCADO CENTRAL"},
        {"edtConservacao", "2", "2", "txtConservacao", "CONGELADO"},
        {"edt_empresa", "2", "2", "Label4", "CARNES NORTE SA"},
        {"EdtDiasEstoqueIni", "", "0", nullptr, nullptr},
    };
    for (const Caso& c : casos) {
        t.digita(c.campo, QString::fromUtf8(c.digitado));
        EXPECT_EQ(t.textoDe(c.campo), QString::fromUtf8(c.fica)) << c.campo << " " << c.digitado;
        if (c.rotulo) {
            EXPECT_EQ(t.textoDe(c.rotulo), QString::fromUtf8(c.descricao)) << c.campo << " " << c.digitado;
        }
    }
    // Valid codes and blanks are normalised silently, so none of these cases may show a message.
    EXPECT_TRUE(t.recorders.messages.empty());
    EXPECT_TRUE(t.recorders.errors.empty());
}

TEST(TelaEstoque, UnknownWarehouseWarnsAndTakesTheFocusBack) {
    Tela t;
    // 99 names no warehouse in the test database; typed and left, it must warn once.
    t.digita("Edt_Almoxarifado", "99");
    ASSERT_EQ(t.recorders.messages.size(), 1u);
    EXPECT_EQ(t.recorders.messages[0].text, QString::fromUtf8("Almoxarifado não localizado!"));
    EXPECT_EQ(t.recorders.messages[0].title, QString::fromUtf8("..:: Atenção ::.."));
    EXPECT_EQ(t.recorders.messages[0].icon, QMessageBox::Warning);
    // The old description is cleared rather than kept next to the unknown code.
    EXPECT_EQ(t.textoDe("lbl_AlmoxarifadoDescricao"), QString());
    // The exit check sends the focus back, so the user corrects the field before moving on.
    EXPECT_EQ(QApplication::focusWidget(), t.w("Edt_Almoxarifado"));
}

TEST(TelaEstoque, ASecondMinusInTheChamberIsDroppedAndALoneMinusMeansAll) {
    Tela t;
    // The key filter drops the second minus, so the field holds a single minus when left, and the
    // exit check turns that into 0 and all.
    t.digita("edCamara", "--");
    EXPECT_TRUE(t.recorders.errors.empty());
    EXPECT_EQ(t.textoDe("edCamara"), QStringLiteral("0"));
    EXPECT_EQ(t.textoDe("lblCamara"), QStringLiteral("<Todas>"));
}

TEST(TelaEstoque, SlaughterLotPanelForACompanyThatPrintsLots) {
    Tela t;
    // A parameters row for company 2 with lot printing set. Company 1 has none, so the panel
    // follows the company typed.
    t.fx.exec("INSERT INTO KARVO_PCP.PARAMETROS (CODIGO_EMPRESA, IMPRIME_LOTE_ABATE_TESTEIRA, "
              "FORMATA_RASTREABILIDADE) VALUES (2, 1, 0)");
    t.digita("edt_empresa", "2");
    EXPECT_FALSE(t.w("pnlLote")->isHidden());
    // With the panel shown, the form takes its full height, unlike at the start.
    EXPECT_EQ(t.tela.height(), TF_REstoqueGeral::kAlturaForm);
    t.digita("edt_empresa", "1");
    EXPECT_TRUE(t.w("pnlLote")->isHidden());
}

// Answers the next single-selection lookup from inside its modal loop: the row whose first column reads
// `codigo`, then OK; no code cancels. Tells whether the dialog showed.
void respondePesquisa(std::optional<QString> codigo, bool* mostrou = nullptr) {
    // The lookup dialog is a shared instance, taken now. The answer must be queued before the
    // click that opens it, because that click returns only after the dialog's modal loop ends.
    lookup::TF_PesquisaGlobal5* dialogo = lookup::F_PesquisaGlobal5;
    forms::testing::whenReady([dialogo] { return dialogo->isVisible(); },
                              [dialogo, codigo, mostrou] {
                                  if (mostrou)
                                      *mostrou = true;
                                  if (!codigo) {
                                      dialogo->B_CancelaClick();
                                      return;
                                  }
                                  auto* grade = dialogo->findChild<QTableView*>(QStringLiteral("DBGrid1"));
                                  QAbstractItemModel* m = grade->model();
                                  for (int r = 0; r < m->rowCount(); ++r)
                                      if (m->index(r, 0).data().toString().trimmed() == *codigo) {
                                          grade->setCurrentIndex(m->index(r, 0));
                                          break;
                                      }
                                  dialogo->B_OKClick();
                              });
}

TEST(TelaEstoque, LineLookupPutsTheChosenCodeAndItsDescription) {
    struct Caso {
        std::optional<QString> escolhido;
        const char* campo;
        const char* rotulo;
    };
    const Caso casos[] = {{QStringLiteral("20"), "20", "BOVINOS"},
                          {QStringLiteral("0"), "0", "<Todas>"},
                          {std::nullopt, "10", "SUINOS"}};
    for (const Caso& c : casos) {
        Tela t;
        // The exit check runs here, so the label holds SUINOS before the lookup opens.
        t.digita("edLinha", QStringLiteral("10"));
        respondePesquisa(c.escolhido);
        t.clica("b_Linha");
        EXPECT_EQ(t.textoDe("edLinha"), QString::fromUtf8(c.campo));
        EXPECT_EQ(t.textoDe("lblLinha"), QString::fromUtf8(c.rotulo));
        EXPECT_TRUE(t.recorders.errors.empty()) << (t.recorders.errors.empty() ? "" : t.recorders.errors[0]);
    }
}

// The chamber lookup shows every text whole: the description column takes the room its texts need.
TEST(TelaEstoque, ChamberLookupShowsTheDescriptionsWhole) {
    Tela t;
    // Two long descriptions, so a column sized only to its header or to short texts would cut
    // them.
    t.fx.exec("INSERT INTO KARVO_MAT.CAMARA (ID_CAMARA, CODIGO_CAMARA, NUMERO_CAMARA, DESCRICAO, "
              "CODIGO_ALMOXARIFADO, NAO_DISPONIVEL_VENDA) VALUES (30, 3, 'C3', "
              "'CAMARA 03 - RESFRIADOS DE CARCACAS BOVINAS', 1, 0)");
    t.fx.exec("INSERT INTO KARVO_MAT.CAMARA (ID_CAMARA, CODIGO_CAMARA, NUMERO_CAMARA, DESCRICAO, "
              "CODIGO_ALMOXARIFADO, NAO_DISPONIVEL_VENDA) VALUES (40, 4, 'C4', "
              "'CAMARA 04 - CONGELADOS DE EXPORTACAO', 1, 0)");
    lookup::TF_PesquisaGlobal5* dialogo = lookup::F_PesquisaGlobal5;
    QStringList cortados;
    forms::testing::whenReady(
        [dialogo] { return dialogo->isVisible(); },
        [&] {
            // Pending events run first, so the grid's column sizing is done before the widths are
            // read.
            QApplication::processEvents();
            QTableView* grade = dialogo->grid();
            const QFontMetrics celula(grade->font());
            const QFontMetrics titulo(grade->horizontalHeader()->font());
            QAbstractItemModel* m = grade->model();
            for (int c = 0; c < m->columnCount(); ++c) {
                if (grade->isColumnHidden(c))
                    continue;
                // The room a column needs is the widest of its header text in the header font and
                // its cells in the cell font; hidden columns are skipped.
                int precisa = titulo.horizontalAdvance(m->headerData(c, Qt::Horizontal).toString());
                for (int r = 0; r < m->rowCount(); ++r)
                    precisa = std::max(precisa, celula.horizontalAdvance(m->index(r, c).data().toString()));
                if (grade->columnWidth(c) < precisa)
                    cortados << m->headerData(c, Qt::Horizontal).toString();
            }
            screenshot(*dialogo, "lookup_dialog.png");
            // Cancelled after measuring, which ends the dialog's modal loop and lets the click
            // below return.
            dialogo->B_CancelaClick();
        });
    t.clica("b_Camara");
    // An empty list means no visible column is narrower than its widest text.
    EXPECT_EQ(cortados, QStringList());
    EXPECT_TRUE(t.recorders.errors.empty()) << (t.recorders.errors.empty() ? "" : t.recorders.errors[0]);
}

TEST(TelaEstoque, F3OpensTheFieldsLookup) {
    Tela t;
    auto* camara = t.w<QLineEdit>("edCamara");
    camara->setFocus();
    bool mostrou = false;
    // Queued before the key, so the answer runs inside the modal lookup that F3 opens; mostrou
    // shows the key did open it.
    respondePesquisa(QStringLiteral("2"), &mostrou);
    QTest::keyClick(camara, Qt::Key_F3);
    EXPECT_TRUE(mostrou);
    EXPECT_EQ(t.textoDe("edCamara"), QStringLiteral("2"));
    EXPECT_EQ(t.textoDe("lblCamara"), QStringLiteral("CAMARA DOIS"));
}

TEST(TelaEstoque, CancelledWarehouseLookupMeansEveryWarehouse) {
    Tela t;
    t.digita("Edt_Almoxarifado", QStringLiteral("1"));
    ASSERT_EQ(t.textoDe("lbl_AlmoxarifadoDescricao"), QStringLiteral("CENTRAL"));
    // The warehouse uses the report lookup, a different shared dialog from the one
    // respondePesquisa answers.
    lookup::TF_PesquisaGlobal5Report* dialogo = lookup::F_PesquisaGlobal5Report;
    forms::testing::whenReady([dialogo] { return dialogo->isVisible(); },
                              [dialogo] { dialogo->B_CancelaClick(); });
    t.clica("b_almoxarifado");
    EXPECT_EQ(t.textoDe("Edt_Almoxarifado"), QStringLiteral("0"));
    EXPECT_EQ(t.textoDe("lbl_AlmoxarifadoDescricao"), QStringLiteral("<Todos>"));
}

TEST(TelaEstoque, ProductOfAnotherLineIsRefused) {
    Tela t;
    // Product 101 is inserted with SEQUENCIAL_LINHA 1; with no line chosen, it is found by its
    // code.
    t.fx.exec(
        "INSERT INTO KARVO_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, SEQUENCIAL_LINHA,"
        " ID_TIPO_CONSERVACAO, CODIGO_MATERIAL, TIPO_CLASSIFICACAO) VALUES (1, 101, 'PICANHA', 1, 1, 1,"
        " 'CSO')");
    t.digita("EdtProduto", QStringLiteral("101"));
    EXPECT_EQ(t.textoDe("Label8"), QStringLiteral("PICANHA"));
    t.digita("edLinha", QStringLiteral("20"));
    t.digita("EdtProduto", QStringLiteral("101"));
    ASSERT_EQ(t.recorders.messages.size(), 1u);
    EXPECT_EQ(t.recorders.messages[0].text,
              QString::fromUtf8("Produto não encontrado para esta linha ou não cadastrado no sistema!"));
    EXPECT_EQ(t.recorders.messages[0].icon, QMessageBox::Warning);
    EXPECT_EQ(t.textoDe("EdtProduto"), QStringLiteral("0"));
    EXPECT_EQ(QApplication::focusWidget(), t.w("EdtProduto"));
}

TEST(TelaEstoque, EnterMovesOnFromTheMovementMemoButAddsALineInSif) {
    Tela t;
    auto* sif = t.w<QPlainTextEdit>("MemoSIF");
    sif->setFocus();
    QTest::keyClicks(sif, QStringLiteral("100"));
    // Return in MemoSIF inserts a line break, and the filter splits the memo into one entry per
    // line.
    QTest::keyClick(sif, Qt::Key_Return);
    QTest::keyClicks(sif, QStringLiteral("200"));
    EXPECT_EQ(sif->toPlainText(), QStringLiteral("100\n200"));
    EXPECT_EQ(t.tela.filtroDaTela().LinhasSIF, (std::vector<std::string>{"100", "200"}));
    auto* especie = t.w<QPlainTextEdit>("edtEspecieMovimento");
    especie->setFocus();
    QTest::keyClicks(especie, QStringLiteral("PRD"));
    // Return in the movement memo moves the focus on instead of adding a line, so its text stays
    // one line.
    QTest::keyClick(especie, Qt::Key_Return);
    EXPECT_EQ(especie->toPlainText(), QStringLiteral("PRD"));
    EXPECT_NE(QApplication::focusWidget(), especie);
}

TEST(TelaEstoque, MovementKindLookupAppendsEverySelectedCodeEachTime) {
    Tela t;
    t.fx.exec("INSERT INTO KARVO_MAT.ESPECIE (CODIGO_ESPECIE, DESCRICAO) VALUES ('PRD', 'PRODUCAO')");
    t.fx.exec("INSERT INTO KARVO_MAT.ESPECIE (CODIGO_ESPECIE, DESCRICAO) VALUES ('TRF', 'TRANSFERENCIA')");
    auto* memo = t.w<QPlainTextEdit>("edtEspecieMovimento");
    // The existing text stays, and each lookup run appends below it.
    memo->setPlainText(QStringLiteral("XYZ"));
    for (int vez = 0; vez < 2; ++vez) {
        // Waits for the active modal widget to be the multiple-selection dialog; the cast pointer
        // doubles as the ready flag.
        forms::testing::whenReady(
            [] {
                return qobject_cast<lookup::TF_PesquisaMultiplaSelecao5*>(QApplication::activeModalWidget());
            },
            [] {
                auto* dialogo =
                    qobject_cast<lookup::TF_PesquisaMultiplaSelecao5*>(QApplication::activeModalWidget());
                // An ASSERT inside the lambda only leaves the lambda, and the test goes on to the
                // next round.
                ASSERT_NE(dialogo, nullptr);
                dialogo->B_SelecionarTudoClick();
                dialogo->B_OKClick();
            });
        t.clica("btnEspecieMovimento");
    }
    // Two rounds with everything selected append PRD and TRF twice, one code per line, with no
    // merging of repeats.
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("XYZ\nPRD\nTRF\nPRD\nTRF"));
    EXPECT_TRUE(t.recorders.errors.empty()) << (t.recorders.errors.empty() ? "" : t.recorders.errors[0]);
}

TEST(TelaEstoque, ExportOffersTheChosenBreaksRowsAndReport) {
    Tela t;
    t.fx.inserir(Caixa{.id = 1});
    // One box and break 5, so the run has data and the export button is shown for this break.
    t.quebra(5);
    ASSERT_TRUE(t.w("B_Exportar")->isVisible());
    bool mostrou = false;
    forms::testing::whenReady(
        [] { return qobject_cast<forms::TF_RelatorioExportar*>(QApplication::activeModalWidget()); },
        [&mostrou] {
            auto* dialogo = qobject_cast<forms::TF_RelatorioExportar*>(QApplication::activeModalWidget());
            ASSERT_NE(dialogo, nullptr);
            mostrou = true;
            // The export dialog receives the run's query and its report.
            EXPECT_NE(dialogo->Q_Registro, nullptr);
            EXPECT_NE(dialogo->ppRelatorio, nullptr);
            // Rejected, which ends the dialog's modal loop so the click below returns and nothing
            // is exported.
            dialogo->reject();
        });
    t.clica("B_Exportar");
    EXPECT_TRUE(mostrou);
    // The export path emitted no preview.
    EXPECT_EQ(t.previews, 0);
    EXPECT_TRUE(t.recorders.errors.empty()) << (t.recorders.errors.empty() ? "" : t.recorders.errors[0]);
    // A check that stops the run stops the export too.
    t.clica("ckbMixProduto");
    mostrou = false;
    t.clica("B_Exportar");
    ASSERT_EQ(t.recorders.messages.size(), 1u);
    EXPECT_EQ(t.recorders.messages[0].text, QString::fromUtf8(mensagens::kMixObrigatorio));
}

TEST(TelaEstoque, AddressCodeOfAnotherChamberIsRefusedAndKeptForCorrection) {
    Tela t;
    // Address 501 with id 31 is stored under ID_CAMARA 10 in warehouse 1, and the test expects
    // chamber 1 to find it.
    t.fx.exec("INSERT INTO KARVO_MAT.ENDERECO_ALMOXARIFADO (ID_ENDERECO_ALMOXARIFADO, ID_CAMARA,"
              " CODIGO_ALMOXARIFADO, BUSCA, DESCRICAO) VALUES (31, 10, 1, 501, 'RUA A 01')");
    t.digita("edCamara", QStringLiteral("1"));
    t.quebra(14);
    t.digita("Edt_Endereco", QStringLiteral("501"));
    EXPECT_EQ(t.textoDe("Lbl_Endereco"), QStringLiteral("RUA A 01"));
    // The run state keeps the address's id, not its typed code.
    EXPECT_EQ(t.tela.estado().V_Id_EnderecoAlmoxarifado, "31");
    // Chamber 2 holds no address 501; leaving the chamber unchanged keeps the code, a new one resets it.
    t.digita("edCamara", QStringLiteral("1"));
    EXPECT_EQ(t.textoDe("Edt_Endereco"), QStringLiteral("501"));
    t.digita("edCamara", QStringLiteral("2"));
    EXPECT_EQ(t.textoDe("Edt_Endereco"), QStringLiteral("0"));
    t.digita("Edt_Endereco", QStringLiteral("501"));
    ASSERT_EQ(t.recorders.messages.size(), 1u);
    EXPECT_EQ(t.recorders.messages[0].text, QString::fromUtf8("Endereço inválido ou não cadastrado."));
    // A refused code sets the stored id to 0 but leaves the typed 501 in the field for correction,
    // with an empty label and the focus back.
    EXPECT_EQ(t.tela.estado().V_Id_EnderecoAlmoxarifado, "0");
    EXPECT_EQ(t.textoDe("Edt_Endereco"), QStringLiteral("501"));
    EXPECT_EQ(t.textoDe("Lbl_Endereco"), QString());
    EXPECT_EQ(QApplication::focusWidget(), t.w("Edt_Endereco"));
}

// A date field in use that holds no date is named in a message when it is left and when a run starts;
// a date field that is not in use is not read, whatever it holds.
TEST(TelaEstoque, ADateThatDoesNotExistIsNamedWhenLeftAndADisabledOneIsNotRead) {
    struct Caso {
        const char* caixa; // ticked, or none
        const char* campo;
        const char* texto;
        bool deixa;    // leave the field before the run
        int mensagens; // shown in all
        const char* nome;
    };
    // In the first case the field is left and warns once, and the run warns again because the
    // field still holds no date. DT_Final is not left, so only the run warns. The last case ticks
    // nothing, so the bad text in the disabled DT_Inicial is not read and the run emits a preview.
    const Caso casos[] = {
        // Left: named then, and again by the run (the field is still wrong and still has the focus).
        {"Chk_Periodo", "DT_Inicial", "31/02/2026", true, 2, "Data Produção inicial"},
        {"Chk_Periodo", "DT_Final", "31/02/2026", false, 1, "Data Produção final"},
        {"chk_dataEmbalagem", "DT_EmbalagemFim", "12/1", true, 2, "Data Embalagem final"},
        {"ckbDataBase", "edtDataBase", "30/02/2026 10:00", true, 2, "Data Base"},
        {nullptr, "DT_Inicial", "31/02/2026", false, 0, nullptr},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.campo);
        Tela t;
        // One box, so a run that gets past the checks emits a preview.
        t.fx.inserir(Caixa{.id = 1});
        auto* campo = t.w<CampoData>(c.campo);
        if (c.caixa) {
            t.clica(c.caixa);
            // Every other enabled date field gets a valid date, so only the case's own field can
            // be named in the message.
            for (const char* outro : {"DT_Inicial", "DT_Final", "DT_EmbalagemInicio", "DT_EmbalagemFim"})
                if (t.w<CampoData>(outro)->isEnabled())
                    t.w<CampoData>(outro)->setText(QStringLiteral("01/12/2026"));
        }
        // A greyed field holds whatever was left in it.
        campo->setText(QString::fromLatin1(c.texto));
        if (c.deixa) {
            // The focus is put in the field and moved off it, running its exit check, which keeps
            // the focus there.
            campo->setFocus();
            t.sai();
            ASSERT_EQ(t.recorders.messages.size(), 1u);
            EXPECT_EQ(QApplication::focusWidget(), campo);
        }
        // Each case that names a field must stop the run with a warning naming it, give the focus
        // back and emit no preview.
        t.clica("B_Visualiza");
        EXPECT_TRUE(t.recorders.errors.empty()) << (t.recorders.errors.empty() ? "" : t.recorders.errors[0]);
        // The count covers both the exit message and the run's message.
        ASSERT_EQ(int(t.recorders.messages.size()), c.mensagens);
        if (c.nome) {
            EXPECT_EQ(t.previews, 0);
            const QString texto = t.recorders.messages.back().text;
            EXPECT_TRUE(texto.contains(QString::fromUtf8(c.nome))) << texto.toStdString();
            EXPECT_EQ(t.recorders.messages.back().icon, QMessageBox::Warning);
            EXPECT_EQ(QApplication::focusWidget(), campo);
        } else {
            EXPECT_EQ(t.previews, 1);
        }
    }
}

TEST(TelaEstoque, PackingDatesComeLastInTheTabOrder) {
    Tela t;
    struct Passo {
        const char* de;
        Qt::Key tecla;
        const char* para;
    };
    // Tab from company goes to the warehouse, and the stock days lead to the movement memo. Return
    // in that memo jumps to the packing-date box, after all the earlier fields.
    const Passo passos[] = {{"edt_empresa", Qt::Key_Tab, "Edt_Almoxarifado"},
                            {"EdtDiasEstoqueFim", Qt::Key_Tab, "edtEspecieMovimento"},
                            {"edtEspecieMovimento", Qt::Key_Return, "chk_dataEmbalagem"}};
    for (const Passo& p : passos) {
        t.w(p.de)->setFocus();
        QTest::keyClick(t.w(p.de), p.tecla);
        EXPECT_EQ(QApplication::focusWidget(), t.w(p.para)) << p.de;
    }
}

TEST(TelaEstoque, MixFieldOnlyWhileTickedAndUnknownMixesAreRefused) {
    Tela t;
    t.fx.exec("INSERT INTO KARVO_VEN.PRODUTO_MIX (ID_PRODUTO_MIX, DESCRICAO) VALUES (7, 'MIX CHURRASCO')");
    auto* mix = t.w<QLineEdit>("edtMixProduto");
    // The mix code is read-only until its box is ticked; the button and the description come with
    // it.
    EXPECT_TRUE(mix->isReadOnly());
    t.clica("ckbMixProduto");
    EXPECT_FALSE(mix->isReadOnly());
    EXPECT_TRUE(t.w("btnMixProduto")->isEnabled());
    EXPECT_TRUE(t.w("txtMixProduto")->isVisible());
    t.digita("edtMixProduto", QStringLiteral("7"));
    EXPECT_EQ(t.textoDe("txtMixProduto"), QStringLiteral("MIX CHURRASCO"));
    // 8 names no mix, so one warning is shown and both the code and its description are emptied.
    t.digita("edtMixProduto", QStringLiteral("8"));
    ASSERT_EQ(t.recorders.messages.size(), 1u);
    EXPECT_EQ(t.recorders.messages[0].text, QString::fromUtf8(mensagens::kMixNaoEncontrado));
    EXPECT_EQ(t.textoDe("edtMixProduto"), QString());
    EXPECT_EQ(t.textoDe("txtMixProduto"), QString());
    t.digita("edtMixProduto", QStringLiteral("7"));
    // Unticking clears a valid code too and hides the description.
    t.clica("ckbMixProduto");
    EXPECT_TRUE(mix->isReadOnly());
    EXPECT_EQ(mix->text(), QString());
    EXPECT_TRUE(t.w("txtMixProduto")->isHidden());
}

TEST(TelaEstoque, CalendarPutsThePickedDayKeepingTheTypedTime) {
    Tela t;
    t.clica("ckbDataBase");
    auto* base = t.w<CampoData>("edtDataBase");
    base->setText(QStringLiteral("01/12/2026 08:15"));
    // The calendar opens on the field's date.
    base->abreCalendario();
    ASSERT_NE(base->calendario(), nullptr);
    EXPECT_TRUE(base->calendario()->isVisible());
    EXPECT_EQ(base->calendario()->selectedDate(), QDate(2026, 12, 1));
    // A click on 9 December replaces only the date part, so 08:15 stays and the popup closes.
    emit base->calendario()->clicked(QDate(2026, 12, 9));
    EXPECT_EQ(base->text(), QStringLiteral("09/12/2026 08:15"));
    EXPECT_FALSE(base->calendario()->isVisible());
    // The day count includes the time: 9 December 2026 at 08:15.
    EXPECT_EQ(base->diaContado(), base::dayCount(2026, 12, 9, 8, 15));
    // A disabled field opens no calendar.
    auto* inicio = t.w<CampoData>("DT_Inicial");
    inicio->abreCalendario();
    // A disabled field builds no calendar, so calendario() stays null.
    EXPECT_EQ(inicio->calendario(), nullptr);
}

TEST(TelaEstoque, CaptionsFollowTheLanguageAndTheBreakKeepsItsNumber) {
    Tela t;
    // Break 14 is chosen before the switches, to see the combo keep the same index while its texts
    // change.
    t.quebra(14);
    struct Caso {
        int idioma;
        const char* titulo;
        const char* quebra;
        const char* tendal;
    };
    const Caso casos[] = {
        {3, "EST03 - Finished Product Physical Stock", "by Chamber and Address", "Carcass"},
        {2, "EST03 - Stock Físico de Producto Terminado", "por Cámara y Dirección", "Tendal"},
        {1, "EST03 - Estoque Físico de Produto Acabado", "por Camara e Endereço", "Tendal"}};
    for (const Caso& c : casos) {
        // Languages are switched while the screen is open, and processEvents delivers the change
        // to the widgets. The last case leaves language 1 active, whose texts the other tests
        // expect.
        data::setActiveLanguage(c.idioma);
        QApplication::processEvents();
        EXPECT_EQ(t.tela.windowTitle(), QString::fromUtf8(c.titulo)) << c.idioma;
        EXPECT_EQ(t.w<QComboBox>("cmbQuebra")->currentText(), QString::fromUtf8(c.quebra)) << c.idioma;
        EXPECT_EQ(t.caixa("chkTendal")->text(), QString::fromUtf8(c.tendal)) << c.idioma;
        // The break index read from the screen stays 14 in every language.
        EXPECT_EQ(t.tela.filtroDaTela().Quebra, 14);
        if (c.idioma == 3)
            screenshot(t.tela, "filter_screen_en.png");
        if (c.idioma == 2)
            screenshot(t.tela, "filter_screen_es.png");
    }
}

// The preview's pages of a run started from the screen carry the same texts as the command line's run
// with the same filters.
TEST(TelaEstoque, PreviewFromTheScreenMatchesTheCommandLineRun) {
    // Every break in both listings; the line filter once, so that a filter typed into the screen is seen
    // to reach the run.
    for (int quebra = 0; quebra < 17; ++quebra)
        for (int tipo : {0, 1}) {
            const char* linha = quebra == 0 && tipo == 1 ? "10" : "0";
            Tela t;
            t.fx.inserir(Caixa{.id = 1});
            // Two boxes with different weights and production days, so totals and day columns hold
            // more than one value.
            t.fx.inserir(Caixa{.id = 2, .peso = 12.5, .diasProducao = 30});
            t.digita("edLinha", QString::fromLatin1(linha));
            t.clica(tipo == 0 ? "rgTipoRelatorio_0" : "rgTipoRelatorio_1");
            t.quebra(quebra);
            t.clica("B_Visualiza");
            EXPECT_TRUE(t.recorders.errors.empty())
                << (t.recorders.errors.empty() ? "" : t.recorders.errors[0]);

            // The command line's run is built by hand with the values the screen holds: warehouse,
            // line, listing type and break.
            TFiltroEstoque f;
            f.CodigoAlmoxarifado = almoxarifadoPadrao("0");
            f.CodigoLinha = linha;
            f.TipoRelatorio = tipo;
            f.Quebra = quebra;
            TEstadoExecucao estado;
            testing::InteracaoGravada ui;
            // Descriptions are filled as the screen fills them; a false here means the filter
            // itself was refused.
            ASSERT_TRUE(preencherDescricoes(f, estado, ui));
            ConsultasEstoque consultas(f, estado);
            std::multiset<QString> esperado;
            int emitidos = 0;
            PreviewGravado saida(esperado, emitidos);
            // Runs into a PreviewGravado on esperado; fim tells whether pages were emitted or the
            // run stopped with a message.
            const FimExecucao fim = executarRelatorioEstoque(f, estado, consultas, ui, saida);
            // A break that ends with a message does so on both.
            ASSERT_EQ(t.previews, fim == FimExecucao::Emitido ? 1 : 0)
                << "break " << quebra << " type " << tipo;
            // Both runs must show the same number of messages, with the same texts in the same
            // order.
            ASSERT_EQ(t.recorders.messages.size(), ui.mensagens.size()) << "break " << quebra;
            for (std::size_t i = 0; i < ui.mensagens.size(); ++i)
                EXPECT_EQ(t.recorders.messages[i].text, QString::fromStdString(ui.mensagens[i].texto));
            if (fim != FimExecucao::Emitido)
                continue;
            // Multisets iterate in sorted order, so set_difference both ways, counting repeats,
            // leaves both lists empty only when the two runs printed the same texts.
            std::vector<QString> soTela, soComando;
            std::set_difference(t.paginas.begin(), t.paginas.end(), esperado.begin(), esperado.end(),
                                std::back_inserter(soTela));
            std::set_difference(esperado.begin(), esperado.end(), t.paginas.begin(), t.paginas.end(),
                                std::back_inserter(soComando));
            // Makes sure the command line's run printed texts, so two empty sides cannot pass as
            // equal.
            EXPECT_FALSE(esperado.empty());
            EXPECT_EQ(soTela, std::vector<QString>{}) << "break " << quebra << " type " << tipo;
            EXPECT_EQ(soComando, std::vector<QString>{}) << "break " << quebra << " type " << tipo;
        }
}

// A break with several pages of the analytic listing: boxes of a few products over many days.
void variasPaginas(StockFixture& fx, int caixas) {
    // Worked example: box 5 gets product 3 with code 103, weight 15 and 6 production days. Over
    // many boxes that gives three products, weights 10 to 16 and days 1 to 40.
    for (int i = 1; i <= caixas; ++i)
        fx.inserir(Caixa{.id = i,
                         .produto = 1 + i % 3,
                         .codigoProduto = 101 + i % 3,
                         .peso = 10 + i % 7,
                         .diasProducao = 1 + i % 40});
}

// The texts of each page, page by page.
std::vector<QStringList> textosPorPagina(const std::vector<report::Page>& paginas) {
    // Keeps each page's texts in page order, unlike the multiset, so a text moved to another page
    // shows as a difference.
    std::vector<QStringList> out;
    for (const report::Page& p : paginas) {
        QStringList textos;
        for (const report::Primitive& item : p.items)
            if (item.kind == report::Primitive::Kind::Text)
                textos << item.text;
        out.push_back(textos);
    }
    return out;
}

// The preview's pages come early and then final; the final ones are the pages of a plain render of the
// same run, page by page.
TEST(TelaEstoque, PagesShownAsTheyComeEndAsThePlainRunsPages) {
    // Break 2 on the analytic listing and break 4 on the other, each with 220 boxes for several
    // pages.
    for (const auto& [quebra, tipo] : {std::pair{2, 0}, std::pair{4, 1}}) {
        Tela t;
        variasPaginas(t.fx, 220);
        std::vector<report::Page> finais;
        int cedo = 0;
        std::vector<QStringList> simples;
        struct Saida : SaidaRelatorio {
            std::function<void(const RelatorioPronto&)> f;
            void emitir(const RelatorioPronto& p) override { f(p); }
        };
        // This output renders the run's report itself: early pages, then final pages, then a plain
        // render for comparison.
        t.tela.setFabricaSaida([&](bool, QWidget*) -> std::unique_ptr<SaidaRelatorio> {
            auto saida = std::make_unique<Saida>();
            saida->f = [&](const RelatorioPronto& pronto) {
                RelatorioEstoque relatorio = relatorioDaExecucao(pronto);
                // A fixed print time, so the final pages and the plain render carry the same date
                // text.
                relatorio.engine().setPrintDateTime(QDateTime(QDate(2026, 3, 2), QTime(9, 30)));
                relatorio.engine().renderEarlyPages([&](report::Page&& page, int index, int total) {
                    // A negative total marks an early page, which is only counted; final pages
                    // come with their index.
                    if (total < 0) {
                        ++cedo;
                        return;
                    }
                    // Final pages must arrive in order, each index equal to the count already
                    // kept.
                    EXPECT_EQ(index, int(finais.size()));
                    finais.push_back(std::move(page));
                });
                // The plain render of the same report, page by page, which the final pages must
                // match.
                simples = textosPorPagina(relatorio.paginas().pages);
            };
            return saida;
        });
        t.clica(tipo == 0 ? "rgTipoRelatorio_0" : "rgTipoRelatorio_1");
        t.quebra(quebra);
        t.clica("B_Visualiza");
        ASSERT_TRUE(t.recorders.errors.empty()) << t.recorders.errors[0];
        ASSERT_TRUE(t.recorders.messages.empty()) << t.recorders.messages[0].text.toStdString();
        // At least three pages, so the comparison covers more than one page.
        ASSERT_GE(simples.size(), 3u) << "break " << quebra;
        // Each page must come once as an early page.
        EXPECT_EQ(cedo, int(simples.size())) << "every page came early first";
        EXPECT_EQ(textosPorPagina(finais), simples) << "break " << quebra;
    }
}

// Cancel in the progress window stops the run quietly: no file, no message, and the next run works.
TEST(TelaEstoque, CancelInTheProgressWindowLeavesNoFileAndTheNextRunWorks) {
    Tela t;
    variasPaginas(t.fx, 220);
    // The process id keeps the temp file name apart from other test processes, and any earlier
    // file of that name is removed first.
    const QString arquivo = QDir::temp().filePath(
        QStringLiteral("est03_cancelado_%1.pdf").arg(QCoreApplication::applicationPid()));
    QFile::remove(arquivo);
    // The first page takes long enough for the progress window to appear.
    t.tela.setFabricaSaida([&](bool, QWidget*) -> std::unique_ptr<SaidaRelatorio> {
        // Page 1 waits 700 ms, long enough for the progress window to come up while pages are
        // written.
        return std::make_unique<SaidaPdf>(arquivo, [](int pagina) {
            if (pagina == 1)
                QThread::msleep(700);
        });
    });
    QString rotulo;
    // The progress window is found by object name; the answer reads its label and clicks the push
    // button it holds.
    forms::testing::whenReady(
        [] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->objectName() == QLatin1String("F_Progresso") && w->isVisible())
                    return true;
            return false;
        },
        [&rotulo] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* p = qobject_cast<QProgressDialog*>(w); p && p->isVisible()) {
                    rotulo = p->labelText();
                    p->findChild<QPushButton*>()->click();
                }
        });
    // The click returns once the run has stopped.
    t.clica("B_Visualiza");
    EXPECT_TRUE(rotulo.startsWith(QStringLiteral("Gerando a página"))) << rotulo.toStdString();
    // A cancelled PDF leaves no file, not even a partial one.
    EXPECT_FALSE(QFile::exists(arquivo));
    EXPECT_TRUE(t.recorders.errors.empty()) << (t.recorders.errors.empty() ? "" : t.recorders.errors[0]);
    EXPECT_TRUE(t.recorders.messages.empty());
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_FALSE(w->objectName() == QLatin1String("F_Progresso") && w->isVisible());

    // The second run goes back to recorded output and must emit, so the cancel left the screen
    // usable.
    t.tela.setFabricaSaida([&](bool, QWidget*) -> std::unique_ptr<SaidaRelatorio> {
        return std::make_unique<PreviewGravado>(t.paginas, t.previews);
    });
    t.clica("B_Visualiza");
    EXPECT_EQ(t.previews, 1);
    EXPECT_FALSE(t.paginas.empty());
}

// A file output the user cancels is not written: an earlier file of that name stays as it was.
TEST(TelaEstoque, CancelledFileOutputsLeaveTheEarlierFile) {
    struct Caso {
        const char* nome;
        base::ProgressStage etapa;
        std::function<std::unique_ptr<SaidaRelatorio>(const QString&)> saida;
    };
    // Each format is cancelled in the stage it reports: pages for the PDF, rows for the
    // spreadsheets.
    const std::vector<Caso> casos = {
        {"pdf", base::ProgressStage::Pages, [](const QString& f) { return std::make_unique<SaidaPdf>(f); }},
        {"xlsx", base::ProgressStage::Rows,
         [](const QString& f) { return std::make_unique<SaidaPlanilha>(f, FormatoPlanilha::Xlsx); }},
        {"csv", base::ProgressStage::Rows,
         [](const QString& f) { return std::make_unique<SaidaPlanilha>(f, FormatoPlanilha::Csv); }},
    };
    // The runs call executarRelatorioEstoque directly, with no screen, and one database serves all
    // three formats.
    const WithGuiApp app; // the PDF's fonts
    StockFixture fx;
    variasPaginas(fx, 60);
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        QTemporaryDir pasta;
        const QString arquivo = pasta.filePath(QStringLiteral("estoque.") + QLatin1String(caso.nome));
        {
            // A file already there with known contents, to see that the cancelled run leaves it
            // untouched.
            QFile antigo(arquivo);
            ASSERT_TRUE(antigo.open(QIODevice::WriteOnly));
            antigo.write("antigo");
        }
        struct Cancela : base::RunProgress {
            base::ProgressStage etapa;
            // Throws RunCancelled once its stage reports one unit done; other stages pass through.
            void progress(base::ProgressStage s, int feito, int) override {
                if (s == etapa && feito >= 1)
                    throw base::RunCancelled();
            }
        } cancela;
        cancela.etapa = caso.etapa;
        TFiltroEstoque f;
        f.CodigoAlmoxarifado = "0";
        f.TipoRelatorio = 1;
        TEstadoExecucao estado;
        testing::InteracaoGravada ui;
        ConsultasEstoque consultas(f, estado);
        const std::unique_ptr<SaidaRelatorio> saida = caso.saida(arquivo);
        {
            // The scope installs the canceller for this run only, and the exception must come out
            // of executarRelatorioEstoque.
            const base::ProgressScope escopo(&cancela);
            EXPECT_THROW(executarRelatorioEstoque(f, estado, consultas, ui, *saida), base::RunCancelled);
        }
        QFile lido(arquivo);
        ASSERT_TRUE(lido.open(QIODevice::ReadOnly));
        EXPECT_EQ(lido.readAll(), QByteArray("antigo"));
        // Hidden files count too, so a temporary file left beside the target would fail the test.
        EXPECT_EQ(QDir(pasta.path()).entryList(QDir::Files | QDir::Hidden),
                  QStringList{QStringLiteral("estoque.") + QLatin1String(caso.nome)})
            << "no half-written file beside it";
    }
}

// Tab and Shift+Tab walk every control of the screen, the memos included (a Tab there types nothing),
// from Empresa to the options and back.
TEST(TelaEstoque, TabReachesEveryControlFromEmpresaToTheOptionsAndBack) {
    Tela t;
    // Company 2 with lot printing, the analytic listing and both date boxes make the optional
    // controls focusable before the walk.
    t.fx.exec("INSERT INTO KARVO_PCP.PARAMETROS (CODIGO_EMPRESA, IMPRIME_LOTE_ABATE_TESTEIRA, "
              "FORMATA_RASTREABILIDADE) VALUES (2, 1, 0)");
    t.digita("edt_empresa", "2"); // the slaughter-lot memo shows
    t.clica("rgTipoRelatorio_0"); // "Analítico": the grouping box can be ticked
    for (const char* caixa : {"Chk_Periodo", "chk_dataEmbalagem"})
        t.clica(caixa);
    const QStringList esperado = {"edt_empresa",
                                  "Edt_Almoxarifado",
                                  "edLinha",
                                  "edCamara",
                                  "edContrato",
                                  "edtConservacao",
                                  "EdtProduto",
                                  "ckbMixProduto",
                                  "edtMixProduto",
                                  "MemoSIF",
                                  "chkTendal",
                                  "chkDesossa",
                                  "chkMiudos",
                                  "chkSubProduto",
                                  "ckbDataBase",
                                  "Chk_Periodo",
                                  "DT_Inicial",
                                  "DT_Final",
                                  "EdtDiasEstoqueIni",
                                  "EdtDiasEstoqueFim",
                                  "edtEspecieMovimento",
                                  "chk_dataEmbalagem",
                                  "DT_EmbalagemInicio",
                                  "DT_EmbalagemFim",
                                  "memoLoteAbate",
                                  "chkListarSomenteCaixasDisponivel",
                                  "grpbxProducaoBloqueada_0",
                                  "cmbQuebra",
                                  "rgTipoRelatorio_0",
                                  "rgOrdenacao_0",
                                  "chkAgruparEnderecadas",
                                  "chkResumoGrafico"};
    // Records the focused widget before each Tab, one more time than there are controls, so the
    // last entry shows where the walk wraps.
    auto percorre = [&](Qt::KeyboardModifiers mod) {
        QStringList visitados;
        for (int i = 0; i <= esperado.size(); ++i) {
            QWidget* atual = QApplication::focusWidget();
            visitados << (atual ? atual->objectName() : QStringLiteral("<nada>"));
            QTest::keyClick(atual, Qt::Key_Tab, mod);
        }
        return visitados;
    };
    // Forward from company, the walk must list every control and come back to company.
    t.w("edt_empresa")->setFocus();
    QStringList ida = esperado;
    ida << "edt_empresa"; // and round again
    EXPECT_EQ(percorre(Qt::NoModifier), ida);
    t.w("chkResumoGrafico")->setFocus();
    // Backward from the last option, the walk is the same list reversed, ending back on that
    // option.
    QStringList volta(esperado.rbegin(), esperado.rend());
    volta << "chkResumoGrafico";
    EXPECT_EQ(percorre(Qt::ShiftModifier), volta);
    // A Tab in a memo moves the focus and types nothing, so each memo stays empty.
    for (const char* memo : {"MemoSIF", "edtEspecieMovimento", "memoLoteAbate"})
        EXPECT_EQ(t.w<QPlainTextEdit>(memo)->toPlainText(), QString()) << memo;
}

// The production period writes the days at once (the field shows them while the later steps run);
// unticking the period gives the days back what they held before.
TEST(TelaEstoque, PeriodDaysShowAtOnceAndGoBackWhenThePeriodIsUnticked) {
    Tela t;
    // 400 stock days typed first, the value the period must give back.
    t.digita("EdtDiasEstoqueFim", QStringLiteral("400"));
    t.clica("Chk_Periodo");
    // 16 November to 16 December 2026 is 30 days, the value the days field must show.
    t.w<CampoData>("DT_Inicial")->setText(QStringLiteral("16/11/2026"));
    t.w<CampoData>("DT_Final")->setText(QStringLiteral("16/12/2026"));
    // Break 11 with every kind ticked stops the run right after the days are written.
    t.quebra(11);
    QString diasNaMensagem;
    // A presenter that records as before and also reads the days field while the message is up,
    // that is, while the run is stopped.
    forms::setMessagePresenter([&](QMessageBox& box) {
        t.recorders.messages.push_back({box.windowTitle(), box.text(), box.icon(), box.standardButtons()});
        diasNaMensagem = t.textoDe("EdtDiasEstoqueFim");
        return QMessageBox::Ok;
    });
    t.clica("B_Visualiza");
    ASSERT_EQ(t.recorders.messages.size(), 1u);
    EXPECT_EQ(t.recorders.messages[0].text, QString::fromUtf8(mensagens::kQuebraAbateSoTendal));
    // The days were written before the break check stopped the run.
    EXPECT_EQ(diasNaMensagem, QStringLiteral("30"));
    // Unticking the period restores the 400 typed before.
    t.clica("Chk_Periodo");
    EXPECT_EQ(t.textoDe("EdtDiasEstoqueFim"), QStringLiteral("400"));
    // Ticked again, a second run sets them again, and unticking gives the same value back.
    t.clica("Chk_Periodo");
    // The second run writes 30 again, even though it stops at the same check.
    t.clica("B_Visualiza");
    EXPECT_EQ(t.textoDe("EdtDiasEstoqueFim"), QStringLiteral("30"));
    t.clica("Chk_Periodo");
    EXPECT_EQ(t.textoDe("EdtDiasEstoqueFim"), QStringLiteral("400"));
}

// Closing the break list runs the address-panel rule too, the chosen break changed or not.
TEST(TelaEstoque, ClosingTheBreakListRunsTheAddressRule) {
    Tela t;
    auto* endereco = t.w<QLineEdit>("Edt_Endereco");
    endereco->setText(QStringLiteral("501"));
    auto* quebra = t.w<QComboBox>("cmbQuebra");
    // Opening and closing the list with break 0 still chosen runs the address rule, and the
    // address set directly is reset.
    quebra->showPopup();
    quebra->hidePopup();
    EXPECT_EQ(endereco->text(), QStringLiteral("0"));
    EXPECT_EQ(t.textoDe("Lbl_Endereco"), QStringLiteral("<Todos>"));
}

// A code being changed loses the description of the code it replaces at once; a wrong warehouse shows
// its warning beside an empty description.
TEST(TelaEstoque, TheDescriptionGoesAsSoonAsTheCodeChanges) {
    Tela t;
    t.digita("edLinha", QStringLiteral("20"));
    ASSERT_EQ(t.textoDe("lblLinha"), QStringLiteral("BOVINOS"));
    auto* linha = t.w<QLineEdit>("edLinha");
    linha->setFocus();
    // The cursor goes to the end, so Backspace turns 20 into 2, which drops the BOVINOS
    // description at once.
    linha->end(false);
    QTest::keyClick(linha, Qt::Key_Backspace);
    EXPECT_EQ(t.textoDe("lblLinha"), QString());

    t.digita("Edt_Almoxarifado", QStringLiteral("1"));
    ASSERT_EQ(t.textoDe("lbl_AlmoxarifadoDescricao"), QStringLiteral("CENTRAL"));
    auto* campo = t.w<QLineEdit>("Edt_Almoxarifado");
    campo->setFocus();
    // A 9 after the 1 changes the code, so CENTRAL goes before the field is left.
    QTest::keyClick(campo, Qt::Key_9);
    EXPECT_EQ(t.textoDe("lbl_AlmoxarifadoDescricao"), QString());
    QString descricaoNoAviso = QStringLiteral("?");
    // Reads the description while the warning is shown, to see it is already empty then.
    forms::setMessagePresenter([&](QMessageBox& box) {
        t.recorders.messages.push_back({box.windowTitle(), box.text(), box.icon(), box.standardButtons()});
        descricaoNoAviso = t.textoDe("lbl_AlmoxarifadoDescricao");
        return QMessageBox::Ok;
    });
    t.digita("Edt_Almoxarifado", QStringLiteral("99"));
    ASSERT_EQ(t.recorders.messages.size(), 1u);
    EXPECT_EQ(descricaoNoAviso, QString());
}

// "All" and "none" read in the session's language on the screen; the report still gets the texts it
// prints.
TEST(TelaEstoque, AllAndNoneFollowTheLanguageOnTheScreenOnly) {
    Tela t;
    // -1 puts the chamber in its none state, so that text is checked in each language.
    t.digita("edCamara", QStringLiteral("-1"));
    struct Caso {
        int idioma;
        const char* empresa;
        const char* camara;
        const char* contrato;
    };
    const Caso casos[] = {{3, "<All>", "<No Chamber>", "<All>"},
                          {2, "<Todas>", "<Sin Cámara>", "<Todos>"},
                          {1, "<Todas>", "<Sem Câmara>", "<Todos>"}};
    for (const Caso& c : casos) {
        data::setActiveLanguage(c.idioma);
        EXPECT_EQ(t.textoDe("Label4"), QString::fromUtf8(c.empresa)) << c.idioma;
        EXPECT_EQ(t.textoDe("lblCamara"), QString::fromUtf8(c.camara)) << c.idioma;
        EXPECT_EQ(t.textoDe("lblContrato"), QString::fromUtf8(c.contrato)) << c.idioma;
        // The filter's descriptions stay in Portuguese whatever the screen shows.
        const TFiltroEstoque f = t.tela.filtroDaTela();
        EXPECT_EQ(f.DescricaoEmpresa, "<Todas>");
        EXPECT_EQ(f.DescricaoCamara, "<Sem Câmara>");
        EXPECT_EQ(f.DescricaoContrato, "<Todos>");
    }
}

// Runs `check` from the event loop once `ready` holds; gives up after `ms` (then the visible preview, if
// any, is closed, so that a failing case never hangs the run).
void quandoPronto(std::function<bool()> ready, std::function<void()> check, int ms = 30000) {
    // A parentless timer, deleted with deleteLater on either path; started is shared, so every
    // copy of the lambda uses the same clock.
    auto* timer = new QTimer;
    auto started = std::make_shared<QElapsedTimer>();
    started->start();
    QObject::connect(timer, &QTimer::timeout, [=] {
        // Stopped before check runs, so a check that opens a modal loop or queues another wait is
        // not re-entered by this timer.
        if (ready()) {
            timer->stop();
            timer->deleteLater();
            check();
            return;
        }
        // Not ready and still within ms, so it tries again on the next tick, every 5 ms.
        if (started->elapsed() < ms)
            return;
        timer->stop();
        timer->deleteLater();
        // After ms without readiness the case fails and any visible preview is closed, ending its
        // modal loop so the click that opened it returns.
        ADD_FAILURE() << "never ready";
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* p = qobject_cast<forms::TF_Preview*>(w); p && p->isVisible())
                p->close();
    });
    timer->start(5);
}

// A preview closed (Esc, the window's close) or cancelled while it still makes its pages leaves the screen
// ready: the next Visualiza opens a preview. Cancel keeps the pages made and the window open.
TEST(TelaEstoque, APreviewStoppedEarlyLeavesTheScreenReadyForTheNextRun) {
    // Three ways to stop a preview: Esc, closing the window, and its Cancel button.
    const std::vector<std::pair<const char*, std::function<void(forms::TF_Preview&)>>> modos = {
        {"Esc",
         [](forms::TF_Preview& p) {
             // Keys reach the active window, as on a desktop.
             QApplication::setActiveWindow(&p);
             QTest::keyClick(p.focusWidget() ? p.focusWidget() : &p, Qt::Key_Escape);
         }},
        {"fechar", [](forms::TF_Preview& p) { p.close(); }},
        {"Cancelar",
         [](forms::TF_Preview& p) {
             p.findChild<QPushButton*>(QStringLiteral("B_CancelarGeracao"))->click();
         }},
    };
    // Whatever a failing case leaves open is closed after a while: the run never hangs.
    forms::testing::guiApp();
    // A watchdog over the three cases, ticking every 200 ms and measured from each case's start.
    QTimer vigia;
    QElapsedTimer desde;
    // After 60 s it rejects each preview left, shown or hidden, and records a failure, so a stuck
    // modal loop ends.
    QObject::connect(&vigia, &QTimer::timeout, [&] {
        if (desde.elapsed() < 60000)
            return;
        // A preview hidden but still waited for counts too (its modal loop would never end).
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* p = qobject_cast<forms::TF_Preview*>(w)) {
                ADD_FAILURE() << "a preview was left open, or waited for while hidden";
                p->done(QDialog::Rejected);
            }
        desde.restart();
    });
    vigia.start(200);
    for (const auto& [nome, para] : modos) {
        SCOPED_TRACE(nome);
        desde.start();
        Tela t;
        variasPaginas(t.fx, 300);
        // The real preview output, parented to the screen, in place of the recording one.
        t.tela.setFabricaSaida([](bool visualiza, QWidget* pai) -> std::unique_ptr<SaidaRelatorio> {
            EXPECT_TRUE(visualiza);
            return std::make_unique<SaidaVisualizacao>(pai);
        });
        t.clica("rgTipoRelatorio_0");
        // Analytic break 2 with 300 boxes gives enough pages that the preview is still generating
        // when stopped.
        t.quebra(2);
        // The visible preview, made the active window as a desktop makes a new modal window (its page
        // field then takes the focus and the pages are made).
        auto preview = [] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* p = qobject_cast<forms::TF_Preview*>(w); p && p->isVisible()) {
                    if (!p->isActiveWindow())
                        QApplication::setActiveWindow(p);
                    return p;
                }
            return static_cast<forms::TF_Preview*>(nullptr);
        };
        bool parou = false;
        bool interrompido = false;
        QString status;
        // Stopped while the pages are being made; Cancel once the first page shows (it keeps what exists).
        const bool cancelar = QByteArray(nome) == "Cancelar";
        // Ready while the preview is still making pages; for Cancel it also waits for the first
        // page, which Cancel keeps.
        quandoPronto(
            [&] {
                forms::TF_Preview* p = preview();
                return p && p->generating() &&
                       (!cancelar || (p->renderedReport() && !p->renderedReport()->pages.empty()));
            },
            [&] {
                forms::TF_Preview* p = preview();
                ASSERT_NE(p, nullptr);
                parou = true;
                para(*p);
                // Esc and close end here; only Cancel leaves the window open with its pages.
                if (QByteArray(nome) != "Cancelar")
                    return;
                // The window stays with what it made until the user closes it.
                quandoPronto([p] { return !p->generating(); },
                             [&, p] {
                                 interrompido = p->interrupted() && p->isVisible();
                                 status = p->findChild<QLabel*>(QStringLiteral("L_Status"))->text();
                                 p->close();
                             });
            });
        // The click returns only once the preview's modal loop has ended.
        t.clica("B_Visualiza");
        ASSERT_TRUE(parou);
        // The screen must not still count the button as clicked once the preview has ended.
        EXPECT_FALSE(t.tela.botaoClicado());
        if (QByteArray(nome) == "Cancelar") {
            EXPECT_TRUE(interrompido);
            EXPECT_TRUE(status.contains(QStringLiteral("Interrompido:"))) << status.toStdString();
        }
        bool abriu = false;
        // The next run must open a preview that reaches exec, which is then closed at once.
        quandoPronto([&] { return preview() && preview()->executed(); },
                     [&] {
                         abriu = true;
                         preview()->close();
                     });
        t.clica("B_Visualiza");
        EXPECT_TRUE(abriu);
        EXPECT_FALSE(t.tela.botaoClicado());
        EXPECT_TRUE(t.recorders.errors.empty()) << (t.recorders.errors.empty() ? "" : t.recorders.errors[0]);
    }
}

} // namespace
} // namespace est03::stock
