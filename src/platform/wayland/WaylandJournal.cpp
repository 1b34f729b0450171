/*
 * Builds the journal over a WaylandPlayer that shares the session's connection and virtual
 * keyboard; recording is refused with the message the unavailable journal gives.
 */
#include "platform/wayland/WaylandJournal.h"

#include "platform/wayland/UnavailableJournal.h"

namespace quillet::platform {

WaylandJournal::WaylandJournal(WaylandConnection& connection, WaylandKeyboard& keyboard,
                               std::unique_ptr<wayland::SwayEscapeWatch> escape, QObject* parent)
    : QueuedJournal(parent), m_player(connection, keyboard, std::move(escape)) {}

void WaylandJournal::startRecording() {
    emit failed(UnavailableJournal::recordingRefused(recordFileName()));
}

} // namespace quillet::platform
