#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringView>

namespace quillet::runtime {

enum class DateTimeToken { ShortDate, LongDate, ShortTime, LongTime };

// The date or time as the user's regional formats write it: the short and long date
// formats of the locale, its short time format without seconds, and its long time format
// without the time-zone name (a long time is the time with seconds, as typed into a
// document).
QString formatDateTimeToken(DateTimeToken token, const QDateTime& when, const QLocale& locale);

// A Qt time format without the fields written with the given letters (for example "t"
// for the time zone, "sz" for seconds and milliseconds). Each field goes with the
// separator that joins it to the field before it and with a unit word written right after
// it ("ss 's'", "s초"); a field at either end also takes the text that only surrounds it,
// such as the brackets of "(t)".
QString withoutTimeFields(const QString& format, QStringView letters);

} // namespace quillet::runtime
