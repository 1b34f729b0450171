#include "catalogue/ProfileFile.h"
#include "platform/RuntimeError.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using quillet::catalogue::ProfileFile;

class ProfileFileTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString path() const { return m_dir.filePath(QStringLiteral("macros.ini")); }
    void store(const QByteArray& bytes) {
        QFile file(path());
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }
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
        QTest::newRow("key in other case") << QByteArray("[Macro1]\nFileName=a.key\n") << "macro1"
                                           << "Filename"
                                           << "a.key";
        QTest::newRow("blanks around") << QByteArray("[ Main ]\n  Name  =  Hi there  \n") << "Main"
                                       << "Name"
                                       << "Hi there";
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
        QTest::newRow("first of two") << QByteArray("[Main]\nName=a\nname=b\n") << "Main"
                                      << "Name"
                                      << "a";
        QTest::newRow("comment ignored") << QByteArray("[Main]\n;Name=c\nName=d\n") << "Main"
                                         << "Name"
                                         << "d";
        QTest::newRow("utf-8") << QByteArray("[Main]\nName=Caf\xC3\xA9 \xE2\x9C\x93\n") << "Main"
                               << "Name" << QString::fromUtf8("Café ✓");
        QTest::newRow("windows-1252") << QByteArray("[Main]\nName=Caf\xE9 \x80\n") << "Main"
                                      << "Name" << QString::fromUtf8("Café €");
        QTest::newRow("utf-8 bom") << QByteArray("\xEF\xBB\xBF[Main]\nName=x\n") << "Main"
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
        QTest::newRow("0x") << QByteArray("0x4041") << 16449;
        QTest::newRow("0X") << QByteArray("0X4041") << 16449;
        QTest::newRow("dollar") << QByteArray("$4041") << 16449;
        QTest::newRow("0x alone") << QByteArray("0x") << -1;
        QTest::newRow("0 alone") << QByteArray("0") << 0;
        QTest::newRow("trailing junk") << QByteArray("12abc") << -1;
        QTest::newRow("fraction") << QByteArray("1.5") << -1;
        QTest::newRow("empty") << QByteArray("") << -1;
        QTest::newRow("overflow") << QByteArray("99999999999") << -1;
        QTest::newRow("full hex") << QByteArray("$FFFFFFFF") << -1;
    }
    void readsIntegers() {
        QFETCH(QByteArray, value);
        QFETCH(int, expected);
        store("[Main]\nEntries=" + value + "\n");
        ProfileFile profile(path());
        QCOMPARE(profile.readInt(QStringLiteral("Main"), QStringLiteral("Entries"), -1), expected);
    }

    void cutsLongTextAt1023() {
        store("[Macro1]\nFoundHandle=" + QByteArray(2000, '7') + "\n");
        ProfileFile profile(path());
        QCOMPARE(
            profile.readString(QStringLiteral("Macro1"), QStringLiteral("FoundHandle"), {}).size(),
            1023);
    }

    void writesKeepTheRestOfTheFile() {
        store("; my notes\r\n[Main]\r\nEntries=1\r\n\r\n[Other]\r\nx=1\r\n");
        ProfileFile profile(path());
        profile.writeInt(QStringLiteral("main"), QStringLiteral("entries"), 2);
        profile.writeString(QStringLiteral("Main"), QStringLiteral("FirstRun"),
                            QStringLiteral("0"));
        profile.writeString(QStringLiteral("Macro1"), QStringLiteral("Name"), QStringLiteral("A"));
        QCOMPARE(stored(), QByteArray("; my notes\r\n[Main]\r\nEntries=2\r\nFirstRun=0\r\n\r\n"
                                      "[Other]\r\nx=1\r\n\r\n[Macro1]\r\nName=A\r\n"));
    }

    void erasesSection() {
        store("[Main]\nEntries=2\n[Macro1]\nName=a\nType=1\n[Macro2]\nName=b\n");
        ProfileFile profile(path());
        profile.eraseSection(QStringLiteral("MACRO1"));
        QCOMPARE(stored(), QByteArray("[Main]\nEntries=2\n[Macro2]\nName=b\n"));
        QCOMPARE(profile.readString(QStringLiteral("Macro1"), QStringLiteral("Name"), "gone"),
                 QStringLiteral("gone"));
    }

    void seesWritesOfOtherProcesses() {
        store("[Main]\nEntries=1\n");
        ProfileFile profile(path());
        QCOMPARE(profile.readInt(QStringLiteral("Main"), QStringLiteral("Entries"), 0), 1);
        store("[Main]\nEntries=22\n"); // same size would not be enough to tell, the inode does
        QCOMPARE(profile.readInt(QStringLiteral("Main"), QStringLiteral("Entries"), 0), 22);
    }

    void batchWritesOnceAndDiscardsOnError() {
        QFile::remove(path());
        ProfileFile profile(path());
        {
            ProfileFile::Batch batch(profile);
            profile.writeInt(QStringLiteral("Main"), QStringLiteral("Entries"), 5);
            QVERIFY(!QFile::exists(path()));
            batch.commit();
        }
        QCOMPARE(stored(), QByteArray("[Main]\r\nEntries=5\r\n"));
        try {
            ProfileFile::Batch batch(profile);
            profile.writeInt(QStringLiteral("Main"), QStringLiteral("Entries"), 6);
            throw std::runtime_error("halfway");
        } catch (const std::runtime_error&) {
        }
        QCOMPARE(profile.readInt(QStringLiteral("Main"), QStringLiteral("Entries"), 0), 5);
    }

    void failedWriteRaisesWithPath() {
        const QString unwritable = QStringLiteral("/proc/quillet-test/macros.ini");
        ProfileFile readonly(unwritable);
        try {
            readonly.writeInt(QStringLiteral("Main"), QStringLiteral("Entries"), 1);
            QFAIL("no error raised");
        } catch (const quillet::RuntimeError& error) {
            QCOMPARE(error.text(), QStringLiteral("Unable to write to ") + unwritable);
        }
    }
};

QTEST_GUILESS_MAIN(ProfileFileTest)
#include "tst_profile_file.moc"
