#pragma once

#include "platform/Dialogs.h"

#include <QList>
#include <QStringList>

#include <functional>

namespace quillet::platform {

// Records every box; questions take their answers from a queue (No when it is empty).
class FakeDialogs : public Dialogs {
public:
    void showError(const QString& text) override { errors.append(text); }
    void showMessage(const QString& text) override { messages.append(text); }
    bool askYesNo(const QString& text) override {
        questions.append(text);
        if (onQuestion)
            onQuestion();
        return answers.isEmpty() ? false : answers.takeFirst();
    }

    QStringList errors;
    QStringList messages;
    QStringList questions;
    QList<bool> answers;
    // Runs while a question is open, before it is answered.
    std::function<void()> onQuestion;
};

} // namespace quillet::platform
