// TF_Preview: shows a report on screen before (or instead of) printing it. The report is produced by a
// generator so that the pages are made when the page field first takes the focus, not before.
#pragma once

#include "forms/report_search.h"
#include "platform/report/page.h"
#include "platform/report/report_engine.h"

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
class QPushButton;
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
    // Makes the pages of the report, handing each to the sink as soon as it is laid out (early pages
    // first, see ReportEngine::renderEarlyPages), and returns the outline. The window shows the first
    // page at once and stays usable while the rest is made; closing it (or Cancel) stops the making.
    using PageStream = std::function<report::RenderSummary(const report::ReportEngine::PageSink& sink)>;

    explicit TF_Preview(QWidget* parent = nullptr);
    ~TF_Preview() override;

    // Attaches the report and shows the window maximised and modal; returns when it closes (at once when
    // it was closed while being shown).
    int Execute(ReportGenerator report);
    int Execute(PageStream pages);
    // Attaches the report without showing the window (Execute's first step).
    void attachReport(ReportGenerator report);
    void attachReport(PageStream pages);

    // Whether the print dialog offers printing to a file; the caller decides before printing.
    void setPrintToFile(bool allowed) { m_printToFile = allowed; }
    bool printToFile() const { return m_printToFile; }

    // The report has been generated into the viewer for this display.
    bool executed() const { return m_executed; }
    // Pages are being made (a page stream): what exists can be seen; printing waits for the end.
    bool generating() const { return m_generating; }
    // Stops the making of pages; what was made stays on screen ("Interrompido: N páginas") and the window
    // stays open. Esc and closing the window stop the making too, and close it.
    void cancelGeneration();
    // The making of pages was stopped by Cancel: the pages on screen are those made until then.
    bool interrupted() const { return m_interrupted; }
    const report::RenderedReport* renderedReport() const { return m_report.get(); }

    // What the controls do; each runs through the error guard from its connection.
    // On showing: the zoom list shows page width and the page field takes the focus.
    void prepareDisplay();
    // The page field's first focus generates the report into the viewer.
    void generateOnFirstFocus();
    // Goes to the page in the page field (leaving it, or Enter in it).
    void goToFieldPage();
    // Page and scroll keys in the page field; true when the key was the preview's (it then does not
    // reach the field).
    bool handlePageFieldKey(QKeyEvent* key);
    void showCurrentPageNumber();
    void showViewerStatus();
    void applyChosenZoom();
    void showFirstPage();
    void showPriorPage();
    void showNextPage();
    void showLastPage();
    void printWithDialog();
    void closeWindow();
    void focusPageField();
    void focusZoomList();
    // Search across all pages.
    void focusSearchField();
    void findNext();
    void goToOutlineEntry(QTreeWidgetItem* item);
    void goToThumbnail(const QModelIndex& index);

    void done(int result) override; // closing while pages are being made stops the making

protected:
    void showEvent(QShowEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void changeEvent(QEvent* event) override; // retranslates on a language change

private:
    // Shows the window modally until it closes; a window closed while it was being shown returns at once.
    int runModal();
    void retranslateLists();
    void buildToolBar(QWidget* bar);
    void buildMenu();
    void generate();
    void generateStream();
    // Shows what the page stream has made since the last look; `firstChanged`: the first page handed
    // over again or new since then.
    void showPagesMade(int& firstChanged, bool complete);
    // Called between the stream's rows and pages: looks up now and then (events, Cancel).
    void pollDuringGeneration();
    void setGenerating(bool on);
    void fillOutline();
    void showMatch(const TextMatch& match);
    // The handler wrapped in the error guard, ready to be connected to a signal.
    std::function<void()> guard(void (TF_Preview::*handler)());

    ReportGenerator m_generator;
    PageStream m_pageStream;
    std::shared_ptr<const report::RenderedReport> m_report;
    bool m_executed = false;
    bool m_generating = false;
    bool m_cancelRequested = false;
    bool m_keepPagesOnCancel = false; // the Cancel button (not Esc or closing) asked to stop
    bool m_interrupted = false;
    int* m_pollFirstChanged = nullptr; // the stream's first page not yet shown, while it runs
    bool m_printToFile = false;
    std::optional<TextMatch> m_lastMatch;
    QString m_lastNeedle;

    QToolButton* m_exitButton = nullptr;
    QToolButton* m_printButton = nullptr;
    QToolButton* m_firstPageButton = nullptr;
    QToolButton* m_priorPageButton = nullptr;
    QToolButton* m_nextPageButton = nullptr;
    QToolButton* m_lastPageButton = nullptr;
    TNumEdit* m_pageField = nullptr;
    QComboBox* m_zoomList = nullptr;
    QLineEdit* m_searchField = nullptr;
    QToolButton* m_findNextButton = nullptr;
    ReportViewer* m_viewer = nullptr;
    QLabel* m_status = nullptr;
    QPushButton* m_cancelButton = nullptr;
    QTabWidget* m_navigation = nullptr;
    QTreeWidget* m_outline = nullptr;
    QListView* m_thumbnailList = nullptr;
    PageThumbnailModel* m_thumbnails = nullptr;
    QMenu* m_popupMenu = nullptr;
    QAction* m_printAction = nullptr;
    QAction* m_goToPageAction = nullptr;
    QAction* m_zoomAction = nullptr;
    QAction* m_exitAction = nullptr;
    QAction* m_searchAction = nullptr;
    QAction* m_findNextAction = nullptr;
};

} // namespace est03::forms
