#pragma once

#include "platform/Platform.h"
#include "platform/fake/FakeDialogs.h"
#include "platform/fake/FakeHotKeys.h"
#include "platform/fake/FakeJournal.h"
#include "platform/fake/FakeKeyboard.h"
#include "platform/fake/FakeShell.h"
#include "platform/fake/FakeWindowSystem.h"

namespace quillet::platform {

// Every fake desktop service in one place, for tests.
struct FakePlatform {
    FakeKeyboard keyboard;
    FakeHotKeys hotKeys;
    FakeWindowSystem windows;
    FakeShell shell;
    FakeJournal journal;
    FakeDialogs dialogs;
    bool recordsInput = true; // false: as on Wayland

    Platform view() {
        return {keyboard, hotKeys, windows, shell, journal, dialogs, true, recordsInput};
    }
};

} // namespace quillet::platform
