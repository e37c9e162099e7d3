/*
 * Builds a quotation from its JSON record, refusing a wrong shape with an exception, and supplies
 * a built-in quotation that needs no asset.
 */
#include "features/desktop/domain/desktop_daily_quote.h"

#include "core/json.h"

namespace quillory::desktop {
namespace {

// Only the JSON type is checked, so an empty string passes here.
QString dailyQuoteText(const json::Json& record, std::string_view key) {
    const json::Json* member = json::presentMember(record, key);
    if (member == nullptr || !member->is_string()) {
        throw DesktopQuoteTypeError(QStringLiteral("Quotation member \"%1\" must be a text.")
                                        .arg(QString::fromUtf8(key.data(), qsizetype(key.size()))));
    }
    return json::toQString(member->get_ref<const std::string&>());
}

}  // namespace

DesktopDailyQuote DesktopDailyQuote::fromJson(const json::Json& record) {
    if (!record.is_object()) throw DesktopQuoteTypeError(QStringLiteral("A quotation must be a JSON object."));
    // The members are read in the order written, so a record with several bad ones reports the
    // first: without author and source, the error names "author".
    DesktopDailyQuote quote{.text = dailyQuoteText(record, "text"),
                            .author = dailyQuoteText(record, "author"),
                            .source = dailyQuoteText(record, "source")};
    // Called for its exception alone; the returned text is dropped.
    dailyQuoteText(record, "category");
    return quote;
}

DesktopDailyQuote DesktopDailyQuote::fallback() {
    return {.text = QStringLiteral("读书破万卷，下笔如有神。"),
            .author = QStringLiteral("杜甫"),
            .source = QStringLiteral("杜甫《奉赠韦左丞丈二十二韵》")};
}

}  // namespace quillory::desktop
