#include "detail/num_edit.h"

#include "platform/report/display_locale.h"

#include <QApplication>
#include <QFocusEvent>
#include <QHideEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <algorithm>

namespace est03::forms {
namespace {

// QLineEdit keeps this many pixels between its contents rectangle and the text.
constexpr int kLineEditMargin = 2;

bool isAsciiDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool isCopyPasteCut(const QKeyEvent* event) {
    return event->matches(QKeySequence::Copy) || event->matches(QKeySequence::Paste) ||
           event->matches(QKeySequence::Cut);
}

// A Ctrl+character chord that the platform would deliver as a control character.
bool isControlCharacterChord(const QKeyEvent* event) {
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    return modifiers.testFlag(Qt::ControlModifier) && !modifiers.testFlag(Qt::AltModifier) &&
           event->key() >= Qt::Key_Space && event->key() <= Qt::Key_AsciiTilde;
}

} // namespace

TNumEdit::TNumEdit(QWidget* parent) : QLineEdit(parent) {
    QLineEdit::setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setText(plainForm(0));
}

void TNumEdit::setAlignment(Qt::Alignment alignment) {
    QLineEdit::setAlignment(alignment);
    if (hasFocus())
        selectAll();
}

void TNumEdit::setDecimals(int decimals) {
    const double current = value();
    decimals_ = std::clamp(decimals, 0, 255);
    setText(plainForm(current));
    if (hasFocus())
        selectAll();
    update();
}

void TNumEdit::setShowSeparator(bool show) {
    showSeparator_ = show;
    update();
}

void TNumEdit::setCtl3D(bool on) {
    ctl3D_ = on;
    update();
}

QChar TNumEdit::decimalSeparator() const {
    return report::displayDecimalPoint();
}

double TNumEdit::value() const {
    // Everything but the digits and the first decimal separator is noise (signs, thousands separators,
    // pasted text); the sign is read from the first character only.
    const QString current = text();
    const QChar separator = decimalSeparator();
    QString number = QStringLiteral("0");
    bool separatorSeen = false;
    for (QChar c : current) {
        if (isAsciiDigit(c)) {
            number += c;
        } else if (c == separator && !separatorSeen) {
            number += QLatin1Char('.');
            separatorSeen = true;
        }
    }
    double result = QLocale::c().toDouble(number);
    if (number != QLatin1String("0") && current.startsWith(QLatin1Char('-')))
        result = -result;
    return result;
}

void TNumEdit::setValue(double value) {
    setText(plainForm(value));
    if (hasFocus())
        selectAll();
    update();
}

QString TNumEdit::plainForm(double value) const {
    if (value == 0)
        value = 0; // no "-0"
    return report::displayNumber(value, decimals_, false);
}

QString TNumEdit::displayForm(double value) const {
    if (!showSeparator_)
        return plainForm(value);
    if (value == 0)
        value = 0;
    return report::displayNumber(value, decimals_, true);
}

void TNumEdit::beep() {
    QApplication::beep();
    emit beeped();
}

bool TNumEdit::event(QEvent* event) {
    // QLineEdit claims Ctrl+letter chords (undo, select all, ...) before the window's shortcuts see them;
    // this field refuses those characters anyway, so the window's shortcuts (Ctrl+Z, Ctrl+G) keep them.
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (isControlCharacterChord(key) && !isCopyPasteCut(key))
            return QWidget::event(event);
    }
    return QLineEdit::event(event);
}

void TNumEdit::keyPressEvent(QKeyEvent* event) {
    if (onKeyDown_ && onKeyDown_(event)) {
        event->accept();
        return;
    }
    if (isCopyPasteCut(event)) {
        // Exempt from the decimal-places rule: copying changes nothing, and pasted text is never filtered.
        QLineEdit::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        QLineEdit::keyPressEvent(event);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape: // a character too, and outside the set; a window's own Esc shortcut comes first
        beep();
        event->accept();
        return;
    default:
        break;
    }
    if (isControlCharacterChord(event)) {
        beep();
        event->accept();
        return;
    }
    const QString typed = event->text();
    const bool printable =
        !typed.isEmpty() && std::all_of(typed.begin(), typed.end(), [](QChar c) { return c.isPrint(); });
    if (!printable) {
        QLineEdit::keyPressEvent(event); // caret movement and the like
        return;
    }
    for (QChar c : typed) {
        if (!typeCharacter(c))
            break;
    }
    event->accept();
}

bool TNumEdit::typeCharacter(QChar c) {
    const QChar separator = decimalSeparator();
    const QChar minus = QLatin1Char('-');
    if (c == QLatin1Char(',') || c == QLatin1Char('.'))
        c = separator;
    if (!isAsciiDigit(c) && c != separator && c != minus) {
        beep();
        return false;
    }

    const QString current = text();
    const int caret = cursorPosition();
    const bool hasSelection = hasSelectedText();
    const bool allSelected = selectedText().size() == current.size();

    // Nothing may be typed in front of the minus sign.
    if (c != minus && caret == 0 && !hasSelection && value() < 0) {
        beep();
        return false;
    }
    if (c == separator && decimals_ == 0) {
        beep();
        return false;
    }

    if (c == minus) {
        if (allSelected)
            return typeText(QString(minus));
        const double number = value();
        QString toggled;
        if (number > 0)
            toggled = minus + current;
        else if (number < 0)
            toggled = current.mid(1);
        else
            return true;
        // The caret stays between the same digits.
        setEditedText(toggled, std::max(0, caret + int(toggled.size() - current.size())));
        return true;
    }

    const int separatorAt = current.indexOf(separator);
    if (c == separator) {
        if (allSelected)
            return typeText(QString(separator));
        if (separatorAt >= 0) {
            deselect();
            setCursorPosition(separatorAt + 1);
            return true;
        }
        QString edited = current;
        int at = caret;
        if (hasSelection) {
            at = selectionStart();
            edited.remove(at, selectedText().size());
        }
        // What follows the caret becomes the decimals: keep no more of it than there are places.
        edited.truncate(at + decimals_);
        edited.insert(at, separator);
        return setEditedText(edited, at + 1);
    }

    // A digit. With all decimal places filled, typing after the separator overwrites from the end.
    if (!hasSelection && separatorAt >= 0 && caret > separatorAt &&
        current.size() - separatorAt - 1 >= decimals_) {
        if (caret >= current.size()) {
            beep();
            return false;
        }
        QString edited = current;
        edited.chop(1);
        edited.insert(caret, c);
        return setEditedText(edited, caret + 1);
    }
    return typeText(QString(c));
}

bool TNumEdit::typeText(const QString& typed) {
    QString edited = text();
    int at = cursorPosition();
    if (hasSelectedText()) {
        at = selectionStart();
        edited.remove(at, selectedText().size());
    }
    edited.insert(at, typed);
    return setEditedText(edited, at + typed.size());
}

bool TNumEdit::setEditedText(const QString& edited, int caret) {
    // The field does not scroll: input stops when the text fills its width.
    if (edited.size() > text().size() && !fitsWidth(edited)) {
        beep();
        return false;
    }
    setText(edited);
    setCursorPosition(std::clamp(caret, 0, int(edited.size())));
    emit textEdited(edited);
    return true;
}

bool TNumEdit::fitsWidth(const QString& candidate) const {
    QStyleOptionFrame option;
    initStyleOption(&option);
    const QRect contents =
        style()->subElementRect(QStyle::SE_LineEditContents, &option, this).marginsRemoved(textMargins());
    const int available = contents.width() - 2 * kLineEditMargin;
    return fontMetrics().horizontalAdvance(candidate) <= available;
}

void TNumEdit::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    // Coming back from another window or a popup is not a new entry; neither is a second focus-in
    // that Qt sends while a window is being shown and activated.
    if (entered_)
        return;
    entered_ = true;
    setText(plainForm(value()));
    selectOnClick_ = event->reason() == Qt::MouseFocusReason;
    emit entered();
    // Also while the window is still being activated (hasFocus() is false until then).
    selectAll();
}

void TNumEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    selectOnClick_ = false;
    ignoreDrag_ = false;
    // Another window or a popup taking the focus is not leaving the field.
    if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason) {
        update();
        return;
    }
    entered_ = false;
    const double number = value();
    if (rangeEnabled() && (number > maxValue_ || number < minValue_)) {
        if (isSignalConnected(QMetaMethod::fromSignal(&TNumEdit::outOfRange)))
            emit outOfRange();
        else
            beep();
        setFocus(Qt::OtherFocusReason);
        selectAll();
        return;
    }
    update();
    emit exited();
}

void TNumEdit::hideEvent(QHideEvent* event) {
    QLineEdit::hideEvent(event);
    // A window closed and shown again is a new entry.
    if (!event->spontaneous())
        entered_ = false;
}

void TNumEdit::mousePressEvent(QMouseEvent* event) {
    QLineEdit::mousePressEvent(event);
    if (selectOnClick_ && event->button() == Qt::LeftButton) {
        selectOnClick_ = false;
        ignoreDrag_ = true;
        selectAll();
    }
}

void TNumEdit::mouseMoveEvent(QMouseEvent* event) {
    if (ignoreDrag_)
        return; // keep the selection the focusing click made
    QLineEdit::mouseMoveEvent(event);
}

void TNumEdit::mouseReleaseEvent(QMouseEvent* event) {
    ignoreDrag_ = false;
    QLineEdit::mouseReleaseEvent(event);
}

void TNumEdit::paintEvent(QPaintEvent* event) {
    if (hasFocus()) {
        QLineEdit::paintEvent(event);
        return;
    }
    QPainter painter(this);
    QStyleOptionFrame option;
    initStyleOption(&option);
    if (hasFrame() && !ctl3D_) {
        painter.fillRect(rect(), palette().color(QPalette::Base));
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    } else {
        style()->drawPrimitive(QStyle::PE_PanelLineEdit, &option, &painter, this);
    }
    QRect area =
        style()->subElementRect(QStyle::SE_LineEditContents, &option, this).marginsRemoved(textMargins());
    area.adjust(kLineEditMargin, 0, -kLineEditMargin, 0);
    const Qt::Alignment horizontal = alignment() & Qt::AlignHorizontal_Mask;
    if (horizontal & Qt::AlignRight)
        area.adjust(0, 0, -1, 0);
    painter.setFont(font());
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text));
    const Qt::Alignment placed =
        (horizontal & (Qt::AlignRight | Qt::AlignHCenter)) ? horizontal : Qt::Alignment(Qt::AlignLeft);
    painter.drawText(area, int(placed | Qt::AlignVCenter), displayForm(value()));
}

} // namespace est03::forms
