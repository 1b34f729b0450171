#pragma once

#include "authoring/HintPresenter.h"
#include "authoring/StepDialogs.h"
#include "platform/Keyboard.h"
#include "platform/fake/FakeHotKeys.h"
#include "runtime/RuntimeFlags.h"

#include <QList>
#include <QStringList>

#include <functional>
#include <optional>

namespace quillet::testing {

// Records every hint shown.
struct RecordingHints : authoring::HintPresenter {
    void showHint(const QString& text) override { hints.append(text); }
    QStringList hints;
};

// Each dialog answers from its queue (cancelled when it is empty) and records its name and
// how many hints had been shown when it opened.
struct ScriptedStepDialogs : authoring::StepDialogs {
    std::optional<QString> composeDelay() override { return answer(QStringLiteral("delay")); }
    std::optional<QString> composeRepeat() override { return answer(QStringLiteral("repeat")); }
    std::optional<QString> composeInputBox() override { return answer(QStringLiteral("input")); }
    std::optional<QString> composeWaitForWindow() override {
        return answer(QStringLiteral("wait"));
    }
    std::optional<QString> composeExecute() override { return answer(QStringLiteral("execute")); }

    std::optional<QString> answer(const QString& dialog) {
        opened.append(dialog);
        hintsWhenOpened.append(hints ? hints->hints.size() : 0);
        if (onOpen)
            onOpen();
        if (answers.isEmpty())
            return std::nullopt;
        return answers.takeFirst();
    }

    const RecordingHints* hints = nullptr;
    QStringList opened;
    QList<int> hintsWhenOpened;
    QList<std::optional<QString>> answers;
    // Runs as each dialog opens.
    std::function<void()> onOpen;
};

// Presses Shift+Ctrl+F12, the stop-recording key; false when nothing holds it.
inline bool pressStopRecordKey(platform::FakeHotKeys& hotKeys) {
    return hotKeys.press(platform::ModShift | platform::ModControl, platform::vk::F12);
}

struct RecordingFinishReport : runtime::FinishReport {
    void recordFinished(const QString& status) override { reports.append(status); }
    QStringList reports;
};

} // namespace quillet::testing
