#pragma once

#include <QString>
#include <QStringView>

namespace quillet::app {

// The product and its maker, as the about box and the tray menu name them. The maker's web
// addresses are kept here and nowhere else.
namespace product {

inline constexpr QStringView name = u"Velmora Quillet";
inline constexpr QStringView notice = u"Copyright \u00a9 Velmora Software. All rights reserved.";
inline constexpr QStringView contact = u"support@velmora.com";

inline constexpr QStringView mainSite = u"https://www.velmora.com/";
inline constexpr QStringView upgradePage = u"https://www.velmora.com/quillet/upgrade";
inline constexpr QStringView otherProductsPage = u"https://www.velmora.com/products";
inline constexpr QStringView supportPage = u"https://www.velmora.com/support";

QString version();

} // namespace product

} // namespace quillet::app
