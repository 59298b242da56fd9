#include "detail/num_edit.h"
#include "detail/report_viewer.h"
#include "errors/error_guard.h"
#include "forms/tf_preview.h"
#include "gui_test_support.h"
#include "platform/base/run_progress.h"
#include "platform/report/output_devices.h"
#include "sample_report.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPrintDialog>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace est03::forms;
using est03::forms::testing::guiApp;
using est03::forms::testing::sampleReport;
using est03::forms::testing::showActive;

namespace {

const QString kNeedle = QStringLiteral("Frigorífico Boa Vista");

// A preview of five hand-made pages (the needle low on page 3), shown and active; counts generations and
// records what reaches the application's error handler.
class PreviewTest : public ::testing::Test {
protected:
    void SetUp() override {
        guiApp();
        est03::errors::setErrorHandler(
            [this](const std::exception& e) { errorsSeen.emplace_back(e.what()); });
        preview = std::make_unique<TF_Preview>();
        preview->attachReport([this] {
            ++generations;
            return sampleReport(5, kNeedle, 3);
        });
        preview->resize(1000, 700);
        ASSERT_TRUE(showActive(*preview));
        numEdit = preview->findChild<TNumEdit*>("NumEdit1");
        viewer = preview->findChild<ReportViewer*>("ppViewer1");
        zoom = preview->findChild<QComboBox*>("AdrockComboBox1");
        ASSERT_NE(numEdit, nullptr);
        ASSERT_NE(viewer, nullptr);
        ASSERT_NE(zoom, nullptr);
    }
    void TearDown() override {
        preview.reset();
        est03::errors::setErrorHandler({});
    }

    void key(int keyCode, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : preview.get();
        QTest::keyClick(target, Qt::Key(keyCode), modifiers);
        QApplication::processEvents();
    }

    // The user picks a zoom item with the list open and the focus in it.
    void chooseZoom(const QString& item) {
        key(Qt::Key_Z, Qt::ControlModifier);
        ASSERT_TRUE(zoom->hasFocus());
        const int index = zoom->findText(item);
        ASSERT_GE(index, 0) << item.toStdString();
        zoom->setCurrentIndex(index);
        emit zoom->activated(index);
        QApplication::processEvents();
    }

    QScrollBar* vbar() const { return viewer->verticalScrollBar(); }

    std::unique_ptr<TF_Preview> preview;
    TNumEdit* numEdit = nullptr;
    ReportViewer* viewer = nullptr;
    QComboBox* zoom = nullptr;
    int generations = 0;
    std::vector<std::string> errorsSeen;
};

TEST_F(PreviewTest, OpensOnPageOneAtPageWidthWithOneInThePageField) {
    EXPECT_TRUE(numEdit->hasFocus());
    EXPECT_TRUE(preview->executed());
    EXPECT_EQ(generations, 1);
    EXPECT_EQ(viewer->pageCount(), 5);
    EXPECT_EQ(viewer->absolutePageNo(), 1);
    EXPECT_EQ(numEdit->text(), "1");
    EXPECT_EQ(numEdit->selectedText(), "1");
    EXPECT_EQ(zoom->currentText(), QString::fromUtf8("Largura da Página"));
    EXPECT_EQ(viewer->zoomMode(), ReportViewer::ZoomMode::PageWidth);
    // Page width: the page fills the view but for the dead space on both sides.
    EXPECT_NEAR(viewer->pageRectInViewport().width(), viewer->viewport()->width() - 2 * 30, 1);
    EXPECT_EQ(preview->findChild<QLabel*>("L_Status")->text(), QString::fromUtf8("Página 1 de 5"));
    EXPECT_EQ(preview->windowTitle(), QString::fromUtf8("Visualização"));
    EXPECT_GT(vbar()->maximum(), 0); // an A4 page at page width is taller than the view
}

TEST_F(PreviewTest, PageKeysScrollFirstThenTurnThePage) {
    struct Step {
        int key;
        Qt::KeyboardModifiers modifiers;
        int expectedPage;
        enum { Top, Bottom, Middle } bar;
    };
    // From the top of page 1.
    const Step steps[] = {
        {Qt::Key_PageDown, Qt::NoModifier, 1, Step::Middle}, // scrolls 10 steps
        {Qt::Key_End, Qt::NoModifier, 1, Step::Bottom},      // bar to the bottom
        {Qt::Key_PageDown, Qt::NoModifier, 2, Step::Top},    // at the bottom: next page, top
        {Qt::Key_PageUp, Qt::NoModifier, 1, Step::Bottom},   // at the top: previous page, bottom
        {Qt::Key_Home, Qt::NoModifier, 1, Step::Top},        // bar to the top
        {Qt::Key_End, Qt::ControlModifier, 5, Step::Top},    // last page
        {Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier, 5, Step::Bottom}, // only scrolls
        {Qt::Key_PageDown, Qt::NoModifier, 5, Step::Top}, // bottom of the last page: stays, top
        {Qt::Key_Home, Qt::ControlModifier | Qt::ShiftModifier, 5, Step::Top},
        {Qt::Key_Home, Qt::ControlModifier, 1, Step::Top}, // first page
    };
    for (const Step& step : steps) {
        key(step.key, step.modifiers);
        EXPECT_EQ(viewer->absolutePageNo(), step.expectedPage) << "key " << step.key;
        EXPECT_EQ(numEdit->text(), QString::number(step.expectedPage));
        switch (step.bar) {
        case Step::Top:
            EXPECT_EQ(vbar()->value(), vbar()->minimum()) << "key " << step.key;
            break;
        case Step::Bottom:
            EXPECT_EQ(vbar()->value(), vbar()->maximum()) << "key " << step.key;
            break;
        case Step::Middle:
            EXPECT_EQ(vbar()->value(), 10 * vbar()->singleStep()) << "key " << step.key;
            break;
        }
    }
    EXPECT_TRUE(numEdit->hasFocus());
    EXPECT_EQ(generations, 1);
}

TEST_F(PreviewTest, ArrowKeysMoveTheBarsOneStepAndTypeNothing) {
    chooseZoom("150%"); // wide enough for a horizontal bar
    ASSERT_GT(viewer->horizontalScrollBar()->maximum(), 0);
    const QString before = numEdit->text();
    key(Qt::Key_Down);
    key(Qt::Key_Down);
    key(Qt::Key_Up);
    key(Qt::Key_Right);
    EXPECT_EQ(vbar()->value(), vbar()->singleStep());
    EXPECT_EQ(viewer->horizontalScrollBar()->value(), viewer->horizontalScrollBar()->singleStep());
    key(Qt::Key_Left);
    EXPECT_EQ(viewer->horizontalScrollBar()->value(), 0);
    EXPECT_EQ(numEdit->text(), before);
}

TEST_F(PreviewTest, EnterGoesToTheTypedPageAndPagesOutsideTheDocumentStopAtItsEnds) {
    numEdit->selectAll();
    QTest::keyClicks(numEdit, "4");
    key(Qt::Key_Return);
    EXPECT_EQ(viewer->absolutePageNo(), 4);
    numEdit->selectAll();
    QTest::keyClicks(numEdit, "77");
    key(Qt::Key_Enter);
    EXPECT_EQ(viewer->absolutePageNo(), 5);
    EXPECT_EQ(numEdit->text(), "5");
    EXPECT_TRUE(errorsSeen.empty());
}

TEST_F(PreviewTest, APageTextThatIsNotAnIntegerReachesTheErrorHandlerAndThePageStays) {
    key(Qt::Key_End, Qt::ControlModifier);
    for (const char* text : {"", "-", "99999999999"}) {
        errorsSeen.clear();
        numEdit->setText(QString::fromLatin1(text)); // as a paste would leave it
        key(Qt::Key_Return);
        ASSERT_EQ(errorsSeen.size(), 1u) << text;
        EXPECT_NE(errorsSeen[0].find("is not a valid integer value"), std::string::npos);
        EXPECT_EQ(viewer->absolutePageNo(), 5);
    }
}

TEST_F(PreviewTest, LeavingThePageFieldGoesToItsPage) {
    numEdit->selectAll();
    QTest::keyClicks(numEdit, "3");
    preview->findChild<QLineEdit*>("edPesquisa")->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    EXPECT_EQ(viewer->absolutePageNo(), 3);
}

TEST_F(PreviewTest, TamanhoNormalIsOneHundredPercent) {
    chooseZoom(QString::fromUtf8("Tamanho Normal"));
    const double normal = viewer->pixelsPerMm();
    EXPECT_TRUE(numEdit->hasFocus()); // the focus returns to the page field
    chooseZoom("50%");
    EXPECT_NEAR(viewer->pixelsPerMm(), normal / 2, 1e-9);
    chooseZoom("100%");
    EXPECT_DOUBLE_EQ(viewer->pixelsPerMm(), normal);
    EXPECT_DOUBLE_EQ(normal, viewer->screenPixelsPerMm());

    chooseZoom(QString::fromUtf8("Página Inteira"));
    const QRect page = viewer->pageRectInViewport();
    EXPECT_LE(page.height(), viewer->viewport()->height() - 2 * 30 + 1);
    EXPECT_LE(page.width(), viewer->viewport()->width() - 2 * 30 + 1);
    EXPECT_EQ(vbar()->maximum(), 0);
}

// Translated captions keep each item's meaning: the list's items carry what they do.
TEST_F(PreviewTest, ZoomItemsKeepTheirMeaningUnderOtherCaptions) {
    const double pageWidth = viewer->pixelsPerMm(); // the window opens at page width
    const char* captions[] = {"Page width", "Whole page", "Actual size", "10 %", "25 %",
                              "50 %",       "75 %",       "100 %",       "150 %"};
    ASSERT_EQ(zoom->count(), int(std::size(captions)));
    for (int i = 0; i < zoom->count(); ++i)
        zoom->setItemText(i, QString::fromLatin1(captions[i]));
    chooseZoom("Actual size");
    EXPECT_DOUBLE_EQ(viewer->pixelsPerMm(), viewer->screenPixelsPerMm());
    chooseZoom("50 %");
    EXPECT_NEAR(viewer->pixelsPerMm(), viewer->screenPixelsPerMm() / 2, 1e-9);
    chooseZoom("Whole page");
    EXPECT_EQ(vbar()->maximum(), 0);
    chooseZoom("Page width");
    EXPECT_DOUBLE_EQ(viewer->pixelsPerMm(), pageWidth);
}

TEST_F(PreviewTest, ZoomAndGoToPageDoNotGenerateAgain) {
    chooseZoom("75%");
    key(Qt::Key_G, Qt::ControlModifier);
    EXPECT_TRUE(numEdit->hasFocus());
    EXPECT_EQ(generations, 1);
    EXPECT_TRUE(preview->executed());
}

TEST_F(PreviewTest, PagingButtonsLeaveTheFocusInThePageField) {
    QTest::mouseClick(preview->findChild<QToolButton*>("SpeedButton6"), Qt::LeftButton);
    EXPECT_EQ(viewer->absolutePageNo(), 5);
    QTest::mouseClick(preview->findChild<QToolButton*>("SpeedButton4"), Qt::LeftButton);
    EXPECT_EQ(viewer->absolutePageNo(), 4);
    QTest::mouseClick(preview->findChild<QToolButton*>("SpeedButton3"), Qt::LeftButton);
    EXPECT_EQ(viewer->absolutePageNo(), 1);
    QTest::mouseClick(preview->findChild<QToolButton*>("SpeedButton5"), Qt::LeftButton);
    EXPECT_EQ(viewer->absolutePageNo(), 2);
    EXPECT_EQ(numEdit->text(), "2");
    EXPECT_TRUE(numEdit->hasFocus());
}

TEST_F(PreviewTest, SearchFindsTheTextOnPageThreeAndHighlightsIt) {
    key(Qt::Key_F, Qt::ControlModifier);
    auto* search = preview->findChild<QLineEdit*>("edPesquisa");
    ASSERT_TRUE(search->hasFocus());
    QTest::keyClicks(search, "boa vista");
    key(Qt::Key_Return);
    EXPECT_EQ(viewer->absolutePageNo(), 3);
    EXPECT_EQ(numEdit->text(), "3");
    EXPECT_EQ(viewer->highlightPage(), 2);
    // The match is low on the page: the view scrolled down to it.
    const QRect page = viewer->pageRectInViewport();
    const double y = page.top() + viewer->highlightArea().center().y() * viewer->pixelsPerMm();
    EXPECT_GE(y, 0);
    EXPECT_LE(y, viewer->viewport()->height());
    EXPECT_GT(vbar()->value(), 0);
    // A picture of this state for the documentation, when asked for.
    if (const QByteArray dir = qgetenv("EST03_SCREENSHOT_DIR"); !dir.isEmpty())
        preview->grab().save(QDir(QString::fromLocal8Bit(dir)).filePath("preview.png"));

    // A text on every page: F3 walks the pages in order and wraps round.
    search->setText("EST03 - Estoque");
    key(Qt::Key_Return);
    EXPECT_EQ(viewer->absolutePageNo(), 3); // from the page on screen
    key(Qt::Key_F3);
    EXPECT_EQ(viewer->absolutePageNo(), 4);
    key(Qt::Key_F3);
    key(Qt::Key_F3);
    EXPECT_EQ(viewer->absolutePageNo(), 1);

    search->setText("texto que não existe");
    key(Qt::Key_Return);
    EXPECT_EQ(viewer->absolutePageNo(), 1);
    EXPECT_EQ(viewer->highlightPage(), -1);
    EXPECT_TRUE(
        preview->findChild<QLabel*>("L_Status")->text().contains(QString::fromUtf8("não encontrado")));
}

TEST_F(PreviewTest, OutlineAndThumbnailsJumpToTheirPage) {
    auto* outline = preview->findChild<QTreeWidget*>("tvIndice");
    ASSERT_EQ(outline->topLevelItemCount(), 5);
    QTreeWidgetItem* fourth = outline->topLevelItem(3);
    EXPECT_EQ(fourth->text(0), QString::fromUtf8("Linha: 40 - SUÍNOS"));
    ASSERT_EQ(fourth->childCount(), 1);
    emit outline->itemClicked(fourth, 0);
    EXPECT_EQ(viewer->absolutePageNo(), 4);
    EXPECT_EQ(numEdit->text(), "4");
    EXPECT_TRUE(numEdit->hasFocus());

    auto* thumbnails = preview->findChild<QListView*>("lvMiniaturas");
    ASSERT_EQ(thumbnails->model()->rowCount(), 5);
    const QVariant picture = thumbnails->model()->data(thumbnails->model()->index(1, 0), Qt::DecorationRole);
    EXPECT_FALSE(picture.value<QPixmap>().isNull());
    emit thumbnails->clicked(thumbnails->model()->index(1, 0));
    EXPECT_EQ(viewer->absolutePageNo(), 2);
}

TEST_F(PreviewTest, EscapeClosesTheWindow) {
    ASSERT_TRUE(preview->isVisible());
    key(Qt::Key_Escape);
    EXPECT_FALSE(preview->isVisible());
}

TEST_F(PreviewTest, ContextMenuItemsCarryTheirShortcuts) {
    struct Item {
        const char* name;
        const char* caption;
        QKeySequence shortcut;
    };
    const Item items[] = {{"Imprime1", "Imprime", QKeySequence(Qt::CTRL | Qt::Key_P)},
                          {"Irparapgina1", "Ir para página ...", QKeySequence(Qt::CTRL | Qt::Key_G)},
                          {"Zoom1", "Zoom", QKeySequence(Qt::CTRL | Qt::Key_Z)},
                          {"Sair1", "Sair", QKeySequence(Qt::Key_Escape)}};
    for (const Item& item : items) {
        auto* action = preview->findChild<QAction*>(item.name);
        ASSERT_NE(action, nullptr) << item.name;
        EXPECT_EQ(action->text(), QString::fromUtf8(item.caption));
        EXPECT_EQ(action->shortcut(), item.shortcut);
    }
}

// The viewer paints the page (white, with the report's ink) on the darker background.
TEST_F(PreviewTest, ViewerPaintsThePageOnTheBackground) {
    QApplication::processEvents();
    const QImage view = viewer->viewport()->grab().toImage();
    const QRect page = viewer->pageRectInViewport();
    EXPECT_EQ(view.pixel(5, 5), viewer->palette().color(QPalette::Dark).rgb());
    EXPECT_EQ(view.pixel(page.left() + 3, page.top() + 3), QColor(Qt::white).rgb());
    // Some ink in the title line (the title is centred at the top of the page).
    bool ink = false;
    const int titleY = page.top() + int(9.8 * viewer->pixelsPerMm());
    for (int x = page.left(); x < page.right() && !ink; ++x)
        ink = view.pixelColor(x, titleY).lightness() < 100;
    EXPECT_TRUE(ink);
}

TEST(PreviewGeneration, AFailingGeneratorReachesTheHandlerAndTheWindowStaysOpen) {
    guiApp();
    std::vector<std::string> seen;
    est03::errors::setErrorHandler([&](const std::exception& e) { seen.emplace_back(e.what()); });
    {
        TF_Preview preview;
        preview.attachReport(
            []() -> est03::report::RenderedReport { throw std::runtime_error("ORA-00942"); });
        ASSERT_TRUE(showActive(preview));
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0], "ORA-00942");
        EXPECT_TRUE(preview.isVisible());
        EXPECT_FALSE(preview.executed());
        EXPECT_EQ(preview.findChild<ReportViewer*>("ppViewer1")->pageCount(), 0);
        EXPECT_EQ(preview.findChild<QLabel*>("L_Status")->text(), "...");
    }
    est03::errors::setErrorHandler({});
}

} // namespace

namespace {

// Runs `check` on the event loop as soon as `ready` holds (or after a minute, so that a machine busy with
// other work does not make the check run before the window it drives is up), from inside whatever modal
// loop is running then.
void whenReady(std::function<bool()> ready, std::function<void()> check) {
    auto* timer = new QTimer;
    auto started = std::make_shared<QElapsedTimer>();
    started->start();
    QObject::connect(timer, &QTimer::timeout, [=] {
        if (!ready() && started->elapsed() < 60000)
            return;
        timer->stop();
        timer->deleteLater();
        check();
    });
    timer->start(10);
}

TEST(PreviewExecute, ShowsMaximisedAndModalGeneratesOnceAndReturnsOnEscape) {
    guiApp();
    TF_Preview preview;
    int generations = 0;
    bool shownMaximised = false;
    bool modal = false;
    // Esc reaches the window's shortcut as the user's key does: through the active window.
    whenReady([&] { return preview.executed() && QApplication::activeWindow() == &preview; },
              [&] {
                  shownMaximised = preview.isMaximized();
                  modal = QApplication::activeModalWidget() == &preview;
                  QTest::keyClick(preview.findChild<TNumEdit*>("NumEdit1"), Qt::Key_Escape);
              });
    preview.Execute([&] {
        ++generations;
        return sampleReport(2);
    });
    EXPECT_EQ(generations, 1);
    EXPECT_TRUE(shownMaximised);
    EXPECT_TRUE(modal);
    EXPECT_FALSE(preview.isVisible());
}

TEST(PreviewPrinting, CtrlPOpensThePrintDialogWithTheCallersChoiceOfPrintingToAFile) {
    guiApp();
    for (const bool toFile : {true, false}) {
        TF_Preview preview;
        preview.attachReport([] { return sampleReport(2); });
        preview.setPrintToFile(toFile);
        ASSERT_TRUE(showActive(preview));
        ASSERT_TRUE(preview.executed());
        std::optional<bool> offeredFile;
        int maxPage = 0;
        QString proposedFile = QStringLiteral("<no file field>");
        whenReady([] { return qobject_cast<QPrintDialog*>(QApplication::activeModalWidget()) != nullptr; },
                  [&] {
                      if (auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget())) {
                          offeredFile = dialog->testOption(QAbstractPrintDialog::PrintToFile);
                          maxPage = dialog->maxPage();
                          if (auto* field = dialog->findChild<QLineEdit*>("filename"))
                              proposedFile = field->text();
                          dialog->reject();
                      }
                  });
        QTest::keyClick(preview.findChild<TNumEdit*>("NumEdit1"), Qt::Key_P, Qt::ControlModifier);
        ASSERT_TRUE(offeredFile.has_value());
        EXPECT_EQ(*offeredFile, toFile);
        EXPECT_EQ(maxPage, 2);
        // Printing to a file proposes "Report.pdf" in the documents folder, printer installed or not.
        if (toFile) {
            EXPECT_EQ(proposedFile, QDir::toNativeSeparators(est03::report::proposedPrintFileName()));
        }
    }
}

} // namespace

// A report made page by page, as the engine hands it over to the preview: the early pages (count not
// known), then every page again with the count. The stream pauses between pages as a long report does,
// so that the window gets to look up.
namespace stream_support {

using est03::base::ProgressStage;
using est03::base::reportProgress;

struct SlowStream {
    est03::report::RenderedReport made;
    int pauseMs = 45;
    // Called after each early page has been handed over and the window has looked up.
    std::function<void(int index)> afterEarlyPage;
    int maxPages = 0; // 0: `made`'s pages; otherwise that many early pages before anything is final

    est03::report::RenderSummary operator()(const est03::report::ReportEngine::PageSink& sink) {
        const int n = int(made.pages.size());
        const int early = maxPages ? maxPages : n;
        for (int i = 0; i < early; ++i) {
            // The first page comes at once; each next one after a pause.
            if (i > 0)
                QThread::msleep(std::uint32_t(pauseMs));
            sink(est03::report::Page(made.pages[std::size_t(i % n)]), i, -1);
            reportProgress(ProgressStage::CountPages, i + 1);
            if (afterEarlyPage)
                afterEarlyPage(i);
        }
        for (int i = 0; i < n; ++i) {
            sink(est03::report::Page(made.pages[std::size_t(i)]), i, n);
            reportProgress(ProgressStage::Pages, i + 1, n);
        }
        return {n, {}};
    }
};

QStringList pageTexts(const est03::report::RenderedReport& report) {
    QStringList out;
    for (const est03::report::Page& page : report.pages) {
        out << QStringLiteral("--");
        for (const est03::report::Primitive& p : page.items)
            if (p.kind == est03::report::Primitive::Kind::Text)
                out << p.text;
    }
    return out;
}

struct StreamedPreview : ::testing::Test {
    void SetUp() override {
        guiApp();
        est03::errors::setErrorHandler(
            [this](const std::exception& e) { errorsSeen.emplace_back(e.what()); });
    }
    void TearDown() override { est03::errors::setErrorHandler({}); }
    template <typename T = QWidget> T* child(TF_Preview& preview, const char* name) {
        T* found = preview.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    std::vector<std::string> errorsSeen;
};

} // namespace stream_support

using stream_support::SlowStream;
using stream_support::StreamedPreview;

// The first page shows while the rest is being made; printing waits for the whole report; at the end
// the pages are exactly the report's and the status counts them all.
TEST_F(StreamedPreview, ShowsTheFirstPageAtOnceAndEndsWithEveryPage) {
    TF_Preview preview;
    SlowStream stream{sampleReport(6, kNeedle, 3)};
    auto* viewer = child<ReportViewer>(preview, "ppViewer1");
    auto* status = child<QLabel>(preview, "L_Status");
    auto* print = child<QToolButton>(preview, "B_Imprime");
    auto* cancel = child<QPushButton>(preview, "B_CancelarGeracao");
    struct Seen {
        int pages, current;
        QString status;
        bool printEnabled, cancelVisible, generating;
    };
    std::vector<Seen> seen;
    stream.afterEarlyPage = [&](int) {
        seen.push_back({viewer->pageCount(), viewer->absolutePageNo(), status->text(), print->isEnabled(),
                        cancel->isVisible(), preview.generating()});
    };
    preview.attachReport(std::function(stream));
    ASSERT_TRUE(showActive(preview));
    ASSERT_EQ(seen.size(), 6u);
    EXPECT_EQ(seen[0].pages, 1);
    EXPECT_EQ(seen[0].current, 1);
    EXPECT_EQ(seen[0].status, QStringLiteral("Página 1 de 1 ..."));
    EXPECT_FALSE(seen[0].printEnabled);
    EXPECT_TRUE(seen[0].cancelVisible);
    EXPECT_TRUE(seen[0].generating);
    EXPECT_EQ(seen[3].pages, 4) << "the pages made so far can be seen";

    EXPECT_TRUE(preview.executed());
    EXPECT_FALSE(preview.generating());
    EXPECT_EQ(viewer->pageCount(), 6);
    EXPECT_EQ(status->text(), QStringLiteral("Página 1 de 6"));
    EXPECT_TRUE(print->isEnabled());
    EXPECT_FALSE(cancel->isVisible());
    EXPECT_EQ(stream_support::pageTexts(*preview.renderedReport()), stream_support::pageTexts(stream.made));
    EXPECT_EQ(preview.findChild<QListView*>("lvMiniaturas")->model()->rowCount(), 6);
    EXPECT_TRUE(errorsSeen.empty());
}

// Esc or closing the window while pages are being made stops the making without a message and closes
// it; the next preview runs as usual.
TEST_F(StreamedPreview, StoppingWhileMakingPagesClosesCleanlyAndTheNextPreviewWorks) {
    const std::vector<std::pair<const char*, std::function<void(TF_Preview&)>>> ways = {
        {"Esc",
         [](TF_Preview& p) { QTest::keyClick(p.focusWidget() ? p.focusWidget() : &p, Qt::Key_Escape); }},
        {"close", [](TF_Preview& p) { p.close(); }},
    };
    for (const auto& [name, stop] : ways) {
        SCOPED_TRACE(name);
        bool cancelled = false;
        int earlyPages = 0;
        {
            TF_Preview preview;
            SlowStream stream{sampleReport(3), 5};
            stream.maxPages = 5000; // far longer than the test waits
            stream.afterEarlyPage = [&, stopper = stop](int index) {
                earlyPages = index + 1;
                if (index == 2)
                    stopper(preview);
            };
            preview.attachReport([&](const est03::report::ReportEngine::PageSink& sink) {
                try {
                    return stream(sink);
                } catch (const est03::base::RunCancelled&) {
                    cancelled = true;
                    throw;
                }
            });
            // It closes while being shown: no waiting for it to become active.
            preview.show();
            QApplication::setActiveWindow(&preview);
            QApplication::processEvents();
            EXPECT_TRUE(cancelled);
            EXPECT_LT(earlyPages, 100) << "the making stops at the next look-up";
            EXPECT_FALSE(preview.isVisible());
            EXPECT_FALSE(preview.generating());
            EXPECT_FALSE(preview.executed());
        }
        EXPECT_TRUE(errorsSeen.empty()) << (errorsSeen.empty() ? "" : errorsSeen[0]);

        TF_Preview next;
        next.attachReport(std::function(SlowStream{sampleReport(2), 0}));
        ASSERT_TRUE(showActive(next));
        EXPECT_TRUE(next.executed());
        EXPECT_EQ(next.renderedReport()->pages.size(), 2u);
    }
}

// Cancel stops the making but keeps the pages made on screen, says so in the status, and leaves the
// window open to read and print them; Esc then closes it.
TEST_F(StreamedPreview, CancelKeepsThePagesMadeAndTheWindowOpen) {
    TF_Preview preview;
    SlowStream stream{sampleReport(3), 5};
    stream.maxPages = 5000;
    stream.afterEarlyPage = [&](int index) {
        if (index == 3)
            preview.findChild<QPushButton*>("B_CancelarGeracao")->click();
    };
    preview.attachReport(std::function(stream));
    ASSERT_TRUE(showActive(preview));
    EXPECT_TRUE(preview.isVisible());
    EXPECT_FALSE(preview.generating());
    EXPECT_TRUE(preview.interrupted());
    ASSERT_NE(preview.renderedReport(), nullptr);
    // The stream stops at its next look-up: the pages made until then, no fewer than at the click.
    const int made = int(preview.renderedReport()->pages.size());
    EXPECT_GE(made, 4);
    EXPECT_LT(made, 10);
    auto* viewer = child<ReportViewer>(preview, "ppViewer1");
    EXPECT_EQ(viewer->pageCount(), made);
    EXPECT_TRUE(child<QLabel>(preview, "L_Status")
                    ->text()
                    .contains(QStringLiteral("Interrompido: %1 páginas").arg(made)))
        << child<QLabel>(preview, "L_Status")->text().toStdString();
    EXPECT_FALSE(child<QPushButton>(preview, "B_CancelarGeracao")->isVisible());
    EXPECT_TRUE(child<QToolButton>(preview, "B_Imprime")->isEnabled());
    EXPECT_EQ(preview.findChild<QTreeWidget*>("tvIndice")->topLevelItemCount(), made);
    EXPECT_TRUE(errorsSeen.empty()) << (errorsSeen.empty() ? "" : errorsSeen[0]);
    QTest::keyClick(preview.focusWidget() ? preview.focusWidget() : &preview, Qt::Key_Escape);
    EXPECT_FALSE(preview.isVisible());
}

// Execute returns when the window is closed while it is still being shown (its pages are made as it
// takes the focus): the caller's run never waits on a window nobody sees.
TEST_F(StreamedPreview, ExecuteReturnsWhenTheWindowClosesWhileBeingShown) {
    TF_Preview preview;
    SlowStream stream{sampleReport(3), 5};
    stream.maxPages = 5000;
    stream.afterEarlyPage = [&](int index) {
        if (index == 2)
            preview.close();
    };
    bool hung = false;
    // A watchdog: were the modal loop left running on the hidden window, it ends it and says so.
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [&] {
        hung = true;
        preview.done(QDialog::Rejected);
    });
    watchdog.start(5000);
    preview.Execute([&](const est03::report::ReportEngine::PageSink& sink) { return stream(sink); });
    EXPECT_FALSE(hung);
    EXPECT_FALSE(preview.isVisible());
}

// A report that fails midway shows the error as before; the window stays, with the pages made so far.
TEST_F(StreamedPreview, AFailureMidwayReachesTheErrorHandler) {
    TF_Preview preview;
    SlowStream stream{sampleReport(4), 0};
    stream.afterEarlyPage = [](int index) {
        if (index == 1)
            throw std::runtime_error("ORA-01652: não foi possível estender o segmento temporário");
    };
    preview.attachReport(std::function(stream));
    ASSERT_TRUE(showActive(preview));
    ASSERT_EQ(errorsSeen.size(), 1u);
    EXPECT_EQ(errorsSeen[0], "ORA-01652: não foi possível estender o segmento temporário");
    EXPECT_FALSE(preview.generating());
    EXPECT_FALSE(preview.executed());
    EXPECT_TRUE(preview.isVisible());
    EXPECT_TRUE(preview.findChild<QToolButton*>("B_Imprime")->isEnabled());
}
