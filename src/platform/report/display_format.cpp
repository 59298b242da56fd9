/*
 * Turns values into printed text. formatValue sends dates, numbers flagged as dates and any value
 * under a date mask to formatDateTime, and other values under a non-empty mask to formatNumber.
 * formatNumber splits the mask on ';' into positive, negative and zero sections and reads each
 * with parseSection. Digits and separators come from displayNumber, so the session's language
 * applies.
 */
#include "detail/display_format.h"

#include "platform/report/display_locale.h"

#include <QStringList>
#include <cmath>

namespace est03::report {

namespace {

struct NumberSection {
    QString prefix;
    QString suffix;
    int decimals = 0;
    bool grouping = false;
};

// The body runs from the first to the last of `#0,.`, and the text around it is the prefix and
// suffix. Example: "$ #,0.00 cr" gives prefix "$ ", suffix " cr", 2 decimals and grouping. A
// section with none of those characters becomes all prefix.
NumberSection parseSection(const QString& s) {
    NumberSection out;
    int first = -1, last = -1;
    for (int i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c == u'#' || c == u'0' || c == u',' || c == u'.') {
            if (first < 0)
                first = i;
            last = i;
        }
    }
    if (first < 0) {
        out.prefix = s;
        return out;
    }
    out.prefix = s.left(first);
    out.suffix = s.mid(last + 1);
    const QString body = s.mid(first, last - first + 1);
    const int dot = body.indexOf(u'.');
    out.grouping = body.left(dot < 0 ? body.size() : dot).contains(u',');
    if (dot >= 0)
        out.decimals = int(body.size() - dot - 1);
    return out;
}

QString applySection(double absValue, const NumberSection& sec) {
    return sec.prefix + displayNumber(absValue, sec.decimals, sec.grouping) + sec.suffix;
}

} // namespace

// Only day or year letters count, so a time-only mask such as "hh:nn" is not a date mask.
bool isDateMask(const QString& mask) {
    for (QChar c : mask) {
        const char l = char(c.toLower().unicode());
        if (l == 'd' || l == 'y')
            return true;
    }
    return false;
}

QString formatNumber(double value, const QString& mask) {
    const QStringList sections = mask.split(u';');
    const NumberSection positive = parseSection(sections.value(0));
    // Decide the sign after rounding to the printed decimals, so that -0.0001 never prints "-0,000".
    const double scale = std::pow(10.0, positive.decimals);
    // Rounding uses the positive section's decimals, even when the negative section has a
    // different number.
    const double rounded = std::round(value * scale) / scale;
    // The zero section applies only when the mask has three sections.
    if (rounded == 0 && sections.size() > 2)
        return applySection(0, parseSection(sections[2]));
    if (rounded < 0) {
        // The negative section receives the magnitude. An empty second section, as in "#,0;;0",
        // falls back to '-' followed by the positive section.
        if (sections.size() > 1 && !sections[1].isEmpty())
            return applySection(-value, parseSection(sections[1]));
        return QLatin1Char('-') + applySection(-value, positive);
    }
    return applySection(std::fabs(value), positive);
}

QString formatDateTime(const QDateTime& value, const QString& mask) {
    if (!value.isValid())
        return {};
    return formatDateTime(value.date(), value.time(), mask);
}

QString formatDateTime(const QDate& d, const QTime& t, const QString& mask) {
    if (!d.isValid())
        return {};
    QString out;
    bool afterHour = false;
    for (int i = 0; i < mask.size();) {
        const QChar c = mask[i];
        const char l = char(c.toLower().unicode());
        int run = 1;
        // A run of the same letter, ignoring case, is one token: "dd" pads to two digits, while
        // "d" does not pad.
        while (i + run < mask.size() && mask[i + run].toLower() == c.toLower())
            ++run;
        auto two = [](int v, int width) { return QString::number(v).rightJustified(width, u'0'); };
        switch (l) {
        case 'd':
            out += run >= 2 ? two(d.day(), 2) : QString::number(d.day());
            afterHour = false;
            break;
        case 'm':
            // An 'm' token right after an 'h' token means minutes. Literal characters do not clear
            // afterHour, so "hh:mm" prints minutes.
            if (afterHour)
                out += run >= 2 ? two(t.minute(), 2) : QString::number(t.minute());
            else
                out += run >= 2 ? two(d.month(), 2) : QString::number(d.month());
            afterHour = false;
            break;
        case 'y':
            // Three or more y's print four digits; one or two print the last two digits of the
            // year.
            out += run >= 3 ? two(d.year(), 4) : two(d.year() % 100, 2);
            afterHour = false;
            break;
        case 'h':
            out += run >= 2 ? two(t.hour(), 2) : QString::number(t.hour());
            afterHour = true;
            break;
        case 'n':
            out += run >= 2 ? two(t.minute(), 2) : QString::number(t.minute());
            afterHour = false;
            break;
        case 's':
            out += run >= 2 ? two(t.second(), 2) : QString::number(t.second());
            afterHour = false;
            break;
        default:
            // Other characters, unknown letters included, are copied as they are.
            out += mask.mid(i, run);
            break;
        }
        i += run;
    }
    return out;
}

QString formatValue(const QVariant& value, const QString& mask, bool isDate) {
    if (!value.isValid() || value.isNull())
        return {};
    const int type = value.typeId();
    const bool dateMask = isDateMask(mask);
    if (type == QMetaType::QDateTime || type == QMetaType::QDate || isDate || dateMask) {
        // A non-date mask on a date value falls back to "dd/mm/yyyy".
        const QString dateMaskOrDefault = dateMask ? mask : QStringLiteral("dd/mm/yyyy");
        if (type == QMetaType::QDateTime)
            return formatDateTime(value.toDateTime(), dateMaskOrDefault);
        if (type == QMetaType::QDate)
            return formatDateTime(value.toDate(), QTime(0, 0), dateMaskOrDefault);
        // A day count is a date and a time of day as stored: printed as they are, without passing
        // through the local clock (which asks the C library for the time zone on every call, and moves
        // a time that falls in the hour a clock change skips).
        bool ok = false;
        const double days = value.toDouble(&ok);
        // A value flagged as a date that is not a number prints as its text.
        if (!ok)
            return value.toString();
        const DateAndTime parts = dateAndTimeFromDays(days);
        return formatDateTime(parts.date, parts.time, dateMaskOrDefault);
    }
    // Without a mask, the value prints through QVariant::toString, without the session's
    // separators.
    if (mask.isEmpty())
        return value.toString();
    bool ok = false;
    const double number = value.toDouble(&ok);
    if (!ok)
        return value.toString();
    return formatNumber(number, mask);
}

} // namespace est03::report
