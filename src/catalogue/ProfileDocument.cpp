#include "catalogue/ProfileDocument.h"

#include <QStringDecoder>

#include <array>

namespace quillet::catalogue {

namespace {

// Windows-1252 code points of the bytes 0x80..0x9F; the rest of the code page is Latin-1.
// The five bytes that the code page leaves undefined map to the C1 controls, as Windows
// itself does.
constexpr std::array<char16_t, 32> kCp1252High{
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

constexpr char16_t kByteOrderMark = 0xFEFF;

QString decodeCp1252(const QByteArray& bytes) {
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        *out++ = b >= 0x80 && b <= 0x9F ? QChar(kCp1252High[b - 0x80]) : QChar(b);
    }
    return text;
}

bool isBlank(QChar c) {
    return c == u' ' || c == u'\t';
}

QStringView trimBlanks(QStringView text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    return text.mid(begin, end - begin);
}

bool sameName(QStringView a, QStringView b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// A line break inside a name or value would split the line.
QString flatten(QStringView text) {
    QString flat = text.toString();
    flat.replace(u'\r', u' ').replace(u'\n', u' ');
    return flat;
}

} // namespace

QString decodeProfileText(const QByteArray& bytes) {
    QString text;
    if (bytes.startsWith("\xFF\xFE")) {
        text = QStringDecoder(QStringDecoder::Utf16LE)(bytes.mid(2));
    } else {
        const QByteArray body = bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes;
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        text = utf8(body);
        if (utf8.hasError())
            text = decodeCp1252(body);
    }
    // Some editors add a byte-order mark to one already there; none of them is text.
    qsizetype marks = 0;
    while (marks < text.size() && text[marks] == QChar(kByteOrderMark))
        ++marks;
    text.remove(0, marks);
    return text;
}

ProfileDocument::Line ProfileDocument::makeLine(QString text) {
    Line line{std::move(text)};
    const QStringView trimmed = trimBlanks(line.text);
    if (trimmed.startsWith(u';') || trimmed.startsWith(u'#'))
        return line;
    const qsizetype equals = trimmed.indexOf(u'=');
    if (equals <= 0)
        return line;
    const QStringView key = trimBlanks(trimmed.left(equals));
    line.keyBegin = key.data() - line.text.constData();
    line.keyLength = key.size();
    line.equals = trimmed.data() - line.text.constData() + equals;
    return line;
}

ProfileDocument ProfileDocument::parse(const QByteArray& bytes) {
    ProfileDocument doc;
    const QString decoded = decodeProfileText(bytes);
    const QStringView text(decoded);
    if (!text.isEmpty() && !text.contains(u"\r\n") && text.contains(u'\n'))
        doc.m_newline = QStringLiteral("\n");
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = text.indexOf(u'\n', start);
        if (end < 0)
            end = text.size();
        QStringView line = text.mid(start, end - start);
        if (line.endsWith(u'\r'))
            line.chop(1);
        start = end + 1;

        const QStringView trimmed = trimBlanks(line);
        if (trimmed.startsWith(u'[')) {
            const qsizetype close = trimmed.indexOf(u']');
            if (close > 0) {
                doc.m_sections.append(Section{
                    true, line.toString(), trimBlanks(trimmed.mid(1, close - 1)).toString(), {}});
                continue;
            }
        }
        doc.m_sections.back().lines.append(makeLine(line.toString()));
    }
    doc.reindex();
    return doc;
}

QByteArray ProfileDocument::serialize() const {
    QString text;
    const auto append = [&](const QString& line) {
        text += line;
        text += m_newline;
    };
    for (const auto& section : m_sections) {
        if (section.hasHeader)
            append(section.header);
        for (const auto& line : section.lines)
            append(line.text);
    }
    return text.toUtf8();
}

void ProfileDocument::reindex() {
    m_index.clear();
    m_lastFound = -1;
    // Backwards, so that of two sections with one name the first one wins.
    for (qsizetype i = m_sections.size() - 1; i >= 0; --i)
        if (m_sections[i].hasHeader)
            m_index.insert(m_sections[i].name.toCaseFolded(), i);
}

const ProfileDocument::Section* ProfileDocument::findSection(QStringView section) const {
    const QStringView wanted = trimBlanks(section);
    if (m_lastFound >= 0 && sameName(m_sections[m_lastFound].name, wanted))
        return &m_sections[m_lastFound];
    const auto it = m_index.constFind(wanted.toString().toCaseFolded());
    if (it == m_index.cend())
        return nullptr;
    m_lastFound = *it;
    return &m_sections[*it];
}

namespace {
template <typename Lines> auto findEntry(Lines& lines, QStringView key) {
    const QStringView wanted = trimBlanks(key);
    for (auto it = lines.begin(); it != lines.end(); ++it)
        if (it->keyLength > 0 && sameName(it->key(), wanted))
            return it;
    return lines.end();
}
} // namespace

std::optional<QString> ProfileDocument::value(QStringView section, QStringView key) const {
    const Section* found = findSection(section);
    if (!found)
        return std::nullopt;
    const auto entry = findEntry(found->lines, key);
    if (entry == found->lines.end())
        return std::nullopt;
    QStringView value = trimBlanks(QStringView(entry->text).mid(entry->equals + 1));
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') &&
        value.back() == value.front())
        value = value.mid(1, value.size() - 2);
    return value.toString();
}

ProfileDocument::Section& ProfileDocument::sectionNamed(QStringView section) {
    if (Section* found = findSection(section))
        return *found;
    Section& last = m_sections.back();
    const bool endsBlank =
        last.lines.isEmpty() ? !last.hasHeader : trimBlanks(last.lines.back().text).isEmpty();
    if (!endsBlank)
        last.lines.append(Line{});
    const QString name = flatten(trimBlanks(section));
    m_sections.append(Section{true, u'[' + name + u']', name, {}});
    m_index.insert(name.toCaseFolded(), m_sections.size() - 1);
    return m_sections.back();
}

void ProfileDocument::addSection(QStringView section) {
    sectionNamed(section);
}

void ProfileDocument::setValue(QStringView section, QStringView key, QStringView value) {
    const QString flat = flatten(value);
    Section* target = &sectionNamed(section);
    auto entry = findEntry(target->lines, key);
    if (entry != target->lines.end()) {
        *entry = makeLine(entry->key().toString() + u'=' + flat);
        return;
    }
    // A new key goes after the last non-blank line of its section.
    qsizetype insertAt = target->lines.size();
    while (insertAt > 0 && trimBlanks(target->lines[insertAt - 1].text).isEmpty())
        --insertAt;
    target->lines.insert(insertAt, makeLine(flatten(trimBlanks(key)) + u'=' + flat));
}

void ProfileDocument::eraseSection(QStringView section) {
    const QStringView wanted = trimBlanks(section);
    const auto erased = m_sections.removeIf(
        [&](const Section& s) { return s.hasHeader && sameName(s.name, wanted); });
    if (erased > 0)
        reindex();
}

QStringList ProfileDocument::sectionNames() const {
    QStringList names;
    for (const auto& section : m_sections)
        if (section.hasHeader)
            names.append(section.name);
    return names;
}

} // namespace quillet::catalogue
