#pragma once

#include <QByteArray>
#include <QJsonDocument>
#include <QObject>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>

class QSocketNotifier;
#include <optional>

namespace quillet::platform::wayland {

// One connection to sway's IPC socket. Every message, both ways, is the magic "i3-ipc", the
// payload's length and the message type (32-bit, host byte order) and a JSON payload.
class SwayIpc : public QObject {
    Q_OBJECT
public:
    // Message types this program sends, and the events it listens to.
    enum Type : std::uint32_t {
        RunCommand = 0,
        Subscribe = 2,
        GetConfig = 9,
        WorkspaceEvent = 0x80000000,
        BindingEvent = 0x80000005,
    };
    struct Message {
        std::uint32_t type = 0;
        QByteArray payload;
    };

    // The bytes of one message.
    static QByteArray encode(std::uint32_t type, const QByteArray& payload);
    // Takes the first whole message off the front of buffer; nullopt while it is incomplete
    // or broken.
    static std::optional<Message> take(QByteArray& buffer);
    // Whether buffer does not start as a message does: no IPC stream, nothing more to take.
    static bool broken(const QByteArray& buffer);

    // nullptr when the socket at path does not answer.
    static std::unique_ptr<SwayIpc> connectTo(const QString& path);
    // Takes over the connected socket fd.
    explicit SwayIpc(int fd, QObject* parent = nullptr);
    ~SwayIpc() override;

    // Sends a message and waits for its reply; nullopt when the connection broke or sway
    // did not answer in time.
    std::optional<QJsonDocument> request(std::uint32_t type, const QByteArray& payload);
    // Runs one sway command; whether sway reports success.
    bool runCommand(const QString& command);
    // From now on the events named arrive as received(), read from the event loop when the
    // socket has data. This connection then carries nothing else.
    bool subscribe(const QStringList& events);

signals:
    void received(std::uint32_t type, const QJsonObject& body);

private:
    // Appends what the socket holds to the buffer, waiting at most timeoutMs for something
    // (0: not at all); false when the connection is closed or broken. A broken stream
    // closes the connection.
    bool receive(int timeoutMs);
    void readEvents();

    int m_fd = -1;
    std::unique_ptr<QSocketNotifier> m_notifier;
    QByteArray m_buffer;
};

} // namespace quillet::platform::wayland
