/*
 * Builds the set of product addresses as a fresh value on each call; the designated initializers
 * have to keep the order in which ProductLinks declares its fields.
 */
#include "shell/product_links.h"

namespace quillory::app {

ProductLinks ProductLinks::standard() {
    return ProductLinks{
        .webSite = QUrl(QStringLiteral("https://quillory.app")),
        .supportEmail = QStringLiteral("support@quillory.app"),
        .scriptToolEnglish = QUrl(QStringLiteral("https://quillory.app/en/tools/script/")),
        .scriptTool = QUrl(QStringLiteral("https://quillory.app/tools/script/")),
        .iosAppStoreId = {},
        .macAppStoreId = {},
        .microsoftStoreProductId = {},
    };
}

}  // namespace quillory::app
