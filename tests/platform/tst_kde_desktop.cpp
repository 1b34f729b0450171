/*
 * Checks what KdeDesktop::missingProtocols reports for given lists of Wayland globals, without any
 * compositor running. Each row gives the offered interface names and the start of the expected
 * message; an empty expectation means nothing is missing and no message at all.
 */
#include "platform/wayland/KdeDesktop.h"

#include <QTest>

using quillet::platform::KdeDesktop;

// What the program says when KWin does not let it work, without a session.
class KdeDesktopTest : public QObject {
    Q_OBJECT

private slots:
    void reachableNamesWhatIsMissing_data();
    void reachableNamesWhatIsMissing();
};

void KdeDesktopTest::reachableNamesWhatIsMissing_data() {
    QTest::addColumn<QStringList>("offered");
    QTest::addColumn<QString>("said");

    // These two globals make the list look like KWin's, so the rows built on them get
    // KWin-specific messages.
    const QStringList kwin{QStringLiteral("wl_seat"),
                           QStringLiteral("org_kde_kwin_server_decoration_manager")};
    QTest::newRow("all there") << kwin + QStringList{QStringLiteral("org_kde_kwin_fake_input"),
                                                     QStringLiteral(
                                                         "org_kde_plasma_window_management")}
                               << QString();
    // Both desktop protocols are missing here, so the message names both and lists every macro
    // feature they cost.
    QTest::newRow("KWin without the desktop entry")
        << kwin
        << QStringLiteral("KWin does not offer org_kde_kwin_fake_input, "
                          "org_kde_plasma_window_management to Quillet: macros cannot type; "
                          "window triggers, <<LOOKFOR:>> and <<FOCUS:>> cannot see its windows.");
    QTest::newRow("KWin without window management")
        << kwin + QStringList{QStringLiteral("org_kde_kwin_fake_input")}
        << QStringLiteral("KWin does not offer org_kde_plasma_window_management to Quillet: "
                          "window triggers");
    // Without the KWin globals the message names another compositor instead of listing protocols.
    QTest::newRow("another compositor")
        << QStringList{QStringLiteral("wl_seat"), QStringLiteral("zwlr_layer_shell_v1")}
        << QStringLiteral("this Wayland compositor is not KDE Plasma's (KWin).");
}

// What the user is told, and how to mend it.
void KdeDesktopTest::reachableNamesWhatIsMissing() {
    QFETCH(QStringList, offered);
    QFETCH(QString, said);
    const QString missing = KdeDesktop::missingProtocols(offered);
    if (said.isEmpty()) {
        QCOMPARE(missing, QString());
        return;
    }
    QVERIFY2(missing.startsWith(said), qPrintable(missing));
    // Only KWin messages must also say how to mend it: the desktop entry's
    // X-KDE-Wayland-Interfaces and logging in again.
    if (said.startsWith(QStringLiteral("KWin")))
        QVERIFY2(missing.contains(QStringLiteral("X-KDE-Wayland-Interfaces")) &&
                     missing.contains(QStringLiteral("log in again")),
                 qPrintable(missing));
}

QTEST_GUILESS_MAIN(KdeDesktopTest)
#include "tst_kde_desktop.moc"
