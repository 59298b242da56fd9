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
    void setPrintToFile(bool allowed) { printToFile_ = allowed; }
    bool printToFile() const { return printToFile_; }

    // The report has been generated into the viewer for this display.
    bool executed() const { return executed_; }
    // Pages are being made (a page stream): what exists can be seen; printing waits for the end.
    bool generating() const { return generating_; }
    // Stops the making of pages; what was made stays on screen ("Interrompido: N páginas") and the window
    // stays open. Esc and closing the window stop the making too, and close it.
    void cancelGeneration();
    // The making of pages was stopped by Cancel: the pages on screen are those made until then.
    bool interrupted() const { return interrupted_; }
    const report::RenderedReport* renderedReport() const { return report_.get(); }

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

    ReportGenerator generator_;
    PageStream pageStream_;
    std::shared_ptr<const report::RenderedReport> report_;
    bool executed_ = false;
    bool generating_ = false;
    bool cancelRequested_ = false;
    bool keepPagesOnCancel_ = false; // the Cancel button (not Esc or closing) asked to stop
    bool interrupted_ = false;
    int* pollFirstChanged_ = nullptr; // the stream's first page not yet shown, while it runs
    bool printToFile_ = false;
    std::optional<TextMatch> lastMatch_;
    QString lastNeedle_;

    QToolButton* exitButton_ = nullptr;
    QToolButton* printButton_ = nullptr;
    QToolButton* firstPageButton_ = nullptr;
    QToolButton* priorPageButton_ = nullptr;
    QToolButton* nextPageButton_ = nullptr;
    QToolButton* lastPageButton_ = nullptr;
    TNumEdit* pageField_ = nullptr;
    QComboBox* zoomList_ = nullptr;
    QLineEdit* searchField_ = nullptr;
    QToolButton* findNextButton_ = nullptr;
    ReportViewer* viewer_ = nullptr;
    QLabel* status_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
    QTabWidget* navigation_ = nullptr;
    QTreeWidget* outline_ = nullptr;
    QListView* thumbnailList_ = nullptr;
    PageThumbnailModel* thumbnails_ = nullptr;
    QMenu* popupMenu_ = nullptr;
    QAction* printAction_ = nullptr;
    QAction* goToPageAction_ = nullptr;
    QAction* zoomAction_ = nullptr;
    QAction* exitAction_ = nullptr;
    QAction* searchAction_ = nullptr;
    QAction* findNextAction_ = nullptr;
};

} // namespace est03::forms
