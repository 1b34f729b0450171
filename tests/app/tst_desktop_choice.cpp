/*
 * Tests chooseDesktop, which receives candidates in order of preference. Each candidate holds a
 * name, an environment variable name, a flag for whether the session is of that kind, a probe that
 * reports whether the desktop can be reached (with a reason if not) and a fallback sentence. The
 * cases check which index is chosen (-1 for none), which probes are asked and in what order, the
 * error lines for the terminal and the notice text. Desktops builds a list of three candidates
 * from a few flags and records each probe it answers. The second test puts a GNOME candidate with
 * its own session mark between KDE and Wayland.
 */
#include "app/DesktopChoice.h"

#include <QtTest>

using quillet::app::chooseDesktop;
using quillet::app::DesktopCandidate;
using quillet::app::DesktopChoice;

namespace {

// Reason given by the Wayland probe when it fails, unless KDE's reason is kUnreachable. It appears
// in error lines after the program-name prefix and, capitalised, in notices.
const QString kWaylandWhy =
    QStringLiteral("this Wayland compositor does not offer zwp_virtual_keyboard_manager_v1: "
                   "macros cannot type.");
const QString kNotKwin = QStringLiteral("this Wayland compositor is not KDE Plasma's (KWin).");
const QString kUnreachable =
    QStringLiteral("the Wayland display wayland-9 cannot be reached: No such file or directory.");
const QString kXWhy = QStringLiteral("no X display is set (DISPLAY is empty).");
// Fallback sentence of the X11 candidate; it ends the notice when X11 is chosen during a Wayland
// session.
const QString kXFallback = QStringLiteral("Through Xwayland only X11 programs are reached.");

// Capitalises the first character so that a reason clause becomes a notice bullet: "this Wayland
// compositor…" becomes "This Wayland compositor…". The clause must not be empty, because front()
// reads its first character.
QString asSentence(const QString& clause) {
    return clause.front().toUpper() + clause.mid(1);
}

// The desktops of the program, as a session offers them: two kinds of Wayland session and
// X11; a desktop with a reason cannot be reached. asked records which were asked.
struct Desktops {
    bool waylandSession = false;
    // Empty means the KDE probe succeeds; otherwise it is KDE's reason. Set to kUnreachable, it
    // also becomes the Wayland probe's reason, modelling a display that is gone for both
    // candidates.
    QString kdeWhy;
    bool waylandReachable = false;
    bool xSession = false;
    bool xReachable = false;
    // Names of the probes called, in call order, so a case can check that later candidates are not
    // asked once one serves.
    QStringList asked;

    // Returns KDE, Wayland and X11 in that order; KDE and Wayland share WAYLAND_DISPLAY and the
    // waylandSession flag. Each probe appends its name to asked and writes reason only when it
    // fails.
    QList<DesktopCandidate> candidates() {
        // The probes capture this, so the Desktops object must outlive every call to chooseDesktop
        // that uses them.
        auto offer = [this](const QString& name, bool reachable, const QString& why) {
            return [this, name, reachable, why](QString* reason) {
                asked.append(name);
                if (!reachable)
                    *reason = why;
                return reachable;
            };
        };
        const QString wayland = QStringLiteral("WAYLAND_DISPLAY");
        const QString onlyWayland = QStringLiteral("Only Wayland programs are reached.");
        return {{QStringLiteral("KDE"), wayland, waylandSession,
                 offer(QStringLiteral("KDE"), kdeWhy.isEmpty(), kdeWhy), onlyWayland},
                {QStringLiteral("Wayland"), wayland, waylandSession,
                 offer(QStringLiteral("Wayland"), waylandReachable,
                       kdeWhy == kUnreachable ? kUnreachable : kWaylandWhy),
                 onlyWayland},
                {QStringLiteral("X11"), QStringLiteral("DISPLAY"), xSession,
                 offer(QStringLiteral("X11"), xReachable, kXWhy), kXFallback}};
    }
};

} // namespace

class DesktopChoiceTest : public QObject {
    Q_OBJECT
private slots:
    void choosesAndTells_data();
    void choosesAndTells();
    void aSessionMarkedApartIsOfItsKind_data();
    void aSessionMarkedApartIsOfItsKind();
};

void DesktopChoiceTest::choosesAndTells_data() {
    QTest::addColumn<bool>("waylandSession");
    QTest::addColumn<QString>("kdeWhy");
    QTest::addColumn<bool>("waylandReachable");
    QTest::addColumn<bool>("xSession");
    QTest::addColumn<bool>("xReachable");
    // Index of the chosen candidate: 0 KDE, 1 Wayland, 2 X11, -1 none.
    QTest::addColumn<int>("chosen");
    QTest::addColumn<QStringList>("asked");
    QTest::addColumn<QStringList>("errorLines");
    QTest::addColumn<QString>("notice");

    const QStringList all{"KDE", "Wayland", "X11"};
    const QString runsAsOnX11 =
        "quillet: Quillet runs as on X11 instead, and reaches only the programs of that display.";
    const QString fallbackNotice =
        "Quillet cannot work fully on this desktop:\n\n- This Wayland compositor is not KDE "
        "Plasma's (KWin).\n- This Wayland compositor does not offer "
        "zwp_virtual_keyboard_manager_v1: macros cannot type.\n\n" +
        kXFallback;
    // Error lines give each failing reason once, in candidate order, then a closing line: running
    // as on X11, or, when nothing is chosen, where to start the program.
    const QStringList fallbackLines{"quillet: " + kNotKwin, "quillet: " + kWaylandWhy, runsAsOnX11};
    const QStringList nothingLines{"quillet: " + kNotKwin, "quillet: " + kWaylandWhy,
                                   "quillet: " + kXWhy,
                                   "Quillet runs on KDE or Wayland or X11; start it from one."};
    const QString nothingNotice =
        "Quillet cannot start on this desktop:\n\n- This Wayland compositor is not KDE Plasma's "
        "(KWin).\n- This Wayland compositor does not offer zwp_virtual_keyboard_manager_v1: "
        "macros cannot type.\n- No X display is set (DISPLAY is empty).\n\nQuillet runs on KDE "
        "or Wayland or X11.";
    const QStringList goneLines{"quillet: " + kUnreachable, "quillet: " + kXWhy,
                                "Quillet runs on KDE or Wayland or X11; start it from one."};
    // When KDE and Wayland share the unreachable reason, it is listed once in both the lines and
    // the notice.
    const QString goneNotice = "Quillet cannot work fully on this desktop:\n\n- The Wayland "
                               "display wayland-9 cannot be reached: No such file or "
                               "directory.\n\n" +
                               kXFallback;

    // KDE serving ends the search: only its probe is asked and nothing is reported.
    QTest::newRow("KWin session serves, the others not asked")
        << true << QString() << false << true << true << 0 << QStringList{"KDE"} << QStringList{}
        << QString();
    // What KDE lacks on another Wayland desktop is no news once that desktop serves.
    QTest::newRow("own Wayland session serves, X11 not asked")
        << true << kNotKwin << true << true << true << 1 << QStringList{"KDE", "Wayland"}
        << QStringList{} << QString();
    // Outside a Wayland session the Wayland failures are no news: X11 is chosen with no lines and
    // no notice, although all three probes are asked.
    QTest::newRow("plain X11 session: nothing to tell")
        << false << kUnreachable << false << true << true << 2 << all << QStringList{} << QString();
    QTest::newRow("Wayland session lacking protocols, Xwayland serves")
        << true << kNotKwin << false << true << true << 2 << all << fallbackLines << fallbackNotice;
    QTest::newRow("Wayland display gone, Xwayland serves: its reason once")
        << true << kUnreachable << false << true << true << 2 << all
        << QStringList{"quillet: " + kUnreachable, runsAsOnX11} << goneNotice;
    QTest::newRow("Wayland session lacking protocols, no Xwayland")
        << true << kNotKwin << false << false << false << -1 << all << nothingLines
        << nothingNotice;
    // With no session of any kind there is no notice, because there is no screen to show it on;
    // only error lines are written.
    QTest::newRow("no session at all: no screen for a box, each reason once")
        << false << kUnreachable << false << false << false << -1 << all << goneLines << QString();
}

void DesktopChoiceTest::choosesAndTells() {
    QFETCH(bool, waylandSession);
    QFETCH(QString, kdeWhy);
    QFETCH(bool, waylandReachable);
    QFETCH(bool, xSession);
    QFETCH(bool, xReachable);
    QFETCH(int, chosen);
    QFETCH(QStringList, asked);
    QFETCH(QStringList, errorLines);
    QFETCH(QString, notice);

    Desktops desktops{waylandSession, kdeWhy, waylandReachable, xSession, xReachable, {}};
    const DesktopChoice choice = chooseDesktop(desktops.candidates());
    QCOMPARE(choice.chosen, chosen);
    QCOMPARE(desktops.asked, asked);
    QCOMPARE(choice.errorLines, errorLines);
    QCOMPARE(choice.notice, notice);
}

// A desktop whose sessions carry a mark of their own (GNOME's) is still one kind of Wayland
// session: its lack is news only in a session with its mark, and the other kinds' lacks are
// no news once it serves.
void DesktopChoiceTest::aSessionMarkedApartIsOfItsKind_data() {
    QTest::addColumn<bool>("gnomeMark");
    QTest::addColumn<bool>("gnomeServes");
    QTest::addColumn<bool>("wlrootsServes");
    QTest::addColumn<int>("chosen");
    QTest::addColumn<QString>("notice");

    const QString gnomeWhy = QStringLiteral("no GNOME session.");
    const QString notice =
        QStringLiteral("Quillet cannot work fully on this desktop:\n\n- %1\n\n") + kXFallback;
    QTest::newRow("GNOME serves its session") << true << true << false << 1 << QString();
    // GNOME's session is marked but GNOME fails and the Wayland candidate fails too, so X11 at
    // index 3 is chosen and GNOME's reason is listed between KDE's and Wayland's.
    QTest::newRow("a GNOME session GNOME cannot serve")
        << true << false << false << 3
        << notice.arg(
               QStringList{asSentence(kNotKwin), asSentence(gnomeWhy), asSentence(kWaylandWhy)}
                   .join(QStringLiteral("\n- ")));
    QTest::newRow("sway serves, unmarked") << false << false << true << 2 << QString();
    // Without the mark, GNOME's failure is left out of the notice and only KDE's and Wayland's
    // reasons remain.
    QTest::newRow("sway cannot serve, unmarked")
        << false << false << false << 3
        << notice.arg(QStringList{asSentence(kNotKwin), asSentence(kWaylandWhy)}.join(
               QStringLiteral("\n- ")));
}

void DesktopChoiceTest::aSessionMarkedApartIsOfItsKind() {
    QFETCH(bool, gnomeMark);
    QFETCH(bool, gnomeServes);
    QFETCH(bool, wlrootsServes);
    QFETCH(int, chosen);
    QFETCH(QString, notice);

    // Same probe shape as in Desktops::candidates, but it records no calls.
    const auto offer = [](bool reachable, const QString& why) {
        return [reachable, why](QString* reason) {
            if (!reachable)
                *reason = why;
            return reachable;
        };
    };
    const QString wayland = QStringLiteral("WAYLAND_DISPLAY");
    const QString onlyWayland = QStringLiteral("Only Wayland programs are reached.");
    // X11 always serves here, so index 3 is chosen whenever neither GNOME nor the Wayland
    // candidate serves.
    const DesktopChoice choice = chooseDesktop(
        {{QStringLiteral("KDE"), wayland, true, offer(false, kNotKwin), onlyWayland},
         {QStringLiteral("GNOME"), wayland, gnomeMark,
          offer(gnomeServes, QStringLiteral("no GNOME session.")), onlyWayland},
         {QStringLiteral("Wayland"), wayland, true, offer(wlrootsServes, kWaylandWhy), onlyWayland},
         {QStringLiteral("X11"), QStringLiteral("DISPLAY"), true, offer(true, {}), kXFallback}});
    QCOMPARE(choice.chosen, chosen);
    QCOMPARE(choice.notice, notice);
}

QTEST_GUILESS_MAIN(DesktopChoiceTest)
#include "tst_desktop_choice.moc"
