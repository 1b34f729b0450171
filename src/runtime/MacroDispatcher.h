#pragma once

#include "runtime/RuntimeFlags.h"

namespace quillet::catalogue {
class MacroCatalogue;
}
namespace quillet::platform {
class JournalControl;
class Shell;
} // namespace quillet::platform

namespace quillet::runtime {

// Runs catalogue macros by their record number, whatever started them.
class MacroDispatcher {
public:
    MacroDispatcher(catalogue::MacroCatalogue& catalogue, platform::Shell& shell,
                    platform::JournalControl& journal, RuntimeFlags& flags, FinishReport& finish);

    void setScriptRunner(ScriptRunner* runner) { m_scriptRunner = runner; }

    // Runs macro n. Programs and scripts complete inside the call; a journal playback is
    // started and goes on after the call returns.
    void processHotKey(int n);

private:
    QString macroFile(const QString& fileName) const;

    catalogue::MacroCatalogue& m_catalogue;
    platform::Shell& m_shell;
    platform::JournalControl& m_journal;
    RuntimeFlags& m_flags;
    FinishReport& m_finish;
    ScriptRunner* m_scriptRunner = nullptr;
};

} // namespace quillet::runtime
