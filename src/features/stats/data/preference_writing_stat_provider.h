#pragma once
// Writing statistics kept day by day in the preference store: one entry per
// scope and local day ("stats.<scope>.<yyyy-MM-dd>"), a JSON object of
// metric sums.

#include "features/stats/data/writing_stat_provider.h"
#include "core/app_error.h"

#include <QDate>

#include <functional>
#include <memory>

namespace quillory::platform {
class PreferenceStore;
}

namespace quillory::stats {

// A stored day entry that is not a JSON object of numbers.
class StatEntryError : public AppError {
public:
    StatEntryError(const QString& key, const QString& reason);
};

class PreferenceWritingStatProvider final : public WritingStatProvider {
public:
    using Today = std::function<QDate()>;

    // today: the local calendar date; QDate::currentDate when empty.
    explicit PreferenceWritingStatProvider(std::shared_ptr<platform::PreferenceStore> preferences,
                                           Today today = {});

    void recordChapterCreated(const QString& scope) override;
    void recordWordCount(qint64 newCount, qint64 oldCount, const QString& scope) override;

    static QString entryKey(const QString& scope, QDate day);

private:
    void addToday(const char* metric, qint64 amount, const QString& scope);

    std::shared_ptr<platform::PreferenceStore> preferences_;
    Today today_;
};

}  // namespace quillory::stats
