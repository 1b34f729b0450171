#include "authoring/HintLogic.h"

#include "catalogue/MacroCatalogue.h"

#include <QCoreApplication>

namespace quillet::authoring {

HintLogic::HintLogic(catalogue::MacroCatalogue& catalogue) : m_catalogue(catalogue) {}

bool HintLogic::hintsOn() {
    return m_catalogue.file().readBool(catalogue::sections::Main, catalogue::keys::ShowHints, true);
}

void HintLogic::formClose(bool showHintTicked) {
    if (showHintTicked) {
        emit showHintsTick(true);
        return;
    }
    QCoreApplication::processEvents();
    // A failed write raises before the tick goes: hints are still on, and the tray says so.
    m_catalogue.file().writeBool(catalogue::sections::Main, catalogue::keys::ShowHints, false);
    emit showHintsTick(false);
}

} // namespace quillet::authoring
