#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace quillet::catalogue {

// How the lines of a profile file are encoded. Each line of an 8-bit file is decoded on its
// own: UTF-8 when it is valid UTF-8, Windows-1252 otherwise, so that one stray byte
// changes the reading of its own line only. UTF-16 files carry a byte-order mark.
class ProfileEncoding {
public:
    // One line as stored: its bytes without the line break, and the break itself ("\r\n",
    // "\n" or nothing for a last line without one), both in the file's encoding.
    struct RawLine {
        QByteArray content;
        QByteArray ending;
    };

    // Finds the encoding of bytes, and splits them into byte-order marks and lines. The
    // lines' contents point into bytes (no copy): bytes must live, unchanged, as long as
    // they do.
    static ProfileEncoding detect(const QByteArray& bytes, QByteArray* marks,
                                  QList<RawLine>* lines);

    QString decode(const QByteArray& content) const;
    // The bytes of a line written anew: in the file's encoding, chosen so that decode()
    // gives the text back. An 8-bit file that has only Windows-1252 lines keeps them so
    // while the text fits that code page; anything else is written as UTF-8.
    QByteArray encode(const QString& text) const;
    // A line break of the kind the file uses (CR LF unless it uses LF alone).
    QByteArray newline() const { return m_newline; }
    QString newlineText() const;

    // False when the bytes are not text in an encoding we can tell for certain (NUL bytes
    // without a UTF-16 byte-order mark, broken UTF-16): reading makes the best of them, but
    // writing them back would be a guess.
    bool isClean() const { return m_clean; }

private:
    enum class Kind { EightBit, Utf16LE, Utf16BE };

    Kind m_kind = Kind::EightBit;
    bool m_cp1252Lines = false; // 8-bit lines that new lines are written like
    bool m_clean = true;
    QByteArray m_newline = QByteArrayLiteral("\r\n");
};

// Decodes bytes as the profile reader does, line by line, keeping the line breaks.
QString decodeProfileText(const QByteArray& bytes);

} // namespace quillet::catalogue
