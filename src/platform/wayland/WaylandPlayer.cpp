#include "platform/wayland/WaylandPlayer.h"

#include "platform/wayland/PointerMapping.h"
#include "platform/wayland/WaylandConnection.h"
#include "platform/wayland/WaylandKeyboard.h"
#include "platform/wayland/WaylandKeymap.h"
#include "wlr-virtual-pointer-unstable-v1-client-protocol.h"

#include <algorithm>
#include <wayland-client.h>

namespace quillet::platform {

namespace {

// The keycode of Esc: evdev 1.
constexpr int kEscape = 1 + wayland::WaylandKeymap::EvdevOffset;
// How far one step of the wheel scrolls, as a wheel of 24 steps a turn reports it.
constexpr double kWheelStepDegrees = 15.0;

} // namespace

WaylandPlayer::WaylandPlayer(WaylandConnection& connection, WaylandKeyboard& keyboard,
                             std::unique_ptr<wayland::SwayEscapeWatch> escape, QObject* parent)
    : JournalPlayer(parent), m_connection(connection), m_keyboard(keyboard),
      m_escape(std::move(escape)), m_marks(connection, this, [this] { markSeen(); }) {
    m_clock.start();
    if (auto* manager = m_connection.virtualPointerManager())
        m_pointer =
            zwlr_virtual_pointer_manager_v1_create_virtual_pointer(manager, m_connection.seat());
    if (m_escape)
        connect(m_escape.get(), &wayland::SwayEscapeWatch::pressed, this, [this] {
            if (playing())
                finish(true);
        });
    m_connection.flush();
}

WaylandPlayer::~WaylandPlayer() {
    releaseIfPlaying();
    m_escape.reset();
    if (m_pointer)
        zwlr_virtual_pointer_v1_destroy(m_pointer);
    m_connection.flush();
}

bool WaylandPlayer::play(journal::Journal journal, bool hiSpeed, QString* error) {
    if (!m_pointer &&
        std::any_of(journal.events.begin(), journal.events.end(), journal::isPointerEvent)) {
        *error = QStringLiteral("this Wayland compositor does not offer %1, which plays the mouse")
                     .arg(QString::fromLatin1(zwlr_virtual_pointer_manager_v1_interface.name));
        return false;
    }
    m_screenWidth = journal.screenWidth;
    m_screenHeight = journal.screenHeight;
    if (m_escape)
        m_escape->watch();
    arm(std::move(journal), hiSpeed, 0);
    return true;
}

bool WaylandPlayer::cancellable() const {
    return m_escape && m_escape->watching();
}

bool WaylandPlayer::sendable(const journal::JournalEvent& event) const {
    // Keys of the keymap's character keys would type whatever they are bound to now.
    if (!journal::isPointerEvent(event))
        return wayland::WaylandKeymap::isLayoutKeycode(static_cast<unsigned>(event.code));
    return wayland::playsPointerEvent(event, m_pointer != nullptr);
}

// sway runs the cancel binding for Esc from any keyboard: while the journal's own Esc
// goes down and up the binding is let go, and taken back once the compositor has
// handled the release.
void WaylandPlayer::deliverKey(int keycode, bool down) {
    const bool ownEscape = keycode == kEscape && m_escape && m_escape->watching();
    if (ownEscape && down)
        m_escape->pause();
    m_keyboard.sendLayoutKey(static_cast<unsigned>(keycode), down);
    if (ownEscape && !down) {
        m_keyboard.flush();
        wl_event_queue* queue = wl_display_create_queue(m_connection.display());
        // A queue of its own: no other event is handled in the middle of the playback.
        wl_display_roundtrip_queue(m_connection.display(), queue);
        wl_event_queue_destroy(queue);
        m_escape->resume();
    }
}

void WaylandPlayer::deliverButton(int xButton, bool down) {
    const wayland::PointerAction action = wayland::pointerActionOf(xButton);
    if (action.kind == wayland::PointerAction::Kind::Button) {
        zwlr_virtual_pointer_v1_button(m_pointer, now(), action.button,
                                       down ? WL_POINTER_BUTTON_STATE_PRESSED
                                            : WL_POINTER_BUTTON_STATE_RELEASED);
    } else if (down) {
        // A wheel step is a press; the release that follows it does nothing.
        zwlr_virtual_pointer_v1_axis_source(m_pointer, WL_POINTER_AXIS_SOURCE_WHEEL);
        zwlr_virtual_pointer_v1_axis_discrete(
            m_pointer, now(), action.axis, wl_fixed_from_double(kWheelStepDegrees * action.steps),
            action.steps);
    } else {
        return;
    }
    zwlr_virtual_pointer_v1_frame(m_pointer);
}

void WaylandPlayer::deliverMotion(int x, int y) {
    const wayland::AbsolutePlace place =
        wayland::absolutePlace(x, y, m_screenWidth, m_screenHeight);
    zwlr_virtual_pointer_v1_motion_absolute(m_pointer, now(), place.x, place.y, place.xExtent,
                                            place.yExtent);
    zwlr_virtual_pointer_v1_frame(m_pointer);
}

std::uint32_t WaylandPlayer::now() const {
    return static_cast<std::uint32_t>(m_clock.elapsed());
}

void WaylandPlayer::flushDelivered() {
    m_keyboard.flush();
}

void WaylandPlayer::sendMark() {
    m_marks.send();
    m_keyboard.flush();
}

void WaylandPlayer::stopped() {
    if (m_escape)
        m_escape->stop();
}

} // namespace quillet::platform
