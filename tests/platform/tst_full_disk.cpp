// Every kind of file the program writes, written to a real file system that is full or
// has room for part of the file only: the write must fail, say so, and leave the old file
// as it was, with no temporary file behind.
#include "authoring/NewMacro.h"
#include "catalogue/ProfileFile.h"
#include "journal/JournalFormat.h"
#include "listwin/ShellShortcut.h"
#include "platform/RuntimeError.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace quillet;

namespace {

// The four kinds of file under test; each has one path in fileOf() and one branch in write().
enum class Writer { Catalogue, Journal, Script, Shortcut };

// The unit the filler is written in and the room is counted in; rows free either 0 bytes or one
// page.
constexpr qsizetype kPage = 4096;

// Adds key-down events until the encoded journal is at least bytes long, so the result is the
// first length at or above the request.
journal::Journal journalOfSize(qsizetype bytes) {
    journal::Journal recorded{640, 480, true, {}};
    while (qsizetype(journal::writeJournal(recorded).size()) < bytes)
        recorded.events.push_back({journal::InputKind::KeyDown, 1000, 38});
    return recorded;
}

// Empty if the file is missing or unreadable.
QByteArray contentsOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Lets Writer travel in a QTest data column and through QFETCH.
Q_DECLARE_METATYPE(Writer)

class FullDiskTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_mountPoint;
    // Set only when the tmpfs mount succeeded, so cleanupTestCase unmounts only what it mounted.
    bool m_mounted = false;

    // Every written file lives in macros/, which init() empties; the filler sits beside it, so
    // listings of macros/ never show it.
    QString folder() const { return m_mountPoint.path() + QStringLiteral("/macros"); }
    QString filler() const { return m_mountPoint.path() + QStringLiteral("/filler"); }

    // The file a writer writes, and what went wrong in words (empty on success).
    QString fileOf(Writer writer) const {
        switch (writer) {
        case Writer::Catalogue:
            return folder() + QStringLiteral("/macros.ini");
        case Writer::Journal:
            return folder() + QStringLiteral("/Old.dat");
        case Writer::Script:
            return folder() + QStringLiteral("/Old.key");
        case Writer::Shortcut:
            return folder() + QStringLiteral("/quillet-Old.desktop");
        }
        return {};
    }
    // bytes sets the size of the payload: the characters of the Catalogue value, the Script text
    // or the Shortcut comment, or the least encoded size of the Journal. Catalogue and Shortcut
    // report failure only by throwing RuntimeError, whose text becomes the result; Script's false
    // becomes the file's path; Journal returns its own error text.
    QString write(Writer writer, qsizetype bytes) const {
        const QString file = fileOf(writer);
        try {
            switch (writer) {
            case Writer::Catalogue:
                catalogue::ProfileFile(file).writeString(
                    QStringLiteral("Main"), QStringLiteral("Notes"), QString(bytes, u'n'));
                return {};
            case Writer::Journal: {
                QString error;
                journal::writeJournalFile(file, journalOfSize(bytes), &error);
                return error;
            }
            case Writer::Script:
                // The path stands for the failure, which matches the "%1" row once the test fills
                // it in.
                return authoring::writeScriptFile(file, QString(bytes, u's')) ? QString() : file;
            case Writer::Shortcut: {
                listwin::DesktopEntry entry =
                    listwin::shortcutEntry(QStringLiteral("Old"), QStringLiteral("/bin/true"));
                entry.comment = QString(bytes, u'c');
                // fileOf() names the file the test expects this call to write into folder().
                listwin::placeShortcut(folder(), entry,
                                       [](const QString&) { return QStringList(); });
                return {};
            }
            }
        } catch (const RuntimeError& error) {
            return error.text();
        }
        return {};
    }

    // Fills the file system, then frees `room` bytes again.
    void fill(qsizetype room) {
        const int fd = ::open(QFile::encodeName(filler()).constData(),
                              O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        QVERIFY(fd >= 0);
        const QByteArray chunk(kPage, 'f');
        off_t size = 0;
        for (;;) {
            // Only a result of zero or less ends the loop; a partial write still counts in size,
            // and the next attempt then fails.
            const ssize_t written = ::write(fd, chunk.constData(), size_t(chunk.size()));
            if (written <= 0)
                break;
            size += written;
        }
        // The loop must have ended because the file system is full, not for another error.
        QCOMPARE(errno, ENOSPC);
        // E.g. with 1000 whole pages and a few stray bytes written, size / kPage * kPage is
        // 4096000; a room of 4096 cuts the filler to 999 pages, freeing one page beyond the stray
        // bytes.
        QCOMPARE(::ftruncate(fd, size / kPage * kPage - room), 0);
        ::close(fd);
    }

private slots:
    // A 256 KiB tmpfs is mounted over the temporary folder, so it fills quickly and in memory;
    // without the right to mount, the whole test case is skipped.
    void initTestCase() {
        QProcess mount;
        mount.start(QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("tmpfs"),
                                              QStringLiteral("-o"), QStringLiteral("size=256k"),
                                              QStringLiteral("quillet-full"), m_mountPoint.path()});
        // Counts as mounted only on a normal exit with code 0 within ten seconds.
        m_mounted = mount.waitForFinished(10000) && mount.exitStatus() == QProcess::NormalExit &&
                    mount.exitCode() == 0;
        if (!m_mounted)
            QSKIP(qPrintable(
                QStringLiteral("a small tmpfs cannot be mounted here (%1); it "
                               "needs root")
                    .arg(QString::fromLocal8Bit(mount.readAllStandardError()).trimmed())));
    }
    void cleanupTestCase() {
        // Unmounts before m_mountPoint is destroyed, so the temporary folder under it can then be
        // removed.
        if (m_mounted)
            QProcess::execute(QStringLiteral("umount"), {m_mountPoint.path()});
    }
    void init() {
        // Each row starts with an empty macros/ and no filler, so the tmpfs has its full room
        // again.
        QDir(folder()).removeRecursively();
        QFile::remove(filler());
        QVERIFY(QDir().mkpath(folder()));
    }

    void failedWriteKeepsTheOldFile_data() {
        QTest::addColumn<Writer>("writer");
        QTest::addColumn<qsizetype>("room");
        QTest::addColumn<QString>("error");
        // The expected message per writer; where it holds %1, the test puts the written file's
        // path there.
        const QString journalError =
            QStringLiteral("The journal file \"%1\" cannot be written: No space left on device.");
        const struct {
            const char* name;
            Writer writer;
            QString error;
        } writers[] = {
            {"catalogue", Writer::Catalogue, QStringLiteral("Unable to write to %1")},
            {"journal", Writer::Journal, journalError},
            {"key script", Writer::Script, QStringLiteral("%1")},
            {"shortcut", Writer::Shortcut, QStringLiteral("Erreur en écriture.")},
        };
        // Two rows per writer: no room at all, and one page of room.
        for (const auto& w : writers) {
            QTest::addRow("%s, disk full", w.name) << w.writer << qsizetype(0) << w.error;
            // Room for one page of a larger file: a write that stops there must not count.
            QTest::addRow("%s, room for part", w.name) << w.writer << kPage << w.error;
        }
    }
    void failedWriteKeepsTheOldFile() {
        QFETCH(Writer, writer);
        QFETCH(qsizetype, room);
        QFETCH(QString, error);
        const QString file = fileOf(writer);
        // A first write of 100 bytes must succeed, so there is an old file to keep.
        QCOMPARE(write(writer, 100), QString());
        const QByteArray old = contentsOf(file);
        QVERIFY(!old.isEmpty());
        // Recorded to show later that the failed write left no extra file, hidden ones included.
        const QStringList entries = QDir(folder()).entryList(QDir::Files | QDir::Hidden);

        fill(room);
        // A payload of kPage + 904 is more than one page, so not even the room-for-part rows can
        // hold it.
        QCOMPARE(write(writer, kPage + 904), error.contains(u"%1") ? error.arg(file) : error);
        QCOMPARE(contentsOf(file), old);
        QCOMPARE(QDir(folder()).entryList(QDir::Files | QDir::Hidden), entries);

        QVERIFY(QFile::remove(filler())); // with room again, the same write goes through
        QCOMPARE(write(writer, kPage + 904), QString());
        // The new contents, over a page long, replaced the old small file.
        QVERIFY(contentsOf(file).size() > kPage);
    }
};

QTEST_GUILESS_MAIN(FullDiskTest)
#include "tst_full_disk.moc"
