#include "platform/wayland/GnomePlayer.h"

#include "platform/RuntimeError.h"
#include "platform/wayland/GnomePointerSession.h"
#include "platform/wayland/GnomeRemoteDesktop.h"
#include "platform/wayland/GnomeShellExtension.h"
#include "platform/wayland/PointerMapping.h"
#include "platform/wayland/WaylandKeymap.h"

#include <algorithm>

namespace quillet::platform {

namespace {

// The X key codes: evdev codes plus the offset, up to 255.
constexpr int kEvdevOffset = static_cast<int>(wayland::WaylandKeymap::EvdevOffset);
constexpr int kEscape = 1 + kEvdevOffset;

} // namespace

GnomePlayer::GnomePlayer(wayland::GnomeRemoteDesktop& keys, wayland::GnomeShellExtension& extension,
                         QObject* parent)
    : JournalPlayer(parent), m_keys(keys), m_extension(extension) {
    connect(&m_extension, &wayland::GnomeShellExtension::acceleratorActivated, this,
            &GnomePlayer::escapePressed);
    connect(&m_keys, &wayland::GnomeRemoteDesktop::failed, this, &GnomePlayer::broken);
}

GnomePlayer::~GnomePlayer() {
    releaseIfPlaying();
    stopped();
}

bool GnomePlayer::play(journal::Journal journal, bool hiSpeed, QString* error) {
    // A session GNOME has ended (when PipeWire went away, say) is not used again.
    if (m_pointer && !m_pointer->failure().isEmpty())
        m_pointer.reset();
    if (!m_pointer &&
        std::any_of(journal.events.begin(), journal.events.end(), journal::isPointerEvent)) {
        m_pointer = wayland::GnomePointerSession::open(error);
        if (!m_pointer)
            return false;
        connect(&m_pointer->session(), &wayland::GnomeRemoteDesktop::failed, this,
                &GnomePlayer::broken);
        m_layout = m_pointer->layout();
    }
    m_screenWidth = journal.screenWidth;
    m_screenHeight = journal.screenHeight;
    watchEscape();
    arm(std::move(journal), hiSpeed, 0);
    return true;
}

void GnomePlayer::closePointer() {
    if (!playing())
        m_pointer.reset();
}

bool GnomePlayer::sendable(const journal::JournalEvent& event) const {
    if (!journal::isPointerEvent(event))
        return wayland::WaylandKeymap::hasEvdevCode(event.code);
    return wayland::playsPointerEvent(event, m_pointer != nullptr);
}

// The extension's Esc takes the key from every keyboard, ours too: while the journal's
// own Esc goes down and up it is let go, and taken again once mutter has handled the
// release.
void GnomePlayer::deliverKey(int keycode, bool down) {
    if (keycode == kEscape && down && cancellable()) {
        unwatchEscape();
        m_escapePaused = true;
    }
    sending([&] {
        m_keys.keycode(static_cast<unsigned>(keycode - kEvdevOffset), down);
        if (keycode == kEscape && !down && m_escapePaused) {
            m_escapePaused = false;
            m_keys.sync();
            watchEscape();
        }
    });
}

void GnomePlayer::deliverButton(int xButton, bool down) {
    const wayland::PointerAction action = wayland::pointerActionOf(xButton);
    sending([&] {
        if (action.kind == wayland::PointerAction::Kind::Button)
            m_pointer->button(action.button, down);
        else if (down) // a wheel step is a press; the release that follows it does nothing
            m_pointer->scroll(action.axis, action.steps);
    });
}

void GnomePlayer::deliverMotion(int x, int y) {
    const wayland::AbsolutePlace place =
        wayland::absolutePlace(x, y, m_screenWidth, m_screenHeight);
    sending([&] {
        m_pointer->moveTo({m_layout.x() + double(place.x) * m_layout.width() / place.xExtent,
                           m_layout.y() + double(place.y) * m_layout.height() / place.yExtent});
    });
}

// A session mutter stopped taking events from has said so (broken(), from the event loop)
// and drops the rest.
void GnomePlayer::sending(const std::function<void()>& send) {
    try {
        send();
    } catch (const RuntimeError&) {
    }
}

void GnomePlayer::sendMark() {
    m_keys.mark(this, [this] { markAnswered(); });
}

// An event refused before the mark ends the playback; the mark counts either way.
void GnomePlayer::markAnswered() {
    QString failure = m_keys.failure();
    if (failure.isEmpty() && m_pointer)
        failure = m_pointer->failure();
    if (!failure.isEmpty())
        broken(failure);
    markSeen();
}

void GnomePlayer::broken(const QString& why) {
    if (playing())
        fail(QStringLiteral("GNOME stopped taking the input: %1").arg(why));
}

// Esc alone and with each combination of Shift, Ctrl and Alt; the shell keeps some for
// itself (Alt+Esc switches windows), which are left out.
void GnomePlayer::watchEscape() {
    if (cancellable() || !m_extension.available())
        return;
    for (const char* modifiers : {"", "<Shift>", "<Control>", "<Alt>", "<Shift><Control>",
                                  "<Shift><Alt>", "<Control><Alt>", "<Shift><Control><Alt>"})
        if (const std::uint32_t action =
                m_extension.grab(QLatin1String(modifiers) + QStringLiteral("Escape")))
            m_escapes.push_back(action);
}

void GnomePlayer::unwatchEscape() {
    for (const std::uint32_t action : m_escapes)
        m_extension.ungrab(action);
    m_escapes.clear();
}

void GnomePlayer::escapePressed(std::uint32_t action) {
    if (playing() && std::find(m_escapes.begin(), m_escapes.end(), action) != m_escapes.end())
        finish(true);
}

void GnomePlayer::stopped() {
    unwatchEscape();
    m_escapePaused = false;
}

} // namespace quillet::platform
