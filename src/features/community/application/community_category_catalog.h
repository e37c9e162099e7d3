#pragma once
// The process-wide list of academy categories with their titles. It is kept
// for six hours after a successful load, and callers that ask while a load is
// running share that one load.

#include "features/community/domain/community_category_option.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace quillory {
class Clock;
}  // namespace quillory

namespace quillory::community {

class CommunityCategoryRepository;

class CommunityCategoryCatalog final : public QObject {
    Q_OBJECT

public:
    static constexpr qint64 kFreshForMs = 21'600LL * 1000;

    // The one catalogue of the process, on the system clock.
    static CommunityCategoryCatalog& instance();

    // clock must outlive the catalogue.
    explicit CommunityCategoryCatalog(const Clock& clock);
    ~CommunityCategoryCatalog() override;

    // The list held while it is fresh and not empty; otherwise the result of
    // the load in flight, or of a new one through repository. Never throws: a
    // failed load (or a missing repository) answers the list held before it.
    QCoro::Task<std::vector<CommunityCategoryOption>> ensureLoaded(
        std::shared_ptr<CommunityCategoryRepository> repository);

    // The last loaded list; empty until a load succeeds.
    const std::vector<CommunityCategoryOption>& categories() const { return categories_; }

    // The title of the first option whose value is code, its English one when
    // english and it has one; nothing when no option has that code.
    std::optional<QString> titleFor(const QString& code, bool english) const;

Q_SIGNALS:
    // A load ended, with a new list or without; wakes the callers that joined it.
    void loadSettled();

private:
    struct PendingLoad;

    bool isFresh() const;
    QCoro::Task<std::vector<CommunityCategoryOption>> load(std::shared_ptr<CommunityCategoryRepository> repository);

    const Clock& clock_;
    std::vector<CommunityCategoryOption> categories_;
    std::optional<qint64> loadedAtMs_;
    std::shared_ptr<PendingLoad> pending_;
};

}  // namespace quillory::community
