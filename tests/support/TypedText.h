#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

namespace quillet::keys {
class SendKey;
}
namespace quillet::platform {
class Keyboard;
}

// Texts for tests that type into a real terminal, and what a failure shows of them.
namespace quillet::testing {

// Has the witnesses started from now on write what they receive as UTF-8, and this program
// read their files so.
void witnessesWriteUtf8();

// Mostly ASCII, as real text is, with Latin-1 letters, signs no US key has and eight CJK
// characters; with emoji, a few characters outside the basic plane too.
QString mixedText(int length, bool emoji = false);

// Types text as scripts type it: one character a send, a pair of surrogates as one, and
// prefix characters as themselves. before(i) is called before the character at i.
void typeAsScripts(keys::SendKey& sendKey, const QString& text,
                   const std::function<void(qsizetype)>& before = {});
// The same with a synthesizer of its own on keyboard, as a macro run starts one.
void typeAsScripts(platform::Keyboard& keyboard, const QString& text);

// What a witness (received() gives all it has written) received past seen bytes: once
// expectedBytes more have come, or once nothing more has come for 5 s; a short wait more
// shows anything extra. seen moves past what is returned.
QByteArray receiveMore(const std::function<QByteArray()>& received, qsizetype& seen,
                       qsizetype expectedBytes);

// Where two texts part, with some context, for a failure message.
QString firstDifference(const QByteArray& received, const QByteArray& expected);

} // namespace quillet::testing
