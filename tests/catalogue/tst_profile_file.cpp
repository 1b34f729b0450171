/*
 * Exercises ProfileFile, the INI-style reader and writer, directly against files in a private
 * temporary folder. Rows of raw bytes are stored with store() and opened by a fresh ProfileFile.
 * They are then read back as strings, integers and booleans, or written once and compared byte for
 * byte through stored(). Together the rows fix parsing, per-line encoding choice, line-break
 * keeping, the 1023-character limit and section erasure. Later tests cover refusal on undecodable,
 * unreadable, oversized or unwritable files, and change detection that must work even when inode,
 * size and time stamp stay the same. The last tests cover Operation and Batch scopes, where a
 * Batch writes only on commit().
 */
#include "catalogue/ProfileFile.h"
#include "platform/RuntimeError.h"
#include "support/AsOtherUser.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <optional>
#include <sys/stat.h>
#include <unistd.h>

using quillet::catalogue::ProfileFile;
using quillet::testing::AsOtherUser;

class ProfileFileTest : public QObject {
    Q_OBJECT

    static constexpr int kFallback = -999;

    // One folder serves every test function of the object, so files one leaves are seen by the
    // next; several tests remove path() first for that reason.
    QTemporaryDir m_dir;
    QString path() const { return m_dir.filePath(QStringLiteral("macros.ini")); }
    // Replaces the whole file with exactly these bytes. A failing QVERIFY here only returns from
    // the helper, so the calling test goes on.
    void store(const QByteArray& bytes) {
        QFile file(path());
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }
    // Opens the file only to set its modification time, so a rewrite can be given back the stamp
    // it had before.
    bool setModified(const QDateTime& time) {
        QFile file(path());
        return file.open(QIODevice::ReadWrite) &&
               file.setFileTime(time, QFileDevice::FileModificationTime);
    }
    // A missing or unreadable file reads as empty bytes.
    QByteArray stored() {
        QFile file(path());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private slots:
    void readsText_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << QByteArray("[Main]\r\nName=Hello\r\n") << "Main"
                               << "Name"
                               << "Hello";
        // Section and key names match regardless of case.
        QTest::newRow("key in other case") << QByteArray("[Macro1]\nFileName=a.key\n") << "macro1"
                                           << "Filename"
                                           << "a.key";
        // Blanks are trimmed around the header name, the key and the value, but kept inside the
        // value.
        QTest::newRow("blanks around") << QByteArray("[ Main ]\n  Name  =  Hi there  \n") << "Main"
                                       << "Name"
                                       << "Hi there";
        // One matching pair of surrounding quotes is stripped from the value.
        QTest::newRow("quotes removed") << QByteArray("[Main]\nName=\"Quoted\"\n") << "Main"
                                        << "Name"
                                        << "Quoted";
        QTest::newRow("missing key") << QByteArray("[Main]\nName=x\n") << "Main"
                                     << "Other"
                                     << "default";
        QTest::newRow("missing section") << QByteArray("[Main]\nName=x\n") << "Macro1"
                                         << "Name"
                                         << "default";
        QTest::newRow("empty value") << QByteArray("[Main]\nName=\n") << "Main"
                                     << "Name"
                                     << "";
        // When a key repeats within a section, whatever its case, the first one wins.
        QTest::newRow("first of two") << QByteArray("[Main]\nName=a\nname=b\n") << "Main"
                                      << "Name"
                                      << "a";
        // A line starting with a semicolon is a comment, so the commented Name is skipped.
        QTest::newRow("comment ignored") << QByteArray("[Main]\n;Name=c\nName=d\n") << "Main"
                                         << "Name"
                                         << "d";
        QTest::newRow("utf-8") << QByteArray("[Main]\nName=Caf\xC3\xA9 \xE2\x9C\x93\n") << "Main"
                               << "Name" << QString::fromUtf8("Café ✓");
        // Bytes that are not valid UTF-8 are read as Windows-1252, which gives é and the euro sign
        // here.
        QTest::newRow("windows-1252") << QByteArray("[Main]\nName=Caf\xE9 \x80\n") << "Main"
                                      << "Name" << QString::fromUtf8("Café €");
        QTest::newRow("utf-8 bom") << QByteArray("\xEF\xBB\xBF[Main]\nName=x\n") << "Main"
                                   << "Name"
                                   << "x";
        // Any number of UTF-8 byte order marks at the start is skipped.
        QTest::newRow("repeated utf-8 bom")
            << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF\xEF\xBB\xBF[Main]\nName=x\n") << "Main"
            << "Name"
            << "x";
        // The explicit length keeps the literal's NUL bytes. Single-letter section and key names
        // still match case-insensitively.
        QTest::newRow("utf-16le bom")
            << QByteArray("\xFF\xFE[\0M\0]\0\r\0\n\0N\0=\0\xE9\0\r\0\n\0", 22) << "m"
            << "n" << QString::fromUtf8("é");
        // Bytes with no Windows-1252 character come through as the control code points of the same
        // number.
        QTest::newRow("windows-1252 undefined byte")
            << QByteArray("[Main]\nName=a\x81\x9D\n") << "Main"
            << "Name"
            << "a\u0081\u009D";
        // A line that ends in the middle of a UTF-8 sequence is not valid UTF-8, so it falls back
        // to Windows-1252.
        QTest::newRow("truncated utf-8 is windows-1252")
            << QByteArray("[Main]\nName=\xC3") << "Main"
            << "Name" << QString::fromUtf8("Ã");
        // The encoding is chosen per line: the Windows-1252 Note line does not change how the
        // UTF-8 Name line is decoded.
        QTest::newRow("each line decoded on its own")
            << QByteArray("[Main]\nNote=\xE9t\xE9\nName=Caf\xC3\xA9\n") << "Main"
            << "Name" << QString::fromUtf8("Café");
        QTest::newRow("windows-1252 line among utf-8 lines")
            << QByteArray("[Main]\nNote=\xC3\xA9\nName=Caf\xE9\n") << "Main"
            << "Name" << QString::fromUtf8("Café");
        QTest::newRow("utf-16be bom")
            << QByteArray("\xFE\xFF\0[\0M\0]\0\r\0\n\0N\0=\0\xE9", 18) << "m"
            << "n" << QString::fromUtf8("é");
        // Without a byte order mark, UTF-16 ASCII text is still found, but writing such a file is
        // refused further down.
        QTest::newRow("utf-16le without bom, read as well as it goes")
            << QByteArray("[\0M\0]\0\r\0\n\0N\0=\0x\0\r\0\n\0", 20) << "m"
            << "n"
            << "x";
        QTest::newRow("section name in other case, non-ascii")
            << QByteArray("[Caf\xC3\xA9]\nName=x\n") << QString::fromUtf8("CAFÉ") << "NAME"
            << "x";
        QTest::newRow("key with a blank inside") << QByteArray("[Main]\nShow Hints=0\n") << "Main"
                                                 << "show hints"
                                                 << "0";
        QTest::newRow("equals sign in value") << QByteArray("[Main]\nName=a=b\n") << "Main"
                                              << "Name"
                                              << "a=b";
        QTest::newRow("single quotes removed") << QByteArray("[Main]\nName='x y'\n") << "Main"
                                               << "Name"
                                               << "x y";
        // Quotes are removed only when both ends carry the same kind.
        QTest::newRow("unmatched quotes kept") << QByteArray("[Main]\nName=\"x'\n") << "Main"
                                               << "Name"
                                               << "\"x'";
        QTest::newRow("lone quote kept") << QByteArray("[Main]\nName=\"\n") << "Main"
                                         << "Name"
                                         << "\"";
        // Anything after the closing bracket of a header is ignored.
        QTest::newRow("text after the header") << QByteArray("[Main] ; notes\nName=x\n") << "Main"
                                               << "Name"
                                               << "x";
        QTest::newRow("hash comment ignored") << QByteArray("[Main]\n#Name=c\n") << "Main"
                                              << "Name"
                                              << "default";
        // A key above the first header belongs to no section.
        QTest::newRow("key before any section") << QByteArray("Name=x\n[Main]\n") << "Main"
                                                << "Name"
                                                << "default";
        QTest::newRow("key of the next section")
            << QByteArray("[Main]\n[Other]\nName=x\n") << "Main"
            << "Name"
            << "default";
        // Only the first section of a repeated name is searched, so Type, which appears only in
        // the second copy, is not found.
        QTest::newRow("first of two sections")
            << QByteArray("[Main]\nName=a\n[main]\nName=b\nType=2\n") << "Main"
            << "Type"
            << "default";
        QTest::newRow("no final line break") << QByteArray("[Main]\r\nName=last") << "Main"
                                             << "Name"
                                             << "last";
        // A line that opens with a bracket but never closes it is not a header, so Name still
        // belongs to Main.
        QTest::newRow("header without bracket is no header")
            << QByteArray("[Main]\n[Broken\nName=x\n") << "Main"
            << "Name"
            << "x";
    }
    void readsText() {
        QFETCH(QByteArray, file);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        store(file);
        ProfileFile profile(path());
        QCOMPARE(profile.readString(section, key, QStringLiteral("default")), expected);
    }

    void readsIntegers_data() {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<int>("expected");
        QTest::newRow("decimal") << QByteArray("16449") << 16449;
        QTest::newRow("negative") << QByteArray("-12") << -12;
        QTest::newRow("plus sign") << QByteArray("+7") << 7;
        // The stored hex 0x4041 is 4·4096 + 4·16 + 1 = 16449; 0X and $ are accepted as the same
        // prefix.
        QTest::newRow("0x") << QByteArray("0x4041") << 16449;
        QTest::newRow("0X") << QByteArray("0X4041") << 16449;
        QTest::newRow("dollar") << QByteArray("$4041") << 16449;
        // A prefix or sign with no digits after it is not a number.
        QTest::newRow("0x alone") << QByteArray("0x") << kFallback;
        QTest::newRow("$ alone") << QByteArray("$") << kFallback;
        QTest::newRow("sign alone") << QByteArray("-") << kFallback;
        QTest::newRow("0 alone") << QByteArray("0") << 0;
        QTest::newRow("minus zero") << QByteArray("-0") << 0;
        QTest::newRow("lower-case hex") << QByteArray("0xff") << 255;
        QTest::newRow("bad hex digit") << QByteArray("0x1g") << kFallback;
        // Hex takes no sign.
        QTest::newRow("signed hex") << QByteArray("-$10") << kFallback;
        // The whole value must be a number; a valid leading part is not enough.
        QTest::newRow("trailing junk") << QByteArray("12abc") << kFallback;
        QTest::newRow("blank inside") << QByteArray("1 2") << kFallback;
        QTest::newRow("blanks around") << QByteArray("  42  ") << 42;
        QTest::newRow("quoted") << QByteArray("\"42\"") << 42;
        QTest::newRow("fraction") << QByteArray("1.5") << kFallback;
        QTest::newRow("empty") << QByteArray("") << kFallback;
        // Only ASCII digits count, not other Unicode digits.
        QTest::newRow("full-width digit") << QByteArray("\xEF\xBC\x91") << kFallback;
        QTest::newRow("largest") << QByteArray("2147483647") << 2147483647;
        QTest::newRow("smallest") << QByteArray("-2147483648") << int(-2147483647 - 1);
        // One past the largest int is refused rather than wrapped.
        QTest::newRow("just too large") << QByteArray("2147483648") << kFallback;
        QTest::newRow("overflow") << QByteArray("99999999999") << kFallback;
        // Up to eight hex digits are taken as a 32-bit pattern, so FFFFFFFF is -1 and 80000000 is
        // the smallest int.
        QTest::newRow("full hex") << QByteArray("$FFFFFFFF") << -1;
        QTest::newRow("hex sign bit") << QByteArray("0x80000000") << int(-2147483647 - 1);
        QTest::newRow("hex too long") << QByteArray("$100000000") << kFallback;
        // Leading zeros do not count toward the eight-digit limit: 0x41 is 65.
        QTest::newRow("hex leading zeros") << QByteArray("0x000000000041") << 65;
    }
    void readsIntegers() {
        QFETCH(QByteArray, value);
        QFETCH(int, expected);
        store("[Main]\nEntries=" + value + "\n");
        ProfileFile profile(path());
        QCOMPARE(profile.readInt(QStringLiteral("Main"), QStringLiteral("Entries"), kFallback),
                 expected);
    }

    void cutsLongTextAt1023_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("expected");
        // Long runs of one digit make the cut point plain to see.
        const QString digits = QString(2000, u'7');
        QTest::newRow("1022 kept") << digits.left(1022) << digits.left(1022);
        QTest::newRow("1023 kept") << digits.left(1023) << digits.left(1023);
        QTest::newRow("1024 cut") << digits.left(1024) << digits.left(1023);
        QTest::newRow("2000 cut") << digits << digits.left(1023);
        // A character outside the basic plane is never cut in half.
        const QString clef = QString::fromUtf8("\xF0\x9D\x84\x9E");
        // The pair would fill units 1023 and 1024, so keeping 1023 would split it; both halves are
        // dropped and 1022 remain.
        QTest::newRow("pair across the cut")
            << digits.left(1022) + clef + u'x' << digits.left(1022);
        // Here the pair fills units 1022 and 1023 exactly and is kept whole.
        QTest::newRow("pair before the cut")
            << digits.left(1021) + clef + u'x' << digits.left(1021) + clef;
        const QString handles = QStringLiteral("1234,5678,").repeated(150);
        // 150 copies of ten characters give 1500, cut at 1023 in the middle of a number with no
        // regard for commas.
        QTest::newRow("handle list") << handles << handles.left(1023);
    }
    void cutsLongTextAt1023() {
        QFETCH(QString, stored);
        QFETCH(QString, expected);
        store("[Macro1]\nFoundHandle=" + stored.toUtf8() + "\n");
        ProfileFile profile(path());
        QCOMPARE(profile.readString(QStringLiteral("Macro1"), QStringLiteral("FoundHandle"), {}),
                 expected);
    }

    void readsBooleans_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<bool>("whenFalse"); // read with the default false
        QTest::addColumn<bool>("whenTrue");  // read with the default true
        QTest::newRow("one") << QByteArray("[Main]\nFirstRun=1\n") << true << true;
        QTest::newRow("zero") << QByteArray("[Main]\nFirstRun=0\n") << false << false;
        // Any non-zero integer reads as true.
        QTest::newRow("any non-zero") << QByteArray("[Main]\nFirstRun=-2\n") << true << true;
        QTest::newRow("hex zero") << QByteArray("[Main]\nFirstRun=0x0\n") << false << false;
        // A value that is not an integer, including an empty one, gives the default rather than
        // false.
        QTest::newRow("word") << QByteArray("[Main]\nFirstRun=true\n") << false << true;
        QTest::newRow("empty") << QByteArray("[Main]\nFirstRun=\n") << false << true;
        QTest::newRow("missing") << QByteArray("[Main]\n") << false << true;
    }
    void readsBooleans() {
        QFETCH(QByteArray, file);
        QFETCH(bool, whenFalse);
        QFETCH(bool, whenTrue);
        store(file);
        ProfileFile profile(path());
        QCOMPARE(profile.readBool(QStringLiteral("Main"), QStringLiteral("FirstRun"), false),
                 whenFalse);
        QCOMPARE(profile.readBool(QStringLiteral("Main"), QStringLiteral("FirstRun"), true),
                 whenTrue);
    }

    void missingFileReadsDefaultsAndFirstWriteCreatesIt() {
        const QString nested = m_dir.filePath(QStringLiteral("new/folder/macros.ini"));
        // The folders new and folder do not exist yet.
        ProfileFile profile(nested);
        QCOMPARE(profile.readInt(QStringLiteral("Main"), QStringLiteral("Entries"), 0), 0);
        QCOMPARE(profile.readString(QStringLiteral("Main"), QStringLiteral("WaitForSeparator"),
                                    QStringLiteral("~~")),
                 QStringLiteral("~~"));
        // Reading must not create the file or its folders.
        QVERIFY(!QFile::exists(nested));
        profile.writeBool(QStringLiteral("Main"), QStringLiteral("FirstRun"), false);
        QFile file(nested);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The first write creates the missing folders and the file, and a new file gets CRLF line
        // breaks.
        QCOMPARE(file.readAll(), QByteArray("[Main]\r\nFirstRun=0\r\n"));
    }

    // Each row: the file before, one write, the whole file after.
    void writesOneKey_data() {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QByteArray>("after");
        // The stored spelling of the section and key is kept. The rewritten line loses its blanks
        // around the key and the equals sign.
        QTest::newRow("replace keeps the stored spelling")
            << QByteArray("[Macro1]\r\n  FileName = a.key\r\nType=4\r\n") << "MACRO1"
            << "Filename"
            << "b.key" << QByteArray("[Macro1]\r\nFileName=b.key\r\nType=4\r\n");
        // A new key goes after the section's last line, ahead of the blank line that sets off the
        // next section.
        QTest::newRow("new key before the blank line")
            << QByteArray("[Main]\r\nEntries=1\r\n\r\n[Macro1]\r\nName=a\r\n") << "Main"
            << "FirstRun"
            << "0" << QByteArray("[Main]\r\nEntries=1\r\nFirstRun=0\r\n\r\n[Macro1]\r\nName=a\r\n");
        QTest::newRow("line feeds stay line feeds") << QByteArray("[Main]\nEntries=1\n") << "Main"
                                                    << "Entries"
                                                    << "2" << QByteArray("[Main]\nEntries=2\n");
        // The missing final break is added first, then the new section follows after a blank line,
        // all in the file's LF style.
        QTest::newRow("missing final line break")
            << QByteArray("[Main]\nEntries=1") << "Other"
            << "x"
            << "y" << QByteArray("[Main]\nEntries=1\n\n[Other]\nx=y\n");
        // Comments and lines that are not key=value, inside or outside sections, are kept
        // untouched.
        QTest::newRow("comments and unknown lines kept")
            << QByteArray("; top\n[Main]\n; inside\nnonsense\nEntries=1\n# end\n") << "Main"
            << "Entries"
            << "7" << QByteArray("; top\n[Main]\n; inside\nnonsense\nEntries=7\n# end\n");
        // Only the first section named main in any case is written.
        QTest::newRow("the first of two sections")
            << QByteArray("[Main]\nx=1\n[MAIN]\nx=2\n") << "main"
            << "x"
            << "3" << QByteArray("[Main]\nx=3\n[MAIN]\nx=2\n");
        // CR and LF in a value each become a blank so it stays on one line; the read-back check
        // below makes the same swap.
        QTest::newRow("line breaks in the value")
            << QByteArray("[Main]\n") << "Main"
            << "Name"
            << "two\r\nlines" << QByteArray("[Main]\nName=two  lines\n");
        QTest::newRow("empty value") << QByteArray("[Macro1]\nFoundHandle=12,34\n") << "Macro1"
                                     << "FoundHandle"
                                     << "" << QByteArray("[Macro1]\nFoundHandle=\n");
        // The new line is encoded in Windows-1252 here, matching the file, because every character
        // of it fits.
        QTest::newRow("windows-1252 file stays windows-1252")
            << QByteArray("[Main]\r\nName=Caf\xE9\r\n") << "Main"
            << "Other" << QString::fromUtf8("Crème €")
            << QByteArray("[Main]\r\nName=Caf\xE9\r\nOther=Cr\xE8me \x80\r\n");
        QTest::newRow("a line that does not fit windows-1252 is utf-8")
            << QByteArray("[Main]\r\nName=Caf\xE9\r\n") << "Main"
            << "Other" << QString::fromUtf8("é ✓")
            << QByteArray("[Main]\r\nName=Caf\xE9\r\nOther=\xC3\xA9 \xE2\x9C\x93\r\n");
        // "Ã©" in Windows-1252 is C3 A9, which would read back as UTF-8 "é".
        QTest::newRow("windows-1252 bytes that read as utf-8 are written as utf-8")
            << QByteArray("[Main]\r\nName=Caf\xE9\r\n") << "Main"
            << "Other" << QString::fromUtf8("Ã©")
            << QByteArray("[Main]\r\nName=Caf\xE9\r\nOther=\xC3\x83\xC2\xA9\r\n");
        QTest::newRow("one latin-1 line in a utf-8 file: only the written line changes")
            << QByteArray("[Main]\nNote=\xE9t\xE9\nName=Caf\xC3\xA9\n") << "Main"
            << "Name" << QString::fromUtf8("Thé")
            << QByteArray("[Main]\nNote=\xE9t\xE9\nName=Th\xC3\xA9\n");
        // A file with a UTF-16LE byte order mark is written in UTF-16LE. The lengths 22 and 24
        // keep the NULs, and the value adds two units.
        QTest::newRow("utf-16le with bom stays utf-16le")
            << QByteArray("\xFF\xFE[\0M\0]\0\r\0\n\0N\0=\0x\0\r\0\n\0", 22) << "M"
            << "N" << QString::fromUtf8("é✓")
            << QByteArray("\xFF\xFE[\0M\0]\0\r\0\n\0N\0=\0\xE9\0\x13\x27\r\0\n\0", 24);
        QTest::newRow("every line keeps its own line break")
            << QByteArray("[Main]\r\nA=1\nB=2\r\n  C = 3\n") << "Main"
            << "B"
            << "5" << QByteArray("[Main]\r\nA=1\nB=5\r\n  C = 3\n");
        // An empty file is treated like a new one and gets CRLF.
        QTest::newRow("empty file") << QByteArray() << "Main"
                                    << "Entries"
                                    << "1" << QByteArray("[Main]\r\nEntries=1\r\n");
    }
    void writesOneKey() {
        QFETCH(QByteArray, before);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QByteArray, after);
        store(before);
        ProfileFile profile(path());
        profile.writeString(section, key, value);
        // The whole file is compared, so any change beyond the one line fails.
        QCOMPARE(stored(), after);
        // A fresh ProfileFile reads the file itself instead of an object that has just written it.
        QCOMPARE(ProfileFile(path()).readString(section, key, QStringLiteral("missing")),
                 QString(value).replace(u'\r', u' ').replace(u'\n', u' '));
    }

    // Bytes whose encoding is a guess (NUL bytes, broken UTF-16) are read as well as they
    // go, but a write would turn the guess into damage: it is refused, the file untouched.
    void undecodableFileIsNeverWritten_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("utf-16le without bom")
            << QByteArray("[\0M\0]\0\r\0\n\0N\0=\0x\0\r\0\n\0", 20);
        QTest::newRow("utf-16be without bom")
            << QByteArray("\0[\0M\0]\0\r\0\n\0N\0=\0x\0\r\0\n", 20);
        // Nine bytes leave one odd byte after the byte order mark.
        QTest::newRow("utf-16le with an odd byte") << QByteArray("\xFF\xFE[\0M\0]\0\n", 9);
        // The value holds a high surrogate with no low one after it.
        QTest::newRow("utf-16le with a lone surrogate")
            << QByteArray("\xFF\xFEN\0=\0\x00\xD8\n\0", 10);
        // The explicit length 16 keeps the NUL inside the literal.
        QTest::newRow("a NUL in 8-bit text") << QByteArray("[Main]\nName=a\0b\n", 16);
    }
    void undecodableFileIsNeverWritten() {
        QFETCH(QByteArray, bytes);
        store(bytes);
        ProfileFile profile(path());
        try {
            profile.writeString(QStringLiteral("Main"), QStringLiteral("Entries"),
                                QStringLiteral("1"));
            QFAIL("written");
        } catch (const quillet::RuntimeError& error) {
            QVERIFY2(error.text().startsWith(QStringLiteral("Unable to write to ") + path() +
                                             QStringLiteral(": its encoding cannot be told")),
                     qPrintable(error.text()));
        }
        // After the refused write the file is byte for byte as stored.
        QCOMPARE(stored(), bytes);
    }

    // A catalogue that is there but cannot be read is not an empty one: reading says so,
    // and nothing is written over it.
    void unreadableFileSaysSoAndIsNotWritten_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("no permission") << "mode 000"
                                       << "Permission denied";
        QTest::newRow("named pipe") << "fifo"
                                    << "it is not a regular file";
        // 16777216 is 16 × 1024 × 1024; the file below is made one byte larger.
        QTest::newRow("too large") << "large"
                                   << "it is larger than 16777216 bytes";
    }
    void unreadableFileSaysSoAndIsNotWritten() {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        // Clears what earlier rows left, since mkfifo fails on an existing path.
        QFile::remove(path());
        const QByteArray native = QFile::encodeName(path());
        if (kind == u"fifo") {
            QCOMPARE(::mkfifo(native.constData(), 0600), 0);
        } else {
            store("[Main]\nFirstRun=0\n");
            // truncate grows the small file to 16777217 bytes without reading it.
            if (kind == u"large")
                QCOMPARE(::truncate(native.constData(), 16 * 1024 * 1024 + 1), 0);
            else
                QCOMPARE(::chmod(native.constData(), 0), 0);
        }
        const QString problem = QStringLiteral("Unable to read %1: %2").arg(path(), reason);
        std::optional<QString> raised;
        {
            std::optional<AsOtherUser> other; // root would read a file of mode 000
            // Only the mode 000 row switches user. Because the optional lives in this block, the
            // switch ends before stat and cleanup below.
            if (kind == u"mode 000")
                other.emplace();
            ProfileFile profile(path());
            // The problem is reported on reading, not only on writing.
            QCOMPARE(profile.readProblem(), problem);
            // The stored FirstRun is 0, yet the default true comes back: nothing from the file is
            // used.
            QCOMPARE(profile.readBool(QStringLiteral("Main"), QStringLiteral("FirstRun"), true),
                     true);
            try {
                profile.writeBool(QStringLiteral("Main"), QStringLiteral("FirstRun"), false);
            } catch (const quillet::RuntimeError& error) {
                raised = error.text();
            }
        }
        // The write raises exactly the text readProblem() gave.
        QCOMPARE(raised, std::optional<QString>(problem));
        struct stat info {};
        QCOMPARE(::stat(native.constData(), &info), 0);
        QCOMPARE(S_ISFIFO(info.st_mode), kind == u"fifo");
        // 18 is the length of the stored text, and the fifo stays a fifo of size 0, so every kind
        // is left as it was.
        const qint64 size = kind == u"large" ? 16 * 1024 * 1024 + 1 : kind == u"fifo" ? 0 : 18;
        QCOMPARE(qint64(info.st_size), size);
        // Removed so later tests that use path() do not meet a fifo, a huge file or an unreadable
        // one.
        QFile::remove(path());
    }

    // Saving writes a new copy beside the file: a folder that allows no new files stops it
    // although the file itself is writable, and the message says so.
    void readOnlyFolderSaysWhyItCannotSave() {
        const QString folder = m_dir.filePath(QStringLiteral("locked"));
        const QString file = folder + QStringLiteral("/macros.ini");
        QVERIFY(QDir().mkpath(folder));
        {
            QFile created(file);
            QVERIFY(created.open(QIODevice::WriteOnly));
            created.write("[Main]\nEntries=1\n");
        }
        // The temporary folder must be enterable by the other user.
        QCOMPARE(::chmod(QFile::encodeName(m_dir.path()).constData(), 0755), 0);
        // The file is handed to the other user and made writable by all, so only the folder can
        // stop the save.
        QCOMPARE(::chown(QFile::encodeName(file).constData(), AsOtherUser::owner(), -1), 0);
        QCOMPARE(::chmod(QFile::encodeName(file).constData(), 0666), 0);
        // 0555 lets the folder be listed and entered but allows no new files in it.
        QCOMPARE(::chmod(QFile::encodeName(folder).constData(), 0555), 0);
        std::optional<QString> raised;
        {
            AsOtherUser other;
            try {
                ProfileFile(file).writeInt(QStringLiteral("Main"), QStringLiteral("Entries"), 2);
            } catch (const quillet::RuntimeError& error) {
                raised = error.text();
            }
        }
        // The message names the file, the folder and the system's reason.
        QCOMPARE(raised, std::optional<QString>(
                             QStringLiteral("Unable to write to %1: Quillet saves it by writing a "
                                            "new copy beside it, and the folder %2 does not let "
                                            "it create files (Permission denied)")
                                 .arg(file, folder)));
        // The failed save left the old value in place.
        QCOMPARE(ProfileFile(file).readInt(QStringLiteral("Main"), QStringLiteral("Entries"), 0),
                 1);
        // Gives write access back so the temporary folder can be removed.
        QCOMPARE(::chmod(QFile::encodeName(folder).constData(), 0755), 0);
    }

    void writesIntegersAndBooleans() {
        QFile::remove(path());
        ProfileFile profile(path());
        profile.writeInt(QStringLiteral("Macro1"), QStringLiteral("HotKey"), 16449);
        profile.writeInt(QStringLiteral("Macro1"), QStringLiteral("Type"), -3);
        profile.writeBool(QStringLiteral("Main"), QStringLiteral("Show Hints"), true);
        profile.writeBool(QStringLiteral("Main"), QStringLiteral("FirstRun"), false);
        // Booleans are stored as 1 and 0. Sections appear in order of first write, the second set
        // off by a blank line, in the CRLF of a new file.
        QCOMPARE(stored(), QByteArray("[Macro1]\r\nHotKey=16449\r\nType=-3\r\n\r\n"
                                      "[Main]\r\nShow Hints=1\r\nFirstRun=0\r\n"));
    }

    void keepsFilePermissions() {
        store("[Main]\nEntries=1\n");
        // Owner read and write plus group read, a mode a plain rewrite could easily lose.
        const auto mode = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;
        QVERIFY(QFile::setPermissions(path(), mode));
        ProfileFile(path()).writeInt(QStringLiteral("Main"), QStringLiteral("Entries"), 2);
        // The User flags describe the current user, not the stored mode, so they are masked out
        // before comparing.
        const auto others = QFile::ReadUser | QFile::WriteUser | QFile::ExeUser;
        QCOMPARE(QFile::permissions(path()) & ~others, mode);
    }
    void writesKeepTheRestOfTheFile() {
        store("; my notes\r\n[Main]\r\nEntries=1\r\n\r\n[Other]\r\nx=1\r\n");
        ProfileFile profile(path());
        // Lower-case names find the existing Main and Entries.
        profile.writeInt(QStringLiteral("main"), QStringLiteral("entries"), 2);
        profile.writeString(QStringLiteral("Main"), QStringLiteral("FirstRun"),
                            QStringLiteral("0"));
        profile.writeString(QStringLiteral("Macro1"), QStringLiteral("Name"), QStringLiteral("A"));
        // The comment above the first header and the Other section survive; Macro1 is appended
        // after a blank line.
        QCOMPARE(stored(), QByteArray("; my notes\r\n[Main]\r\nEntries=2\r\nFirstRun=0\r\n\r\n"
                                      "[Other]\r\nx=1\r\n\r\n[Macro1]\r\nName=A\r\n"));
    }

    void erasesSection_data() {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QByteArray>("after");
        QTest::newRow("middle") << QByteArray("[Main]\nEntries=2\n[Macro1]\nName=a\nType=1\n"
                                              "[Macro2]\nName=b\n")
                                << "MACRO1" << QByteArray("[Main]\nEntries=2\n[Macro2]\nName=b\n");
        // Comment and blank lines inside the erased section go with it; the blank line before its
        // header stays with Main.
        QTest::newRow("last, with its blank line and comments")
            << QByteArray("[Main]\nEntries=1\n\n[Macro1]\n; about a\nName=a\n\n") << "macro1"
            << QByteArray("[Main]\nEntries=1\n\n");
        // Erasing removes every section of that name in any case, unlike a write, which touches
        // only the first.
        QTest::newRow("every copy")
            << QByteArray("[Macro1]\nName=a\n[Main]\nx=1\n[macro1]\nTrigger=t\n") << "Macro1"
            << QByteArray("[Main]\nx=1\n");
        QTest::newRow("missing section")
            << QByteArray("; c\n[Main]\nx=1\n") << "Macro9" << QByteArray("; c\n[Main]\nx=1\n");
        QTest::newRow("lines before the first header stay")
            << QByteArray("; head\n[Macro1]\nName=a\n") << "Macro1" << QByteArray("; head\n");
    }
    void erasesSection() {
        QFETCH(QByteArray, before);
        QFETCH(QString, section);
        QFETCH(QByteArray, after);
        store(before);
        ProfileFile profile(path());
        profile.eraseSection(section);
        QCOMPARE(stored(), after);
        // The same object must not answer from the erased content.
        for (const QString& key : {QStringLiteral("Name"), QStringLiteral("Trigger")})
            QCOMPARE(profile.readString(section, key, QStringLiteral("gone")),
                     QStringLiteral("gone"));
        // A record written again after erasing starts empty, at the end of the file.
        profile.writeString(section, QStringLiteral("Name"), QStringLiteral("new"));
        // The rewritten section holds only Name; the erased Type does not come back.
        QCOMPARE(profile.readString(section, QStringLiteral("Type"), QStringLiteral("none")),
                 QStringLiteral("none"));
        // The new section ends in the line-break style the file used before.
        QVERIFY(stored().endsWith("Name=new" + QByteArray(before.contains('\r') ? "\r\n" : "\n")));
    }

    void seesWritesOfOtherProcesses() {
        store("[Main]\nEntries=1\n");
        ProfileFile profile(path());
        QCOMPARE(profile.readInt(QStringLiteral("Main"), QStringLiteral("Entries"), 0), 1);
        store("[Main]\nEntries=22\n"); // same size would not be enough to tell, the inode does
        QCOMPARE(profile.readInt(QStringLiteral("Main"), QStringLiteral("Entries"), 0), 22);
    }

    // An editor that rewrites the file in place within one step of the file system's
    // clock leaves inode, size and time stamp as they were.
    void seesChangesThatKeepTheIdentity() {
        store("[Main]\nEntries=1\n");
        const QDateTime stamp = QDateTime::currentDateTime();
        // The stamp is set here so that the rewrite can be given the very same one.
        QVERIFY(setModified(stamp));
        ProfileFile profile(path());
        QCOMPARE(profile.readInt(QStringLiteral("Main"), QStringLiteral("Entries"), 0), 1);
        const auto modified = QFileInfo(path()).fileTime(QFileDevice::FileModificationTime);
        store("[Main]\nEntries=2\n");
        QVERIFY(setModified(stamp));
        // Confirms the time stamp really is unchanged, so the object cannot go by it.
        QCOMPARE(QFileInfo(path()).fileTime(QFileDevice::FileModificationTime), modified);
        // The value is read from the file again although inode, size and time stamp all match.
        QCOMPARE(profile.readInt(QStringLiteral("Main"), QStringLiteral("Entries"), 0), 2);
        // A write starts from what the file holds now, not from what was read before.
        store("[Main]\nEntries=3\n");
        QVERIFY(setModified(stamp));
        profile.writeString(QStringLiteral("Main"), QStringLiteral("FirstRun"),
                            QStringLiteral("0"));
        // Entries=3 was kept, so the write started from the file's current content.
        QCOMPARE(stored(), QByteArray("[Main]\nEntries=3\nFirstRun=0\n"));
    }

    void twoReadersSeeEachOthersWrites() {
        QFile::remove(path());
        ProfileFile first(path());
        ProfileFile second(path());
        // The two objects alternate as writer and reader; each value is checked through the other
        // object, both plainly and inside an Operation.
        for (int i = 1; i <= 20; ++i) {
            ProfileFile& writer = i % 2 ? first : second;
            ProfileFile& reader = i % 2 ? second : first;
            // i % 10 runs 1 to 9 then 0, so consecutive writes always differ while the file size
            // stays the same.
            writer.writeInt(QStringLiteral("Main"), QStringLiteral("Entries"), i % 10);
            QCOMPARE(reader.readInt(QStringLiteral("Main"), QStringLiteral("Entries"), -1), i % 10);
            ProfileFile::Operation operation(reader);
            QCOMPARE(reader.readInt(QStringLiteral("Main"), QStringLiteral("Entries"), -1), i % 10);
        }
    }

    void operationReadsItsOwnWrites() {
        store("[Main]\nEntries=1\n");
        ProfileFile profile(path());
        ProfileFile::Operation operation(profile);
        QCOMPARE(profile.readInt(QStringLiteral("Main"), QStringLiteral("Entries"), 0), 1);
        profile.writeInt(QStringLiteral("Main"), QStringLiteral("Entries"), 2);
        // Inside an Operation a write is seen by the next read.
        QCOMPARE(profile.readInt(QStringLiteral("Main"), QStringLiteral("Entries"), 0), 2);
        // The write has already reached the file; the Operation does not hold it back.
        QCOMPARE(stored(), QByteArray("[Main]\nEntries=2\n"));
    }

    void batchWritesOnceAndDiscardsOnError() {
        QFile::remove(path());
        ProfileFile profile(path());
        {
            ProfileFile::Batch batch(profile);
            profile.writeInt(QStringLiteral("Main"), QStringLiteral("Entries"), 5);
            // Within a Batch nothing reaches disk before commit().
            QVERIFY(!QFile::exists(path()));
            batch.commit();
        }
        QCOMPARE(stored(), QByteArray("[Main]\r\nEntries=5\r\n"));
        try {
            ProfileFile::Batch batch(profile);
            profile.writeInt(QStringLiteral("Main"), QStringLiteral("Entries"), 6);
            // The exception destroys the Batch without commit(), so the write of 6 is dropped.
            throw std::runtime_error("halfway");
        } catch (const std::runtime_error&) {
        }
        // The object reads 5 again, not the dropped 6.
        QCOMPARE(profile.readInt(QStringLiteral("Main"), QStringLiteral("Entries"), 0), 5);
    }

    // The catalogue is readable, but no temporary file can be made beside it.
    void failedWriteLeavesNothingBehind() {
        // /proc/self/status can be read but is not in INI form.
        ProfileFile profile(QStringLiteral("/proc/self/status"));
        ProfileFile::Operation operation(profile);
        // The file has no Main section, so reads give the default.
        QCOMPARE(profile.readString(QStringLiteral("Main"), QStringLiteral("Name"), "none"),
                 QStringLiteral("none"));
        QVERIFY_THROWS_EXCEPTION(quillet::RuntimeError,
                                 profile.writeString(QStringLiteral("Main"), QStringLiteral("Name"),
                                                     QStringLiteral("lost")));
        // The failed write leaves no trace in what the object reads.
        QCOMPARE(profile.readString(QStringLiteral("Main"), QStringLiteral("Name"), "none"),
                 QStringLiteral("none"));
        ProfileFile::Batch batch(profile);
        // Inside the Batch this write does not fail, since nothing is saved before commit().
        profile.writeString(QStringLiteral("Main"), QStringLiteral("Name"), QStringLiteral("lost"));
        QVERIFY_THROWS_EXCEPTION(quillet::RuntimeError, batch.commit());
        // After the failed commit the pending value is gone too.
        QCOMPARE(profile.readString(QStringLiteral("Main"), QStringLiteral("Name"), "none"),
                 QStringLiteral("none"));
    }

    void failedWriteRaisesWithPath() {
        // A folder under /proc that cannot be created.
        const QString unwritable = QStringLiteral("/proc/quillet-test/macros.ini");
        ProfileFile readonly(unwritable);
        try {
            readonly.writeInt(QStringLiteral("Main"), QStringLiteral("Entries"), 1);
            QFAIL("no error raised");
        } catch (const quillet::RuntimeError& error) {
            // The message here is the prefix and the path alone, with nothing after them.
            QCOMPARE(error.text(), QStringLiteral("Unable to write to ") + unwritable);
        }
    }
};

QTEST_GUILESS_MAIN(ProfileFileTest)
#include "tst_profile_file.moc"
