#pragma once

#include "runtime/ScriptCheck.h"

#include <QSyntaxHighlighter>

#include <functional>

class QPlainTextEdit;
class QTimer;
class QWidget;

namespace quillet::authoring {

// Colours the tokens of the script in an editor and underlines what would fail or
// surprise when the script runs; hovering an underline shows its message. The script is
// checked again shortly after every change, at once for short scripts and after a pause
// in typing for long ones. Only the look changes: the text, its undo history and its
// modified flag stay as the user left them.
class ScriptMarker : public QSyntaxHighlighter {
    Q_OBJECT
public:
    // Scripts longer than this are checked once typing pauses.
    static constexpr int LongScript = 20000;
    static constexpr int TypingPauseMs = 250;

    explicit ScriptMarker(QPlainTextEdit* editor);

    // Where the macro names, the macro's own name and the window-wait separator come
    // from; asked now and at every refreshContext(), not at every change of the text.
    void setContext(std::function<runtime::ScriptCheckContext()> context);
    // Asks for the context again and checks soon.
    void refreshContext();
    // Checks again soon, as after a change of the text.
    void scheduleCheck();
    bool isCheckPending() const;
    const runtime::ScriptCheck& lastCheck() const { return m_check; }
    // The messages of the marks at a position of the text, one a line.
    QString messagesAt(int position) const;

protected:
    void highlightBlock(const QString& text) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void check();

    QPlainTextEdit* m_editor;
    QWidget* m_viewport;
    QTimer* m_timer;
    std::function<runtime::ScriptCheckContext()> m_contextSource;
    runtime::ScriptCheckContext m_context;
    runtime::ScriptCheck m_check;
    qsizetype m_longestMark = 0;
    bool m_rehighlighting = false;
};

} // namespace quillet::authoring
