#pragma once
// One growth value a screen watches while it is shown: the value, whether a
// fetch runs and the last failure. The owner's lifetime is the watching, so
// each visit fetches anew. invalidate() starts a new fetch whose result
// replaces the old one; a fetch that an invalidation overtook is dropped,
// so one result at a time lands. The last value stays shown while a
// refetch runs.
//
//     GrowthLoader<std::optional<GrowthSummary>> me([repository] { return repository->fetchMe(); });
//     connect(&me, &GrowthLoaderSignals::changed, ...);
//     me.invalidate();

#include "core/spawn_logged.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>

#include <exception>
#include <functional>
#include <optional>

namespace quillory::invite {

class GrowthLoaderSignals : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

Q_SIGNALS:
    // After a fetch started and after it ended.
    void changed();
};

template <typename T>
class GrowthLoader final : public GrowthLoaderSignals {
public:
    using Fetch = std::function<QCoro::Task<T>()>;

    explicit GrowthLoader(Fetch fetch, QObject* parent = nullptr) : GrowthLoaderSignals(parent), fetch_(std::move(fetch)) {}

    // The last fetch's value; none before any fetch ended well.
    const std::optional<T>& value() const { return value_; }
    bool isLoading() const { return loading_; }
    // The last fetch's failure; cleared by a fetch that ends well.
    const std::exception_ptr& error() const { return error_; }
    bool hasError() const { return error_ != nullptr; }
    // Nothing to show yet: the first fetch runs.
    bool isFirstLoad() const { return loading_ && !value_ && !error_; }

    void invalidate() { spawnLogged(reload(), QStringLiteral("[GrowthLoader] fetch failed: ")); }

    // Ends when this fetch ended (or was overtaken); never fails.
    QCoro::Task<void> reload() {
        const int generation = ++generation_;
        loading_ = true;
        Q_EMIT changed();
        const QPointer<GrowthLoaderSignals> alive(this);
        std::optional<T> result;
        std::exception_ptr failure;
        try {
            QCoro::Task<T> fetching = fetch_();
            result = co_await fetching;
        } catch (...) {
            failure = std::current_exception();
        }
        if (alive.isNull() || generation != generation_) co_return;
        if (failure) {
            error_ = failure;
        } else {
            value_ = std::move(result);
            error_ = nullptr;
        }
        loading_ = false;
        Q_EMIT changed();
    }

private:
    Fetch fetch_;
    std::optional<T> value_;
    std::exception_ptr error_;
    bool loading_ = false;
    int generation_ = 0;
};

}  // namespace quillory::invite
