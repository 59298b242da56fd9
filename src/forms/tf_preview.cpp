#include "forms/tf_preview.h"

#include "detail/num_edit.h"
#include "detail/page_thumbnails.h"
#include "detail/preview_icons.h"
#include "detail/preview_translation.h"
#include "detail/report_viewer.h"
#include "errors/error_guard.h"
#include "forms/report_printing.h"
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
constexpr int kOutlinePageRole = Qt::UserRole;
constexpr int kOutlineYRole = Qt::UserRole + 1;

// What each item of the zoom list does is in its data, so the captions can change language freely.
enum class ZoomKind { PageWidth, WholePage, Percent };
constexpr int kZoomKindRole = Qt::UserRole;
constexpr int kZoomPercentRole = Qt::UserRole + 1;

struct ZoomItem {
    const char* caption;
    ZoomKind kind;
    int percent;
};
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

// Generation and printing keep the window busy; the cursor says so until they end, errors included.
class BusyCursor {
public:
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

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
    buildToolBar(bar);
    layout->addWidget(bar);

    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setObjectName(QStringLiteral("sptVisualizacao"));
    m_navigation = new QTabWidget(splitter);
    m_navigation->setObjectName(QStringLiteral("tabNavegacao"));
    m_navigation->setFocusPolicy(Qt::NoFocus);
    m_outline = new QTreeWidget(m_navigation);
    m_outline->setObjectName(QStringLiteral("tvIndice"));
    m_outline->setHeaderHidden(true);
    m_outline->setFocusPolicy(Qt::NoFocus);
    m_navigation->addTab(m_outline, QStringLiteral("Índice"));
    m_thumbnailList = new QListView(m_navigation);
    m_thumbnailList->setObjectName(QStringLiteral("lvMiniaturas"));
    m_thumbnailList->setFocusPolicy(Qt::NoFocus);
    m_thumbnailList->setViewMode(QListView::IconMode);
    m_thumbnailList->setFlow(QListView::TopToBottom);
    m_thumbnailList->setWrapping(false);
    m_thumbnailList->setMovement(QListView::Static);
    m_thumbnailList->setUniformItemSizes(true);
    m_thumbnailList->setSpacing(6);
    m_thumbnails = new PageThumbnailModel(this);
    m_thumbnailList->setIconSize(
        QSize(m_thumbnails->thumbnailWidth(), m_thumbnails->thumbnailWidth() * 297 / 210));
    m_thumbnailList->setModel(m_thumbnails);
    m_navigation->addTab(m_thumbnailList, QStringLiteral("Miniaturas"));

    m_viewer = new ReportViewer(splitter);
    m_viewer->setObjectName(QStringLiteral("ppViewer1"));
    m_viewer->setDeadSpace(30);
    splitter->addWidget(m_navigation);
    splitter->addWidget(m_viewer);
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({170, 830});
    layout->addWidget(splitter, 1);

    m_status = new QLabel(QStringLiteral("..."), this);
    m_status->setObjectName(QStringLiteral("L_Status"));
    QFont bold = m_status->font();
    bold.setBold(true);
    m_status->setFont(bold);
    m_status->setContentsMargins(6, 2, 6, 2);
    m_cancelButton = new QPushButton(QStringLiteral("Cancelar"), this);
    m_cancelButton->setObjectName(QStringLiteral("B_CancelarGeracao"));
    m_cancelButton->setFocusPolicy(Qt::NoFocus);
    m_cancelButton->hide();
    auto* statusRow = new QHBoxLayout;
    statusRow->setContentsMargins(0, 0, 4, 0);
    statusRow->addWidget(m_status, 1);
    statusRow->addWidget(m_cancelButton);
    layout->addLayout(statusRow);

    buildMenu();

    connect(m_exitButton, &QToolButton::clicked, this, guard(&TF_Preview::closeWindow));
    connect(m_cancelButton, &QPushButton::clicked, this, guard(&TF_Preview::cancelGeneration));
    connect(m_printButton, &QToolButton::clicked, this, guard(&TF_Preview::printWithDialog));
    connect(m_firstPageButton, &QToolButton::clicked, this, guard(&TF_Preview::showFirstPage));
    connect(m_priorPageButton, &QToolButton::clicked, this, guard(&TF_Preview::showPriorPage));
    connect(m_nextPageButton, &QToolButton::clicked, this, guard(&TF_Preview::showNextPage));
    connect(m_lastPageButton, &QToolButton::clicked, this, guard(&TF_Preview::showLastPage));
    connect(m_pageField, &TNumEdit::entered, this, guard(&TF_Preview::generateOnFirstFocus));
    connect(m_pageField, &TNumEdit::exited, this, guard(&TF_Preview::goToFieldPage));
    m_pageField->setOnKeyDown([this](QKeyEvent* key) {
        bool consumed = true; // a failing page key must not reach the field as a character
        errors::guarded([&] { consumed = handlePageFieldKey(key); });
        return consumed;
    });
    connect(m_zoomList, &QComboBox::activated, this, guard(&TF_Preview::applyChosenZoom));
    connect(m_viewer, &ReportViewer::pageChanged, this, guard(&TF_Preview::showCurrentPageNumber));
    connect(m_viewer, &ReportViewer::statusChanged, this, guard(&TF_Preview::showViewerStatus));
    connect(m_searchField, &QLineEdit::returnPressed, this, guard(&TF_Preview::findNext));
    connect(m_findNextButton, &QToolButton::clicked, this, guard(&TF_Preview::findNext));
    connect(m_outline, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item) { errors::guarded([&] { goToOutlineEntry(item); }); });
    connect(m_thumbnailList, &QListView::clicked, this,
            [this](const QModelIndex& index) { errors::guarded([&] { goToThumbnail(index); }); });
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
    for (int i = 0; i < m_zoomList->count() && i < int(std::size(kZoomItems)); ++i)
        m_zoomList->setItemText(i, tr(kZoomItems[i].caption));
    m_cancelButton->setText(tr("Cancelar"));
    // The outline and thumbnail tabs are never cut ("Thumbn"): the pane is at least as wide as they are.
    m_navigation->tabBar()->setElideMode(Qt::ElideNone);
    m_navigation->setMinimumWidth(m_navigation->tabBar()->sizeHint().width() + 4);
    if (m_report && !m_generating) {
        m_viewer->setInterrupted(m_interrupted); // the status again, in the new language
        if (m_report->outline.empty())
            fillOutline();
    }
}

TF_Preview::~TF_Preview() = default;

std::function<void()> TF_Preview::guard(void (TF_Preview::*handler)()) {
    return [this, handler] { errors::guarded([this, handler] { (this->*handler)(); }); };
}

void TF_Preview::buildToolBar(QWidget* bar) {
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(2, 2, 2, 2);
    row->setSpacing(4);
    const QColor ink = palette().color(QPalette::ButtonText);

    m_exitButton = makeButton(bar, "B_Sair", QStringLiteral("Fechar a janela"),
                              previewIcon(PreviewIcon::Exit, ink), kBigButton);
    m_exitButton->setText(QStringLiteral("&Sair"));
    m_exitButton->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_printButton = makeButton(bar, "B_Imprime", QStringLiteral("Imprimir o relatório"),
                               previewIcon(PreviewIcon::Print, ink), kBigButton);
    m_printButton->setText(QStringLiteral("&Imprime"));
    m_printButton->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    row->addWidget(m_exitButton);
    row->addWidget(m_printButton);

    auto* divider = new QFrame(bar);
    divider->setObjectName(QStringLiteral("Divisor1"));
    divider->setFrameShape(QFrame::VLine);
    divider->setFrameShadow(QFrame::Sunken);
    row->addWidget(divider);

    QGroupBox* paging = makeGroup(bar, "gbPaginacao", QStringLiteral("Paginação"));
    m_firstPageButton = makeButton(paging, "SpeedButton3", QStringLiteral("Primeira página"),
                                   previewIcon(PreviewIcon::FirstPage, ink), kPageButton);
    m_priorPageButton = makeButton(paging, "SpeedButton4", QStringLiteral("Página anterior"),
                                   previewIcon(PreviewIcon::PriorPage, ink), kPageButton);
    m_pageField = new TNumEdit(paging);
    m_pageField->setObjectName(QStringLiteral("NumEdit1"));
    m_pageField->setToolTip(QStringLiteral("Ir para a página ..."));
    m_pageField->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    m_pageField->setDecimals(0);
    m_pageField->setShowSeparator(true);
    QFont pageFont = m_pageField->font();
    pageFont.setBold(true);
    pageFont.setPixelSize(13);
    m_pageField->setFont(pageFont);
    m_pageField->setFixedWidth(64);
    m_pageField->setValue(1);
    m_nextPageButton = makeButton(paging, "SpeedButton5", QStringLiteral("Próxima página"),
                                  previewIcon(PreviewIcon::NextPage, ink), kPageButton);
    m_lastPageButton = makeButton(paging, "SpeedButton6", QStringLiteral("Última página"),
                                  previewIcon(PreviewIcon::LastPage, ink), kPageButton);
    for (QWidget* w : {static_cast<QWidget*>(m_firstPageButton), static_cast<QWidget*>(m_priorPageButton),
                       static_cast<QWidget*>(m_pageField), static_cast<QWidget*>(m_nextPageButton),
                       static_cast<QWidget*>(m_lastPageButton)})
        paging->layout()->addWidget(w);
    row->addWidget(paging);

    QGroupBox* zoom = makeGroup(bar, "gbZoom", QStringLiteral("Zoom"));
    m_zoomList = new QComboBox(zoom);
    m_zoomList->setObjectName(QStringLiteral("AdrockComboBox1"));
    m_zoomList->setToolTip(QStringLiteral("Zoom"));
    m_zoomList->setEditable(false);
    for (const ZoomItem& item : kZoomItems) {
        m_zoomList->addItem(tr(item.caption), int(item.kind));
        m_zoomList->setItemData(m_zoomList->count() - 1, item.percent, kZoomPercentRole);
    }
    m_zoomList->setMinimumContentsLength(16);
    zoom->layout()->addWidget(m_zoomList);
    row->addWidget(zoom);

    QGroupBox* search = makeGroup(bar, "gbPesquisa", QStringLiteral("Pesquisa"));
    m_searchField = new QLineEdit(search);
    m_searchField->setObjectName(QStringLiteral("edPesquisa"));
    m_searchField->setPlaceholderText(QStringLiteral("Texto a pesquisar (Ctrl+F)"));
    m_searchField->setToolTip(
        QStringLiteral("Pesquisar um texto em todas as páginas (Enter ou F3: próximo)"));
    m_searchField->setClearButtonEnabled(true);
    m_searchField->setMinimumWidth(180);
    m_findNextButton = makeButton(search, "B_PesquisaProxima", QStringLiteral("Localizar o próximo (F3)"),
                                  previewIcon(PreviewIcon::Find, ink), kPageButton);
    search->layout()->addWidget(m_searchField);
    search->layout()->addWidget(m_findNextButton);
    row->addWidget(search);
    row->addStretch(1);

    // The page field is the first control to take the focus.
    setTabOrder(m_pageField, m_zoomList);
    setTabOrder(m_zoomList, m_searchField);
}

void TF_Preview::buildMenu() {
    m_popupMenu = new QMenu(this);
    m_popupMenu->setObjectName(QStringLiteral("PopupMenu1"));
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
    m_printAction = makeAction("Imprime1", QStringLiteral("Imprime"), QKeySequence(Qt::CTRL | Qt::Key_P),
                               &TF_Preview::printWithDialog);
    m_goToPageAction = makeAction("Irparapgina1", QStringLiteral("Ir para página ..."),
                                  QKeySequence(Qt::CTRL | Qt::Key_G), &TF_Preview::focusPageField);
    m_zoomAction = makeAction("Zoom1", QStringLiteral("Zoom"), QKeySequence(Qt::CTRL | Qt::Key_Z),
                              &TF_Preview::focusZoomList);
    m_exitAction =
        makeAction("Sair1", QStringLiteral("Sair"), QKeySequence(Qt::Key_Escape), &TF_Preview::closeWindow);
    m_popupMenu->addAction(m_printAction);
    m_popupMenu->addSeparator();
    m_popupMenu->addAction(m_goToPageAction);
    m_popupMenu->addAction(m_zoomAction);
    m_popupMenu->addSeparator();
    m_popupMenu->addAction(m_exitAction);

    m_searchAction = makeAction("Pesquisar1", QStringLiteral("Pesquisar ..."),
                                QKeySequence(Qt::CTRL | Qt::Key_F), &TF_Preview::focusSearchField);
    m_findNextAction = makeAction("PesquisarProximo1", QStringLiteral("Localizar o próximo"),
                                  QKeySequence(Qt::Key_F3), &TF_Preview::findNext);
}

int TF_Preview::Execute(ReportGenerator report) {
    attachReport(std::move(report));
    return runModal();
}

int TF_Preview::Execute(PageStream pages) {
    attachReport(std::move(pages));
    return runModal();
}

int TF_Preview::runModal() {
    setWindowState(windowState() | Qt::WindowMaximized);
    setWindowModality(Qt::ApplicationModal);
    setResult(QDialog::Rejected);
    // The pages may be made while the window is being shown (its page field takes the focus at once), and
    // the user may close it before that ends: then there is nothing left to wait for. QDialog::exec would
    // start its loop on the hidden window and never return, leaving the caller's run (and its screen's
    // commands) hanging.
    QEventLoop loop;
    const QMetaObject::Connection ends = connect(this, &QDialog::finished, &loop, &QEventLoop::quit);
    show();
    if (isVisible())
        loop.exec(QEventLoop::DialogExec);
    disconnect(ends);
    return result();
}

void TF_Preview::attachReport(ReportGenerator report) {
    m_generator = std::move(report);
    m_pageStream = nullptr;
}

void TF_Preview::attachReport(PageStream pages) {
    m_pageStream = std::move(pages);
    m_generator = nullptr;
}

void TF_Preview::done(int result) {
    if (m_generating) {
        m_cancelRequested = true; // the stream stops at its next look-up
        m_keepPagesOnCancel = false;
    }
    QDialog::done(result);
}

void TF_Preview::cancelGeneration() {
    // The pages made so far stay on screen; the window stays open.
    if (m_generating) {
        m_cancelRequested = true;
        m_keepPagesOnCancel = true;
    }
}

void TF_Preview::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!event->spontaneous())
        errors::guarded([this] { prepareDisplay(); });
}

void TF_Preview::contextMenuEvent(QContextMenuEvent* event) {
    m_popupMenu->exec(event->globalPos());
}

void TF_Preview::prepareDisplay() {
    m_executed = false;
    {
        // The viewer already starts at page width: select the item without applying it.
        const QSignalBlocker quiet(m_zoomList);
        m_zoomList->setCurrentIndex(0);
    }
    m_pageField->setFocus(Qt::OtherFocusReason);
}

void TF_Preview::generateOnFirstFocus() {
    if (!m_executed)
        generate();
}

void TF_Preview::generate() {
    if (m_generating)
        return; // the page field took the focus again while pages are being made
    if (m_pageStream) {
        generateStream();
        return;
    }
    BusyCursor busy;
    m_viewer->setStatus(tr("Gerando as páginas ..."));
    std::shared_ptr<const report::RenderedReport> rendered;
    try {
        rendered = std::make_shared<const report::RenderedReport>(m_generator ? m_generator()
                                                                              : report::RenderedReport{});
    } catch (...) {
        m_viewer->setStatus(QStringLiteral("...")); // nothing is being generated any more
        throw;
    }
    m_report = rendered;
    m_lastMatch.reset();
    m_thumbnails->setReport(rendered);
    fillOutline();
    m_viewer->setReport(rendered);
    m_executed = true;
}

void TF_Preview::setGenerating(bool on) {
    m_generating = on;
    m_printButton->setEnabled(!on);
    m_printAction->setEnabled(!on);
    m_cancelButton->setVisible(on);
}

void TF_Preview::generateStream() {
    // The window owns the growing report; the viewer, the thumbnails and the search read what exists.
    auto growing = std::make_shared<report::RenderedReport>();
    m_report = growing;
    m_lastMatch.reset();
    m_outline->clear();
    m_thumbnails->setReport(growing);
    m_viewer->setReport(growing);
    m_viewer->pagesChanged(false);
    m_viewer->setStatus(tr("Gerando as páginas ..."));
    m_viewer->setInterrupted(false);
    m_cancelRequested = false;
    m_keepPagesOnCancel = false;
    m_interrupted = false;
    setGenerating(true);

    // The stream tells the window after each row and page; the window looks up every kPollMs and at
    // the first page, which shows at once.
    struct Watcher : base::RunProgress {
        TF_Preview& preview;
        QElapsedTimer sinceLook;
        explicit Watcher(TF_Preview& p) : preview(p) { sinceLook.start(); }
        void progress(base::ProgressStage, int, int) override {
            if (sinceLook.elapsed() >= kPollMs) {
                preview.pollDuringGeneration();
                sinceLook.restart();
            }
            if (preview.m_cancelRequested)
                throw base::RunCancelled();
        }
    } watcher(*this);
    int firstChanged = 0;
    m_pollFirstChanged = &firstChanged;
    // The window paints itself before the first page is laid out (which may take a moment).
    pollDuringGeneration();
    report::RenderSummary summary;
    try {
        base::ProgressScope scope(&watcher);
        summary = m_pageStream([&](report::Page&& page, int index, int) {
            auto& pages = growing->pages;
            const std::size_t at = std::size_t(index);
            if (at < pages.size())
                pages[at] = std::move(page);
            else
                pages.push_back(std::move(page));
            firstChanged = std::min(firstChanged, index);
            if (m_thumbnails->rowCount() == 0) {
                pollDuringGeneration(); // the first page shows at once, however long the next takes
                watcher.sinceLook.restart();
            }
        });
    } catch (const base::RunCancelled&) {
        m_pollFirstChanged = nullptr;
        setGenerating(false);
        if (!m_keepPagesOnCancel || growing->pages.empty()) {
            m_viewer->setStatus(QStringLiteral("..."));
            close(); // nothing more to see; the caller's run ends without a message
            return;
        }
        // Cancel: what was made stays to be read (and printed); the status says the report stops there.
        m_keepPagesOnCancel = false;
        m_interrupted = true;
        showPagesMade(firstChanged, true);
        m_viewer->setInterrupted(true);
        fillOutline();
        m_executed = true;
        return;
    } catch (...) {
        m_pollFirstChanged = nullptr;
        setGenerating(false);
        m_viewer->setStatus(QStringLiteral("...")); // nothing is being generated any more
        throw;
    }
    m_pollFirstChanged = nullptr;
    // The final pass may make fewer pages than the early one did (a group kept together moved).
    growing->pages.resize(std::size_t(summary.pageCount));
    growing->outline = std::move(summary.outline);
    showPagesMade(firstChanged, true);
    fillOutline();
    setGenerating(false);
    m_executed = true;
}

void TF_Preview::showPagesMade(int& firstChanged, bool complete) {
    const int made = int(m_report->pages.size());
    if (firstChanged < made || made != m_thumbnails->rowCount() || complete) {
        m_thumbnails->pagesChanged(firstChanged);
        m_viewer->pagesChanged(complete);
    }
    firstChanged = made;
}

void TF_Preview::pollDuringGeneration() {
    if (m_pollFirstChanged)
        showPagesMade(*m_pollFirstChanged, false);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void TF_Preview::fillOutline() {
    m_outline->clear();
    if (!m_report)
        return;
    if (m_report->outline.empty()) {
        for (size_t i = 0; i < m_report->pages.size(); ++i) {
            auto* item = new QTreeWidgetItem(m_outline, {tr("Página %1").arg(i + 1)});
            item->setData(0, kOutlinePageRole, int(i));
            item->setData(0, kOutlineYRole, 0.0);
        }
        return;
    }
    std::vector<QTreeWidgetItem*> open; // the last item of each level
    for (const report::OutlineEntry& entry : m_report->outline) {
        const size_t level = size_t(std::clamp(entry.level, 0, int(open.size())));
        open.resize(level);
        QTreeWidgetItem* item = open.empty() ? new QTreeWidgetItem(m_outline, {entry.text})
                                             : new QTreeWidgetItem(open.back(), {entry.text});
        item->setData(0, kOutlinePageRole, entry.pageIndex);
        item->setData(0, kOutlineYRole, entry.yMm);
        open.push_back(item);
    }
    m_outline->expandToDepth(0);
}

void TF_Preview::goToFieldPage() {
    const QString text = m_pageField->text();
    bool ok = false;
    const int page = text.toInt(&ok);
    if (!ok)
        throw sql::ConversionError(
            QStringLiteral("'%1' is not a valid integer value").arg(text).toStdString());
    m_viewer->gotoPage(page);
    showCurrentPageNumber(); // also when the page stays: the field shows where the viewer really is
}

bool TF_Preview::handlePageFieldKey(QKeyEvent* key) {
    QScrollBar* vertical = m_viewer->verticalScrollBar();
    QScrollBar* horizontal = m_viewer->horizontalScrollBar();
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    const bool onlyCtrl = modifiers == Qt::ControlModifier;
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        goToFieldPage();
        return true;
    case Qt::Key_PageUp:
        if (vertical->value() > vertical->minimum()) {
            vertical->setValue(vertical->value() - 10 * vertical->singleStep());
        } else {
            m_viewer->priorPage();
            vertical->setValue(vertical->maximum());
        }
        return true;
    case Qt::Key_PageDown:
        if (vertical->value() < vertical->maximum()) {
            vertical->setValue(vertical->value() + 10 * vertical->singleStep());
        } else {
            m_viewer->nextPage();
            vertical->setValue(vertical->minimum());
        }
        return true;
    case Qt::Key_End:
        if (onlyCtrl)
            m_viewer->lastPage();
        else
            vertical->setValue(vertical->maximum());
        return true;
    case Qt::Key_Home:
        if (onlyCtrl)
            m_viewer->firstPage();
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
        return false;
    }
}

void TF_Preview::showCurrentPageNumber() {
    const int page = m_viewer->absolutePageNo();
    if (page > 0)
        m_pageField->setValue(page);
    if (page > 0 && m_thumbnailList->model()->rowCount() >= page)
        m_thumbnailList->setCurrentIndex(m_thumbnails->index(page - 1));
}

void TF_Preview::showViewerStatus() {
    m_status->setText(m_viewer->status());
}

void TF_Preview::applyChosenZoom() {
    const int item = m_zoomList->currentIndex();
    if (item >= 0) {
        switch (ZoomKind(m_zoomList->itemData(item, kZoomKindRole).toInt())) {
        case ZoomKind::PageWidth:
            m_viewer->setZoomPageWidth();
            break;
        case ZoomKind::WholePage:
            m_viewer->setZoomWholePage();
            break;
        case ZoomKind::Percent:
            m_viewer->setZoomPercent(m_zoomList->itemData(item, kZoomPercentRole).toInt());
            break;
        }
    }
    m_pageField->setFocus(Qt::OtherFocusReason);
}

void TF_Preview::showFirstPage() {
    m_viewer->firstPage();
}
void TF_Preview::showPriorPage() {
    m_viewer->priorPage();
}
void TF_Preview::showNextPage() {
    m_viewer->nextPage();
}
void TF_Preview::showLastPage() {
    m_viewer->lastPage();
}

void TF_Preview::printWithDialog() {
    if (m_generating)
        return; // the printer gets the whole report: the button comes back when the last page exists
    if (!m_executed)
        generate();
    if (!m_executed)
        return; // cancelled
    if (!m_report || m_report->pages.empty())
        return;
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QStringLiteral("Report"));
    QPrintDialog dialog(&printer, this);
    dialog.setOption(QAbstractPrintDialog::PrintToFile, m_printToFile);
    if (m_printToFile)
        report::proposePrintFile(dialog); // "Report.pdf" in the documents folder
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, true);
    dialog.setMinMax(1, int(m_report->pages.size()));
    if (dialog.exec() != QDialog::Accepted)
        return;
    int from = 0;
    int to = 0;
    if (printer.printRange() == QPrinter::PageRange) {
        from = printer.fromPage();
        to = printer.toPage();
    } else if (printer.printRange() == QPrinter::CurrentPage) {
        from = to = m_viewer->absolutePageNo();
    }
    BusyCursor busy;
    printReport(printer, *m_report, from, to);
}

void TF_Preview::closeWindow() {
    close();
}

void TF_Preview::focusPageField() {
    m_pageField->setFocus(Qt::ShortcutFocusReason);
}

void TF_Preview::focusZoomList() {
    m_zoomList->setFocus(Qt::ShortcutFocusReason);
}

void TF_Preview::focusSearchField() {
    m_searchField->setFocus(Qt::ShortcutFocusReason);
    m_searchField->selectAll();
}

void TF_Preview::findNext() {
    const QString needle = m_searchField->text().trimmed();
    if (needle.isEmpty()) {
        focusSearchField();
        return;
    }
    if (!m_report)
        return;
    if (needle.compare(m_lastNeedle, Qt::CaseInsensitive) != 0)
        m_lastMatch.reset();
    m_lastNeedle = needle;
    // After paging elsewhere the search goes on from the page on screen.
    if (m_lastMatch && m_lastMatch->pageIndex != m_viewer->absolutePageNo() - 1)
        m_lastMatch.reset();
    const std::optional<TextMatch> match =
        findNextText(*m_report, needle, m_lastMatch, std::max(0, m_viewer->absolutePageNo() - 1));
    if (!match) {
        m_viewer->clearHighlight();
        m_viewer->setStatus(tr("Texto não encontrado: \"%1\"").arg(needle));
        QApplication::beep();
        return;
    }
    m_lastMatch = match;
    showMatch(*match);
}

void TF_Preview::showMatch(const TextMatch& match) {
    m_viewer->setHighlight(match.pageIndex, match.areaMm);
    m_viewer->gotoPage(match.pageIndex + 1);
    showCurrentPageNumber();
    m_viewer->setStatus(tr("Página %1 de %2 - \"%3\" encontrado")
                            .arg(match.pageIndex + 1)
                            .arg(m_viewer->pageCount())
                            .arg(m_lastNeedle));
}

void TF_Preview::goToOutlineEntry(QTreeWidgetItem* item) {
    if (item == nullptr)
        return;
    m_viewer->gotoPage(item->data(0, kOutlinePageRole).toInt() + 1);
    m_viewer->scrollToMm(item->data(0, kOutlineYRole).toDouble());
    showCurrentPageNumber();
    m_pageField->setFocus(Qt::OtherFocusReason);
}

void TF_Preview::goToThumbnail(const QModelIndex& index) {
    if (!index.isValid())
        return;
    m_viewer->gotoPage(index.row() + 1);
    showCurrentPageNumber();
    m_pageField->setFocus(Qt::OtherFocusReason);
}

} // namespace est03::forms
