/*
 * Routes the script editor's buttons and menus to insertions in the editor text. A menu choice
 * goes through choose, which shows the entry's hint, and then perform does one of three things: it
 * inserts the entry's token, composes a command in a step dialog, or asks for a name through
 * askText and wraps the answer. A cancelled dialog inserts nothing.
 */
#include "authoring/ScriptEditorLogic.h"

#include "authoring/HintPresenter.h"
#include "authoring/StepDialogs.h"

namespace quillet::authoring {

ScriptEditorLogic::ScriptEditorLogic(HintPresenter& hints, StepDialogs& steps, TokenTarget& target,
                                     AskText askText)
    : m_hints(hints), m_steps(steps), m_target(target), m_askText(std::move(askText)) {}

void ScriptEditorLogic::cmdDelayClick() {
    // The hint is shown before the delay dialog opens.
    m_hints.showHint(delayHint());
    insertComposed(m_steps.composeDelay());
}

void ScriptEditorLogic::choose(const QList<MenuEntry>& menu, int index) {
    // An index outside the menu, such as -1, does nothing, not even the hint.
    if (index < 0 || index >= menu.size())
        return;
    const MenuEntry& entry = menu[index];
    if (!entry.hint.isEmpty())
        m_hints.showHint(entry.hint);
    perform(entry);
}

void ScriptEditorLogic::perform(const MenuEntry& entry) {
    switch (entry.action) {
    case MenuAction::Insert:
        m_target.insertToken(entry.text);
        break;
    case MenuAction::Repeat:
        insertComposed(m_steps.composeRepeat());
        break;
    case MenuAction::InputBox:
        insertComposed(m_steps.composeInputBox());
        break;
    case MenuAction::WaitForWindow:
        insertComposed(m_steps.composeWaitForWindow());
        break;
    case MenuAction::Execute:
        insertComposed(m_steps.composeExecute());
        break;
    case MenuAction::AskRun:
        insertAnswer(QStringLiteral("Run another macro"),
                     QStringLiteral("Type the exact name of the existing macro to run"),
                     QStringLiteral("<<RUN:"));
        break;
    case MenuAction::AskFocus:
        insertAnswer(QStringLiteral("Bring a window into focus"),
                     QStringLiteral("Title of the window to bring to the foreground."),
                     QStringLiteral("<<FOCUS:"));
        break;
    }
}

void ScriptEditorLogic::insertComposed(const std::optional<QString>& command) {
    // A cancelled or empty composition inserts nothing and only returns focus to the editor.
    if (command && !command->isEmpty())
        m_target.insertToken(*command);
    else
        m_target.focusEditor();
}

void ScriptEditorLogic::insertAnswer(const QString& caption, const QString& prompt,
                                     const QString& head) {
    // Without a question box the entry does nothing.
    if (!m_askText)
        return;
    const std::optional<QString> answer = m_askText(caption, prompt);
    if (answer && !answer->isEmpty())
        m_target.insertToken(head + *answer + QStringLiteral(">>"));
}

} // namespace quillet::authoring
