#include "catalogue/ProfileFile.h"
#include "platform/RuntimeError.h"
#include "support/FileWritesFail.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using quillet::RuntimeError;
using quillet::catalogue::ProfileFile;
using quillet::testing::FileWritesFail;

// Writes that fail while the data is being written out (a full disk, a quota) must leave
// the catalogue as it was.
class ProfileWriteFailureTest : public QObject {
    Q_OBJECT

private slots:
    void failedWriteKeepsTheOldFile() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("macros.ini"));
        const QByteArray before = "[Main]\r\nEntries=2\r\n";
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(before);
        }
        ProfileFile profile(path);
        bool raised = false;
        {
            FileWritesFail failing;
            try {
                profile.writeInt(QStringLiteral("Main"), QStringLiteral("Entries"), 1);
            } catch (const RuntimeError& error) {
                raised = error.text() == QStringLiteral("Unable to write to ") + path;
            }
        }
        QVERIFY(raised);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), before);
        QCOMPARE(profile.readInt(QStringLiteral("Main"), QStringLiteral("Entries"), 0), 2);
        // No temporary file is left; the lock file stays for the next write.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                 (QStringList{QStringLiteral(".macros.ini.lock"), QStringLiteral("macros.ini")}));
    }
};

QTEST_GUILESS_MAIN(ProfileWriteFailureTest)
#include "tst_profile_write_failure.moc"
