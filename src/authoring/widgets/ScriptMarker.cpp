/*
 * Colours a script field and underlines its mistakes. Each edit restarts a single-shot timer, and
 * check() then runs runtime::checkScript over the whole text with the current context. rehighlight
 * makes highlightBlock apply the resulting spans and marks block by block. The result m_check
 * serves both the highlighting and the tool tips, which the viewport's event filter builds from
 * the marks under the pointer.
 */
#include "authoring/widgets/ScriptMarker.h"

#include <QHelpEvent>
#include <QPlainTextEdit>
#include <QTimer>
#include <QToolTip>

#include <algorithm>

namespace quillet::authoring {

namespace {

using runtime::MarkSeverity;
using runtime::ScriptPart;

QTextCharFormat partFormat(ScriptPart part) {
    QTextCharFormat format;
    switch (part) {
    case ScriptPart::Modifier:
        format.setForeground(QColor(0x8e, 0x24, 0xaa));
        format.setFontWeight(QFont::Bold);
        break;
    case ScriptPart::Key:
        format.setForeground(QColor(0x15, 0x65, 0xc0));
        format.setFontWeight(QFont::Bold);
        break;
    case ScriptPart::Command:
        format.setForeground(QColor(0x00, 0x79, 0x6b));
        break;
    case ScriptPart::Argument:
        format.setForeground(QColor(0x6d, 0x4c, 0x41));
        format.setFontItalic(true);
        break;
    case ScriptPart::Repetition:
        format.setForeground(QColor(0xc5, 0x4b, 0x00));
        format.setFontWeight(QFont::Bold);
        break;
    }
    return format;
}

// The items of a sorted list that may reach into [from, to): those starting before to,
// from the first whose end lies after from. Spans never overlap, so their ends ascend.
template <typename Item> auto itemsFrom(const QList<Item>& items, qsizetype from) {
    // Example: with spans [0,3), [3,5) and [8,10) and from 4, this gives the span at 3, the first
    // whose end, 5, lies after 4.
    return std::lower_bound(items.begin(), items.end(), from, [](const Item& item, qsizetype at) {
        return item.position + item.length <= at;
    });
}

} // namespace

ScriptMarker::ScriptMarker(QPlainTextEdit* editor)
    : QSyntaxHighlighter(editor->document()), m_editor(editor), m_viewport(editor->viewport()),
      m_timer(new QTimer(this)) {
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &ScriptMarker::check);
    connect(editor->document(), &QTextDocument::contentsChange, this, [this] {
        // The flag set in check() matters because the document also reports rehighlight's own
        // format changes as changes. Without it, every check would schedule another.
        if (!m_rehighlighting)
            scheduleCheck();
    });
    // The viewport's tool tip events are answered in eventFilter with the messages of the marks
    // there.
    m_viewport->installEventFilter(this);
    // A first check covers any text already in the field.
    scheduleCheck();
}

void ScriptMarker::setContext(std::function<runtime::ScriptCheckContext()> context) {
    m_contextSource = std::move(context);
    refreshContext();
}

void ScriptMarker::refreshContext() {
    // Without a source, the check runs with a default-constructed context.
    m_context = m_contextSource ? m_contextSource() : runtime::ScriptCheckContext();
    scheduleCheck();
}

void ScriptMarker::scheduleCheck() {
    // Restarting the single-shot timer on each edit means a long script is checked only after
    // TypingPauseMs with no changes. A shorter one is checked on the next pass of the event loop.
    m_timer->start(m_editor->document()->characterCount() > LongScript ? TypingPauseMs : 0);
}

bool ScriptMarker::isCheckPending() const {
    return m_timer->isActive();
}

void ScriptMarker::check() {
    const QString script = m_editor->document()->toPlainText();
    m_check = runtime::checkScript(script, m_context);
    // The longest mark limits how far before a block any mark touching it can start, which
    // highlightBlock uses to begin its search.
    m_longestMark = 0;
    for (const runtime::ScriptMark& mark : m_check.marks)
        m_longestMark = std::max(m_longestMark, mark.length);
    m_rehighlighting = true;
    rehighlight();
    m_rehighlighting = false;
}

void ScriptMarker::highlightBlock(const QString& text) {
    const qsizetype start = currentBlock().position();
    const qsizetype end = start + text.size();
    // Example: a block at 10 holding 5 characters and a span at 8 of length 4 clip to block offset
    // 0 and length 2. An item that ends before the block clips to a length of 0 or less and is
    // skipped.
    const auto clip = [&](qsizetype position, qsizetype length) {
        const qsizetype from = std::max(position, start);
        const qsizetype to = std::min(position + length, end);
        return std::pair{int(from - start), int(to - from)};
    };
    for (auto span = itemsFrom(m_check.spans, start);
         span != m_check.spans.end() && span->position < end; ++span) {
        const auto [from, length] = clip(span->position, span->length);
        if (length > 0)
            setFormat(from, length, partFormat(span->part));
    }
    // Marks may overlap each other and the spans: each is laid over what is there. They
    // are in order of position, and none reaches further back than the longest.
    const auto firstMark = std::lower_bound(
        m_check.marks.begin(), m_check.marks.end(), start - m_longestMark,
        [](const runtime::ScriptMark& mark, qsizetype at) { return mark.position < at; });
    // Example: if the longest mark is 6 and the block starts at 10, the search begins with marks
    // from position 4, since any earlier mark ends before 10.
    for (auto mark = firstMark; mark != m_check.marks.end() && mark->position < end; ++mark) {
        const auto [from, length] = clip(mark->position, mark->length);
        for (int at = from; at < from + length; ++at) {
            // Working character by character lets each character keep its span colour and only
            // gain the underline. Errors are red and other severities orange.
            QTextCharFormat marked = format(at);
            marked.setUnderlineStyle(QTextCharFormat::WaveUnderline);
            marked.setUnderlineColor(mark->severity == MarkSeverity::Error ? QColor(Qt::red)
                                                                           : QColor(0xe0, 0x8a, 0));
            setFormat(at, 1, marked);
        }
    }
}

QString ScriptMarker::messagesAt(int position) const {
    QStringList messages;
    for (const runtime::ScriptMark& mark : m_check.marks)
        if (mark.position <= position &&
            position < mark.position + std::max<qsizetype>(mark.length, 1))
            messages.append(mark.message);
    return messages.join(u'\n');
}

bool ScriptMarker::eventFilter(QObject* watched, QEvent* event) {
    // The type first: the viewport's last events come while the editor is being destroyed,
    // when it can no longer be asked for anything.
    if (event->type() != QEvent::ToolTip || watched != m_viewport)
        return QSyntaxHighlighter::eventFilter(watched, event);
    auto* help = static_cast<QHelpEvent*>(event);
    // The character under the pointer: the cursor position left of it.
    QTextCursor cursor = m_editor->cursorForPosition(help->pos());
    // cursorForPosition gives the nearest character boundary. When that boundary lies right of the
    // pointer, the pointer is over the character before it.
    if (m_editor->cursorRect(cursor).center().x() > help->pos().x() && !cursor.atBlockStart())
        cursor.movePosition(QTextCursor::PreviousCharacter);
    const QString messages = messagesAt(cursor.position());
    if (messages.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(help->globalPos(), messages, m_viewport);
    // The tool tip event is consumed either way, so the editor never shows a tool tip of its own.
    return true;
}

} // namespace quillet::authoring
