/*
 * Wraps another window system and forwards each call it overrides to it unchanged; only
 * topLevelWindows first bumps a public counter. A test reads enumerations to see how often the
 * code under test listed windows. The wrapped system is held by reference and must outlive this
 * one.
 */
#pragma once

#include "platform/WindowSystem.h"

namespace quillet::testing {

// A window system that counts the runtime's enumerations of another one's windows.
class CountingWindows : public platform::WindowSystem {
public:
    explicit CountingWindows(platform::WindowSystem& real) : m_real(real) {}
    QList<platform::TopLevelWindow> topLevelWindows() override {
        ++enumerations;
        return m_real.topLevelWindows();
    }
    platform::WindowId findWindowByTitle(const QString& title) override {
        return m_real.findWindowByTitle(title);
    }
    bool isWindowVisible(platform::WindowId window) override {
        return m_real.isWindowVisible(window);
    }
    platform::WindowId foregroundWindow() override { return m_real.foregroundWindow(); }
    void setForegroundWindow(platform::WindowId window) override {
        m_real.setForegroundWindow(window);
    }
    bool claimTriggerWatch() override { return m_real.claimTriggerWatch(); }

    // Starts at 0 and nothing here resets it; a test compares it before and after a step.
    int enumerations = 0;

private:
    platform::WindowSystem& m_real;
};

} // namespace quillet::testing
