#pragma once

#include <QObject>

namespace quillet::catalogue {
class MacroCatalogue;
}

namespace quillet::authoring {

// The setting Main/Show Hints and what closing the hint box does to it.
class HintLogic : public QObject {
    Q_OBJECT
public:
    explicit HintLogic(catalogue::MacroCatalogue& catalogue);

    // Read from the catalogue at every call (true when missing).
    bool hintsOn();

    // The hint box is closing, however it closes, with its "Show hints" box ticked or not.
    // Cleared: pending events are processed, the setting is switched off and the tray's
    // Show Hints item loses its tick. Ticked: the item gets its tick; nothing is written.
    // A failed write raises and leaves the tick as it was.
    void formClose(bool showHintTicked);

signals:
    // The tick the tray menu's "&Show Hints" item follows.
    void showHintsTick(bool ticked);

private:
    catalogue::MacroCatalogue& m_catalogue;
};

} // namespace quillet::authoring
