#pragma once
// The quotations of the day: the shipped list of 365, read and checked as a
// whole, and the one of a calendar day, which follows from the date alone.
//
//     const std::vector<DesktopDailyQuote> quotes = co_await DesktopDailyQuotes::load(assets);
//     const DesktopDailyQuote& today = DesktopDailyQuotes::forDay(quotes, QDate::currentDate());

#include "core/app_error.h"
#include "features/desktop/domain/desktop_daily_quote.h"

#include <QCoroTask>

#include <QDate>
#include <QString>

#include <vector>

namespace quillory::assets {
class AppAssetStore;
}

namespace quillory::desktop {

// The asset is not JSON.
class DesktopQuoteParseError : public AppError {
public:
    explicit DesktopQuoteParseError(const QString& assetPath)
        : AppError(QStringLiteral("parse_error"), QStringLiteral("%1 is not JSON.").arg(assetPath)) {}
};

// A well-formed list that breaks the rules: not 365 entries, a text over 50
// code points, or a blank text, author or source.
class DesktopQuoteFormatError : public AppError {
public:
    DesktopQuoteFormatError()
        : AppError(QStringLiteral("format_error"),
                   QStringLiteral("Daily quotations must contain 365 sourced entries under 50 characters.")) {}
};

class DesktopQuoteArgumentError : public AppError {
public:
    DesktopQuoteArgumentError(QString argumentName, QString message)
        : AppError(QStringLiteral("argument_error"), std::move(message)), argumentName_(std::move(argumentName)) {}
    const QString& argumentName() const { return argumentName_; }

private:
    QString argumentName_;
};

class DesktopDailyQuotes {
public:
    DesktopDailyQuotes() = delete;

    static constexpr int kCount = 365;
    static constexpr int kMaxTextLength = 50;  // code points
    static QString assetPath() { return QStringLiteral("assets/content/desktop_daily_quotes.json"); }

    // The list in the asset's order. Fails with the store's AssetError,
    // DesktopQuoteParseError, DesktopQuoteTypeError (not an array of
    // quotation objects) or DesktopQuoteFormatError; nothing of a failed list is kept.
    static QCoro::Task<std::vector<DesktopDailyQuote>> load(const assets::AppAssetStore& assets);

    // By the day's place in its year (0 on 1 January), counted in calendar
    // days, modulo the list's length. An empty list: DesktopQuoteArgumentError on "quotes".
    static const DesktopDailyQuote& forDay(const std::vector<DesktopDailyQuote>& quotes, QDate date);
};

}  // namespace quillory::desktop
