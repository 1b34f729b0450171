/*
 * Gives the version text fixed at build time by QUILLET_VERSION.
 */
#include "app/ProductInfo.h"

namespace quillet::app::product {

QString version() {
    return QStringLiteral(QUILLET_VERSION);
}

} // namespace quillet::app::product
