#pragma once
// A query kept fresh: it runs at once, and again after every commit that
// touched one of its tables. Changes that arrive while a run is under way
// cause exactly one more run after it, never one per change.
//
//     LiveQuery<std::vector<StoryWork>> works(db, {QStringLiteral("story_works")}, [&db] {
//         return db.selectRows<StoryWork>(QStringLiteral("ORDER BY updated_at DESC"));
//     });
//     connect(&works, &LiveQueryBase::updated, ...);  // then read works.value()

#include "data/database/table_watch.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <exception>
#include <functional>
#include <optional>

namespace quillory::database {

class AppDatabase;

class LiveQueryBase : public QObject {
    Q_OBJECT

public:
    ~LiveQueryBase() override;

    // Runs again (coalesced with any run already due). Once the database is
    // gone it runs nothing and reports DatabaseClosedError.
    void refresh();
    bool isRunning() const { return running_; }
    // The error of the latest run, or null when it succeeded.
    std::exception_ptr error() const { return error_; }
    int completedRuns() const { return completedRuns_; }

Q_SIGNALS:
    // After each run, successful or not.
    void updated();

protected:
    LiveQueryBase(AppDatabase& database, QStringList tables, QObject* parent);
    // Starts one run; the run reports back through finishRun().
    virtual void launch() = 0;
    void finishRun(std::exception_ptr error);

private:
    TableWatch watch_;
    bool running_ = false;
    bool again_ = false;
    std::exception_ptr error_;
    int completedRuns_ = 0;
};

template <class T>
class LiveQuery final : public LiveQueryBase {
public:
    using Query = std::function<QCoro::Task<T>()>;

    LiveQuery(AppDatabase& database, QStringList tables, Query query, QObject* parent = nullptr)
        : LiveQueryBase(database, std::move(tables), parent), query_(std::move(query)) {
        refresh();
    }

    // The result of the latest successful run; nothing before the first.
    const std::optional<T>& value() const { return value_; }

protected:
    void launch() override { run(QPointer<LiveQuery>(this), query_); }

private:
    // Holds its own copy of the query, so the object may go away mid-run.
    static QCoro::Task<void> run(QPointer<LiveQuery> self, Query query) {
        std::optional<T> value;
        std::exception_ptr error;
        try {
            value.emplace(co_await query());
        } catch (...) {
            error = std::current_exception();
        }
        if (self.isNull()) {
            co_return;
        }
        if (value) {
            self->value_ = std::move(value);
        }
        self->finishRun(error);
    }

    Query query_;
    std::optional<T> value_;
};

}  // namespace quillory::database
