#pragma once

#include "journal/JournalFormat.h"
#include "platform/JournalControl.h"

#include <QByteArray>

#include <deque>
#include <memory>

namespace quillet::platform {
class X11Connection;
}

namespace quillet::platform::x11 {
class X11Player;
class X11Recorder;

// The journal recorder/player of the X11 desktop. It opens its own connections to the
// display when it is first used.
//
// Playbacks run one at a time: one asked for while another runs waits for its turn, so
// nothing is mixed and every call still gets its own finished(). The user's Esc ends the
// running playback and every waiting one (each reports a user cancel), because the user
// wants the input to stop. Each playback takes its file and speed as they were at the
// call. Starting a recording while one runs ends that one first, with its file written.
class X11Journal : public JournalControl {
    Q_OBJECT
public:
    // display names the X display; empty means the default one.
    explicit X11Journal(QByteArray display = {}, QObject* parent = nullptr);
    ~X11Journal() override;

    void startRecording() override;
    void stopRecording() override;
    void playBack() override;
    bool playbackPending() const override;

private:
    struct Request {
        QString path;
        journal::JournalRead read;
        bool hiSpeed = false;
    };

    X11Connection* connection(QString* error);
    void startNextLater();
    void startNext();
    void playbackEnded(bool userCancel);

    QByteArray m_displayName;
    std::unique_ptr<X11Connection> m_connection;
    std::unique_ptr<X11Recorder> m_recorder;
    std::unique_ptr<X11Player> m_player;
    std::deque<Request> m_waiting;
    bool m_startQueued = false;
};

} // namespace quillet::platform::x11

namespace quillet::platform {

// The program's journal control for the X11 desktop, on the default display.
std::unique_ptr<JournalControl> createX11Journal();

} // namespace quillet::platform
