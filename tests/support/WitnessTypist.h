#pragma once

#include "keys/SendKey.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

namespace quillet::platform {
class Keyboard;
}

namespace quillet::testing {

// Types with a desktop's keyboard into a witness, a terminal in raw mode that writes what it
// receives to a file, and reads back what arrived: the part of the keyboard tests that is
// the same on every desktop. The desktop's test brings the keyboard and the witness and
// focuses it.
class WitnessTypist {
public:
    // received gives all the witness has written so far.
    explicit WitnessTypist(std::function<QByteArray()> received);

    // Types with keyboard from now on, from a fresh state.
    void use(platform::Keyboard& keyboard);
    keys::SendKey& sendKey() const { return *m_sendKey; }
    keys::SendKeyState& state() { return m_state; }

    // Types keys as one key string, or one character a call as scripts type (before(i)
    // called before the character at i); what the witness received meanwhile, once
    // expectedBytes more have come or nothing more came for a while.
    QByteArray type(const QString& keys, bool perCharacter, qsizetype expectedBytes,
                    const std::function<void(qsizetype)>& before = {});
    QByteArray receive(qsizetype expectedBytes);

    // Types text as scripts type it; empty when the witness received it byte for byte,
    // else where the two part.
    QString typeWhole(const QString& text, const std::function<void(qsizetype)>& before = {});
    // The same with the witness standing still (stop() to resume()) for two seconds from
    // the character at stopAt on (0: before anything is typed), as a busy program does: the
    // events wait unread meanwhile.
    QString typeWhileStalled(const QString& text, qsizetype stopAt, std::function<void()> stop,
                             std::function<void()> resume);
    // The text of the error typing keys ends in; empty when there is none.
    QString refusal(const QString& keys, bool perCharacter);

    // The current row of an addTypedRows() table: the witness receives the expected bytes,
    // and no key stays down.
    void typeRow();
    // A held right Shift counts as Shift, not as the left one, shifts a key typed meanwhile,
    // and its release ends that.
    void heldRightShiftShifts();

private:
    std::function<QByteArray()> m_received;
    platform::Keyboard* m_keyboard = nullptr;
    keys::SendKeyState m_state;
    std::unique_ptr<keys::SendKey> m_sendKey;
    qsizetype m_seen = 0;
};

// The scan codes and key names of the US layout, which every desktop's keyboard knows.
void checkUsLayoutLookUps(platform::Keyboard& keyboard);

} // namespace quillet::testing
