#pragma once

#include <QString>

namespace quillet::app {

// The product and its maker, as the about box and the tray menu name them. The maker's web
// addresses are kept here and nowhere else.
namespace product {

inline QString name() {
    return QStringLiteral("Velmora Quillet");
}
QString version();
inline QString notice() {
    return QStringLiteral("Copyright \u00a9 Velmora Software. All rights reserved.");
}
inline QString contact() {
    return QStringLiteral("support@velmora.com");
}

inline QString mainSite() {
    return QStringLiteral("https://www.velmora.com/");
}
inline QString upgradePage() {
    return QStringLiteral("https://www.velmora.com/quillet/upgrade");
}
inline QString otherProductsPage() {
    return QStringLiteral("https://www.velmora.com/products");
}
inline QString supportPage() {
    return QStringLiteral("https://www.velmora.com/support");
}

} // namespace product

} // namespace quillet::app
