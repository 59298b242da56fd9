/*
 * A modal print-preview dialog shows a report made either all at once by a generator or page by
 * page from a stream, with paging, zoom, text search, an outline and thumbnails. Execute stores
 * the source and runs a local event loop. Showing the window focuses the page field, whose first
 * entry starts generation, so pages are made only once the window is on screen. While a stream
 * runs, a progress watcher keeps the event loop turning so the user can page, cancel or close;
 * done and cancelGeneration only set flags, which the watcher turns into a RunCancelled. Every
 * connected handler runs inside errors::guarded.
 */
#include "forms/tf_preview.h"

#include "detail/num_edit.h"
#include "detail/page_thumbnails.h"
#include "detail/preview_icons.h"
#include "detail/preview_translation.h"
#include "detail/report_viewer.h"
#include "errors/error_guard.h"
#include "forms/wait_cursor.h"
#include "platform/base/run_progress.h"
#include "platform/report/output_devices.h"
#include "platform/sql/value.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace est03::forms {
namespace {

constexpr int kToolBarHeight = 55;
constexpr QSize kBigButton(87, 50);
constexpr QSize kPageButton(26, 26);
// Outline items keep their 0-based page index and the y position in mm to scroll to;
// goToOutlineEntry reads both back.
constexpr int kOutlinePageRole = Qt::UserRole;
constexpr int kOutlineYRole = Qt::UserRole + 1;

// What each item of the zoom list does is in its data, so the captions can change language freely.
enum class ZoomKind { PageWidth, WholePage, Percent };
// This equals Qt::UserRole, the role QComboBox::addItem stores its user data in, so the kind
// passed to addItem lands here.
constexpr int kZoomKindRole = Qt::UserRole;
constexpr int kZoomPercentRole = Qt::UserRole + 1;

struct ZoomItem {
    const char* caption;
    ZoomKind kind;
    int percent;
};
// Row i of the zoom list comes from entry i: retranslateLists re-captions rows by that index, and
// prepareDisplay selects row 0 as page width. Only the first three captions are marked for
// translation; tr leaves the percentages as they are unless a translation lists them.
const ZoomItem kZoomItems[] = {
    {QT_TRANSLATE_NOOP("est03::forms::TF_Preview", "Largura da Página"), ZoomKind::PageWidth, 0},
    {QT_TRANSLATE_NOOP("est03::forms::TF_Preview", "Página Inteira"), ZoomKind::WholePage, 0},
    {QT_TRANSLATE_NOOP("est03::forms::TF_Preview", "Tamanho Normal"), ZoomKind::Percent, 100},
    {"10%", ZoomKind::Percent, 10},
    {"25%", ZoomKind::Percent, 25},
    {"50%", ZoomKind::Percent, 50},
    {"75%", ZoomKind::Percent, 75},
    {"100%", ZoomKind::Percent, 100},
    {"150%", ZoomKind::Percent, 150},
};

// How often the window looks up from a page stream: often enough to page, scroll and cancel smoothly.
constexpr int kPollMs = 40;

QToolButton* makeButton(QWidget* parent, const char* name, const QString& hint, const QIcon& icon,
                        QSize size) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setToolTip(hint);
    button->setIcon(icon);
    button->setFixedSize(size);
    button->setAutoRaise(true);
    // Like the tool-bar buttons they stand for, they never take the focus from the page field.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

QGroupBox* makeGroup(QWidget* parent, const char* name, const QString& title) {
    auto* group = new QGroupBox(title, parent);
    group->setObjectName(QString::fromLatin1(name));
    auto* layout = new QHBoxLayout(group);
    layout->setContentsMargins(4, 0, 4, 2);
    layout->setSpacing(2);
    return group;
}

} // namespace

TF_Preview::TF_Preview(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("F_Preview"));
    setWindowTitle(QStringLiteral("Visualização"));
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    resize(1000, 700);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* bar = new QFrame(this);
    bar->setObjectName(QStringLiteral("pnlBarra"));
    bar->setFixedHeight(kToolBarHeight);
    bar->setFrameShape(QFrame::StyledPanel);
    // buildToolBar creates every button the connections below use, and buildMenu creates the print
    // action that setGenerating disables, so both must run before any connect.
    buildToolBar(bar);
    layout->addWidget(bar);

    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setObjectName(QStringLiteral("sptVisualizacao"));
    navigation_ = new QTabWidget(splitter);
    navigation_->setObjectName(QStringLiteral("tabNavegacao"));
    navigation_->setFocusPolicy(Qt::NoFocus);
    outline_ = new QTreeWidget(navigation_);
    outline_->setObjectName(QStringLiteral("tvIndice"));
    outline_->setHeaderHidden(true);
    outline_->setFocusPolicy(Qt::NoFocus);
    navigation_->addTab(outline_, QStringLiteral("Índice"));
    thumbnailList_ = new QListView(navigation_);
    thumbnailList_->setObjectName(QStringLiteral("lvMiniaturas"));
    thumbnailList_->setFocusPolicy(Qt::NoFocus);
    thumbnailList_->setViewMode(QListView::IconMode);
    thumbnailList_->setFlow(QListView::TopToBottom);
    thumbnailList_->setWrapping(false);
    thumbnailList_->setMovement(QListView::Static);
    thumbnailList_->setUniformItemSizes(true);
    thumbnailList_->setSpacing(6);
    thumbnails_ = new PageThumbnailModel(this);
    // Thumbnails use A4 portrait proportions, height = width * 297 / 210 with integer division;
    // for example, a width of 120 gives 169.
    thumbnailList_->setIconSize(
        QSize(thumbnails_->thumbnailWidth(), thumbnails_->thumbnailWidth() * 297 / 210));
    thumbnailList_->setModel(thumbnails_);
    navigation_->addTab(thumbnailList_, QStringLiteral("Miniaturas"));

    viewer_ = new ReportViewer(splitter);
    viewer_->setObjectName(QStringLiteral("ppViewer1"));
    viewer_->setDeadSpace(30);
    splitter->addWidget(navigation_);
    splitter->addWidget(viewer_);
    // The outline pane keeps its width and the viewer takes any extra space when the window grows;
    // 170/830 is only the starting split.
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({170, 830});
    layout->addWidget(splitter, 1);

    status_ = new QLabel(QStringLiteral("..."), this);
    status_->setObjectName(QStringLiteral("L_Status"));
    QFont bold = status_->font();
    bold.setBold(true);
    status_->setFont(bold);
    status_->setContentsMargins(6, 2, 6, 2);
    cancelButton_ = new QPushButton(QStringLiteral("Cancelar"), this);
    cancelButton_->setObjectName(QStringLiteral("B_CancelarGeracao"));
    cancelButton_->setFocusPolicy(Qt::NoFocus);
    // The button is shown only while a page stream runs (setGenerating).
    cancelButton_->hide();
    auto* statusRow = new QHBoxLayout;
    statusRow->setContentsMargins(0, 0, 4, 0);
    statusRow->addWidget(status_, 1);
    statusRow->addWidget(cancelButton_);
    layout->addLayout(statusRow);

    buildMenu();

    connect(exitButton_, &QToolButton::clicked, this, guard(&TF_Preview::closeWindow));
    connect(cancelButton_, &QPushButton::clicked, this, guard(&TF_Preview::cancelGeneration));
    connect(printButton_, &QToolButton::clicked, this, guard(&TF_Preview::printWithDialog));
    connect(firstPageButton_, &QToolButton::clicked, this, guard(&TF_Preview::showFirstPage));
    connect(priorPageButton_, &QToolButton::clicked, this, guard(&TF_Preview::showPriorPage));
    connect(nextPageButton_, &QToolButton::clicked, this, guard(&TF_Preview::showNextPage));
    connect(lastPageButton_, &QToolButton::clicked, this, guard(&TF_Preview::showLastPage));
    // The field's entered signal starts generation the first time; leaving the field goes to the
    // page typed.
    connect(pageField_, &TNumEdit::entered, this, guard(&TF_Preview::generateOnFirstFocus));
    connect(pageField_, &TNumEdit::exited, this, guard(&TF_Preview::goToFieldPage));
    // Keys the handler does not use return false and reach the field, so digits are still typed.
    pageField_->setOnKeyDown([this](QKeyEvent* key) {
        bool consumed = true; // a failing page key must not reach the field as a character
        errors::guarded([&] { consumed = handlePageFieldKey(key); });
        return consumed;
    });
    connect(zoomList_, &QComboBox::activated, this, guard(&TF_Preview::applyChosenZoom));
    // Every page change, whether by button, key, search or outline, brings the page field and the
    // thumbnail selection back in step.
    connect(viewer_, &ReportViewer::pageChanged, this, guard(&TF_Preview::showCurrentPageNumber));
    connect(viewer_, &ReportViewer::statusChanged, this, guard(&TF_Preview::showViewerStatus));
    connect(searchField_, &QLineEdit::returnPressed, this, guard(&TF_Preview::findNext));
    connect(findNextButton_, &QToolButton::clicked, this, guard(&TF_Preview::findNext));
    connect(outline_, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item) { errors::guarded([&] { goToOutlineEntry(item); }); });
    connect(thumbnailList_, &QListView::clicked, this,
            [this](const QModelIndex& index) { errors::guarded([&] { goToThumbnail(index); }); });
    // Captions are set here once every widget exists, and again on each language change.
    retranslatePreview(*this);
    retranslateLists();
}

void TF_Preview::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        retranslatePreview(*this);
        retranslateLists();
    }
    QDialog::changeEvent(event);
}

void TF_Preview::retranslateLists() {
    // Both counts bound the loop, so a list whose row count differs from kZoomItems is never read
    // out of range.
    for (int i = 0; i < zoomList_->count() && i < int(std::size(kZoomItems)); ++i)
        zoomList_->setItemText(i, tr(kZoomItems[i].caption));
    cancelButton_->setText(tr("Cancelar"));
    // The outline and thumbnail tabs are never cut ("Thumbn"): the pane is at least as wide as they are.
    navigation_->tabBar()->setElideMode(Qt::ElideNone);
    // The minimum follows the unelided tab bar plus 4 pixels, so it is recomputed after the
    // captions change.
    navigation_->setMinimumWidth(navigation_->tabBar()->sizeHint().width() + 4);
    // This is skipped while a stream runs, because the outline and status are set when the stream
    // ends. Page-number entries are this window's translated text and are rebuilt, while an
    // outline carried by the report keeps its own text.
    if (report_ && !generating_) {
        viewer_->setInterrupted(interrupted_); // the status again, in the new language
        if (report_->outline.empty())
            fillOutline();
    }
}

TF_Preview::~TF_Preview() = default;

// Turns a parameterless member into a callable for connect that runs the handler inside
// errors::guarded each time the signal fires.
std::function<void()> TF_Preview::guard(void (TF_Preview::*handler)()) {
    return [this, handler] { errors::guarded([this, handler] { (this->*handler)(); }); };
}

void TF_Preview::buildToolBar(QWidget* bar) {
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(2, 2, 2, 2);
    row->setSpacing(4);
    const QColor ink = palette().color(QPalette::ButtonText);

    exitButton_ = makeButton(bar, "B_Sair", QStringLiteral("Fechar a janela"),
                             previewIcon(PreviewIcon::Exit, ink), kBigButton);
    exitButton_->setText(QStringLiteral("&Sair"));
    exitButton_->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    printButton_ = makeButton(bar, "B_Imprime", QStringLiteral("Imprimir o relatório"),
                              previewIcon(PreviewIcon::Print, ink), kBigButton);
    printButton_->setText(QStringLiteral("&Imprime"));
    printButton_->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    row->addWidget(exitButton_);
    row->addWidget(printButton_);

    auto* divider = new QFrame(bar);
    divider->setObjectName(QStringLiteral("Divisor1"));
    divider->setFrameShape(QFrame::VLine);
    divider->setFrameShadow(QFrame::Sunken);
    row->addWidget(divider);

    QGroupBox* paging = makeGroup(bar, "gbPaginacao", QStringLiteral("Paginação"));
    firstPageButton_ = makeButton(paging, "SpeedButton3", QStringLiteral("Primeira página"),
                                  previewIcon(PreviewIcon::FirstPage, ink), kPageButton);
    priorPageButton_ = makeButton(paging, "SpeedButton4", QStringLiteral("Página anterior"),
                                  previewIcon(PreviewIcon::PriorPage, ink), kPageButton);
    pageField_ = new TNumEdit(paging);
    pageField_->setObjectName(QStringLiteral("NumEdit1"));
    pageField_->setToolTip(QStringLiteral("Ir para a página ..."));
    pageField_->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    pageField_->setDecimals(0);
    pageField_->setShowSeparator(true);
    QFont pageFont = pageField_->font();
    pageFont.setBold(true);
    pageFont.setPixelSize(13);
    pageField_->setFont(pageFont);
    pageField_->setFixedWidth(64);
    pageField_->setValue(1);
    nextPageButton_ = makeButton(paging, "SpeedButton5", QStringLiteral("Próxima página"),
                                 previewIcon(PreviewIcon::NextPage, ink), kPageButton);
    lastPageButton_ = makeButton(paging, "SpeedButton6", QStringLiteral("Última página"),
                                 previewIcon(PreviewIcon::LastPage, ink), kPageButton);
    for (QWidget* w : {static_cast<QWidget*>(firstPageButton_), static_cast<QWidget*>(priorPageButton_),
                       static_cast<QWidget*>(pageField_), static_cast<QWidget*>(nextPageButton_),
                       static_cast<QWidget*>(lastPageButton_)})
        paging->layout()->addWidget(w);
    row->addWidget(paging);

    QGroupBox* zoom = makeGroup(bar, "gbZoom", QStringLiteral("Zoom"));
    zoomList_ = new QComboBox(zoom);
    zoomList_->setObjectName(QStringLiteral("AdrockComboBox1"));
    zoomList_->setToolTip(QStringLiteral("Zoom"));
    zoomList_->setEditable(false);
    for (const ZoomItem& item : kZoomItems) {
        // The kind goes in as the item's user data (kZoomKindRole) and the percent in the next
        // role; applyChosenZoom reads both, never the caption.
        zoomList_->addItem(tr(item.caption), int(item.kind));
        zoomList_->setItemData(zoomList_->count() - 1, item.percent, kZoomPercentRole);
    }
    zoomList_->setMinimumContentsLength(16);
    zoom->layout()->addWidget(zoomList_);
    row->addWidget(zoom);

    QGroupBox* search = makeGroup(bar, "gbPesquisa", QStringLiteral("Pesquisa"));
    searchField_ = new QLineEdit(search);
    searchField_->setObjectName(QStringLiteral("edPesquisa"));
    searchField_->setPlaceholderText(QStringLiteral("Texto a pesquisar (Ctrl+F)"));
    searchField_->setToolTip(QStringLiteral("Pesquisar um texto em todas as páginas (Enter ou F3: próximo)"));
    searchField_->setClearButtonEnabled(true);
    searchField_->setMinimumWidth(180);
    findNextButton_ = makeButton(search, "B_PesquisaProxima", QStringLiteral("Localizar o próximo (F3)"),
                                 previewIcon(PreviewIcon::Find, ink), kPageButton);
    search->layout()->addWidget(searchField_);
    search->layout()->addWidget(findNextButton_);
    row->addWidget(search);
    row->addStretch(1);

    // The page field is the first control to take the focus.
    setTabOrder(pageField_, zoomList_);
    setTabOrder(zoomList_, searchField_);
}

void TF_Preview::buildMenu() {
    popupMenu_ = new QMenu(this);
    popupMenu_->setObjectName(QStringLiteral("PopupMenu1"));
    auto makeAction = [this](const char* name, const QString& caption, const QKeySequence& shortcut,
                             void (TF_Preview::*handler)()) {
        auto* action = new QAction(caption, this);
        action->setObjectName(QString::fromLatin1(name));
        action->setShortcut(shortcut);
        action->setShortcutContext(Qt::WindowShortcut);
        connect(action, &QAction::triggered, this, guard(handler));
        addAction(action); // the shortcuts work without the menu being open
        return action;
    };
    printAction_ = makeAction("Imprime1", QStringLiteral("Imprime"), QKeySequence(Qt::CTRL | Qt::Key_P),
                              &TF_Preview::printWithDialog);
    goToPageAction_ = makeAction("Irparapgina1", QStringLiteral("Ir para página ..."),
                                 QKeySequence(Qt::CTRL | Qt::Key_G), &TF_Preview::focusPageField);
    zoomAction_ = makeAction("Zoom1", QStringLiteral("Zoom"), QKeySequence(Qt::CTRL | Qt::Key_Z),
                             &TF_Preview::focusZoomList);
    exitAction_ =
        makeAction("Sair1", QStringLiteral("Sair"), QKeySequence(Qt::Key_Escape), &TF_Preview::closeWindow);
    popupMenu_->addAction(printAction_);
    popupMenu_->addSeparator();
    popupMenu_->addAction(goToPageAction_);
    popupMenu_->addAction(zoomAction_);
    popupMenu_->addSeparator();
    popupMenu_->addAction(exitAction_);

    // These two are shortcuts only: they are added to the window but not to the context menu.
    searchAction_ = makeAction("Pesquisar1", QStringLiteral("Pesquisar ..."),
                               QKeySequence(Qt::CTRL | Qt::Key_F), &TF_Preview::focusSearchField);
    findNextAction_ = makeAction("PesquisarProximo1", QStringLiteral("Localizar o próximo"),
                                 QKeySequence(Qt::Key_F3), &TF_Preview::findNext);
}

// Each overload stores its source, dropping the other kind, blocks until the window ends, and
// returns the dialog's result, which is Rejected unless something sets another.
int TF_Preview::Execute(ReportGenerator report) {
    attachReport(std::move(report));
    return runModal();
}

int TF_Preview::Execute(PageStream pages) {
    attachReport(std::move(pages));
    return runModal();
}

int TF_Preview::runModal() {
    // The window opens maximised and application-modal, with Rejected as the result until
    // something ends it otherwise.
    setWindowState(windowState() | Qt::WindowMaximized);
    setWindowModality(Qt::ApplicationModal);
    setResult(QDialog::Rejected);
    // The pages may be made while the window is being shown (its page field takes the focus at once), and
    // the user may close it before that ends: then there is nothing left to wait for. QDialog::exec would
    // start its loop on the hidden window and never return, leaving the caller's run (and its screen's
    // commands) hanging.
    QEventLoop loop;
    // QDialog::done emits finished, which ends the local loop; closing a visible dialog goes
    // through reject and so through done.
    const QMetaObject::Connection ends = connect(this, &QDialog::finished, &loop, &QEventLoop::quit);
    show();
    if (isVisible())
        loop.exec(QEventLoop::DialogExec);
    disconnect(ends);
    return result();
}

// generate checks pageStream_ first, so the other source is cleared to make the new one the one
// used.
void TF_Preview::attachReport(ReportGenerator report) {
    generator_ = std::move(report);
    pageStream_ = nullptr;
}

void TF_Preview::attachReport(PageStream pages) {
    pageStream_ = std::move(pages);
    generator_ = nullptr;
}

// Closing during a stream (Esc, Sair or the title bar) only asks the stream to stop and to drop
// its pages. The stream is still running further down the call stack, reached through
// pollDuringGeneration, and it ends itself in generateStream's catch.
void TF_Preview::done(int result) {
    if (generating_) {
        cancelRequested_ = true; // the stream stops at its next look-up
        keepPagesOnCancel_ = false;
    }
    QDialog::done(result);
}

void TF_Preview::cancelGeneration() {
    // The pages made so far stay on screen; the window stays open.
    if (generating_) {
        cancelRequested_ = true;
        keepPagesOnCancel_ = true;
    }
}

void TF_Preview::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, such as restoring from minimised; only
    // a show made by the program sets up the view again.
    if (!event->spontaneous())
        errors::guarded([this] { prepareDisplay(); });
}

void TF_Preview::contextMenuEvent(QContextMenuEvent* event) {
    popupMenu_->exec(event->globalPos());
}

void TF_Preview::prepareDisplay() {
    // Clearing executed_ makes the next entry into the page field generate the pages again, so
    // each show of the window regenerates them.
    executed_ = false;
    {
        // The viewer already starts at page width: select the item without applying it.
        const QSignalBlocker quiet(zoomList_);
        zoomList_->setCurrentIndex(0);
    }
    // Focusing the page field is what triggers generation, through its entered signal.
    pageField_->setFocus(Qt::OtherFocusReason);
}

void TF_Preview::generateOnFirstFocus() {
    if (!executed_)
        generate();
}

void TF_Preview::generate() {
    if (generating_)
        return; // the page field took the focus again while pages are being made
    if (pageStream_) {
        generateStream();
        return;
    }
    // The generator path builds the whole report in one call under the hourglass; without a
    // generator the report is empty.
    const WaitCursor busy;
    viewer_->setStatus(tr("Gerando as páginas ..."));
    std::shared_ptr<const report::RenderedReport> rendered;
    try {
        rendered = std::make_shared<const report::RenderedReport>(generator_ ? generator_()
                                                                             : report::RenderedReport{});
    } catch (...) {
        viewer_->setStatus(QStringLiteral("...")); // nothing is being generated any more
        throw;
    }
    report_ = rendered;
    // A remembered match points into the old report, so the search starts over.
    lastMatch_.reset();
    thumbnails_->setReport(rendered);
    fillOutline();
    viewer_->setReport(rendered);
    executed_ = true;
}

void TF_Preview::setGenerating(bool on) {
    // Printing waits for the last page because printWithDialog needs the whole report, so both
    // ways to print are disabled while a stream runs.
    generating_ = on;
    printButton_->setEnabled(!on);
    printAction_->setEnabled(!on);
    cancelButton_->setVisible(on);
}

// Builds the report page by page inside this call while keeping the window live, and the pages
// appear in the viewer and thumbnails as they are kept. There are three endings: complete;
// cancelled with pages kept, where the window stays and marks them as interrupted; or cancelled by
// closing or before any page exists, which closes the window.
void TF_Preview::generateStream() {
    // The window owns the growing report; the viewer, the thumbnails and the search read what exists.
    auto growing = std::make_shared<report::RenderedReport>();
    report_ = growing;
    lastMatch_.reset();
    outline_->clear();
    thumbnails_->setReport(growing);
    viewer_->setReport(growing);
    viewer_->pagesChanged(false);
    viewer_->setStatus(tr("Gerando as páginas ..."));
    viewer_->setInterrupted(false);
    // Flags left by an earlier run are cleared before anything can set them again.
    cancelRequested_ = false;
    keepPagesOnCancel_ = false;
    interrupted_ = false;
    setGenerating(true);

    // The stream tells the window after each row and page; the window looks up every kPollMs and at
    // the first page, which shows at once.
    struct Watcher : base::RunProgress {
        TF_Preview& preview;
        QElapsedTimer sinceLook;
        explicit Watcher(TF_Preview& p) : preview(p) { sinceLook.start(); }
        // Polls the window at most once per kPollMs. A cancel flag set meanwhile by done or
        // cancelGeneration becomes a RunCancelled, thrown out through report::output to the catch
        // below.
        void progress(base::ProgressStage, int, int) override {
            if (sinceLook.elapsed() >= kPollMs) {
                preview.pollDuringGeneration();
                sinceLook.restart();
            }
            if (preview.cancelRequested_)
                throw base::RunCancelled();
        }
    } watcher(*this);
    // firstChanged holds the lowest page index changed since the last refresh. pollFirstChanged_
    // lets pollDuringGeneration reach this local, so it is set back to null on every way out
    // before the local is gone.
    int firstChanged = 0;
    pollFirstChanged_ = &firstChanged;
    // The window paints itself before the first page is laid out (which may take a moment).
    pollDuringGeneration();
    report::KeptPages kept(*growing);
    report::OutputOptions options;
    options.afterPage = [&](const report::PageOut& page) {
        // A page rewritten below the last refresh pulls firstChanged back, so its thumbnails are
        // redrawn from there.
        firstChanged = std::min(firstChanged, page.index);
        // An empty thumbnail model means no page has been shown yet, so the first page is
        // refreshed at once instead of after up to kPollMs. Restarting the timer keeps the next
        // poll a full interval away.
        if (thumbnails_->rowCount() == 0) {
            pollDuringGeneration(); // the first page shows at once, however long the next takes
            watcher.sinceLook.restart();
        }
    };
    try {
        base::ProgressScope scope(&watcher);
        report::output(report::PageDocument(pageStream_, QSizeF()), kept, options);
    } catch (const base::RunCancelled&) {
        pollFirstChanged_ = nullptr;
        // Generation is marked over before close, so done no longer touches the cancel flags.
        setGenerating(false);
        // Closing the window leaves keepPagesOnCancel_ false, and a Cancel before any page exists
        // leaves nothing to read; both end with the window closed.
        if (!keepPagesOnCancel_ || growing->pages.empty()) {
            viewer_->setStatus(QStringLiteral("..."));
            close(); // nothing more to see; the caller's run ends without a message
            return;
        }
        // Cancel: what was made stays to be read (and printed); the status says the report stops there.
        keepPagesOnCancel_ = false;
        interrupted_ = true;
        // The final refresh passes complete = true, so the viewer and thumbnails update even when
        // the page count did not change.
        showPagesMade(firstChanged, true);
        viewer_->setInterrupted(true);
        fillOutline();
        // Setting executed_ lets printWithDialog print the pages that were kept.
        executed_ = true;
        return;
    } catch (...) {
        // Any other failure clears the generating state and rethrows; report_ stays the partial
        // report.
        pollFirstChanged_ = nullptr;
        setGenerating(false);
        viewer_->setStatus(QStringLiteral("...")); // nothing is being generated any more
        throw;
    }
    pollFirstChanged_ = nullptr;
    showPagesMade(firstChanged, true);
    fillOutline();
    setGenerating(false);
    executed_ = true;
}

// Refreshes the views when a page changed below the count already made, when the thumbnail count
// lags, or on the final refresh, then marks everything up to made as shown. Example: with made 3,
// two thumbnails and firstChanged 2, the thumbnails redraw from page 2 and firstChanged becomes 3.
void TF_Preview::showPagesMade(int& firstChanged, bool complete) {
    const int made = int(report_->pages.size());
    if (firstChanged < made || made != thumbnails_->rowCount() || complete) {
        thumbnails_->pagesChanged(firstChanged);
        viewer_->pagesChanged(complete);
    }
    firstChanged = made;
}

void TF_Preview::pollDuringGeneration() {
    if (pollFirstChanged_)
        showPagesMade(*pollFirstChanged_, false);
    // This runs the user's clicks, keys and paints inside the generation's call stack. That is why
    // generate refuses to re-enter, and why done and cancelGeneration only set flags.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void TF_Preview::fillOutline() {
    outline_->clear();
    if (!report_)
        return;
    // A report without an outline gets one entry per page, "Página N", pointing at the top of that
    // page.
    if (report_->outline.empty()) {
        for (size_t i = 0; i < report_->pages.size(); ++i) {
            auto* item = new QTreeWidgetItem(outline_, {tr("Página %1").arg(i + 1)});
            item->setData(0, kOutlinePageRole, int(i));
            item->setData(0, kOutlineYRole, 0.0);
        }
        return;
    }
    std::vector<QTreeWidgetItem*> open; // the last item of each level
    for (const report::OutlineEntry& entry : report_->outline) {
        // A level may go at most one deeper than the previous entry, and a negative level counts
        // as 0. Example: levels 0, 1, 1, 0 put A at the top, B and C under A, and D at the top; a
        // level 3 right after A becomes A's child.
        const size_t level = size_t(std::clamp(entry.level, 0, int(open.size())));
        open.resize(level);
        QTreeWidgetItem* item = open.empty() ? new QTreeWidgetItem(outline_, {entry.text})
                                             : new QTreeWidgetItem(open.back(), {entry.text});
        item->setData(0, kOutlinePageRole, entry.pageIndex);
        item->setData(0, kOutlineYRole, entry.yMm);
        open.push_back(item);
    }
    // Only the top level is expanded, which shows its direct children.
    outline_->expandToDepth(0);
}

void TF_Preview::goToFieldPage() {
    const QString text = pageField_->text();
    bool ok = false;
    const int page = text.toInt(&ok);
    // Text that is not an integer, an empty field included, ends in a ConversionError instead of a
    // page change.
    if (!ok)
        throw sql::ConversionError(
            QStringLiteral("'%1' is not a valid integer value").arg(text).toStdString());
    viewer_->gotoPage(page);
    showCurrentPageNumber(); // also when the page stays: the field shows where the viewer really is
}

bool TF_Preview::handlePageFieldKey(QKeyEvent* key) {
    QScrollBar* vertical = viewer_->verticalScrollBar();
    QScrollBar* horizontal = viewer_->horizontalScrollBar();
    // The keypad flag is ignored, so keypad keys count the same as the main ones.
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    const bool onlyCtrl = modifiers == Qt::ControlModifier;
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        goToFieldPage();
        return true;
    case Qt::Key_PageUp:
        // Page Up scrolls ten small steps. At the top of a page it goes to the previous page and
        // shows that page's bottom, so reading runs on across pages; Page Down mirrors this.
        if (vertical->value() > vertical->minimum()) {
            vertical->setValue(vertical->value() - 10 * vertical->singleStep());
        } else {
            viewer_->priorPage();
            vertical->setValue(vertical->maximum());
        }
        return true;
    case Qt::Key_PageDown:
        if (vertical->value() < vertical->maximum()) {
            vertical->setValue(vertical->value() + 10 * vertical->singleStep());
        } else {
            viewer_->nextPage();
            vertical->setValue(vertical->minimum());
        }
        return true;
    // With Ctrl alone, End and Home change page; without it they scroll to the bottom or top of
    // the current page.
    case Qt::Key_End:
        if (onlyCtrl)
            viewer_->lastPage();
        else
            vertical->setValue(vertical->maximum());
        return true;
    case Qt::Key_Home:
        if (onlyCtrl)
            viewer_->firstPage();
        else
            vertical->setValue(vertical->minimum());
        return true;
    case Qt::Key_Left:
        horizontal->setValue(horizontal->value() - horizontal->singleStep());
        return true;
    case Qt::Key_Right:
        horizontal->setValue(horizontal->value() + horizontal->singleStep());
        return true;
    case Qt::Key_Up:
        vertical->setValue(vertical->value() - vertical->singleStep());
        return true;
    case Qt::Key_Down:
        vertical->setValue(vertical->value() + vertical->singleStep());
        return true;
    default:
        // Other keys, digits included, return false and reach the field.
        return false;
    }
}

void TF_Preview::showCurrentPageNumber() {
    const int page = viewer_->absolutePageNo();
    // The viewer's page is 1-based; a value of 0 or less leaves the field as it is.
    if (page > 0)
        pageField_->setValue(page);
    // During a stream the thumbnail for the page may not exist yet, and the selection then waits
    // for a later call.
    if (page > 0 && thumbnailList_->model()->rowCount() >= page)
        thumbnailList_->setCurrentIndex(thumbnails_->index(page - 1));
}

void TF_Preview::showViewerStatus() {
    status_->setText(viewer_->status());
}

void TF_Preview::applyChosenZoom() {
    const int item = zoomList_->currentIndex();
    if (item >= 0) {
        switch (ZoomKind(zoomList_->itemData(item, kZoomKindRole).toInt())) {
        case ZoomKind::PageWidth:
            viewer_->setZoomPageWidth();
            break;
        case ZoomKind::WholePage:
            viewer_->setZoomWholePage();
            break;
        case ZoomKind::Percent:
            viewer_->setZoomPercent(zoomList_->itemData(item, kZoomPercentRole).toInt());
            break;
        }
    }
    // The focus goes back to the page field, where the paging keys are handled.
    pageField_->setFocus(Qt::OtherFocusReason);
}

void TF_Preview::showFirstPage() {
    viewer_->firstPage();
}
void TF_Preview::showPriorPage() {
    viewer_->priorPage();
}
void TF_Preview::showNextPage() {
    viewer_->nextPage();
}
void TF_Preview::showLastPage() {
    viewer_->lastPage();
}

void TF_Preview::printWithDialog() {
    if (generating_)
        return; // the printer gets the whole report: the button comes back when the last page exists
    // A window shown but not yet generated makes its pages first; a stream runs to its end or its
    // cancel before generate returns.
    if (!executed_)
        generate();
    if (!executed_)
        return; // cancelled
    if (!report_ || report_->pages.empty())
        return;
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QStringLiteral("Report"));
    QPrintDialog dialog(&printer, this);
    // Printing to a file is offered only when printToFile_ is set.
    dialog.setOption(QAbstractPrintDialog::PrintToFile, printToFile_);
    if (printToFile_)
        report::proposePrintFile(dialog); // "Report.pdf" in the documents folder
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, true);
    // The range runs from 1 to this report's page count, which covers only the pages kept if a
    // stream was cancelled.
    dialog.setMinMax(1, int(report_->pages.size()));
    if (dialog.exec() != QDialog::Accepted)
        return;
    // from and to stay 0 unless the user chose a range or the current page; for the current page
    // both are the viewer's page.
    int from = 0;
    int to = 0;
    if (printer.printRange() == QPrinter::PageRange) {
        from = printer.fromPage();
        to = printer.toPage();
    } else if (printer.printRange() == QPrinter::CurrentPage) {
        from = to = viewer_->absolutePageNo();
    }
    const WaitCursor busy;
    report::OutputOptions pages;
    pages.range = {from, to};
    report::printReport(*report_, printer, pages);
}

void TF_Preview::closeWindow() {
    close();
}

void TF_Preview::focusPageField() {
    pageField_->setFocus(Qt::ShortcutFocusReason);
}

void TF_Preview::focusZoomList() {
    zoomList_->setFocus(Qt::ShortcutFocusReason);
}

void TF_Preview::focusSearchField() {
    searchField_->setFocus(Qt::ShortcutFocusReason);
    searchField_->selectAll();
}

// Searches forward from the last match or from the page on screen. Texts are compared ignoring
// case, so "Total" after "total" goes on from the last match, while a new text starts over.
void TF_Preview::findNext() {
    const QString needle = searchField_->text().trimmed();
    if (needle.isEmpty()) {
        focusSearchField();
        return;
    }
    if (!report_)
        return;
    if (needle.compare(lastNeedle_, Qt::CaseInsensitive) != 0)
        lastMatch_.reset();
    lastNeedle_ = needle;
    // After paging elsewhere the search goes on from the page on screen.
    if (lastMatch_ && lastMatch_->pageIndex != viewer_->absolutePageNo() - 1)
        lastMatch_.reset();
    // The start page is 0-based, and max keeps it at 0 while the viewer shows no page. A miss
    // leaves lastMatch_ as it was.
    const std::optional<TextMatch> match =
        findNextText(*report_, needle, lastMatch_, std::max(0, viewer_->absolutePageNo() - 1));
    if (!match) {
        viewer_->clearHighlight();
        viewer_->setStatus(tr("Texto não encontrado: \"%1\"").arg(needle));
        QApplication::beep();
        return;
    }
    lastMatch_ = match;
    showMatch(*match);
}

void TF_Preview::showMatch(const TextMatch& match) {
    // The highlight is set in mm on the 0-based page index before moving there; the status reports
    // the page 1-based.
    viewer_->setHighlight(match.pageIndex, match.areaMm);
    viewer_->gotoPage(match.pageIndex + 1);
    showCurrentPageNumber();
    viewer_->setStatus(tr("Página %1 de %2 - \"%3\" encontrado")
                           .arg(match.pageIndex + 1)
                           .arg(viewer_->pageCount())
                           .arg(lastNeedle_));
}

void TF_Preview::goToOutlineEntry(QTreeWidgetItem* item) {
    if (item == nullptr)
        return;
    // Stored page indexes are 0-based and the viewer's pages 1-based. The page changes first, then
    // the view scrolls within it.
    viewer_->gotoPage(item->data(0, kOutlinePageRole).toInt() + 1);
    viewer_->scrollToMm(item->data(0, kOutlineYRole).toDouble());
    showCurrentPageNumber();
    // Focus returns to the page field so keyboard paging works at once.
    pageField_->setFocus(Qt::OtherFocusReason);
}

void TF_Preview::goToThumbnail(const QModelIndex& index) {
    if (!index.isValid())
        return;
    viewer_->gotoPage(index.row() + 1);
    showCurrentPageNumber();
    pageField_->setFocus(Qt::OtherFocusReason);
}

} // namespace est03::forms
