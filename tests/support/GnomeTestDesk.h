#pragma once

#include "support/WestonTerminal.h"

#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>

// Helpers for tests in a headless GNOME Shell session (scripts/with-gnome): the shell's
// windows and focus as the user sees them.
namespace quillet::platform::wayland {
class GnomeRemoteDesktop;
}

namespace quillet::testing {

// The title of the window GNOME Shell has focused, empty when none.
QString gnomeFocusedTitle();
// The titles of the shell's windows.
QStringList gnomeTitles();
// Focuses the window with exactly that title, as the user would.
void gnomeFocus(const QString& title);
// Places the window with exactly that title at rectangle (its frame), as the user would;
// true once the shell reports it from the rectangle's left edge, within its columns and
// over its centre (a terminal takes whole character cells; the shell may keep a window
// off the top bar), false after 10 s.
bool gnomePlace(const QString& title, const QRect& rectangle);
// Where the shell has the pointer; (-1, -1) when the rig does not answer.
QPoint gnomePointer();
// Switches to the keyboard layout of that input source (scripts/with-gnome sets two), as
// the user would in the top bar.
void gnomeSwitchInputSource(unsigned index);

// The evdev codes of the keys of Ctrl+Alt+K.
inline constexpr unsigned kEvdevCtrl = 29, kEvdevAlt = 56, kEvdevK = 37;
// Presses Ctrl+Alt+K on a keyboard of the session (user's, as the user's keyboard) and lets
// go of it again.
void pressCtrlAltK(platform::wayland::GnomeRemoteDesktop& user);

// A weston-terminal that waits for GNOME Shell to show it.
class GnomeTerminal : public WestonTerminal {
public:
    using WestonTerminal::WestonTerminal;

    // Until the shell shows it; false after 10 s.
    bool waitUntilShown() const;
};

// Once the shell shows the witness, has focused it as the user would, and its shell has set
// the terminal up; false after 10 s.
bool waitUntilFocused(const WestonWitness& witness);

} // namespace quillet::testing
