/*
 * Loads the quotation asset, accepts it only as a complete valid set, and picks an entry by
 * calendar day. Parsing, type and content failures raise different exceptions, and no partial list
 * is returned.
 */
#include "features/desktop/data/desktop_daily_quotes.h"

#include "core/json.h"
#include "core/text.h"
#include "shared/assets/app_asset_store.h"

#include <algorithm>

namespace quillory::desktop {
namespace {

// Length is counted in code points, so a character outside the basic plane counts once although
// QString stores two units for it.
bool dailyQuoteIsValid(const DesktopDailyQuote& quote) {
    return text::codePointCount(quote.text) <= DesktopDailyQuotes::kMaxTextLength && !text::isBlank(quote.text) &&
           !text::isBlank(quote.author) && !text::isBlank(quote.source);
}

std::vector<DesktopDailyQuote> dailyQuotesOf(const QByteArray& bytes) {
    const std::optional<json::Json> document = json::parse(QByteArrayView(bytes));
    if (!document) throw DesktopQuoteParseError(DesktopDailyQuotes::assetPath());
    if (!document->is_array()) throw DesktopQuoteTypeError(QStringLiteral("Daily quotations must be a JSON array."));
    std::vector<DesktopDailyQuote> quotes;
    quotes.reserve(document->size());
    for (const json::Json& record : *document) quotes.push_back(DesktopDailyQuote::fromJson(record));
    // One invalid quotation or a wrong count rejects the whole list.
    if (quotes.size() != std::size_t(DesktopDailyQuotes::kCount) || !std::ranges::all_of(quotes, dailyQuoteIsValid)) {
        throw DesktopQuoteFormatError();
    }
    return quotes;
}

}  // namespace

QCoro::Task<std::vector<DesktopDailyQuote>> DesktopDailyQuotes::load(const assets::AppAssetStore& assets) {
    // nlohmann's parser refuses bytes that are not UTF-8.
    const QByteArray bytes = co_await assets.readBytes(assetPath());
    co_return dailyQuotesOf(bytes);
}

// The result refers into quotes, so the vector must outlive it.
const DesktopDailyQuote& DesktopDailyQuotes::forDay(const std::vector<DesktopDailyQuote>& quotes, QDate date) {
    if (quotes.empty()) throw DesktopQuoteArgumentError(QStringLiteral("quotes"), QStringLiteral("Cannot be empty"));
    // Days count from 1, so 1 January takes index 0; with 100 quotations, day 101 starts over at
    // index 0.
    return quotes[std::size_t(date.dayOfYear() - 1) % quotes.size()];
}

}  // namespace quillory::desktop
