/*
 * Tests the journal text format: parseJournal and writeJournal on bytes in memory, and
 * readJournalFile and writeJournalFile on disk. A reference version 1 text and the Journal it must
 * parse to anchor the exact round trips. Data rows pair corrupt inputs with the exact reason
 * parseJournal must report. A loop cuts the reference at every length. The file tests check that
 * messages name the path, that a pipe and /dev/zero are refused, and that a written file reads
 * back with owner-only permissions.
 */
#include "JournalNotation.h"
#include "journal/JournalFormat.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace quillet::journal;
using quillet::testing::events;

namespace {

// A version 1 file exactly as the format document describes it.
const QByteArray VersionOne = "QUILLET JOURNAL\n"
                              "version 1\n"
                              "screen 1280 1024\n"
                              "input keyboard+mouse\n"
                              "events 6\n"
                              "0 motion 0 32767\n"
                              "12 key-down 8\n"
                              "4294967295 key-up 255\n"
                              "3 button-down 1\n"
                              "0 button-up 255\n"
                              "7 motion 1279 1023\n"
                              "end\n";

// In the notation the delay follows the slash; the text puts it first on each line, so "12
// key-down 8" is "+8/12".
Journal versionOneJournal() {
    Journal journal;
    journal.screenWidth = 1280;
    journal.screenHeight = 1024;
    // The values sit at the accepted limits. 4294967295 is the largest 32-bit delay, while
    // 4294967296 is refused. 8 and 255 are the lowest and highest key codes, while 7 and 256 are
    // refused. Coordinate 32767 passes and 32768 is refused, even though it lies outside the
    // 1280x1024 screen.
    journal.events = events("m0,32767/0 +8/12 -255/4294967295 b+1/3 b-255/0 m1279,1023/7");
    return journal;
}

} // namespace

class JournalFormatTest : public QObject {
    Q_OBJECT

private slots:
    void readsAndWritesVersionOne() {
        // read.journal is empty on failure, and read.error then carries the reason; QVERIFY2
        // prints that reason if parsing fails.
        const JournalRead read = parseJournal(VersionOne);
        QVERIFY2(read.journal, qPrintable(read.error));
        QVERIFY(*read.journal == versionOneJournal());
        // Writing must reproduce the reference byte for byte, including header order, field
        // spacing and the closing "end" line.
        QCOMPARE(writeJournal(versionOneJournal()), VersionOne);
    }

    void roundTripsKeyboardOnlyAndEmptyJournals() {
        Journal keys;
        keys.screenWidth = 640;
        keys.screenHeight = 480;
        keys.keyboardOnly = true;
        // Only key events are used, because a keyboard-only journal refuses pointer events (see
        // the "pointer in keyboard journal" row).
        keys.events = events("+50 +38/9 -38/80 -50/3");
        Journal empty;
        empty.screenWidth = 1;
        // A journal with no events and screen sizes of 1 and 32768 must still survive a write
        // followed by a parse.
        empty.screenHeight = 32768;
        for (const Journal& journal : {keys, empty}) {
            const JournalRead read = parseJournal(writeJournal(journal));
            QVERIFY2(read.journal, qPrintable(read.error));
            QVERIFY(*read.journal == journal);
        }
    }

    void acceptsWindowsLineEnds() {
        QByteArray text = VersionOne;
        // Every line end, the last included, becomes CR LF, so the parser must drop a CR before
        // each LF.
        text.replace("\n", "\r\n");
        const JournalRead read = parseJournal(text);
        QVERIFY2(read.journal, qPrintable(read.error));
        QVERIFY(*read.journal == versionOneJournal());
    }

    void rejectsCorruptInput_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason");
        const QByteArray head =
            "QUILLET JOURNAL\nversion 1\nscreen 800 600\ninput keyboard+mouse\n";
        const auto withEvents = [&](const QByteArray& lines, int count = 1) {
            return head + "events " + QByteArray::number(count) + "\n" + lines + "end\n";
        };
        QTest::newRow("empty") << QByteArray() << "the file is empty";
        QTest::newRow("other file")
            << QByteArray("[Main]\nEntries=1\n") << "it is not a Quillet journal";
        // The explicit length 10 keeps the leading NUL byte, which a plain C string would end at:
        // 3 escaped bytes plus "QUILLET".
        QTest::newRow("binary") << QByteArray("\x00\xff\x10QUILLET", 10)
                                << "it is not a Quillet journal";
        QTest::newRow("magic only") << QByteArray("QUILLET JOURNAL\n") << "it is truncated";
        QTest::newRow("newer version")
            << QByteArray("QUILLET JOURNAL\nversion 2\nwhatever may follow\n")
            << "it has journal version 2, which this version of Quillet cannot read";
        QTest::newRow("version word") << QByteArray("QUILLET JOURNAL\nversion one\nx\n")
                                      << "line 2 is not a valid version line";
        // Version 0 is refused as an invalid line, whereas version 2 (above) gets the
        // newer-version message.
        QTest::newRow("version 0") << QByteArray("QUILLET JOURNAL\nversion 0\nx\n")
                                   << "line 2 is not a valid version line";
        QTest::newRow("zero screen")
            << QByteArray("QUILLET JOURNAL\nversion 1\nscreen 0 600\ninput keyboard\n")
            << "line 3 is not a valid screen size";
        QTest::newRow("input kind")
            << QByteArray("QUILLET JOURNAL\nversion 1\nscreen 8 6\ninput joystick\nevents 0\n")
            << "line 4 is not a valid input line";
        QTest::newRow("count word") << head + "events many\nend\n"
                                    << "line 5 is not a valid event count";
        QTest::newRow("unknown kind")
            << withEvents("5 key-press 38\n") << "line 6 is not a valid event";
        QTest::newRow("key code low")
            << withEvents("5 key-down 7\n") << "line 6 is not a valid event";
        QTest::newRow("key code high")
            << withEvents("5 key-up 256\n") << "line 6 is not a valid event";
        QTest::newRow("button 0") << withEvents("5 button-down 0\n")
                                  << "line 6 is not a valid event";
        QTest::newRow("coordinate")
            << withEvents("5 motion 32768 0\n") << "line 6 is not a valid event";
        QTest::newRow("motion fields")
            << withEvents("5 motion 10\n") << "line 6 is not a valid event";
        QTest::newRow("extra field")
            << withEvents("5 key-down 38 1\n") << "line 6 is not a valid event";
        QTest::newRow("delay too long")
            << withEvents("4294967296 key-down 38\n") << "line 6 is not a valid event";
        QTest::newRow("sign") << withEvents("+5 key-down 38\n") << "line 6 is not a valid event";
        QTest::newRow("negative") << withEvents("5 motion -1 3\n") << "line 6 is not a valid event";
        // Fields must be split by exactly one space and hold unsigned digits with no sign; these
        // rows check that extra spaces, a '+' and a '-' are all refused.
        QTest::newRow("double space")
            << withEvents("5  key-down 38\n") << "line 6 is not a valid event";
        QTest::newRow("trailing space")
            << withEvents("5 key-down 38 \n") << "line 6 is not a valid event";
        // The literal is split so that "\0" stays a lone NUL escape. The length 15 covers "5
        // key-down 3" (12), the NUL, and "8\n".
        QTest::newRow("nul in line") << withEvents(QByteArray("5 key-down 3\0"
                                                              "8\n",
                                                              15))
                                     << "line 6 is not a valid event";
        QTest::newRow("fewer events")
            << withEvents("5 key-down 38\n", 3) << "line 7 is not a valid event";
        // Without an end line, running out of input reports how many of the counted events were
        // found.
        QTest::newRow("lines missing") << head + "events 3\n5 key-down 38\n"
                                       << "it is truncated (1 of 3 events)";
        QTest::newRow("huge count") << head + "events 2147483647\n"
                                    << "it is truncated (0 of 2147483647 events)";
        QTest::newRow("end missing") << head + "events 1\n5 key-down 38\n"
                                     << "it is truncated";
        QTest::newRow("more events") << head + "events 1\n5 key-down 38\n6 key-up 38\nend\n"
                                     << "line 7 should be the end line";
        QTest::newRow("after end") << withEvents("5 key-down 38\n") + "5 key-up 38\n"
                                   << "it has data after its end line";
        QTest::newRow("pointer in keyboard journal")
            << QByteArray("QUILLET JOURNAL\nversion 1\nscreen 8 6\ninput keyboard\nevents 1\n"
                          "0 button-down 1\nend\n")
            << "line 6 holds a pointer event in a keyboard-only journal";
        // The input is just newlines one byte over the limit; the expected reason is the size, not
        // the missing magic line.
        QTest::newRow("too large")
            << QByteArray(MaxJournalFileSize + 1, '\n') << "the file is larger than 64 MiB";
    }

    void rejectsCorruptInput() {
        // QFETCH names must match the column names added in rejectsCorruptInput_data.
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        const JournalRead read = parseJournal(bytes);
        QVERIFY(!read.journal);
        QCOMPARE(read.error, reason);
    }

    // A file cut anywhere is refused; only the final line break may go missing.
    void rejectsEveryTruncation() {
        // Lengths run from 0 to size-2. Length 0 is the empty file, and the cut that loses only
        // the final newline is checked at 342.
        for (qsizetype length = 0; length < VersionOne.size() - 1; ++length) {
            const JournalRead read = parseJournal(QByteArrayView(VersionOne).first(length));
            // The failing length is printed, so a failure shows where the cut was.
            QVERIFY2(!read.journal, qPrintable(QString::number(length)));
            QVERIFY(!read.error.isEmpty());
        }
        QVERIFY(parseJournal(QByteArrayView(VersionOne).chopped(1)).journal);
    }

    void fileErrorsNameTheFile() {
        QTemporaryDir dir;
        const QString missing = dir.filePath(QStringLiteral("gone.dat"));
        QCOMPARE(readJournalFile(missing).error,
                 QStringLiteral("The journal file \"%1\" cannot be played: the file does not "
                                "exist.")
                     .arg(missing));
        const QString empty = dir.filePath(QStringLiteral("empty.dat"));
        // The temporary QFile creates a zero-length file and closes it at the end of the
        // statement.
        QFile(empty).open(QIODevice::WriteOnly);
        QCOMPARE(readJournalFile(empty).error,
                 QStringLiteral("The journal file \"%1\" cannot be played: the file is empty.")
                     .arg(empty));
        // Only the prefix is compared, because the reason given for a directory is not fixed here.
        QVERIFY(
            readJournalFile(dir.path())
                .error.startsWith(
                    QStringLiteral("The journal file \"%1\" cannot be played: ").arg(dir.path())));
        QCOMPARE(readJournalFile(QString()).error,
                 QStringLiteral("No journal file was given to play."));
        // Neither may block the program or be read without end.
        const QString pipe = dir.filePath(QStringLiteral("G.dat"));
        // A reader opening a named pipe would wait for a writer. The expected message shows it is
        // refused instead as not a regular file.
        QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        const QString endless = dir.filePath(QStringLiteral("zero.dat"));
        // A symbolic link to the endless character device /dev/zero; its refusal shows the file
        // type is judged on the link's target.
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), endless));
        for (const QString& file : {pipe, endless})
            QCOMPARE(readJournalFile(file).error,
                     QStringLiteral("The journal file \"%1\" cannot be played: the file cannot "
                                    "be read (it is not a regular file).")
                         .arg(file));

        QString error;
        const QString unwritable = dir.filePath(QStringLiteral("no/such/folder/x.dat"));
        // The parent folders do not exist, so the write fails and the error must begin with the
        // path.
        QVERIFY(!writeJournalFile(unwritable, versionOneJournal(), &error));
        QVERIFY2(error.startsWith(
                     QStringLiteral("The journal file \"%1\" cannot be written: ").arg(unwritable)),
                 qPrintable(error));
    }

    void writtenFileReadsBack() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("macro.dat"));
        QString error;
        QVERIFY2(writeJournalFile(path, versionOneJournal(), &error), qPrintable(error));
        const JournalRead read = readJournalFile(path);
        QVERIFY2(read.journal, qPrintable(read.error));
        QVERIFY(*read.journal == versionOneJournal());
        struct stat info {}; // it holds every key typed: the user's alone
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &info), 0);
        // The mask keeps the permission bits along with setuid, setgid and sticky, and drops the
        // file type bits. 0600 therefore means read and write for the owner only, with no special
        // bits.
        QCOMPARE(info.st_mode & 07777, mode_t(0600));
    }
};

QTEST_GUILESS_MAIN(JournalFormatTest)
#include "tst_journal_format.moc"
