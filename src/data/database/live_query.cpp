#include "data/database/live_query.h"

#include "data/database/app_database.h"

namespace quillory::database {

LiveQueryBase::LiveQueryBase(AppDatabase& database, QStringList tables, QObject* parent)
    : QObject(parent), watch_(database, std::move(tables)) {
    connect(&watch_, &TableWatch::changed, this, &LiveQueryBase::refresh);
}

LiveQueryBase::~LiveQueryBase() = default;

void LiveQueryBase::refresh() {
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
