#pragma once

#include "runtime/ValuePrompt.h"

#include <QStringList>

#include <functional>

namespace quillet::runtime {

// Answers prompts from a queue (empty text when it runs out) and records them; whileShown
// runs while the prompt is "open", as events would inside a modal window.
class FakeValuePrompt : public ValuePrompt {
public:
    QString askValue(const QString& prompt) override {
        prompts.append(prompt);
        if (whileShown)
            whileShown();
        return answers.isEmpty() ? QString() : answers.takeFirst();
    }

    QStringList prompts;
    QStringList answers;
    std::function<void()> whileShown;
};

} // namespace quillet::runtime
