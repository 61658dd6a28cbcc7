/*
 * Builds the report's date line from a date-time and a locale, taking the separator between hours
 * and minutes from the locale's short time format.
 */
#include "ReportDate.h"

#include <QRegularExpression>

namespace quorvane {

QString TimeSeparator(const QLocale& locale) {
    const QString format = locale.timeFormat(QLocale::ShortFormat);
    // The separator is the text between the last hour letter and the next 'm', without quote
    // marks: "h.mm AP" gives ".".
    const qsizetype hour = format.lastIndexOf(QRegularExpression(QStringLiteral("[hH]")));
    const qsizetype minute = format.indexOf(u'm', hour + 1);
    if (hour < 0 || minute < 0) return QStringLiteral(":");
    QString separator = format.mid(hour + 1, minute - hour - 1);
    separator.remove(u'\'');
    return separator.isEmpty() ? QStringLiteral(":") : separator;
}

QString ReportDateText(const QDateTime& when, const QLocale& locale) {
    const QDate date = when.date();
    const QTime time = when.time();
    // Hours 0 and 12 show as 12; hour 13 shows as 1.
    const int hour12 = time.hour() % 12 == 0 ? 12 : time.hour() % 12;
    return QStringLiteral("%1 %2, %3, %4  - %5%6%7 %8")
        .arg(locale.standaloneDayName(date.dayOfWeek(), QLocale::LongFormat))
        .arg(date.day())
        .arg(locale.standaloneMonthName(date.month(), QLocale::LongFormat))
        .arg(date.year())
        .arg(hour12)
        .arg(TimeSeparator(locale))
        .arg(time.minute(), 2, 10, QLatin1Char('0'))
        .arg(time.hour() < 12 ? QStringLiteral("am") : QStringLiteral("pm"));
}

}  // namespace quorvane
