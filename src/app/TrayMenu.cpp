#include "app/TrayMenu.h"

#include "app/ProductInfo.h"
#include "app/TrayLogic.h"

namespace quillet::app {

namespace {

TrayMenuItem item(const char* objectName, const QString& caption, int level,
                  void (TrayLogic::*command)()) {
    TrayMenuItem row;
    row.objectName = QString::fromLatin1(objectName);
    row.caption = caption;
    row.level = level;
    row.command = command;
    return row;
}

TrayMenuItem submenu(const char* objectName, const QString& caption) {
    TrayMenuItem row = item(objectName, caption, 0, nullptr);
    row.submenu = true;
    return row;
}

TrayMenuItem separator(int level) {
    TrayMenuItem row;
    row.level = level;
    return row;
}

} // namespace

QList<TrayMenuItem> trayMenuItems() {
    TrayMenuItem open = item("Open1", QStringLiteral("&Open"), 0, &TrayLogic::open1Click);
    open.initiallyEnabled = false;
    TrayMenuItem showHints =
        item("mnuShowHints", QStringLiteral("&Show Hints"), 1, &TrayLogic::mnuShowHintsClick);
    showHints.checkable = true;
    return {
        open,
        item("mnuPrintMacros", QStringLiteral("&Print Macro List"), 0,
             &TrayLogic::mnuPrintMacrosClick),
        submenu("Help1", QStringLiteral("&Help")),
        item("mnuOperation", QStringLiteral("&Operation"), 1, &TrayLogic::mnuOperationClick),
        showHints,
        item("N6", QStringLiteral("&Frequently Asked Questions"), 1, &TrayLogic::n6Click),
        item("N5", QStringLiteral("&Technical Support"), 1, &TrayLogic::n5Click),
        separator(1),
        item("N3", QStringLiteral("&About..."), 1, &TrayLogic::n3Click),
        separator(0),
        submenu("mnuWebSite", QStringLiteral("&Visit Velmora on the Web...")),
        item("M1", QStringLiteral("Main Site (%1)").arg(product::mainSite.toString()), 1,
             &TrayLogic::m1Click),
        item("U1", QStringLiteral("Upgrade Quillet"), 1, &TrayLogic::u1Click),
        item("O2", QStringLiteral("Other Products"), 1, &TrayLogic::o2Click),
        item("T1", QStringLiteral("Technical Support"), 1, &TrayLogic::t1Click),
        separator(0),
        item("mnuClose", QStringLiteral("&Exit"), 0, &TrayLogic::mnuCloseClick),
    };
}

} // namespace quillet::app
