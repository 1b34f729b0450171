#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

namespace quillet::runtime {

// What a stretch of a script is; text outside every span is typed as it stands.
enum class ScriptPart { Modifier, Key, Command, Argument, Repetition };

struct ScriptSpan {
    qsizetype position;
    qsizetype length;
    ScriptPart part;
    bool operator==(const ScriptSpan&) const = default;
};

// Error: the macro stops there with an error when it runs. Warning: it runs on, but does
// not do what the text seems to say.
enum class MarkSeverity { Error, Warning };

struct ScriptMark {
    qsizetype position;
    qsizetype length;
    MarkSeverity severity;
    QString message;
    bool operator==(const ScriptMark&) const = default;
};

// What a script refers to outside itself.
struct ScriptCheckContext {
    QStringList macroNames; // the macros in the catalogue, which <<RUN: can start
    QString ownName;        // the macro the script belongs to; empty while it has no name
    QString separator = QStringLiteral("~~"); // between a <<LOOKFOR: title and its time-out
};

struct ScriptCheck {
    QList<ScriptSpan> spans; // in ascending position, none overlapping
    QList<ScriptMark> marks; // in ascending position
};

// Walks script as the interpreter would run it, with the interpreter's own scanning,
// without performing anything: the parts to colour and everything that would fail or
// not do what it seems to when the script runs. A repetition's body is walked once.
ScriptCheck checkScript(QStringView script, const ScriptCheckContext& context);

} // namespace quillet::runtime
