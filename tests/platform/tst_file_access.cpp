/*
 * Checks the file helpers replaceFile, makePrivateFolder and readRegularFile in a fresh temporary
 * folder for each test, with the umask set to 022. The tests check the mode bits a save leaves,
 * that a symbolic link survives a save, that missing folders are made private while an existing
 * parent keeps its mode, that a save fails with folderRefusesNewFiles when the file is writable
 * but its folder is not, and that reading refuses anything but a regular file within the size
 * limit. replaceFile's result is read as an optional failure: empty means the save succeeded.
 */
#include "platform/FileAccess.h"
#include "support/AsOtherUser.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace quillet::platform;
using quillet::testing::AsOtherUser;

namespace {

// Only the permission bits (07777) are kept, or 0 when stat fails, so a missing file never matches
// any of the nonzero modes expected below.
mode_t modeOf(const QString& path) {
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// Empty both for an empty file and for one that cannot be opened.
QByteArray contentsOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class FileAccessTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    // The umask in force before init(), put back by cleanup().
    mode_t m_umask = 0;

    QString path(const QString& name) const { return m_dir->filePath(name); }

private slots:
    // Under 022 the umask alone would leave new files readable by others, so the 0600 and 0700
    // seen below come from the helpers themselves.
    void init() {
        // A new temporary folder per test, so each test starts empty; replacing the pointer
        // removes the previous one.
        m_dir = std::make_unique<QTemporaryDir>();
        m_umask = ::umask(022); // the usual one, under which files were readable by all
    }
    void cleanup() { ::umask(m_umask); }

    void newFilesArePrivateExistingOnesKeepTheirMode() {
        const QString fresh = path(QStringLiteral("fresh.dat"));
        // A file that did not exist gets 0600, tighter than the umask would give.
        QVERIFY(!replaceFile(fresh, "secret keys"));
        QCOMPARE(modeOf(fresh), mode_t(0600));
        QCOMPARE(contentsOf(fresh), QByteArray("secret keys"));

        const QString shared = path(QStringLiteral("shared.key"));
        QVERIFY(!replaceFile(shared, "old"));
        // A mode set by hand on an existing file must survive the replacement.
        QCOMPARE(::chmod(QFile::encodeName(shared).constData(), 0640), 0);
        QVERIFY(!replaceFile(shared, "new"));
        QCOMPARE(modeOf(shared), mode_t(0640));
        QCOMPARE(contentsOf(shared), QByteArray("new"));

        const QString launcher = path(QStringLiteral("launcher.desktop"));
        // The third argument gives the mode of a new file, and 0700 is kept as given.
        QVERIFY(!replaceFile(launcher, "x", 0700));
        QCOMPARE(modeOf(launcher), mode_t(0700));
        // Hidden files are listed too, so any temporary file left by a replacement would show up
        // here.
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden),
                 (QStringList{"fresh.dat", "launcher.desktop", "shared.key"}));
    }

    // Saving through a symbolic link changes the file it points at; the link stays.
    void aLinkStaysALink() {
        const QString target = path(QStringLiteral("real.ini"));
        const QString link = path(QStringLiteral("macros.ini"));
        QVERIFY(!replaceFile(target, "old"));
        // macros.ini becomes a link pointing at real.ini.
        QVERIFY(QFile::link(target, link));
        QVERIFY(!replaceFile(link, "new"));
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(contentsOf(target), QByteArray("new"));
    }

    void missingFoldersAreCreatedPrivate() {
        // The parent exists beforehand with 0755; makePrivateFolder must leave it so and create
        // only the two missing levels, as 0700.
        QVERIFY(QDir().mkpath(path(QStringLiteral("shared"))));
        QCOMPARE(::chmod(QFile::encodeName(path(QStringLiteral("shared"))).constData(), 0755), 0);
        QVERIFY(makePrivateFolder(path(QStringLiteral("shared/config/quillet"))));
        QCOMPARE(modeOf(path(QStringLiteral("shared"))), mode_t(0755));
        QCOMPARE(modeOf(path(QStringLiteral("shared/config"))), mode_t(0700));
        QCOMPARE(modeOf(path(QStringLiteral("shared/config/quillet"))), mode_t(0700));
        // Calling it again on a folder that already exists succeeds.
        QVERIFY(makePrivateFolder(path(QStringLiteral("shared/config/quillet"))));

        // A regular file named plain stands where a folder is needed, so creating a folder below
        // it fails.
        QVERIFY(!replaceFile(path(QStringLiteral("plain")), "x"));
        QVERIFY(!makePrivateFolder(path(QStringLiteral("plain/below"))));
    }

    // Saving needs a new file beside the old one: a folder that refuses new files makes
    // the save fail although the file itself could be written, and says so.
    void aFolderThatRefusesNewFilesIsTold() {
        const QString folder = path(QStringLiteral("locked"));
        const QString file = folder + QStringLiteral("/macros.ini");
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(!replaceFile(file, "old"));
        // The test folder is opened to others so another user can pass through it to locked/.
        QCOMPARE(::chmod(QFile::encodeName(m_dir->path()).constData(), 0755), 0);
        // The file goes to AsOtherUser::owner() and is writable by all, while locked/ becomes
        // 0555: the file can be opened for writing, but no new entry can be made beside it.
        QCOMPARE(::chown(QFile::encodeName(file).constData(), AsOtherUser::owner(), -1), 0);
        QCOMPARE(::chmod(QFile::encodeName(file).constData(), 0666), 0);
        QCOMPARE(::chmod(QFile::encodeName(folder).constData(), 0555), 0);
        std::optional<WriteFailure> failure;
        {
            // The open and the save both run while other is in scope; the contents are checked
            // after it is gone.
            AsOtherUser other;
            QFile writable(file);
            QVERIFY(writable.open(QIODevice::ReadWrite)); // the file itself is writable
            failure = replaceFile(file, "new");
        }
        QVERIFY(failure);
        QVERIFY(failure->folderRefusesNewFiles);
        // The refused save left the old bytes untouched.
        QCOMPARE(contentsOf(file), QByteArray("old"));
    }

    // Each row names what F.key is made into and the reason readRegularFile must give; only the
    // missing row expects missing to be set.
    void readsRegularFilesOnly_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("named pipe") << "fifo"
                                    << "it is not a regular file";
        QTest::newRow("link to an endless device") << "zero"
                                                   << "it is not a regular file";
        QTest::newRow("folder") << "folder"
                                << "it is not a regular file";
        // One byte over the 1024 limit that readsRegularFilesOnly passes.
        QTest::newRow("larger than the limit") << "large"
                                               << "it is larger than 1024 bytes";
        // For a missing file the reason is the system's own message rather than the program's
        // wording.
        QTest::newRow("missing") << "missing"
                                 << "No such file or directory";
    }
    // None of these may block or read without end; each says why it was not read.
    void readsRegularFilesOnly() {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        // The missing and large rows need no setup here: F.key is never created for missing, and
        // large is handled below.
        const QString file = path(QStringLiteral("F.key"));
        const QByteArray native = QFile::encodeName(file);
        if (kind == u"fifo")
            QCOMPARE(::mkfifo(native.constData(), 0600), 0);
        else if (kind == u"zero")
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), file));
        else if (kind == u"folder")
            QVERIFY(QDir().mkpath(file));
        if (kind == u"large") { // sparse: it takes no room
            QVERIFY(!replaceFile(file, ""));
            // Extends the empty file to 1025 bytes without writing any data.
            QCOMPARE(::truncate(native.constData(), 1025), 0);
        }
        const FileRead read = readRegularFile(file, 1024);
        QVERIFY(!read.bytes);
        QCOMPARE(read.reason, reason);
        QCOMPARE(read.missing, kind == u"missing");
    }

    void readsAWholeFileUpToTheLimit() {
        const QString file = path(QStringLiteral("G.key"));
        // Exactly 1024 bytes, equal to the limit, is read whole, so the limit is inclusive.
        const QByteArray bytes(1024, 'k');
        QVERIFY(!replaceFile(file, bytes));
        QCOMPARE(readRegularFile(file, 1024).bytes, std::optional<QByteArray>(bytes));
        // An empty file reads as present but empty bytes, not as a failure.
        QVERIFY(!replaceFile(file, ""));
        QCOMPARE(readRegularFile(file, 1024).bytes, std::optional<QByteArray>(QByteArray()));
    }
};

QTEST_GUILESS_MAIN(FileAccessTest)
#include "tst_file_access.moc"
