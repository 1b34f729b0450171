#include "support/QuilletProcess.h"
#include "support/X11TestDesk.h"

#include <QFile>
#include <QProcess>
#include <QTest>

#include <memory>

using namespace quillet;

// Window triggers of the real program on a real desktop, with xterm windows carrying the
// trigger title. Every macro here appends its word to one file, so the file tells which
// macros ran and how often.
class X11TriggersTest : public QObject {
    Q_OBJECT

    std::unique_ptr<testing::QuilletSandbox> m_sandbox;

    QString runsFile() const { return m_sandbox->filePath(QStringLiteral("runs")); }
    QStringList runs() const {
        QFile file(runsFile());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }
    qsizetype runsOf(const QString& word) const { return runs().count(word); }

    // Macro 1 runs for windows titled "Trigger Title", macro 2 for "Witness Title";
    // macro 3, "Other", has no trigger and is what desktop shortcuts start.
    void writeCatalogue() {
        const QString script = m_sandbox->filePath(QStringLiteral("append.sh"));
        QFile scriptFile(script);
        QVERIFY(scriptFile.open(QIODevice::WriteOnly));
        scriptFile.write("#!/bin/sh\necho \"$1\" >> \"" + runsFile().toUtf8() + "\"\n");
        scriptFile.close();
        QVERIFY(scriptFile.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        const QByteArray run = script.toUtf8();
        QVERIFY(m_sandbox->emptyMacroFolder());
        const QByteArray catalogue =
            "[Main]\nEntries=3\nFirstRun=0\nShow Hints=0\nSearchInterval=100\n"
            "[Macro1]\nName=Count\nType=1\nTrigger=Trigger Title\nFileName=" +
            run +
            "~~run~~\n[Macro2]\nName=Witness\nType=1\nTrigger=Witness Title\nFileName=" + run +
            "~~witness~~\n[Macro3]\nName=Other\nType=1\nFileName=" + run + "~~other~~\n";
        QVERIFY(m_sandbox->writeFile(QStringLiteral("macros.ini"), catalogue));
    }
    QProcess* start(const QStringList& arguments) { return m_sandbox->start(arguments, this); }
    // Ticks of the running program have seen the desktop as it is now: a witness window
    // opened now has run its macro, which comes after macro 1 in every tick.
    void waitForTicks() {
        const qsizetype before = runsOf(QStringLiteral("witness"));
        testing::Xterm witness(QStringLiteral("Witness Title"));
        QTRY_COMPARE_WITH_TIMEOUT(runsOf(QStringLiteral("witness")), before + 1, 15000);
    }
    // The X id of the window titled "Trigger Title" (empty when there is none).
    static QByteArray triggerWindowXId() {
        return testing::xdotool({QStringLiteral("search"), QStringLiteral("--name"),
                                 QStringLiteral("^Trigger Title$")})
            .output;
    }

private slots:
    void init() {
        m_sandbox = std::make_unique<testing::QuilletSandbox>();
        writeCatalogue();
    }
    void cleanup() { testing::endQuilletProcesses(this); }

    // The server gives a closed window's X id to the next window, very often: each new
    // window must run the macro all the same, once.
    void everyNewWindowRunsTheMacroOnce() {
        QVERIFY(start({})->waitForStarted());
        QSet<QByteArray> xIds;
        constexpr int kWindows = 4;
        for (int k = 1; k <= kWindows; ++k) {
            {
                testing::Xterm xterm(QStringLiteral("Trigger Title"));
                QTRY_COMPARE_WITH_TIMEOUT(runsOf(QStringLiteral("run")), k, 15000);
                xIds.insert(triggerWindowXId());
                waitForTicks();
                QCOMPARE(runsOf(QStringLiteral("run")), k); // still open: not again
            }
            QTRY_VERIFY_WITH_TIMEOUT(triggerWindowXId().isEmpty(), 10000);
        }
        qInfo("%d windows had %lld distinct X ids", kWindows, static_cast<long long>(xIds.size()));
    }

    // Desktop shortcuts start "quillet /Open:name /Close", a process of its own each time,
    // while the tray program runs: neither runs the trigger's macro again for a window.
    void shortcutProcessesLeaveTriggersToTheRunningProgram() {
        QVERIFY(start({})->waitForStarted());
        auto xterm = std::make_unique<testing::Xterm>(QStringLiteral("Trigger Title"));
        QTRY_COMPARE_WITH_TIMEOUT(runsOf(QStringLiteral("run")), 1, 15000);
        constexpr int kShortcuts = 5;
        for (int k = 1; k <= kShortcuts; ++k) {
            QProcess* shortcut = start({QStringLiteral("/Open:Other"), QStringLiteral("/Close")});
            QVERIFY(shortcut->waitForStarted());
            QVERIFY2(shortcut->waitForFinished(15000), "the shortcut process did not end");
            QCOMPARE(shortcut->exitCode(), 0);
        }
        QTRY_COMPARE_WITH_TIMEOUT(runsOf(QStringLiteral("other")), kShortcuts, 10000);
        waitForTicks();
        QCOMPARE(runsOf(QStringLiteral("run")), 1);
        // The program still runs the macro for a new window.
        xterm.reset();
        QTRY_VERIFY_WITH_TIMEOUT(triggerWindowXId().isEmpty(), 10000);
        xterm = std::make_unique<testing::Xterm>(QStringLiteral("Trigger Title"));
        QTRY_COMPARE_WITH_TIMEOUT(runsOf(QStringLiteral("run")), 2, 15000);
    }
};

QTEST_GUILESS_MAIN(X11TriggersTest)
#include "tst_x11_triggers.moc"
