#pragma once

#include "journal/QueuedJournal.h"

#include <QByteArray>

#include <memory>

namespace quillet::platform {
class X11Connection;
}

namespace quillet::platform::x11 {
class X11Player;
class X11Recorder;

// The journal recorder/player of the X11 desktop. It opens its own connections to the
// display when it is first used. Playbacks queue as journal::QueuedJournal says; the
// user's Esc cancels them. Starting a recording while one runs ends that one first, with
// its file written.
class X11Journal : public journal::QueuedJournal {
    Q_OBJECT
public:
    // display names the X display; empty means the default one.
    explicit X11Journal(QByteArray display = {}, QObject* parent = nullptr);
    ~X11Journal() override;

    void startRecording() override;
    void stopRecording() override;

protected:
    journal::JournalPlayer* player(QString* error) override;

private:
    X11Connection* connection(QString* error);

    QByteArray m_displayName;
    std::unique_ptr<X11Connection> m_connection;
    std::unique_ptr<X11Recorder> m_recorder;
    std::unique_ptr<X11Player> m_player;
};

} // namespace quillet::platform::x11

namespace quillet::platform {

// The program's journal control for the X11 desktop, on the default display.
std::unique_ptr<JournalControl> createX11Journal();

} // namespace quillet::platform
