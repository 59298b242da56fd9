#include "forms/tf_preview.h"

#include "errors/error_guard.h"
#include "forms/num_edit.h"
#include "forms/page_thumbnails.h"
#include "forms/preview_icons.h"
#include "forms/preview_translation.h"
#include "forms/report_printing.h"
#include "forms/report_viewer.h"
#include "platform/sql/value.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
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
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSplitter>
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

const char* const kZoomItems[] = {
    "Largura da Página", "Página Inteira", "Tamanho Normal", "10%", "25%", "50%", "75%", "100%", "150%"};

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
    tabNavegacao = new QTabWidget(splitter);
    tabNavegacao->setObjectName(QStringLiteral("tabNavegacao"));
    tabNavegacao->setFocusPolicy(Qt::NoFocus);
    tvIndice = new QTreeWidget(tabNavegacao);
    tvIndice->setObjectName(QStringLiteral("tvIndice"));
    tvIndice->setHeaderHidden(true);
    tvIndice->setFocusPolicy(Qt::NoFocus);
    tabNavegacao->addTab(tvIndice, QStringLiteral("Índice"));
    lvMiniaturas = new QListView(tabNavegacao);
    lvMiniaturas->setObjectName(QStringLiteral("lvMiniaturas"));
    lvMiniaturas->setFocusPolicy(Qt::NoFocus);
    lvMiniaturas->setViewMode(QListView::IconMode);
    lvMiniaturas->setFlow(QListView::TopToBottom);
    lvMiniaturas->setWrapping(false);
    lvMiniaturas->setMovement(QListView::Static);
    lvMiniaturas->setUniformItemSizes(true);
    lvMiniaturas->setSpacing(6);
    m_thumbnails = new PageThumbnailModel(this);
    lvMiniaturas->setIconSize(
        QSize(m_thumbnails->thumbnailWidth(), m_thumbnails->thumbnailWidth() * 297 / 210));
    lvMiniaturas->setModel(m_thumbnails);
    tabNavegacao->addTab(lvMiniaturas, QStringLiteral("Miniaturas"));

    ppViewer1 = new ReportViewer(splitter);
    ppViewer1->setObjectName(QStringLiteral("ppViewer1"));
    ppViewer1->setDeadSpace(30);
    splitter->addWidget(tabNavegacao);
    splitter->addWidget(ppViewer1);
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({170, 830});
    layout->addWidget(splitter, 1);

    L_Status = new QLabel(QStringLiteral("..."), this);
    L_Status->setObjectName(QStringLiteral("L_Status"));
    QFont bold = L_Status->font();
    bold.setBold(true);
    L_Status->setFont(bold);
    L_Status->setContentsMargins(6, 2, 6, 2);
    layout->addWidget(L_Status);

    buildMenu();

    connect(B_Sair, &QToolButton::clicked, this, guard(&TF_Preview::B_SairClick));
    connect(B_Imprime, &QToolButton::clicked, this, guard(&TF_Preview::B_ImprimeClick));
    connect(SpeedButton3, &QToolButton::clicked, this, guard(&TF_Preview::SpeedButton3Click));
    connect(SpeedButton4, &QToolButton::clicked, this, guard(&TF_Preview::SpeedButton4Click));
    connect(SpeedButton5, &QToolButton::clicked, this, guard(&TF_Preview::SpeedButton5Click));
    connect(SpeedButton6, &QToolButton::clicked, this, guard(&TF_Preview::SpeedButton6Click));
    connect(NumEdit1, &TNumEdit::entered, this, guard(&TF_Preview::NumEdit1Enter));
    connect(NumEdit1, &TNumEdit::exited, this, guard(&TF_Preview::NumEdit1Exit));
    NumEdit1->setOnKeyDown([this](QKeyEvent* key) {
        bool consumed = true; // a failing page key must not reach the field as a character
        errors::guarded([&] { consumed = NumEdit1KeyDown(key); });
        return consumed;
    });
    connect(AdrockComboBox1, &QComboBox::activated, this, guard(&TF_Preview::AdrockComboBox1Change));
    connect(ppViewer1, &ReportViewer::pageChanged, this, guard(&TF_Preview::ppViewer1PageChange));
    connect(ppViewer1, &ReportViewer::statusChanged, this, guard(&TF_Preview::ppViewer1StatusChange));
    connect(edPesquisa, &QLineEdit::returnPressed, this, guard(&TF_Preview::PesquisarProximoClick));
    connect(B_PesquisaProxima, &QToolButton::clicked, this, guard(&TF_Preview::PesquisarProximoClick));
    connect(tvIndice, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item) { errors::guarded([&] { OutlineClick(item); }); });
    connect(lvMiniaturas, &QListView::clicked, this,
            [this](const QModelIndex& index) { errors::guarded([&] { ThumbnailClick(index); }); });
    retranslatePreview(*this);
}

void TF_Preview::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange)
        retranslatePreview(*this);
    QDialog::changeEvent(event);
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

    B_Sair = makeButton(bar, "B_Sair", QStringLiteral("Fechar a janela"), previewIcon(PreviewIcon::Exit, ink),
                        kBigButton);
    B_Sair->setText(QStringLiteral("&Sair"));
    B_Sair->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    B_Imprime = makeButton(bar, "B_Imprime", QStringLiteral("Imprimir o relatório"),
                           previewIcon(PreviewIcon::Print, ink), kBigButton);
    B_Imprime->setText(QStringLiteral("&Imprime"));
    B_Imprime->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    row->addWidget(B_Sair);
    row->addWidget(B_Imprime);

    auto* divider = new QFrame(bar);
    divider->setObjectName(QStringLiteral("Divisor1"));
    divider->setFrameShape(QFrame::VLine);
    divider->setFrameShadow(QFrame::Sunken);
    row->addWidget(divider);

    QGroupBox* paging = makeGroup(bar, "gbPaginacao", QStringLiteral("Paginação"));
    SpeedButton3 = makeButton(paging, "SpeedButton3", QStringLiteral("Primeira página"),
                              previewIcon(PreviewIcon::FirstPage, ink), kPageButton);
    SpeedButton4 = makeButton(paging, "SpeedButton4", QStringLiteral("Página anterior"),
                              previewIcon(PreviewIcon::PriorPage, ink), kPageButton);
    NumEdit1 = new TNumEdit(paging);
    NumEdit1->setObjectName(QStringLiteral("NumEdit1"));
    NumEdit1->setToolTip(QStringLiteral("Ir para a página ..."));
    NumEdit1->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    NumEdit1->setDecimals(0);
    NumEdit1->setShowSeparator(true);
    QFont pageFont = NumEdit1->font();
    pageFont.setBold(true);
    pageFont.setPixelSize(13);
    NumEdit1->setFont(pageFont);
    NumEdit1->setFixedWidth(64);
    NumEdit1->setValue(1);
    SpeedButton5 = makeButton(paging, "SpeedButton5", QStringLiteral("Próxima página"),
                              previewIcon(PreviewIcon::NextPage, ink), kPageButton);
    SpeedButton6 = makeButton(paging, "SpeedButton6", QStringLiteral("Última página"),
                              previewIcon(PreviewIcon::LastPage, ink), kPageButton);
    for (QWidget* w : {static_cast<QWidget*>(SpeedButton3), static_cast<QWidget*>(SpeedButton4),
                       static_cast<QWidget*>(NumEdit1), static_cast<QWidget*>(SpeedButton5),
                       static_cast<QWidget*>(SpeedButton6)})
        paging->layout()->addWidget(w);
    row->addWidget(paging);

    QGroupBox* zoom = makeGroup(bar, "gbZoom", QStringLiteral("Zoom"));
    AdrockComboBox1 = new QComboBox(zoom);
    AdrockComboBox1->setObjectName(QStringLiteral("AdrockComboBox1"));
    AdrockComboBox1->setToolTip(QStringLiteral("Zoom"));
    AdrockComboBox1->setEditable(false);
    for (const char* item : kZoomItems)
        AdrockComboBox1->addItem(QString::fromUtf8(item));
    AdrockComboBox1->setMinimumContentsLength(16);
    zoom->layout()->addWidget(AdrockComboBox1);
    row->addWidget(zoom);

    QGroupBox* search = makeGroup(bar, "gbPesquisa", QStringLiteral("Pesquisa"));
    edPesquisa = new QLineEdit(search);
    edPesquisa->setObjectName(QStringLiteral("edPesquisa"));
    edPesquisa->setPlaceholderText(QStringLiteral("Texto a pesquisar (Ctrl+F)"));
    edPesquisa->setToolTip(QStringLiteral("Pesquisar um texto em todas as páginas (Enter ou F3: próximo)"));
    edPesquisa->setClearButtonEnabled(true);
    edPesquisa->setMinimumWidth(180);
    B_PesquisaProxima = makeButton(search, "B_PesquisaProxima", QStringLiteral("Localizar o próximo (F3)"),
                                   previewIcon(PreviewIcon::Find, ink), kPageButton);
    search->layout()->addWidget(edPesquisa);
    search->layout()->addWidget(B_PesquisaProxima);
    row->addWidget(search);
    row->addStretch(1);

    // The page field is the first control to take the focus.
    setTabOrder(NumEdit1, AdrockComboBox1);
    setTabOrder(AdrockComboBox1, edPesquisa);
}

void TF_Preview::buildMenu() {
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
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
    Imprime1 = makeAction("Imprime1", QStringLiteral("Imprime"), QKeySequence(Qt::CTRL | Qt::Key_P),
                          &TF_Preview::Imprime1Click);
    Irparapgina1 = makeAction("Irparapgina1", QStringLiteral("Ir para página ..."),
                              QKeySequence(Qt::CTRL | Qt::Key_G), &TF_Preview::Irparapgina1Click);
    Zoom1 = makeAction("Zoom1", QStringLiteral("Zoom"), QKeySequence(Qt::CTRL | Qt::Key_Z),
                       &TF_Preview::Zoom1Click);
    Sair1 =
        makeAction("Sair1", QStringLiteral("Sair"), QKeySequence(Qt::Key_Escape), &TF_Preview::Sair1Click);
    PopupMenu1->addAction(Imprime1);
    PopupMenu1->addSeparator();
    PopupMenu1->addAction(Irparapgina1);
    PopupMenu1->addAction(Zoom1);
    PopupMenu1->addSeparator();
    PopupMenu1->addAction(Sair1);

    Pesquisar1 = makeAction("Pesquisar1", QStringLiteral("Pesquisar ..."), QKeySequence(Qt::CTRL | Qt::Key_F),
                            &TF_Preview::PesquisarClick);
    PesquisarProximo1 = makeAction("PesquisarProximo1", QStringLiteral("Localizar o próximo"),
                                   QKeySequence(Qt::Key_F3), &TF_Preview::PesquisarProximoClick);
}

int TF_Preview::Execute(ReportGenerator report) {
    attachReport(std::move(report));
    setWindowState(windowState() | Qt::WindowMaximized);
    return exec();
}

void TF_Preview::attachReport(ReportGenerator report) {
    m_generator = std::move(report);
}

void TF_Preview::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!event->spontaneous())
        errors::guarded([this] { FormShow(); });
}

void TF_Preview::contextMenuEvent(QContextMenuEvent* event) {
    PopupMenu1->exec(event->globalPos());
}

void TF_Preview::FormShow() {
    m_executed = false;
    {
        // The viewer already starts at page width: select the item without applying it.
        const QSignalBlocker quiet(AdrockComboBox1);
        AdrockComboBox1->setCurrentIndex(0);
    }
    NumEdit1->setFocus(Qt::OtherFocusReason);
}

void TF_Preview::NumEdit1Enter() {
    if (!m_executed)
        generate();
}

void TF_Preview::generate() {
    BusyCursor busy;
    ppViewer1->setStatus(QStringLiteral("Gerando as páginas ..."));
    std::shared_ptr<const report::RenderedReport> rendered;
    try {
        rendered = std::make_shared<const report::RenderedReport>(m_generator ? m_generator()
                                                                              : report::RenderedReport{});
    } catch (...) {
        ppViewer1->setStatus(QStringLiteral("...")); // nothing is being generated any more
        throw;
    }
    m_report = rendered;
    m_lastMatch.reset();
    m_thumbnails->setReport(rendered);
    fillOutline();
    ppViewer1->setReport(rendered);
    m_executed = true;
}

void TF_Preview::fillOutline() {
    tvIndice->clear();
    if (!m_report)
        return;
    if (m_report->outline.empty()) {
        for (size_t i = 0; i < m_report->pages.size(); ++i) {
            auto* item = new QTreeWidgetItem(tvIndice, {QStringLiteral("Página %1").arg(i + 1)});
            item->setData(0, kOutlinePageRole, int(i));
            item->setData(0, kOutlineYRole, 0.0);
        }
        return;
    }
    std::vector<QTreeWidgetItem*> open; // the last item of each level
    for (const report::OutlineEntry& entry : m_report->outline) {
        const size_t level = size_t(std::clamp(entry.level, 0, int(open.size())));
        open.resize(level);
        QTreeWidgetItem* item = open.empty() ? new QTreeWidgetItem(tvIndice, {entry.text})
                                             : new QTreeWidgetItem(open.back(), {entry.text});
        item->setData(0, kOutlinePageRole, entry.pageIndex);
        item->setData(0, kOutlineYRole, entry.yMm);
        open.push_back(item);
    }
    tvIndice->expandToDepth(0);
}

void TF_Preview::NumEdit1Exit() {
    goToFieldPage();
}

void TF_Preview::goToFieldPage() {
    const QString text = NumEdit1->text();
    bool ok = false;
    const int page = text.toInt(&ok);
    if (!ok)
        throw sql::ConversionError(
            QStringLiteral("'%1' is not a valid integer value").arg(text).toStdString());
    ppViewer1->gotoPage(page);
    ppViewer1PageChange(); // also when the page stays: the field shows where the viewer really is
}

bool TF_Preview::NumEdit1KeyDown(QKeyEvent* key) {
    QScrollBar* vertical = ppViewer1->verticalScrollBar();
    QScrollBar* horizontal = ppViewer1->horizontalScrollBar();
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
            ppViewer1->priorPage();
            vertical->setValue(vertical->maximum());
        }
        return true;
    case Qt::Key_PageDown:
        if (vertical->value() < vertical->maximum()) {
            vertical->setValue(vertical->value() + 10 * vertical->singleStep());
        } else {
            ppViewer1->nextPage();
            vertical->setValue(vertical->minimum());
        }
        return true;
    case Qt::Key_End:
        if (onlyCtrl)
            ppViewer1->lastPage();
        else
            vertical->setValue(vertical->maximum());
        return true;
    case Qt::Key_Home:
        if (onlyCtrl)
            ppViewer1->firstPage();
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

void TF_Preview::ppViewer1PageChange() {
    const int page = ppViewer1->absolutePageNo();
    if (page > 0)
        NumEdit1->setValue(page);
    if (page > 0 && lvMiniaturas->model()->rowCount() >= page)
        lvMiniaturas->setCurrentIndex(m_thumbnails->index(page - 1));
}

void TF_Preview::ppViewer1StatusChange() {
    L_Status->setText(ppViewer1->status());
}

void TF_Preview::AdrockComboBox1Change() {
    const QString item = AdrockComboBox1->currentText();
    if (item == QStringLiteral("Largura da Página")) {
        ppViewer1->setZoomPageWidth();
    } else if (item == QStringLiteral("Página Inteira")) {
        ppViewer1->setZoomWholePage();
    } else if (item == QStringLiteral("Tamanho Normal")) {
        ppViewer1->setZoomPercent(100);
    } else if (item.endsWith(QLatin1Char('%'))) {
        ppViewer1->setZoomPercent(item.chopped(1).toInt());
    }
    NumEdit1->setFocus(Qt::OtherFocusReason);
}

void TF_Preview::SpeedButton3Click() {
    ppViewer1->firstPage();
}
void TF_Preview::SpeedButton4Click() {
    ppViewer1->priorPage();
}
void TF_Preview::SpeedButton5Click() {
    ppViewer1->nextPage();
}
void TF_Preview::SpeedButton6Click() {
    ppViewer1->lastPage();
}

void TF_Preview::B_ImprimeClick() {
    if (!m_executed)
        generate();
    if (!m_report || m_report->pages.empty())
        return;
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QStringLiteral("Report"));
    QPrintDialog dialog(&printer, this);
    dialog.setOption(QAbstractPrintDialog::PrintToFile, m_printToFile);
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
        from = to = ppViewer1->absolutePageNo();
    }
    BusyCursor busy;
    printReport(printer, *m_report, from, to);
}

void TF_Preview::B_SairClick() {
    close();
}

void TF_Preview::Imprime1Click() {
    B_ImprimeClick();
}

void TF_Preview::Irparapgina1Click() {
    NumEdit1->setFocus(Qt::ShortcutFocusReason);
}

void TF_Preview::Zoom1Click() {
    AdrockComboBox1->setFocus(Qt::ShortcutFocusReason);
}

void TF_Preview::Sair1Click() {
    B_SairClick();
}

void TF_Preview::PesquisarClick() {
    edPesquisa->setFocus(Qt::ShortcutFocusReason);
    edPesquisa->selectAll();
}

void TF_Preview::PesquisarProximoClick() {
    const QString needle = edPesquisa->text().trimmed();
    if (needle.isEmpty()) {
        PesquisarClick();
        return;
    }
    if (!m_report)
        return;
    if (needle.compare(m_lastNeedle, Qt::CaseInsensitive) != 0)
        m_lastMatch.reset();
    m_lastNeedle = needle;
    // After paging elsewhere the search goes on from the page on screen.
    if (m_lastMatch && m_lastMatch->pageIndex != ppViewer1->absolutePageNo() - 1)
        m_lastMatch.reset();
    const std::optional<TextMatch> match =
        findNextText(*m_report, needle, m_lastMatch, std::max(0, ppViewer1->absolutePageNo() - 1));
    if (!match) {
        ppViewer1->clearHighlight();
        ppViewer1->setStatus(QStringLiteral("Texto não encontrado: \"%1\"").arg(needle));
        QApplication::beep();
        return;
    }
    m_lastMatch = match;
    showMatch(*match);
}

void TF_Preview::showMatch(const TextMatch& match) {
    ppViewer1->setHighlight(match.pageIndex, match.areaMm);
    ppViewer1->gotoPage(match.pageIndex + 1);
    ppViewer1PageChange();
    ppViewer1->setStatus(QStringLiteral("Página %1 de %2 - \"%3\" encontrado")
                             .arg(match.pageIndex + 1)
                             .arg(ppViewer1->pageCount())
                             .arg(m_lastNeedle));
}

void TF_Preview::OutlineClick(QTreeWidgetItem* item) {
    if (item == nullptr)
        return;
    ppViewer1->gotoPage(item->data(0, kOutlinePageRole).toInt() + 1);
    ppViewer1->scrollToMm(item->data(0, kOutlineYRole).toDouble());
    ppViewer1PageChange();
    NumEdit1->setFocus(Qt::OtherFocusReason);
}

void TF_Preview::ThumbnailClick(const QModelIndex& index) {
    if (!index.isValid())
        return;
    ppViewer1->gotoPage(index.row() + 1);
    ppViewer1PageChange();
    NumEdit1->setFocus(Qt::OtherFocusReason);
}

} // namespace est03::forms
