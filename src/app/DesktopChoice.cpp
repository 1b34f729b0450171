#include "app/DesktopChoice.h"

#include <utility>

namespace quillet::app {

namespace {

// The reasons come as clauses for "quillet: ..."; in a box each is a sentence of its own.
QString asSentence(const QString& clause) {
    return clause.isEmpty() ? clause : clause.front().toUpper() + clause.mid(1);
}

QString bulleted(const QStringList& reasons) {
    QStringList lines;
    for (const QString& reason : reasons)
        lines.append(QStringLiteral("- ") + asSentence(reason));
    return lines.join(u'\n');
}

} // namespace

DesktopChoice chooseDesktop(const QList<DesktopCandidate>& candidates) {
    DesktopChoice choice;
    QStringList reasons;
    QStringList desktops;
    // Why sessions of the user's own cannot be used, with the session each reason is of.
    QList<std::pair<QString, QString>> sessionsLeft;
    for (int i = 0; i < candidates.size(); ++i) {
        const DesktopCandidate& candidate = candidates[i];
        QString why;
        if (candidate.reachable(&why)) {
            choice.chosen = i;
            sessionsLeft.removeIf(
                [&candidate](const auto& left) { return left.first == candidate.session; });
            if (sessionsLeft.isEmpty())
                return choice;
            QStringList left;
            for (const auto& [session, reason] : sessionsLeft)
                left.append(reason);
            for (const QString& reason : left)
                choice.errorLines.append(QStringLiteral("quillet: ") + reason);
            choice.errorLines.append(QStringLiteral("quillet: Quillet runs as on %1 instead, and "
                                                    "reaches only the programs of that display.")
                                         .arg(candidate.desktop));
            choice.notice = QStringLiteral("Quillet cannot work fully on this desktop:\n\n%1\n\n%2")
                                .arg(bulleted(left), candidate.asFallback);
            return choice;
        }
        desktops.append(candidate.desktop);
        // Desktops of one session that cannot be reached may say so in the same words: once.
        if (reasons.contains(why))
            continue;
        reasons.append(why);
        if (candidate.userSession)
            sessionsLeft.append({candidate.session, why});
    }
    for (const QString& why : reasons)
        choice.errorLines.append(QStringLiteral("quillet: ") + why);
    const QString runsOn = desktops.join(QStringLiteral(" or "));
    choice.errorLines.append(QStringLiteral("Quillet runs on %1; start it from one.").arg(runsOn));
    // Without a session of the user's there is no screen to show a box on.
    if (!sessionsLeft.isEmpty())
        choice.notice = QStringLiteral("Quillet cannot start on this desktop:\n\n%1\n\nQuillet "
                                       "runs on %2.")
                            .arg(bulleted(reasons), runsOn);
    return choice;
}

} // namespace quillet::app
