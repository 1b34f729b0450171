#include "app/DesktopChoice.h"

#include <QtTest>

using quillet::app::chooseDesktop;
using quillet::app::DesktopCandidate;
using quillet::app::DesktopChoice;

namespace {

const QString kWaylandWhy =
    QStringLiteral("this Wayland compositor does not offer zwp_virtual_keyboard_manager_v1: "
                   "macros cannot type.");
const QString kXWhy = QStringLiteral("no X display is set (DISPLAY is empty).");
const QString kXFallback = QStringLiteral("Through Xwayland only X11 programs are reached.");

// The two desktops of the program, as a session offers them; asked records which were asked.
struct Desktops {
    bool waylandSession = false;
    bool waylandReachable = false;
    bool xSession = false;
    bool xReachable = false;
    QStringList asked;

    QList<DesktopCandidate> candidates() {
        auto offer = [this](const QString& name, bool reachable, const QString& why) {
            return [this, name, reachable, why](QString* reason) {
                asked.append(name);
                if (!reachable)
                    *reason = why;
                return reachable;
            };
        };
        return {{QStringLiteral("Wayland"), waylandSession,
                 offer(QStringLiteral("Wayland"), waylandReachable, kWaylandWhy),
                 QStringLiteral("Only Wayland programs are reached.")},
                {QStringLiteral("X11"), xSession, offer(QStringLiteral("X11"), xReachable, kXWhy),
                 kXFallback}};
    }
};

} // namespace

class DesktopChoiceTest : public QObject {
    Q_OBJECT
private slots:
    void choosesAndTells_data();
    void choosesAndTells();
};

void DesktopChoiceTest::choosesAndTells_data() {
    QTest::addColumn<bool>("waylandSession");
    QTest::addColumn<bool>("waylandReachable");
    QTest::addColumn<bool>("xSession");
    QTest::addColumn<bool>("xReachable");
    QTest::addColumn<int>("chosen");
    QTest::addColumn<QStringList>("asked");
    QTest::addColumn<QStringList>("errorLines");
    QTest::addColumn<QString>("notice");

    const QStringList both{"Wayland", "X11"};
    const QString fallbackNotice = "Quillet cannot work fully on this desktop:\n\n- This Wayland "
                                   "compositor does not offer zwp_virtual_keyboard_manager_v1: "
                                   "macros cannot type.\n\n" +
                                   kXFallback;
    const QStringList fallbackLines{
        "quillet: " + kWaylandWhy,
        "quillet: Quillet runs as on X11 instead, and reaches only the programs of that display."};
    const QStringList nothingLines{"quillet: " + kWaylandWhy, "quillet: " + kXWhy,
                                   "Quillet runs on Wayland or X11; start it from one."};
    const QString nothingNotice = "Quillet cannot start on this desktop:\n\n- This Wayland "
                                  "compositor does not offer zwp_virtual_keyboard_manager_v1: "
                                  "macros cannot type.\n- No X display is set (DISPLAY is "
                                  "empty).\n\nQuillet runs on Wayland or X11.";

    QTest::newRow("own Wayland session serves, X11 not asked")
        << true << true << true << true << 0 << QStringList{"Wayland"} << QStringList{}
        << QString();
    QTest::newRow("plain X11 session: nothing to tell")
        << false << false << true << true << 1 << both << QStringList{} << QString();
    QTest::newRow("Wayland session lacking protocols, Xwayland serves")
        << true << false << true << true << 1 << both << fallbackLines << fallbackNotice;
    QTest::newRow("Wayland session lacking protocols, no Xwayland")
        << true << false << false << false << -1 << both << nothingLines << nothingNotice;
    QTest::newRow("no session at all: no screen for a box")
        << false << false << false << false << -1 << both << nothingLines << QString();
}

void DesktopChoiceTest::choosesAndTells() {
    QFETCH(bool, waylandSession);
    QFETCH(bool, waylandReachable);
    QFETCH(bool, xSession);
    QFETCH(bool, xReachable);
    QFETCH(int, chosen);
    QFETCH(QStringList, asked);
    QFETCH(QStringList, errorLines);
    QFETCH(QString, notice);

    Desktops desktops{waylandSession, waylandReachable, xSession, xReachable, {}};
    const DesktopChoice choice = chooseDesktop(desktops.candidates());
    QCOMPARE(choice.chosen, chosen);
    QCOMPARE(desktops.asked, asked);
    QCOMPARE(choice.errorLines, errorLines);
    QCOMPARE(choice.notice, notice);
}

QTEST_GUILESS_MAIN(DesktopChoiceTest)
#include "tst_desktop_choice.moc"
