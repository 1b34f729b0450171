#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

namespace quillet::runtime {

enum class DateTimeToken { ShortDate, LongDate, ShortTime, LongTime };

// The date or time as the user's regional formats write it: the short and long date
// formats of the locale, its short time format, and its long time format without the
// time-zone name (a long time is the time with seconds, as typed into a document).
QString formatDateTimeToken(DateTimeToken token, const QDateTime& when, const QLocale& locale);

// A Qt time format without its time-zone fields and the blanks before them.
QString withoutTimeZone(const QString& format);

} // namespace quillet::runtime
