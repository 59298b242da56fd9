/*
 * A line edit for an optional date, or date and time, kept as masked text and read or written as a
 * fractional day count through the report's date helpers. vazio() decides emptiness by looking for
 * digits, and diaContado() checks it before trying to parse anything. The calendar pop-up is built
 * on the first click of the trailing button. A day clicked there is written back as text, keeping
 * any time already typed, so reading the field always goes through diaContado().
 */
#include "detail/campo_data.h"

#include <QAction>
#include <QCalendarWidget>
#include <QDateTime>
#include <QStyle>

#include "platform/report/date_time.h"
#include "platform/report/display_locale.h"
#include "platform/sql/value.h"

namespace est03::stock {

namespace {

// Both formats match the input masks set in the constructor: ten characters of date, then a space
// and five of time. diaContado's left(10) and mid(10) and the calendar's mid(11, 5) depend on
// these positions.
const QString kFormatoData = QStringLiteral("dd/MM/yyyy");
const QString kFormatoDataHora = QStringLiteral("dd/MM/yyyy HH:mm");

} // namespace

CampoData::CampoData(bool comHora, QWidget* parent) : QLineEdit(parent), comHora_(comHora) {
    // The blank stays a blank, so that an untouched field reads as empty.
    setInputMask(comHora ? QStringLiteral("99/99/9999 99:99;_") : QStringLiteral("99/99/9999;_"));
    QAction* abre = addAction(style()->standardIcon(QStyle::SP_ArrowDown), QLineEdit::TrailingPosition);
    abre->setObjectName(objectName() + QStringLiteral("_calendario"));
    connect(abre, &QAction::triggered, this, &CampoData::abreCalendario);
}

// The mask keeps its '/', ' ' and ':' separators in the text, so a field counts as empty exactly
// when no digit has been typed. A half-typed "1_/__/____" is not empty, and diaContado rejects it
// with an exception instead of returning nothing.
bool CampoData::vazio() const {
    for (const QChar c : text())
        if (c.isDigit())
            return false;
    return true;
}

std::optional<double> CampoData::diaContado() const {
    if (vazio())
        return std::nullopt;
    const QString t = text().trimmed();
    QDateTime dt;
    if (comHora_)
        dt = QDateTime::fromString(t, kFormatoDataHora);
    // This fallback covers a date-only field, and a date-and-time field with no time typed.
    // semHora is true when the part after the date holds only spaces and colons. A partly typed
    // time such as "12:" leaves "12" behind, fails both parses and throws.
    if (!dt.isValid()) {
        // A date without its time is midnight.
        const QDate d = QDate::fromString(t.left(10), kFormatoData);
        const bool semHora = !comHora_ || t.mid(10).trimmed().remove(QLatin1Char(':')).isEmpty();
        if (d.isValid() && semHora)
            dt = QDateTime(d, QTime(0, 0));
    }
    if (!dt.isValid())
        throw sql::ConversionError("'" + text().toStdString() + "' is not a valid date");
    return report::daysFromDateTime(dt);
}

void CampoData::setDiaContado(std::optional<double> dia) {
    if (!dia) {
        clear();
        return;
    }
    // The format drops seconds, and for a date-only field the time of day too. A value written and
    // read back loses those parts: 45000.75 in a date field reads back as 45000.0, which is
    // midnight.
    setText(report::dateTimeFromDays(*dia, 24 * 60).toString(comHora_ ? kFormatoDataHora : kFormatoData));
}

void CampoData::abreCalendario() {
    // A disabled or read-only field ignores the button even though its icon stays visible.
    if (!isEnabled() || isReadOnly())
        return;
    // The calendar is built once as a child of the field. Later opens only refresh its language,
    // selected date and position.
    if (!calendario_) {
        calendario_ = new QCalendarWidget(this);
        calendario_->setObjectName(objectName() + QStringLiteral("_calendario"));
        // As a pop-up it closes on any click outside, and in that case nothing is written to the
        // field.
        calendario_->setWindowFlags(Qt::Popup);
        connect(calendario_, &QCalendarWidget::clicked, this, [this](QDate d) {
            // The time typed so far stays; a fresh date-and-time starts at midnight.
            QString hora = QStringLiteral("00:00");
            // This copies the five characters after the date and its space as they stand. A blank
            // field, or a date-only one, gets no time or midnight instead.
            if (comHora_ && !vazio())
                hora = text().mid(11, 5);
            setText(d.toString(kFormatoData) + (comHora_ ? QStringLiteral(" ") + hora : QString()));
            calendario_->hide();
            setFocus();
        });
    }
    // Month and day names in the session's language, whatever the process locale.
    calendario_->setLocale(report::displayLocale());
    // Empty or invalid text opens the calendar on today's date.
    QDate atual = QDate::fromString(text().left(10), kFormatoData);
    calendario_->setSelectedDate(atual.isValid() ? atual : QDate::currentDate());
    // A pop-up is a top-level window, so it is placed in global coordinates, just under the
    // field's left edge.
    calendario_->move(mapToGlobal(QPoint(0, height())));
    calendario_->show();
}

} // namespace est03::stock
