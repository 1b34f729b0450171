#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace quillet::app {

// A desktop the program can run on, as start-up asks it.
struct DesktopCandidate {
    // As the user knows it: "Quillet runs on <desktop>".
    QString desktop;
    // The environment variable that names a session of this desktop. Desktops that share
    // one are kinds of the same session: once one of them serves it, what the others lack
    // there is no news.
    QString session;
    // Whether the user's session is one of this desktop (its session variable is set): such
    // a session that cannot be used is named to the user even when another desktop serves.
    bool userSession = false;
    // Whether the program can run on it; why tells the user what is missing.
    std::function<bool(QString* why)> reachable;
    // What running on this desktop means for the user when their own session cannot be used.
    QString asFallback;
};

// Where the program runs, and what the user is told about it.
struct DesktopChoice {
    int chosen = -1; // the candidate to run on; -1 when none can run here
    // For standard error, one line each.
    QStringList errorLines;
    // For a message box: what cannot work in the user's session, or why nothing runs
    // there; empty when the user's session serves, or when the user has no session at all.
    QString notice;
};

// Asks the candidates in turn; the first one reachable is the one.
DesktopChoice chooseDesktop(const QList<DesktopCandidate>& candidates);

} // namespace quillet::app
