/*
 * Reads and rebuilds the comma-separated window history of a trigger record. historyHolds looks a
 * window up; historyWith appends one, dropping dead and repeated windows and cutting from the
 * front to fit the profile value limit.
 */
#include "runtime/TriggerHistory.h"

#include "catalogue/ProfileFile.h"

#include <QStringList>

namespace quillet::runtime {

namespace {

std::optional<platform::WindowId> windowOfPart(QStringView part) {
    bool ok = false;
    // Only base-10 text parses; empty or malformed parts give nullopt, which compares unequal to
    // every window.
    const platform::WindowId window = part.toULongLong(&ok, 10);
    return ok ? std::optional(window) : std::nullopt;
}

} // namespace

bool historyHolds(QStringView history, platform::WindowId window) {
    for (const QStringView part : history.tokenize(u','))
        if (windowOfPart(part) == window)
            return true;
    return false;
}

QString historyWith(QStringView history, platform::WindowId window,
                    const std::function<bool(platform::WindowId)>& isLiving) {
    QStringList parts;
    for (const QStringView part : history.tokenize(u',', Qt::SkipEmptyParts)) {
        const auto known = windowOfPart(part);
        if (known && *known != window && isLiving(*known))
            parts.append(QString::number(*known));
    }
    parts.append(QString::number(window));
    QString joined = parts.join(u',');
    qsizetype drop = 0;
    // Each round moves drop just past the next comma, so only whole oldest parts go and the cut
    // never lands inside a number.
    while (joined.size() - drop > catalogue::ProfileFile::MaxValueLength)
        drop = joined.indexOf(u',', drop) + 1; // one handle always fits
    return joined.mid(drop);
}

} // namespace quillet::runtime
