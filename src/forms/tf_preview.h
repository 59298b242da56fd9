// TF_Preview: shows a report on screen before (or instead of) printing it. The report is produced by a
// generator so that the pages are made when the page field first takes the focus, not before.
#pragma once

#include "forms/report_search.h"
#include "platform/report/page.h"

#include <QDialog>
#include <functional>
#include <memory>
#include <optional>

class QAction;
class QComboBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QListView;
class QMenu;
class QTabWidget;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace est03::forms {

class PageThumbnailModel;
class ReportViewer;
class TNumEdit;

class TF_Preview : public QDialog {
    Q_OBJECT

public:
    // Makes all pages of the report for the screen; errors it throws reach the application's handler.
    using ReportGenerator = std::function<report::RenderedReport()>;

    explicit TF_Preview(QWidget* parent = nullptr);
    ~TF_Preview() override;

    // Attaches the report and shows the window maximised and modal; returns when it closes.
    int Execute(ReportGenerator report);
    // Attaches the report without showing the window (Execute's first step).
    void attachReport(ReportGenerator report);

    // Whether the print dialog offers printing to a file; the caller decides before printing.
    void setPrintToFile(bool allowed) { m_printToFile = allowed; }
    bool printToFile() const { return m_printToFile; }

    // The report has been generated into the viewer for this display.
    bool executed() const { return m_executed; }
    const report::RenderedReport* renderedReport() const { return m_report.get(); }

    // Event handlers, each run through the error guard by the connections.
    void FormShow();
    void NumEdit1Enter();
    void NumEdit1Exit();
    // True when the key was the preview's (it then does not reach the field).
    bool NumEdit1KeyDown(QKeyEvent* key);
    void ppViewer1PageChange();
    void ppViewer1StatusChange();
    void AdrockComboBox1Change();
    void SpeedButton3Click();
    void SpeedButton4Click();
    void SpeedButton5Click();
    void SpeedButton6Click();
    void B_ImprimeClick();
    void B_SairClick();
    void Imprime1Click();
    void Irparapgina1Click();
    void Zoom1Click();
    void Sair1Click();
    // Search across all pages.
    void PesquisarClick();
    void PesquisarProximoClick();
    void OutlineClick(QTreeWidgetItem* item);
    void ThumbnailClick(const QModelIndex& index);

protected:
    void showEvent(QShowEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void changeEvent(QEvent* event) override; // retranslates on a language change

private:
    void buildToolBar(QWidget* bar);
    void buildMenu();
    void generate();
    void goToFieldPage();
    void fillOutline();
    void showMatch(const TextMatch& match);
    // The handler wrapped in the error guard, ready to be connected to a signal.
    std::function<void()> guard(void (TF_Preview::*handler)());

    ReportGenerator m_generator;
    std::shared_ptr<const report::RenderedReport> m_report;
    bool m_executed = false;
    bool m_printToFile = false;
    std::optional<TextMatch> m_lastMatch;
    QString m_lastNeedle;

    QToolButton* B_Sair = nullptr;
    QToolButton* B_Imprime = nullptr;
    QToolButton* SpeedButton3 = nullptr;
    QToolButton* SpeedButton4 = nullptr;
    QToolButton* SpeedButton5 = nullptr;
    QToolButton* SpeedButton6 = nullptr;
    TNumEdit* NumEdit1 = nullptr;
    QComboBox* AdrockComboBox1 = nullptr;
    QLineEdit* edPesquisa = nullptr;
    QToolButton* B_PesquisaProxima = nullptr;
    ReportViewer* ppViewer1 = nullptr;
    QLabel* L_Status = nullptr;
    QTabWidget* tabNavegacao = nullptr;
    QTreeWidget* tvIndice = nullptr;
    QListView* lvMiniaturas = nullptr;
    PageThumbnailModel* m_thumbnails = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* Imprime1 = nullptr;
    QAction* Irparapgina1 = nullptr;
    QAction* Zoom1 = nullptr;
    QAction* Sair1 = nullptr;
    QAction* Pesquisar1 = nullptr;
    QAction* PesquisarProximo1 = nullptr;
};

} // namespace est03::forms
