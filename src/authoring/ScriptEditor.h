#pragma once

#include <QString>

#include <functional>

namespace quillet::authoring {

// The wizard window serving as script editor for an existing macro.
class ScriptEditor {
public:
    virtual ~ScriptEditor() = default;

    // Loads the script named by the shared edited-script name from the macro folder into
    // the editor and shows the wizard with the editor page alone, modally, until Save,
    // Cancel or its close button. Save replaces the old script file by one named after
    // nameAtSave() (trailing blanks removed) and makes that name the edited-script name.
    // Returns false, without showing anything, when the script cannot be loaded; the
    // wizard is then back in its new-macro state.
    virtual bool editScript(const std::function<QString()>& nameAtSave) = 0;
};

} // namespace quillet::authoring
