#pragma once

#include <QList>
#include <QString>

namespace quillet::app {

class TrayLogic;

// One row of the tray's pop-up menu, top to bottom. Rows of level 1 belong to the submenu
// opened by the nearest level-0 row above them that has submenu set.
struct TrayMenuItem {
    QString objectName; // empty for a separator
    QString caption;
    int level = 0;
    bool submenu = false;
    bool initiallyEnabled = true;
    bool checkable = false;
    void (TrayLogic::*command)() = nullptr;

    bool isSeparator() const { return objectName.isEmpty(); }
};

// The rows of the tray menu.
QList<TrayMenuItem> trayMenuItems();

} // namespace quillet::app
