/*
 * Caches title lookups for one snapshot of top-level windows. update rebuilds the comparable-title
 * map and the id set, and empties the answer cache, only when the snapshot has changed. find then
 * answers from that cache or from the map, so it needs an update first to see the current windows.
 */
#include "runtime/WindowTitleIndex.h"

#include "runtime/WindowSearch.h"

namespace quillet::runtime {

namespace {

bool sameWindows(const QList<platform::TopLevelWindow>& a,
                 const QList<platform::TopLevelWindow>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto& x, const auto& y) {
        return x.id == y.id && x.visible == y.visible && x.title == y.title;
    });
}

} // namespace

bool WindowTitleIndex::update(const QList<platform::TopLevelWindow>& windows) {
    // m_built lets the first update build even from an empty list; an equal list keeps every cache
    // as it is.
    if (m_built && sameWindows(windows, m_windows))
        return false;
    m_windows = windows;
    m_firstByTitle.clear();
    m_answers.clear();
    m_ids.clear();
    for (const auto& window : m_windows) {
        const QString title = comparableWindowTitle(window.title);
        if (!m_firstByTitle.contains(title)) // the first window of a title wins
            m_firstByTitle.insert(title, window.id);
        m_ids.insert(window.id);
    }
    m_built = true;
    return true;
}

platform::WindowId WindowTitleIndex::find(const QString& title) {
    const auto known = m_answers.constFind(title);
    if (known != m_answers.cend())
        return *known;
    const platform::WindowId window = m_firstByTitle.value(comparableTitle(title), 0);
    // Misses are cached as 0 too, until the next rebuild.
    m_answers.insert(title, window);
    return window;
}

} // namespace quillet::runtime
