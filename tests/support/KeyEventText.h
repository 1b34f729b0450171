#pragma once

#include "platform/fake/FakeKeyboard.h"

#include <QList>
#include <QString>

namespace quillet::testing {

// The events as "+Shift +A -A -Shift": + for a press, - for a release, keys by name.
QString describeEvents(const QList<platform::RecordedKeyEvent>& events);

// What the events type on the fake US keyboard, written as a key string: characters as
// typed (Shift applied), other keys as "{ENTER}", "{F1}" and so on; a key pressed with Ctrl
// or Alt held gets "^" or "@" before it, and then Shift is shown as "~" too (as it is
// for keys that are not characters): Ctrl+C is "^c", Shift+Tab "~{TAB}".
QString typedText(const QList<platform::RecordedKeyEvent>& events);

} // namespace quillet::testing
