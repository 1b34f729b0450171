#include "platform/wayland/KdePlayer.h"

#include "kde-fake-input-client-protocol.h"
#include "platform/wayland/KdeKeyboard.h"
#include "platform/wayland/OutputLayout.h"
#include "platform/wayland/PointerMapping.h"
#include "platform/wayland/WaylandConnection.h"
#include "platform/wayland/WaylandKeymap.h"

#include <wayland-client.h>

namespace quillet::platform {

namespace {

// The X key codes: evdev codes plus the offset, up to 255.
constexpr int kEvdevOffset = static_cast<int>(wayland::WaylandKeymap::EvdevOffset);
// How far one step of the wheel scrolls, as a wheel of 24 steps a turn reports it.
constexpr double kWheelStepDegrees = 15.0;

} // namespace

KdePlayer::KdePlayer(WaylandConnection& connection, KdeKeyboard& keyboard, QObject* parent)
    : JournalPlayer(parent), m_connection(connection), m_keyboard(keyboard),
      m_marks(connection, this, [this] { markSeen(); }) {}

KdePlayer::~KdePlayer() {
    releaseIfPlaying();
    m_connection.flush();
}

bool KdePlayer::play(journal::Journal journal, bool hiSpeed, QString* error) {
    m_layout = outputLayout(m_connection);
    if (m_layout.isEmpty()) {
        *error = QStringLiteral("KWin tells of no screen to move the mouse on");
        return false;
    }
    m_screenWidth = journal.screenWidth;
    m_screenHeight = journal.screenHeight;
    arm(std::move(journal), hiSpeed, 0);
    return true;
}

bool KdePlayer::sendable(const journal::JournalEvent& event) const {
    if (!journal::isPointerEvent(event))
        return wayland::WaylandKeymap::hasEvdevCode(event.code);
    return wayland::playsPointerEvent(event, true);
}

void KdePlayer::deliverKey(int keycode, bool down) {
    m_keyboard.sendKeyCode(static_cast<unsigned>(keycode - kEvdevOffset), down);
}

void KdePlayer::deliverButton(int xButton, bool down) {
    const wayland::PointerAction action = wayland::pointerActionOf(xButton);
    if (action.kind == wayland::PointerAction::Kind::Button)
        org_kde_kwin_fake_input_button(m_keyboard.fakeInput(), action.button,
                                       down ? WL_POINTER_BUTTON_STATE_PRESSED
                                            : WL_POINTER_BUTTON_STATE_RELEASED);
    else if (down) // a wheel step is a press; the release that follows it does nothing
        org_kde_kwin_fake_input_axis(m_keyboard.fakeInput(), action.axis,
                                     wl_fixed_from_double(kWheelStepDegrees * action.steps));
}

void KdePlayer::deliverMotion(int x, int y) {
    const wayland::AbsolutePlace place =
        wayland::absolutePlace(x, y, m_screenWidth, m_screenHeight);
    const double globalX = m_layout.x() + double(place.x) * m_layout.width() / place.xExtent;
    const double globalY = m_layout.y() + double(place.y) * m_layout.height() / place.yExtent;
    org_kde_kwin_fake_input_pointer_motion_absolute(
        m_keyboard.fakeInput(), wl_fixed_from_double(globalX), wl_fixed_from_double(globalY));
}

void KdePlayer::flushDelivered() {
    m_connection.flushWaiting();
}

void KdePlayer::sendMark() {
    m_marks.send();
    m_connection.flushWaiting();
}

} // namespace quillet::platform
