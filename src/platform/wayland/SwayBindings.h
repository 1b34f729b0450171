#pragma once

#include <QJsonObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

namespace quillet::platform::wayland {

// The texts this program and sway exchange about key bindings.

// The combination sway's bindsym takes for Mod* bits and a key symbol, such as
// "Ctrl+Mod1+k"; empty when the symbol has no name.
QString swayCombination(std::uint32_t modifiers, std::uint32_t keysym);

// The text of the files an include line names (its argument, variables expanded).
using IncludedText = std::function<QString(const QString& pattern)>;

// The files an include line of the configuration names, expanded as sway expands them
// (home folder, environment variables, wildcards), one after the other. sway reads a
// relative name beside the file that includes it, which this program cannot know: those
// are left out.
QString includedFiles(const QString& pattern);

// Whether the configuration text binds combination (as bindsym names it) in the default
// mode, whatever the binding's flags and command. Variables set before are expanded,
// blocks opened with "{" are followed, included files read through included; modes other
// than the default one do not count.
bool configBinds(const QString& config, const QString& combination,
                 const IncludedText& included = {});

// The command of a binding that stands for registration id; prefix names the holder,
// such as "quillet-<pid>-", so that no other holder's marker matches.
QString bindingCommand(const QString& prefix, int id);
// The registration id a "binding" event ran for the holder prefix names; nullopt for any
// other binding.
std::optional<int> boundIdOfEvent(const QJsonObject& event, const QString& prefix);

} // namespace quillet::platform::wayland
