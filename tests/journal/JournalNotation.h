/*
 * Converts between a compact text notation and vectors of JournalEvent so tests can write event
 * lists as strings. events splits the text on spaces and reads each token as a key, button or
 * motion event with an optional "/delay". notation writes tokens in the same form but leaves out
 * delays, so notation(events("+38/5 -38")) gives "+38 -38".
 */
#pragma once

#include "journal/JournalEvent.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace quillet::testing {

// A short notation for event lists in tests, one token per event, "/delay" optional:
// "+38" key 38 down, "-38" key 38 up, "b+1" button 1 down, "b-1" button 1 up,
// "m100,200" motion; for example "+50/0 +38/12 -38/30".
inline std::vector<journal::JournalEvent> events(const QString& notation) {
    using journal::InputKind;
    std::vector<journal::JournalEvent> list;
    for (const QString& token : notation.split(u' ', Qt::SkipEmptyParts)) {
        const QStringList parts = token.split(u'/');
        journal::JournalEvent event;
        // A missing "/delay" gives 0, and so does a delay that toUInt cannot read.
        event.delayMs = parts.size() > 1 ? parts[1].toUInt() : 0;
        const QString body = parts[0];
        if (body.startsWith(u'm')) {
            event.kind = InputKind::Motion;
            const QStringList xy = body.mid(1).split(u',');
            // value() returns an empty string for a missing field, which reads as 0, so "m5"
            // becomes motion to 5,0.
            event.x = xy.value(0).toInt();
            event.y = xy.value(1).toInt();
        } else if (body.startsWith(u'b')) {
            // Any character after 'b' other than '+' means release, so "b-1" is ButtonUp with code
            // 1.
            event.kind = body[1] == u'+' ? InputKind::ButtonDown : InputKind::ButtonUp;
            event.code = body.mid(2).toInt();
        } else {
            // Every token not starting with 'm' or 'b' is a key; "-38" gives KeyUp 38, because
            // mid(1) drops the sign.
            event.kind = body[0] == u'+' ? InputKind::KeyDown : InputKind::KeyUp;
            event.code = body.mid(1).toInt();
        }
        list.push_back(event);
    }
    return list;
}

// The events in that notation, without their delays.
inline QString notation(const std::vector<journal::JournalEvent>& list) {
    using journal::InputKind;
    QStringList tokens;
    for (const journal::JournalEvent& event : list) {
        switch (event.kind) {
        case InputKind::KeyDown:
        case InputKind::KeyUp:
            tokens.append((event.kind == InputKind::KeyDown ? u'+' : u'-') +
                          QString::number(event.code));
            break;
        case InputKind::ButtonDown:
        case InputKind::ButtonUp:
            tokens.append(QStringLiteral("b%1%2")
                              .arg(QChar(event.kind == InputKind::ButtonDown ? u'+' : u'-'))
                              .arg(event.code));
            break;
        case InputKind::Motion:
            tokens.append(QStringLiteral("m%1,%2").arg(event.x).arg(event.y));
            break;
        }
    }
    // Tokens are joined with single spaces; an empty list gives an empty string.
    return tokens.join(u' ');
}

} // namespace quillet::testing
