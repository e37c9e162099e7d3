#pragma once
// The one local database of the modules: the registered one, or one opened
// and registered here, whose dispose closes it and logs how it closed.

#include <QCoroTask>

#include <memory>

namespace quillory::database {
class AppDatabase;
}

namespace quillory::app {

class AppServiceRegistry;

QCoro::Task<std::shared_ptr<database::AppDatabase>> resolveAppDatabase(AppServiceRegistry& registry);

}  // namespace quillory::app
