#pragma once

#include <QByteArray>
#include <QString>

// Texts for tests that type into a real terminal, and what a failure shows of them.
namespace quillet::testing {

// Mostly ASCII, as real text is, with Latin-1 letters, signs no US key has and eight CJK
// characters; with emoji, a few characters outside the basic plane too.
QString mixedText(int length, bool emoji = false);

// Where two texts part, with some context, for a failure message.
QString firstDifference(const QByteArray& received, const QByteArray& expected);

} // namespace quillet::testing
