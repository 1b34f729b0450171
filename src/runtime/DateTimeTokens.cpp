#include "runtime/DateTimeTokens.h"

#include <vector>

namespace quillet::runtime {

namespace {

// One field of a time format ("HH", "AP", "t") or one piece of literal text: a character
// or a quoted text. raw is how the format writes it, text what it shows.
struct FormatAtom {
    QString raw;
    QString text;
    QChar fieldLetter; // null for literal text
};

bool isFieldLetter(QChar c) {
    return QStringView(u"hHmszt").contains(c);
}

// The quoted text starting at format[i] ('...', with '' for a quote), as Qt reads it.
FormatAtom quotedAt(const QString& format, qsizetype& i) {
    const qsizetype start = i++;
    FormatAtom atom;
    if (i < format.size() && format[i] == u'\'') {
        atom.text = QStringLiteral("'");
        ++i;
    } else {
        while (i < format.size()) {
            if (format[i] != u'\'') {
                atom.text += format[i++];
            } else if (i + 1 < format.size() && format[i + 1] == u'\'') {
                atom.text += u'\'';
                i += 2;
            } else {
                ++i;
                break;
            }
        }
    }
    atom.raw = format.mid(start, i - start);
    return atom;
}

std::vector<FormatAtom> splitFormat(const QString& format) {
    std::vector<FormatAtom> atoms;
    qsizetype i = 0;
    while (i < format.size()) {
        const QChar c = format[i];
        const qsizetype start = i;
        if (c == u'\'') {
            atoms.push_back(quotedAt(format, i));
            continue;
        }
        QChar letter;
        if (isFieldLetter(c)) {
            letter = c;
            while (i < format.size() && format[i] == c)
                ++i;
        } else if (c == u'a' || c == u'A') {
            letter = u'a';
            ++i;
            if (i < format.size() && (format[i] == u'p' || format[i] == u'P'))
                ++i;
        } else {
            ++i;
        }
        const QString raw = format.mid(start, i - start);
        atoms.push_back({raw, raw, letter});
    }
    return atoms;
}

bool isBlank(const FormatAtom& atom) {
    return !atom.text.isEmpty() && atom.text.trimmed().isEmpty();
}

// Letters, and the vowel signs that some scripts write between them.
bool isWord(const FormatAtom& atom) {
    for (const QChar c : atom.text)
        if (c.isLetter() || c.isMark())
            return true;
    return false;
}

// How many of the literal atoms [begin, end) are a unit word of the field before them:
// blanks, then a word, then more words or abbreviation dots ("'h'", " 'ч'.", "초").
qsizetype unitWordLength(const std::vector<FormatAtom>& atoms, qsizetype begin, qsizetype end) {
    qsizetype i = begin;
    while (i < end && isBlank(atoms[i]))
        ++i;
    if (i == end || !isWord(atoms[i]))
        return 0;
    while (i < end && (isWord(atoms[i]) || atoms[i].text == u"."))
        ++i;
    return i - begin;
}

qsizetype fieldBefore(const std::vector<FormatAtom>& atoms, qsizetype at) {
    for (qsizetype i = at - 1; i >= 0; --i)
        if (!atoms[i].fieldLetter.isNull())
            return i;
    return -1;
}

qsizetype fieldAfter(const std::vector<FormatAtom>& atoms, qsizetype at) {
    for (qsizetype i = at + 1; i < qsizetype(atoms.size()); ++i)
        if (!atoms[i].fieldLetter.isNull())
            return i;
    return qsizetype(atoms.size());
}

void removeField(std::vector<FormatAtom>& atoms, qsizetype at) {
    const qsizetype before = fieldBefore(atoms, at);
    const qsizetype after = fieldAfter(atoms, at);
    const bool last = after == qsizetype(atoms.size());
    qsizetype begin = 0;
    qsizetype end = after; // the first field: everything up to the next field goes
    if (before >= 0) {
        begin = before + 1 + unitWordLength(atoms, before + 1, at);
        end = last ? after : at + 1 + unitWordLength(atoms, at + 1, after);
    }
    atoms.erase(atoms.begin() + begin, atoms.begin() + end);
}

} // namespace

QString withoutTimeFields(const QString& format, QStringView letters) {
    std::vector<FormatAtom> atoms = splitFormat(format);
    for (qsizetype i = 0; i < qsizetype(atoms.size());) {
        if (!atoms[i].fieldLetter.isNull() && letters.contains(atoms[i].fieldLetter)) {
            removeField(atoms, i);
            i = 0;
        } else {
            ++i;
        }
    }
    QString result;
    for (const FormatAtom& atom : atoms)
        result += atom.raw;
    return result.trimmed();
}

QString formatDateTimeToken(DateTimeToken token, const QDateTime& when, const QLocale& locale) {
    switch (token) {
    case DateTimeToken::ShortDate:
        return locale.toString(when.date(), QLocale::ShortFormat);
    case DateTimeToken::LongDate:
        return locale.toString(when.date(), QLocale::LongFormat);
    case DateTimeToken::ShortTime:
        return locale.toString(when.time(),
                               withoutTimeFields(locale.timeFormat(QLocale::ShortFormat), u"szt"));
    case DateTimeToken::LongTime:
        return locale.toString(when.time(),
                               withoutTimeFields(locale.timeFormat(QLocale::LongFormat), u"t"));
    }
    return {};
}

} // namespace quillet::runtime
