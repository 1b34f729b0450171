/*
 * Works out how a profile file's bytes are encoded, splits them into lines, and turns each line
 * into text and back. detect() strips leading byte-order marks and chooses between an 8-bit
 * reading and UTF-16 in either byte order. Without a mark, it guesses the byte order from where
 * the NULs fall. It then cuts the rest at each line feed and records whether the 8-bit lines that
 * are not ASCII are Windows-1252 rather than UTF-8. decode() and encode() apply that choice one
 * line at a time, and decodeProfileText() runs the whole path for callers that only want the text.
 */
#include "catalogue/ProfileEncoding.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>
#include <array>
#include <optional>

namespace quillet::catalogue {

namespace {

// Windows-1252 code points of the bytes 0x80..0x9F; the rest of the code page is Latin-1.
// The five bytes that the code page leaves undefined map to the C1 controls, as Windows
// itself does.
constexpr std::array<char16_t, 32> kCp1252High{
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Each byte becomes exactly one UTF-16 unit, so the text has as many characters as there are
// bytes. Only 0x80..0x9F go through the table; every other byte keeps its value as a Latin-1 code
// point.
QString decodeCp1252(const QByteArray& bytes) {
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        *out++ = b >= 0x80 && b <= 0x9F ? QChar(kCp1252High[b - 0x80]) : QChar(b);
    }
    return text;
}

// Gives nullopt at the first character the code page lacks, such as a surrogate half or anything
// above U+00FF that is not in the table. A table hit is written as 0x80 plus its index.
std::optional<QByteArray> encodeCp1252(const QString& text) {
    QByteArray bytes;
    bytes.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            bytes += static_cast<char>(u);
            continue;
        }
        const auto found = std::find(kCp1252High.begin(), kCp1252High.end(), u);
        if (found == kCp1252High.end())
            return std::nullopt;
        bytes += static_cast<char>(0x80 + (found - kCp1252High.begin()));
    }
    return bytes;
}

// Stateless decoding counts a sequence cut off at the end of bytes as an error, so a line ending
// mid-character is not read as UTF-8.
std::optional<QString> strictUtf8(const QByteArray& bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(bytes);
    if (utf8.hasError())
        return std::nullopt;
    return text;
}

bool isAscii(const QByteArray& bytes) {
    return std::all_of(bytes.begin(), bytes.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Whether the bytes are whole UTF-16 code units with every surrogate paired.
bool isWellFormedUtf16(const QByteArray& bytes, bool bigEndian) {
    // An odd byte count leaves half a code unit, which no reading can use.
    if (bytes.size() % 2 != 0)
        return false;
    bool expectLow = false;
    for (qsizetype at = 0; at < bytes.size(); at += 2) {
        const auto first = static_cast<unsigned char>(bytes[at]);
        const auto second = static_cast<unsigned char>(bytes[at + 1]);
        const char16_t unit =
            bigEndian ? char16_t(first << 8 | second) : char16_t(second << 8 | first);
        const bool low = QChar::isLowSurrogate(unit);
        // A low surrogate is accepted only right after a high one, and a high one must be followed
        // by a low one.
        if (low != expectLow)
            return false;
        expectLow = QChar::isHighSurrogate(unit);
    }
    // A final high surrogate with nothing after it is unpaired.
    return !expectLow;
}

// Returns the length of the run of marks at the start; two UTF-8 marks in a row give 6.
qsizetype skipRepeated(const QByteArray& bytes, const char* mark) {
    const QByteArrayView view(mark);
    qsizetype at = 0;
    while (bytes.sliced(at).startsWith(view))
        at += view.size();
    return at;
}

} // namespace

ProfileEncoding ProfileEncoding::detect(const QByteArray& bytes, QByteArray* marks,
                                        QList<RawLine>* lines) {
    ProfileEncoding encoding;
    // Some editors add a byte-order mark to one already there; none of them is text.
    qsizetype start = 0;
    // FF FE is the little-endian UTF-16 mark and FE FF the big-endian one.
    if (bytes.startsWith("\xFF\xFE")) {
        encoding.m_kind = Kind::Utf16LE;
        start = skipRepeated(bytes, "\xFF\xFE");
    } else if (bytes.startsWith("\xFE\xFF")) {
        encoding.m_kind = Kind::Utf16BE;
        start = skipRepeated(bytes, "\xFE\xFF");
    } else {
        // A UTF-8 mark is only skipped; the file is still read as 8-bit.
        start = skipRepeated(bytes, "\xEF\xBB\xBF");
        const qsizetype nuls = bytes.count('\0');
        if (nuls > 0) {
            // Text does not hold NULs: most likely UTF-16 without its mark. Read it as the
            // likelier byte order when that is plausible, but never write it back.
            encoding.m_clean = false;
            qsizetype oddNuls = 0;
            // Little-endian UTF-16 of ASCII text has its NULs at odd offsets after the marks. For
            // "A\0B\0", oddNuls is 2 of 2 NULs, so the file is read as little-endian.
            for (qsizetype i = start + 1; i < bytes.size(); i += 2)
                oddNuls += bytes[i] == '\0';
            // UTF-16 is chosen only for an even length in which NULs make up at least a quarter of
            // the bytes. For example, 100 bytes with 20 NULs stay 8-bit, though still marked
            // unclean.
            if ((bytes.size() - start) % 2 == 0 && nuls * 4 >= bytes.size() - start)
                encoding.m_kind = oddNuls * 2 >= nuls ? Kind::Utf16LE : Kind::Utf16BE;
        }
    }
    *marks = bytes.left(start);

    const qsizetype width = encoding.m_kind == Kind::EightBit ? 1 : 2;
    if ((bytes.size() - start) % width != 0)
        encoding.m_clean = false;
    // For UTF-16, checks that the unit's second byte exists, so a trailing odd byte is never read
    // past the end.
    const auto unitIs = [&](qsizetype at, char c) {
        switch (encoding.m_kind) {
        case Kind::EightBit:
            return bytes[at] == c;
        case Kind::Utf16LE:
            return at + 1 < bytes.size() && bytes[at] == c && bytes[at + 1] == '\0';
        case Kind::Utf16BE:
            return at + 1 < bytes.size() && bytes[at] == '\0' && bytes[at + 1] == c;
        }
        return false;
    };
    bool crlf = false;
    bool lfOnly = false;
    QByteArray crlfBytes;
    QByteArray lfBytes;
    qsizetype lineStart = start;
    for (qsizetype at = start; at < bytes.size(); at += width) {
        if (!unitIs(at, '\n'))
            continue;
        qsizetype contentEnd = at;
        // A CR counts only when it lies inside the current line, so the search never reaches back
        // into the previous line's break.
        if (contentEnd - lineStart >= width && unitIs(contentEnd - width, '\r'))
            contentEnd -= width;
        (contentEnd < at ? crlf : lfOnly) = true;
        // Shared copies of the two line breaks rather than one allocation per line.
        QByteArray& ending = contentEnd < at ? crlfBytes : lfBytes;
        if (ending.isEmpty())
            ending = bytes.sliced(contentEnd, at + width - contentEnd);
        // The content is a view into bytes, not a copy, which is why the caller must keep bytes
        // alive.
        lines->append(
            {QByteArray::fromRawData(bytes.constData() + lineStart, contentEnd - lineStart),
             ending});
        lineStart = at + width;
    }
    // Text after the last line feed becomes a line with an empty ending; a file that ends in a
    // line feed gets no extra empty line.
    if (lineStart < bytes.size())
        lines->append(
            {QByteArray::fromRawData(bytes.constData() + lineStart, bytes.size() - lineStart), {}});

    // CR LF is used unless LF alone was seen, so a file with no breaks, or with both kinds, gets
    // CR LF.
    const QString newline = lfOnly && !crlf ? QStringLiteral("\n") : QStringLiteral("\r\n");
    // Leading marks count as a UTF-8 line, so a file with a UTF-8 mark never has new lines written
    // as Windows-1252.
    bool utf8Lines = start > 0;
    for (const RawLine& line : std::as_const(*lines)) {
        if (encoding.m_kind != Kind::EightBit) {
            if (!isWellFormedUtf16(line.content, encoding.m_kind == Kind::Utf16BE))
                encoding.m_clean = false;
        } else if (!isAscii(line.content)) {
            (strictUtf8(line.content) ? utf8Lines : encoding.m_cp1252Lines) = true;
        }
    }
    // A single UTF-8 line outweighs any number of Windows-1252 lines.
    if (utf8Lines)
        encoding.m_cp1252Lines = false;
    // Encoded only after the kind is settled, so a UTF-16 file gets a two-byte-per-unit break.
    encoding.m_newline = encoding.encode(newline);
    return encoding;
}

QString ProfileEncoding::decode(const QByteArray& content) const {
    switch (m_kind) {
    case Kind::Utf16LE:
        return QStringDecoder(QStringDecoder::Utf16LE, QStringDecoder::Flag::Stateless)(content);
    case Kind::Utf16BE:
        return QStringDecoder(QStringDecoder::Utf16BE, QStringDecoder::Flag::Stateless)(content);
    case Kind::EightBit:
        break;
    }
    if (isAscii(content)) // most lines; the same in every 8-bit reading
        return QString::fromLatin1(content);
    // The choice is made per line, so one stray byte changes the reading of its own line only.
    if (auto text = strictUtf8(content))
        return *text;
    return decodeCp1252(content);
}

QByteArray ProfileEncoding::encode(const QString& text) const {
    switch (m_kind) {
    case Kind::Utf16LE:
        return QStringEncoder(QStringEncoder::Utf16LE, QStringEncoder::Flag::Stateless)(text);
    case Kind::Utf16BE:
        return QStringEncoder(QStringEncoder::Utf16BE, QStringEncoder::Flag::Stateless)(text);
    case Kind::EightBit:
        break;
    }
    if (m_cp1252Lines) {
        // Bytes that happen to be valid UTF-8 would read back as UTF-8.
        const auto bytes = encodeCp1252(text);
        if (bytes && (isAscii(*bytes) || !strictUtf8(*bytes)))
            return *bytes;
    }
    // Also reached when the text does not fit the code page.
    return text.toUtf8();
}

QString ProfileEncoding::newlineText() const {
    return decode(m_newline);
}

// The marks are dropped, and the line views stay valid because bytes outlives the loop.
QString decodeProfileText(const QByteArray& bytes) {
    QByteArray marks;
    QList<ProfileEncoding::RawLine> lines;
    const ProfileEncoding encoding = ProfileEncoding::detect(bytes, &marks, &lines);
    QString text;
    text.reserve(bytes.size());
    for (const auto& line : lines) {
        text += encoding.decode(line.content);
        text += encoding.decode(line.ending);
    }
    return text;
}

} // namespace quillet::catalogue
