#pragma once

#include <QObject>
#include <QString>

#include <memory>

class QJsonObject;

namespace quillet::platform::wayland {

class SwayIpc;

// The user's Esc as a key binding of the sway compositor, made only while watch() holds:
// at all other times Esc reaches the programs as always. A binding takes its key from
// every keyboard, also from the one this program types with, so the binding is let go
// while a key of ours goes down and up (pause() and resume()). When sway's configuration
// binds Esc itself, that binding stays and nothing is watched.
class SwayEscapeWatch : public QObject {
    Q_OBJECT
public:
    // nullptr when sway's socket (path: $SWAYSOCK) does not answer.
    static std::unique_ptr<SwayEscapeWatch> open(const QString& path);

    SwayEscapeWatch(std::unique_ptr<SwayIpc> commands, std::unique_ptr<SwayIpc> events,
                    QObject* parent = nullptr);
    ~SwayEscapeWatch() override;

    // Binds Esc; false when the configuration binds it or sway refuses.
    bool watch();
    void stop();
    bool watching() const { return m_watching; }
    // Lets go of the binding until resume(); the key our next press sends goes to the
    // focused program. Each returns when sway has made the change.
    void pause();
    void resume();

signals:
    // The user pressed Esc while it was watched. Delivered from the event loop.
    void pressed();

private:
    bool bind();
    void unbind();
    void handleEvent(std::uint32_t type, const QJsonObject& body);

    std::unique_ptr<SwayIpc> m_commands;
    std::unique_ptr<SwayIpc> m_events;
    QString m_combination;
    QString m_markerPrefix;
    bool m_watching = false;
    bool m_bound = false;
};

} // namespace quillet::platform::wayland
