#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

namespace quorvane {

// The report's date line: "<weekday> <day>, <month>, <year>  - <h>:<mm> am|pm"
// with the locale's full weekday and month names and its time separator, the
// hour on the 12-hour clock (0 shows as 12) and the literal "am" or "pm".
QString ReportDateText(const QDateTime& when, const QLocale& locale);

// The separator the locale puts between hours and minutes (':' when its
// short time format shows none).
QString TimeSeparator(const QLocale& locale);

}  // namespace quorvane
