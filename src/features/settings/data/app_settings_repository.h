#pragma once
// The service role that stores the settings document.

#include <QCoroTask>

namespace quillory::settings {

struct AppSettingsState;

class AppSettingsRepository {
public:
    virtual ~AppSettingsRepository() = default;

    // The stored document; keys never written read as their defaults.
    virtual QCoro::Task<AppSettingsState> load() = 0;
    // Stores every key of the document; all of them change or none.
    virtual QCoro::Task<void> save(AppSettingsState state) = 0;
};

}  // namespace quillory::settings
