#include "support/X11TestDesk.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRect>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace quillet;

// The real program on a display with a tray host: its icon sits in the tray and a double
// click on it opens the macro list window.
namespace {

QByteArray run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(10000))
        qWarning("%s does not end", qPrintable(program));
    return process.readAllStandardOutput();
}

struct TreeWindow {
    QByteArray id;
    QRect onScreen;
};

// The windows of xwininfo's tree whose line matches pattern, with their places on the
// screen.
QList<TreeWindow> findInTree(const QString& pattern) {
    static const QRegularExpression geometry(
        QStringLiteral(R"(^\s*(0x[0-9a-f]+) .*\s(\d+)x(\d+)\+-?\d+\+-?\d+\s+\+(-?\d+)\+(-?\d+)$)"));
    const QRegularExpression wanted(pattern);
    const QByteArray tree = run(QStringLiteral("xwininfo"), {"-root", "-tree"});
    QList<TreeWindow> found;
    for (const QByteArray& line : tree.split('\n')) {
        const QString text = QString::fromUtf8(line);
        if (!wanted.match(text).hasMatch())
            continue;
        const auto match = geometry.match(text);
        if (match.hasMatch())
            found.append({match.captured(1).toLatin1(),
                          QRect(match.captured(4).toInt(), match.captured(5).toInt(),
                                match.captured(2).toInt(), match.captured(3).toInt())});
    }
    return found;
}

// Quillet's window inside the tray's panel.
std::optional<TreeWindow> iconInTray() {
    const QList<TreeWindow> panels = findInTree(QStringLiteral(R"(\("panel" "trayer"\))"));
    if (panels.isEmpty())
        return std::nullopt;
    for (const TreeWindow& window : findInTree(QStringLiteral(R"(\("quillet" "quillet"\))")))
        if (panels.first().onScreen.contains(window.onScreen) && window.onScreen.width() > 0)
            return window;
    return std::nullopt;
}

// Clicks the middle of the icon, once or twice in a row.
void clickIcon(const TreeWindow& icon, int clicks) {
    testing::xdotool({"mousemove", "--window", QString::fromLatin1(icon.id),
                      QString::number(icon.onScreen.width() / 2),
                      QString::number(icon.onScreen.height() / 2), "click", "--repeat",
                      QString::number(clicks), "--delay", "80", "1"});
}

QByteArray visibleListWindow() {
    return testing::xdotool({"search", "--onlyvisible", "--name", "^Velmora Quillet$"}).output;
}

} // namespace

class TrayIconTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_config;
    QProcess m_quillet;

private slots:
    void init() {
        QDir().mkpath(m_config.filePath(QStringLiteral("quillet")));
        QFile file(m_config.filePath(QStringLiteral("quillet/macros.ini")));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("[Main]\nEntries=0\nFirstRun=0\n");
        file.close();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_config.path());
        m_quillet.setProcessEnvironment(environment);
        m_quillet.setProcessChannelMode(QProcess::ForwardedChannels);
        m_quillet.start(QStringLiteral(QUILLET_BINARY), {});
        QVERIFY(m_quillet.waitForStarted());
    }
    void cleanup() {
        m_quillet.terminate();
        QVERIFY(m_quillet.waitForFinished(5000));
    }

    void iconInTheTrayOpensTheListOnDoubleClick() {
        std::optional<TreeWindow> icon;
        QTRY_VERIFY_WITH_TIMEOUT((icon = iconInTray()).has_value(), 10000);
        QVERIFY2(visibleListWindow().isEmpty(), "the list window shows before it is asked for");

        // A single click does nothing.
        clickIcon(*icon, 1);
        QTest::qWait(800);
        QVERIFY2(visibleListWindow().isEmpty(), "a single click opened the list window");
        clickIcon(*icon, 2);
        QTRY_VERIFY_WITH_TIMEOUT(!visibleListWindow().isEmpty(), 5000);

        // Nothing was saved yet: the window comes up on the screen, centred.
        const QByteArray shape =
            testing::xdotool({"getwindowgeometry", "--shell", visibleListWindow()}).output;
        QVERIFY2(shape.contains("X=") && !shape.contains("X=-"), shape.constData());
    }

    // A window trigger starts a script that would loop for years; meanwhile the icon still
    // opens the list window, and the end of the session (cleanup) still ends the program.
    void iconWorksWhileARunawayScriptRuns() {
        std::optional<TreeWindow> icon;
        QTRY_VERIFY_WITH_TIMEOUT((icon = iconInTray()).has_value(), 10000);
        const QString marker = m_config.filePath(QStringLiteral("started"));
        QFile script(m_config.filePath(QStringLiteral("quillet/Runaway.key")));
        QVERIFY(script.open(QIODevice::WriteOnly | QIODevice::Truncate));
        script.write("<<EXECUTE:touch~~\"" + marker.toUtf8() +
                     "\"~~>><<REP2000000000>><<REP2000000000>><<ENDREP>>");
        script.close();
        // The catalogue is read afresh at every trigger poll.
        QFile catalogue(m_config.filePath(QStringLiteral("quillet/macros.ini")));
        QVERIFY(catalogue.open(QIODevice::WriteOnly | QIODevice::Truncate));
        catalogue.write("[Main]\nEntries=1\nFirstRun=0\n[Macro1]\nName=Runaway\nType=4\n"
                        "FileName=Runaway.key\nTrigger=Runaway Trigger\n");
        catalogue.close();
        QProcess xterm;
        xterm.start(QStringLiteral("xterm"), {"-title", "Runaway Trigger", "-e", "sleep", "600"});
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(marker), 20000);

        clickIcon(*icon, 2);
        QTRY_VERIFY_WITH_TIMEOUT(!visibleListWindow().isEmpty(), 10000);
        xterm.kill();
        xterm.waitForFinished();
    }
};

QTEST_GUILESS_MAIN(TrayIconTest)
#include "tst_tray_icon.moc"
