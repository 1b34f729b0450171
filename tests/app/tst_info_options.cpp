/*
 * Runs the built program binary with no display and with XDG_CONFIG_HOME pointing at a temporary
 * directory. It checks that "--help" and "--version" answer on standard output with exit code 0,
 * leave standard error empty and create no macro folder, and that the usage text names the folder
 * under that directory. A switch written inside "/OPEN:" is taken as a start, which fails for lack
 * of a display, and writing to /dev/full ends with exit code 1.
 */
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// The real program asked for its usage or version in a terminal without a display.
class InfoOptionsTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_config;

    // These defaults are what a run returns when the process hangs past 30 s or crashes, so every
    // exit-code comparison then fails.
    struct Run {
        int exitCode = -1;
        QString out;
        QString err;
    };

    Run runWithoutDisplay(const QStringList& arguments, const QString& outputFile = {}) {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // With all three removed, nothing in the environment points the program at a display.
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            environment.remove(QLatin1String(name));
        // Points the program's configuration, and thereby its macro folder, at the temporary
        // directory: <path>/quillet/.
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_config.path());
        process.setProcessEnvironment(environment);
        // Standard output then goes to the file, so out stays empty and only err is read.
        if (!outputFile.isEmpty())
            process.setStandardOutputFile(outputFile);
        process.start(QStringLiteral(QUILLET_BINARY), arguments);
        if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit)
            return {};
        return {process.exitCode(), QString::fromLocal8Bit(process.readAllStandardOutput()),
                QString::fromLocal8Bit(process.readAllStandardError())};
    }

private slots:
    void answersAndStartsNothing_data() {
        QTest::addColumn<QString>("argument");
        QTest::addColumn<QString>("begins");
        QTest::newRow("help") << "--help"
                              << "Usage: quillet ";
        QTest::newRow("version") << "--version"
                                 << "Velmora Quillet ";
    }
    void answersAndStartsNothing() {
        QFETCH(QString, argument);
        QFETCH(QString, begins);
        const Run run = runWithoutDisplay({argument});
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.out.startsWith(begins), qPrintable(run.out));
        // Anything on standard error, even a warning, fails the row.
        QCOMPARE(run.err, QString());
        // A start would have made the macro folder.
        QVERIFY(!QDir(m_config.filePath(QStringLiteral("quillet"))).exists());
    }

    void usageNamesTheMacroFolderInUse() {
        const Run run = runWithoutDisplay({QStringLiteral("--help")});
        QVERIFY2(run.out.contains(QStringLiteral("Macro folder: ") + m_config.path() +
                                  QStringLiteral("/quillet/\n")),
                 qPrintable(run.out));
    }

    void aSwitchInsideOpenStartsTheProgram() {
        // Without a display the start fails, which shows that a start was tried.
        const Run run = runWithoutDisplay({QStringLiteral("/OPEN:--help")});
        // The argument is treated as a macro to open rather than as the --help switch: exit code
        // 1, nothing on standard output, and the display error on standard error.
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(run.out, QString());
        QVERIFY2(run.err.contains(QStringLiteral("DISPLAY is empty")), qPrintable(run.err));
    }

    void anUnwritableOutputIsAnError() {
        if (!QFileInfo::exists(QStringLiteral("/dev/full")))
            QSKIP("this system has no /dev/full");
        const Run run =
            runWithoutDisplay({QStringLiteral("--version")}, QStringLiteral("/dev/full"));
        QCOMPARE(run.exitCode, 1);
        // Writes to /dev/full fail, so the program must notice the failed write and report it
        // instead of exiting with 0.
        QVERIFY2(run.err.contains(QStringLiteral("standard output")), qPrintable(run.err));
    }
};

QTEST_GUILESS_MAIN(InfoOptionsTest)
#include "tst_info_options.moc"
