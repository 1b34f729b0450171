#pragma once

#include "authoring/ScriptEditorLogic.h"

#include <QWidget>

class QPlainTextEdit;
class QPushButton;

namespace quillet::authoring {

class ScriptMarker;

// The script editor page pnlManualKeys: the script field mmoManKeys and the six buttons
// that insert tokens at its caret. Enter in the field does not start a line: it is
// reported as enterPressed() for the window's default button.
class ScriptEditorPage : public QWidget, public TokenTarget {
    Q_OBJECT
public:
    ScriptEditorPage(HintPresenter& hints, StepDialogs& steps, QWidget* parent = nullptr);

    QPlainTextEdit* editor() const { return m_mmoManKeys; }
    // Colours the script and marks its mistakes.
    ScriptMarker* marker() const { return m_marker; }
    ScriptEditorLogic& logic() { return m_logic; }

    void insertToken(const QString& text) override;
    void focusEditor() override;

signals:
    void enterPressed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The macro's name or the catalogue may have changed since the last showing.
    void showEvent(QShowEvent* event) override;

private:
    QPushButton* menuButton(const char* objectName, const QString& caption,
                            const QList<MenuEntry>& entries,
                            void (ScriptEditorLogic::*change)(int));

    ScriptEditorLogic m_logic;
    QPlainTextEdit* m_mmoManKeys = nullptr;
    ScriptMarker* m_marker = nullptr;
};

} // namespace quillet::authoring
