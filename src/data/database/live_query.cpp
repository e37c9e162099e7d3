/*
 * Drives the cycle of a live query: refresh() launches a run or, while one is under way, marks
 * another as due, and finishRun() records the outcome, tells listeners and starts the marked run.
 */
#include "data/database/live_query.h"

#include "data/database/app_database.h"
#include "data/database/database_error.h"

namespace quillory::database {

LiveQueryBase::LiveQueryBase(AppDatabase& database, QStringList tables, QObject* parent)
    : QObject(parent), watch_(database, std::move(tables)) {
    connect(&watch_, &TableWatch::changed, this, &LiveQueryBase::refresh);
}

LiveQueryBase::~LiveQueryBase() = default;

void LiveQueryBase::refresh() {
    if (watch_.database() == nullptr) {
        // The query would reach a database that is gone, and a run cut off
        // with it never reports back.
        again_ = false;
        finishRun(std::make_exception_ptr(DatabaseClosedError()));
        return;
    }
    if (running_) {
        again_ = true;
        return;
    }
    running_ = true;
    launch();
}

void LiveQueryBase::finishRun(std::exception_ptr error) {
    error_ = std::move(error);
    running_ = false;
    ++completedRuns_;
    // A listener of updated() may delete this object; the guard stops the code below from touching
    // members that are gone.
    const QPointer<LiveQueryBase> self(this);
    Q_EMIT updated();
    if (self.isNull()) {
        return;
    }
    if (again_) {
        again_ = false;
        refresh();
    }
}

}  // namespace quillory::database

#include "moc_live_query.cpp"
