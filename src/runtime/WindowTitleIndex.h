#pragma once

#include "platform/WindowSystem.h"

#include <QHash>
#include <QSet>

namespace quillet::runtime {

// The answers of findTitledWindow for one list of top-level windows, computed once per
// list: titles are brought into their comparable form only when the list has changed.
class WindowTitleIndex {
public:
    // Takes the current list; returns whether it differs from the previous one.
    bool update(const QList<platform::TopLevelWindow>& windows);

    // The first window of the list whose title matches title, or 0.
    platform::WindowId find(const QString& title);
    bool contains(platform::WindowId window) const { return m_ids.contains(window); }

private:
    QList<platform::TopLevelWindow> m_windows;
    QHash<QString, platform::WindowId> m_firstByTitle; // comparable window title -> window
    QHash<QString, platform::WindowId> m_answers;      // title as asked -> window or 0
    QSet<platform::WindowId> m_ids;
    bool m_built = false;
};

} // namespace quillet::runtime
