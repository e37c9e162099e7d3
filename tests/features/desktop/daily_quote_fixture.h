#pragma once
// Quotation lists for the daily-quote tests: numbered records, and a folder
// laid out as the asset folder that holds one list as the quotations asset.

#include "features/desktop/data/desktop_daily_quotes.h"

#include <nlohmann/json.hpp>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace quillory::daily_quote_test {

// Record i: "第i句。" by "作者i", from "作者i《题i》".
inline nlohmann::ordered_json dailyQuoteRecord(int i) {
    const std::string n = std::to_string(i);
    return {{"text", "第" + n + "句。"}, {"author", "作者" + n}, {"source", "作者" + n + "《题" + n + "》"},
            {"category", "时光"}};
}

inline nlohmann::ordered_json dailyQuoteList(int count) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (int i = 0; i < count; ++i) list.push_back(dailyQuoteRecord(i));
    return list;
}

class DailyQuoteAssets {
public:
    explicit DailyQuoteAssets(const QByteArray& content) {
        QDir(folder_.path()).mkpath(QStringLiteral("content"));
        QFile file(QDir(folder_.path()).filePath(QStringLiteral("content/desktop_daily_quotes.json")));
        if (file.open(QIODevice::WriteOnly)) file.write(content);
    }
    explicit DailyQuoteAssets(const nlohmann::ordered_json& list) : DailyQuoteAssets(QByteArray::fromStdString(list.dump())) {}

    QString folder() const { return folder_.path(); }

private:
    QTemporaryDir folder_;
};

}  // namespace quillory::daily_quote_test
