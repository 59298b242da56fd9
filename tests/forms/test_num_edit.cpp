/*
 * Drives a TNumEdit through real key and mouse events in a shown window and checks its text,
 * value, caret and signals. The fixture places the field and a plain QLineEdit in one window, so
 * leave() can move the focus away and trigger the field's checks on leaving; place() sets a known
 * text and caret before the keys are sent. The tests cover how value() reads text, how typed
 * characters are filtered (the beeped signal marks each refusal), the sign and decimal-separator
 * rules, range checks on leaving, and the display form with thousands separators. Separators
 * follow the display locale, which by default gives a comma for decimals and a dot for thousands.
 */
#include "detail/num_edit.h"
#include "gui_test_support.h"
#include "platform/report/display_locale.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <memory>

using est03::forms::TNumEdit;
using est03::forms::testing::guiApp;
using est03::forms::testing::showActive;

namespace {

// A window with the field under test and a second field to take the focus away.
class NumEditTest : public ::testing::Test {
protected:
    // The window has to be shown and active before setFocus can give the field the focus;
    // processEvents then delivers the focus-in before the test body starts.
    void SetUp() override {
        guiApp();
        window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window.get());
        edit = new TNumEdit(window.get());
        other = new QLineEdit(window.get());
        layout->addWidget(edit);
        layout->addWidget(other);
        window->resize(300, 100);
        ASSERT_TRUE(showActive(*window));
        edit->setFocus();
        QApplication::processEvents();
    }

    // Puts `text` into the field with the caret at `caret` and nothing selected.
    void place(const QString& text, int caret) {
        edit->setText(text);
        // Clearing the selection matters because several key rules treat a whole selection
        // differently from a bare caret.
        edit->deselect();
        edit->setCursorPosition(caret);
    }

    // Moves the focus to the other field the way a Tab would and lets the focus-out be delivered,
    // which is where the field runs its range check and emits exited.
    void leave() {
        other->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
    }

    std::unique_ptr<QWidget> window;
    TNumEdit* edit = nullptr;
    QLineEdit* other = nullptr;
};

// The typed text is kept exactly as typed, and displayForm(1234.5) gives "1.234,50" with a
// thousands dot and the default two decimals.
TEST_F(NumEditTest, ReadsTypedTextWithLocalSeparatorsAndShowsThousandsWhenUnfocused) {
    edit->selectAll();
    QTest::keyClicks(edit, "1234,5");
    EXPECT_EQ(edit->text(), "1234,5");
    EXPECT_DOUBLE_EQ(edit->value(), 1234.5);
    EXPECT_EQ(edit->displayForm(edit->value()), "1.234,50");
    leave();
    // The text stays the store; only the painting shows the display form.
    EXPECT_EQ(edit->text(), "1234,5");
    // Coming back into the field rewrites its text to two decimals and selects all of it, ready to
    // be typed over.
    edit->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    EXPECT_EQ(edit->text(), "1234,50");
    EXPECT_EQ(edit->selectedText(), "1234,50");
}

TEST_F(NumEditTest, ValueReadingSkipsNoiseAndTakesSignFromFirstCharacter) {
    struct Case {
        const char* text;
        double expected;
    };
    // By this table, value() takes the sign only from a leading minus and the decimals from the
    // first comma: "1,2,3" reads as 1.23, "7-" stays 7, and empty text, a lone "-" or letters all
    // read as 0.
    const Case cases[] = {
        {"1.234,56", 1234.56}, {"-12,5", -12.5}, {"1,2,3", 1.23}, {"abc", 0},  {"", 0}, {"-", 0},
        {"-0,00", 0},          {"7-", 7},        {" 9 ", 9},      {"12,", 12},
    };
    for (const Case& c : cases) {
        edit->setText(QString::fromUtf8(c.text));
        EXPECT_DOUBLE_EQ(edit->value(), c.expected) << c.text;
    }
}

// The session's language decides the separators, whatever the process locale.
TEST_F(NumEditTest, SeparatorsFollowTheSessionLanguage) {
    // The process default locale is saved and set to C, so only the display locale can decide the
    // separators; it is restored at the end.
    const QLocale process;
    QLocale::setDefault(QLocale::c());
    est03::report::setDisplayLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    place("", 0);
    QTest::keyClicks(edit, "1234,5"); // the comma types the session's decimal point
    EXPECT_EQ(edit->text(), "1234.5");
    // With the US display locale the same value shows as "1,234.50"; switching to Brazilian
    // Portuguese changes displayForm at once, with no retyping.
    EXPECT_EQ(edit->displayForm(edit->value()), "1,234.50");
    est03::report::setDisplayLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    EXPECT_EQ(edit->displayForm(1234.5), "1.234,50");
    QLocale::setDefault(process);
}

TEST_F(NumEditTest, FullStopTypesTheLocalDecimalSeparator) {
    place("12", 2);
    // The full stop is expected to put the locale's decimal separator, here a comma, at the caret.
    QTest::keyClick(edit, '.');
    EXPECT_EQ(edit->text(), "12,");
    QTest::keyClick(edit, '5');
    EXPECT_DOUBLE_EQ(edit->value(), 12.5);
}

TEST_F(NumEditTest, RefusedCharactersBeepAndChangeNothing) {
    QSignalSpy beeps(edit, &TNumEdit::beeped);
    place("12", 1);
    QTest::keyClick(edit, 'a');
    QTest::keyClick(edit, ' ');
    QTest::keyClick(edit, Qt::Key_Return);
    QTest::keyClick(edit, '+');
    QTest::keyClick(edit, Qt::Key_Escape); // a character outside the set too: refused, not passed on
    // Five keys give five beeps: Return and Escape are refused like letters, space and '+', and
    // neither text nor caret moves.
    EXPECT_EQ(beeps.count(), 5);
    EXPECT_EQ(edit->text(), "12");
    EXPECT_EQ(edit->cursorPosition(), 1);
}

TEST_F(NumEditTest, MinusTogglesTheSignKeepingTheCaretBetweenTheSameDigits) {
    place("12", 1);
    QTest::keyClick(edit, '-');
    // Minus toggles the sign from any caret position, not only from position 0.
    EXPECT_EQ(edit->text(), "-12");
    EXPECT_DOUBLE_EQ(edit->value(), -12);
    EXPECT_EQ(edit->cursorPosition(), 2); // still between 1 and 2
    QTest::keyClick(edit, '-');
    EXPECT_EQ(edit->text(), "12");
    EXPECT_EQ(edit->cursorPosition(), 1);
}

TEST_F(NumEditTest, MinusOnZeroChangesNothingAndReplacesAWholeSelection) {
    // A zero value, even written with decimals, has no sign to toggle, so minus leaves both the
    // text and the caret alone.
    place("0,00", 2);
    QTest::keyClick(edit, '-');
    EXPECT_EQ(edit->text(), "0,00");
    EXPECT_EQ(edit->cursorPosition(), 2);

    edit->setText("35");
    edit->selectAll();
    // With the whole text selected, minus replaces it with a lone "-", and digits typed after it
    // give a negative value, -4 here.
    QTest::keyClick(edit, '-');
    EXPECT_EQ(edit->text(), "-");
    QTest::keyClicks(edit, "4");
    EXPECT_DOUBLE_EQ(edit->value(), -4);
}

TEST_F(NumEditTest, NothingCanBeTypedInFrontOfTheMinusSign) {
    QSignalSpy beeps(edit, &TNumEdit::beeped);
    place("-5", 0);
    // A digit at position 0, in front of the minus sign, is refused with a single beep.
    QTest::keyClick(edit, '7');
    EXPECT_EQ(edit->text(), "-5");
    EXPECT_EQ(beeps.count(), 1);
    // The minus key still toggles from there.
    QTest::keyClick(edit, '-');
    EXPECT_EQ(edit->text(), "5");
}

TEST_F(NumEditTest, DecimalSeparatorRules) {
    QSignalSpy beeps(edit, &TNumEdit::beeped);
    // A second separator only moves the caret behind the first one.
    place("12,34", 1);
    // The caret jumps from 1 to 3, just behind the existing comma, and the text and beep count
    // stay as they were.
    QTest::keyClick(edit, ',');
    EXPECT_EQ(edit->text(), "12,34");
    EXPECT_EQ(edit->cursorPosition(), 3);
    // Without one, what follows the caret is cut to the number of places.
    place("12345", 1);
    // The digits after the caret become decimals cut to the default two places: "12345" with the
    // caret at 1 gives "1,23", with the caret just after the comma.
    QTest::keyClick(edit, ',');
    EXPECT_EQ(edit->text(), "1,23");
    EXPECT_EQ(edit->cursorPosition(), 2);
    // A whole selection is replaced.
    edit->setText("99,99");
    edit->selectAll();
    QTest::keyClick(edit, ',');
    EXPECT_EQ(edit->text(), ",");
    EXPECT_EQ(beeps.count(), 0);
    // No decimals, no separator.
    edit->setDecimals(0);
    place("12", 2);
    QTest::keyClick(edit, ',');
    QTest::keyClick(edit, '.');
    EXPECT_EQ(edit->text(), "12");
    EXPECT_EQ(beeps.count(), 2);
}

TEST_F(NumEditTest, FullDecimalsRefuseAtTheEndAndOverwriteFromTheEndInTheMiddle) {
    QSignalSpy beeps(edit, &TNumEdit::beeped);
    place("1,25", 4);
    // With both decimal places already filled, a digit at the end is refused with a beep.
    QTest::keyClick(edit, '7');
    EXPECT_EQ(edit->text(), "1,25");
    EXPECT_EQ(beeps.count(), 1);

    place("1,25", 3); // between the two decimals
    // Typing '7' between the 2 and the 5 of "1,25" gives "1,27" with the caret after the 7, so the
    // number of decimals stays at two and no beep sounds.
    QTest::keyClick(edit, '7');
    EXPECT_EQ(edit->text(), "1,27");
    EXPECT_EQ(edit->cursorPosition(), 4);
    EXPECT_EQ(beeps.count(), 1);

    // Before the separator the integer part grows freely.
    place("1,25", 1);
    QTest::keyClick(edit, '3');
    EXPECT_EQ(edit->text(), "13,25");
}

TEST_F(NumEditTest, BackspaceBetweenFullDecimalsDeletesOneCharacter) {
    place("1,25", 3);
    // Backspace removes just the 2 and moves the caret to 2; the two-decimal limit does not change
    // how deleting works.
    QTest::keyClick(edit, Qt::Key_Backspace);
    EXPECT_EQ(edit->text(), "1,5");
    EXPECT_EQ(edit->cursorPosition(), 2);
}

TEST_F(NumEditTest, OutOfRangeKeepsTheFocusAndSkipsTheExitEvent) {
    // Bounds of 1 to 10: with a value of 0, leaving keeps the focus, selects the whole text, emits
    // no exited and beeps once.
    edit->setMinValue(1);
    edit->setMaxValue(10);
    QSignalSpy exits(edit, &TNumEdit::exited);
    QSignalSpy beeps(edit, &TNumEdit::beeped);
    edit->setValue(0);
    leave();
    EXPECT_TRUE(edit->hasFocus());
    EXPECT_EQ(edit->selectedText(), edit->text());
    EXPECT_EQ(exits.count(), 0);
    EXPECT_EQ(beeps.count(), 1);

    // With a handler the handler is told instead of the beep.
    QSignalSpy outOfRange(edit, &TNumEdit::outOfRange);
    edit->setValue(11);
    leave();
    EXPECT_TRUE(edit->hasFocus());
    EXPECT_EQ(outOfRange.count(), 1);
    EXPECT_EQ(beeps.count(), 1);

    // 10 is inside the closed range, so the focus moves on and exited is emitted once.
    edit->setValue(10);
    leave();
    EXPECT_TRUE(other->hasFocus());
    EXPECT_EQ(exits.count(), 1);
}

TEST_F(NumEditTest, BothBoundsZeroLetAnyValueLeave) {
    QSignalSpy exits(edit, &TNumEdit::exited);
    // No bounds were set, both stay at 0, and even a large negative value is let through.
    edit->setValue(-123456.78);
    leave();
    EXPECT_TRUE(other->hasFocus());
    EXPECT_EQ(exits.count(), 1);
}

TEST_F(NumEditTest, DecimalsRewriteTheTextAndValuesRoundTrip) {
    // setValue writes the text with the current decimals, and changing the decimals rewrites it:
    // at 0 decimals 1234.5 rounds up to "1235".
    edit->setValue(1234.5);
    EXPECT_EQ(edit->text(), "1234,50");
    edit->setDecimals(3);
    EXPECT_EQ(edit->text(), "1234,500");
    edit->setDecimals(0);
    EXPECT_EQ(edit->text(), "1235");
    // Negative zero is written as "0", without a sign.
    edit->setValue(-0.0);
    EXPECT_EQ(edit->text(), "0");
    // Without the separator flag, displayForm shows 1234567 with no thousands dots.
    edit->setShowSeparator(false);
    EXPECT_EQ(edit->displayForm(1234567), "1234567");
}

TEST_F(NumEditTest, ClickIntoAnUnfocusedFieldSelectsAll) {
    edit->setValue(42.5);
    leave();
    // The click lands on a field that does not have the focus, so it is expected to take the focus
    // and select the whole text.
    QTest::mouseClick(edit, Qt::LeftButton, {}, edit->rect().center());
    EXPECT_TRUE(edit->hasFocus());
    EXPECT_EQ(edit->selectedText(), "42,50");
    // A second click into the focused field places the caret as usual.
    QTest::mouseClick(edit, Qt::LeftButton, {}, edit->rect().center());
    EXPECT_FALSE(edit->hasSelectedText());
}

TEST_F(NumEditTest, KeyDownHandlerSeesKeysFirst) {
    int seen = 0;
    // The handler sees each key before the field's own rules; returning true consumes the key, so
    // Return gives no beep while '2' goes on and is typed, and seen ends at 2.
    edit->setOnKeyDown([&](QKeyEvent* key) {
        ++seen;
        return key->key() == Qt::Key_Return;
    });
    QSignalSpy beeps(edit, &TNumEdit::beeped);
    place("1", 1);
    QTest::keyClick(edit, Qt::Key_Return); // consumed: no beep
    QTest::keyClick(edit, '2');
    EXPECT_EQ(seen, 2);
    EXPECT_EQ(beeps.count(), 0);
    EXPECT_EQ(edit->text(), "12");
}

TEST_F(NumEditTest, InputStopsWhenTheTextFillsTheField) {
    // processEvents applies the fixed width of 60 before typing starts, so the field cannot hold
    // the 32 ones typed next.
    edit->setFixedWidth(60);
    QApplication::processEvents();
    edit->setText("");
    QSignalSpy beeps(edit, &TNumEdit::beeped);
    QTest::keyClicks(edit, "11111111111111111111111111111111");
    // Input is expected to stop, with beeps, once the next character would not fit, and the text
    // must stay no wider than the field.
    EXPECT_GT(beeps.count(), 0);
    EXPECT_LT(edit->text().size(), 32);
    EXPECT_LE(edit->fontMetrics().horizontalAdvance(edit->text()), edit->width());
}

} // namespace
