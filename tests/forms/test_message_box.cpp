/*
 * Checks that buildMessageBox takes its window title and the captions of its standard buttons from
 * the session language set by setActiveLanguage, while the caller's text and any title the caller
 * passes stay unchanged. Each test sets a language, builds a box with no parent, and reads the
 * title, icon and button texts back. The fixture makes sure the GUI application exists before a
 * box is built and resets the language afterwards, so tests do not depend on their order.
 */
#include "data/session_language.h"
#include "forms/message_box.h"
#include "gui_test_support.h"

#include <QAbstractButton>
#include <gtest/gtest.h>

using namespace est03::forms;
using est03::data::setActiveLanguage;

namespace {

class MessageBoxTest : public ::testing::Test {
protected:
    void SetUp() override { est03::forms::testing::guiApp(); }
    // The active language is global session state; resetting it to 1 keeps one test's choice from
    // leaking into the next.
    void TearDown() override { setActiveLanguage(1); }
};

TEST_F(MessageBoxTest, TitleAndButtonsFollowTheActiveLanguageAndTheTextIsKept) {
    // One row per language and kind, with the expected icon, title and Yes/No captions, including
    // the ampersand that marks each caption's mnemonic letter.
    struct Case {
        int language;
        MessageKind kind;
        QMessageBox::Icon icon;
        const char* title;
        const char* yes;
        const char* no;
    };
    // The rows for language 3 and for 7, which the table marks as a fallback, expect the same
    // English captions as language 1 rather than an empty or failing box.
    const Case cases[] = {
        {1, MessageKind::Warning, QMessageBox::Warning, "Warning", "&Yes", "&No"},
        {2, MessageKind::Warning, QMessageBox::Warning, "Advertencia", "&Sí", "&No"},
        {2, MessageKind::Information, QMessageBox::Information, "Información", "&Sí", "&No"},
        {3, MessageKind::Confirmation, QMessageBox::Question, "Confirm", "&Yes", "&No"},
        {2, MessageKind::Error, QMessageBox::Critical, "Error", "&Sí", "&No"},
        {7, MessageKind::Confirmation, QMessageBox::Question, "Confirm", "&Yes", "&No"}, // falls back
    };
    // The same text goes into every case, so the check on text shows that the language never
    // rewrites the caller's message.
    const QString text = QString::fromUtf8("Data inicial maior que a data final.");
    for (const Case& c : cases) {
        setActiveLanguage(c.language);
        auto box = buildMessageBox(nullptr, c.kind, text, QMessageBox::Yes | QMessageBox::No);
        EXPECT_EQ(box->text(), text);
        EXPECT_EQ(box->icon(), c.icon);
        // The language number is streamed into the failure output so a failing row can be told
        // apart from the others.
        EXPECT_EQ(box->windowTitle(), QString::fromUtf8(c.title)) << c.language;
        EXPECT_EQ(box->button(QMessageBox::Yes)->text(), QString::fromUtf8(c.yes));
        EXPECT_EQ(box->button(QMessageBox::No)->text(), QString::fromUtf8(c.no));
    }
}

// A title passed as the last argument is expected to win over the language's own title for the
// kind, in every language tried.
TEST_F(MessageBoxTest, AWindowsOwnTitleIsKeptInEveryLanguage) {
    for (int language : {1, 2, 3}) {
        setActiveLanguage(language);
        auto box = buildMessageBox(nullptr, MessageKind::Warning, "x", QMessageBox::Ok,
                                   QString::fromUtf8(".:: Advertência ::."));
        EXPECT_EQ(box->windowTitle(), QString::fromUtf8(".:: Advertência ::.")) << language;
    }
}

TEST_F(MessageBoxTest, SpanishCaptionsOfTheOtherButtons) {
    setActiveLanguage(2);
    // Every remaining standard button is requested at once, so a single box shows all their
    // captions for language 2.
    auto box = buildMessageBox(nullptr, MessageKind::Error, "x",
                               QMessageBox::Ok | QMessageBox::Cancel | QMessageBox::Retry |
                                   QMessageBox::Ignore | QMessageBox::Abort | QMessageBox::YesToAll |
                                   QMessageBox::NoToAll | QMessageBox::Help);
    EXPECT_EQ(box->button(QMessageBox::Ok)->text(), "OK");
    EXPECT_EQ(box->button(QMessageBox::Cancel)->text(), "Cancelar");
    EXPECT_EQ(box->button(QMessageBox::Retry)->text(), "&Reintente");
    EXPECT_EQ(box->button(QMessageBox::Ignore)->text(), "&Pasar por alto");
    EXPECT_EQ(box->button(QMessageBox::Abort)->text(), "&Abortar");
    EXPECT_EQ(box->button(QMessageBox::YesToAll)->text(), "Sí &a todo");
    EXPECT_EQ(box->button(QMessageBox::NoToAll)->text(), "N&o a todo");
    EXPECT_EQ(box->button(QMessageBox::Help)->text(), "&Ayudar");
    // Switching to language 3 and building a new box shows that captions are chosen when the box
    // is built, from the language active at that moment.
    setActiveLanguage(3);
    box = buildMessageBox(nullptr, MessageKind::Error, "x", QMessageBox::YesToAll | QMessageBox::Help);
    EXPECT_EQ(box->button(QMessageBox::YesToAll)->text(), "Yes to &All");
    EXPECT_EQ(box->button(QMessageBox::Help)->text(), "&Help");
}

} // namespace
