#include "runtime/DateTimeTokens.h"

namespace quillet::runtime {

QString withoutTimeZone(const QString& format) {
    QString result;
    bool quoted = false;
    for (const QChar c : format) {
        if (c == u'\'')
            quoted = !quoted;
        if (!quoted && c == u't') {
            while (!result.isEmpty() && result.back().isSpace())
                result.chop(1);
            continue;
        }
        result += c;
    }
    return result.trimmed();
}

QString formatDateTimeToken(DateTimeToken token, const QDateTime& when, const QLocale& locale) {
    switch (token) {
    case DateTimeToken::ShortDate:
        return locale.toString(when.date(), QLocale::ShortFormat);
    case DateTimeToken::LongDate:
        return locale.toString(when.date(), QLocale::LongFormat);
    case DateTimeToken::ShortTime:
        return locale.toString(when.time(), QLocale::ShortFormat);
    case DateTimeToken::LongTime:
        return locale.toString(when.time(),
                               withoutTimeZone(locale.timeFormat(QLocale::LongFormat)));
    }
    return {};
}

} // namespace quillet::runtime
