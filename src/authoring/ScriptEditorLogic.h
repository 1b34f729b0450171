#pragma once

#include "authoring/ScriptMenus.h"

#include <QString>

#include <functional>
#include <optional>

namespace quillet::authoring {

class HintPresenter;
class StepDialogs;

// Where the script editor's insertions go: the editor text field.
class TokenTarget {
public:
    virtual ~TokenTarget() = default;
    // Inserts text at the caret, replacing the selection if there is one, and focuses the
    // editor. The system clipboard is not involved.
    virtual void insertToken(const QString& text) = 0;
    virtual void focusEditor() = 0;
};

// The one-line question box: the answer exactly as typed, nothing when cancelled.
using AskText =
    std::function<std::optional<QString>(const QString& caption, const QString& prompt)>;

// What the six buttons of the script editor page do: each shows its hint first, then
// inserts a token or composes a command in a step dialog and inserts that.
class ScriptEditorLogic {
public:
    ScriptEditorLogic(HintPresenter& hints, StepDialogs& steps, TokenTarget& target,
                      AskText askText);

    void cmdSpecialKeysChange(int index) { choose(specialKeysMenu(), index); }
    void mbMoreKeysChange(int index) { choose(moreKeysMenu(), index); }
    void mbDateTimeChange(int index) { choose(dateTimeMenu(), index); }
    void mbRepeatChange(int index) { choose(repeatMenu(), index); }
    void mbMiscChange(int index) { choose(miscMenu(), index); }
    void cmdDelayClick();

    void setAskText(AskText askText) { m_askText = std::move(askText); }

private:
    void choose(const QList<MenuEntry>& menu, int index);
    void perform(const MenuEntry& entry);
    void insertComposed(const std::optional<QString>& command);
    void insertAnswer(const QString& caption, const QString& prompt, const QString& head);

    HintPresenter& m_hints;
    StepDialogs& m_steps;
    TokenTarget& m_target;
    AskText m_askText;
};

} // namespace quillet::authoring
