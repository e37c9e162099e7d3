#pragma once
// One quotation of the day: its text, who wrote it, and the work it comes
// from. The record's "category" is checked on reading but not kept.
//
//     const DesktopDailyQuote quote = DesktopDailyQuote::fromJson(record);
//     quote.source;  // "杜甫《奉赠韦左丞丈二十二韵》"

#include "core/app_error.h"

#include <nlohmann/json_fwd.hpp>

#include <QString>

namespace quillory::desktop {

// A quotation record, or the list around it, of the wrong JSON shape.
class DesktopQuoteTypeError : public AppError {
public:
    explicit DesktopQuoteTypeError(QString message)
        : AppError(QStringLiteral("type_error"), std::move(message)) {}
};

struct DesktopDailyQuote {
    QString text;
    QString author;
    QString source;

    // An object whose "text", "author", "source" and "category" are each a
    // JSON text; otherwise DesktopQuoteTypeError (naming the member).
    static DesktopDailyQuote fromJson(const nlohmann::ordered_json& record);

    // Shown while the list is loading and when it could not be loaded.
    static DesktopDailyQuote fallback();

    bool operator==(const DesktopDailyQuote&) const = default;
};

}  // namespace quillory::desktop
