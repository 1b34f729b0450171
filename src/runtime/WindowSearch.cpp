/*
 * Brings titles into one comparable form and finds the first top-level window whose title matches.
 */
#include "runtime/WindowSearch.h"

#include "catalogue/MacroCatalogue.h"

namespace quillet::runtime {

namespace {
constexpr qsizetype kTitleBuffer = 249;
} // namespace

QString comparableTitle(const QString& title) {
    return catalogue::upperAscii(catalogue::trimControl(title));
}

QString comparableWindowTitle(const QString& windowTitle) {
    qsizetype length = std::min(windowTitle.size(), kTitleBuffer);
    // Example: for a title of 300 UTF-16 units whose 249th unit is a high surrogate, 248 units are
    // kept.
    if (length < windowTitle.size() && windowTitle[length - 1].isHighSurrogate())
        --length; // never split a character
    return comparableTitle(windowTitle.left(length));
}

platform::WindowId findTitledWindow(platform::WindowSystem& windows, const QString& title) {
    const QString wanted = comparableTitle(title);
    // Returns at the first match, so later windows with the same title are never reported.
    for (const auto& window : windows.topLevelWindows())
        if (comparableWindowTitle(window.title) == wanted)
            return window.id;
    return 0;
}

} // namespace quillet::runtime
