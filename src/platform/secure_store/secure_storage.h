#pragma once
// The system's secret store of text values by key, as the application's
// secure store uses it. Every call is bounded in time; a call that fails or
// runs out of time throws SecureStorageError.

#include "core/app_error.h"

#include <QCoroTask>
#include <QString>

#include <optional>

namespace quillory::platform {

class SecureStorageError : public AppError {
public:
    explicit SecureStorageError(QString message)
        : AppError(QStringLiteral("secure_storage_failed"), std::move(message)) {}
};

class SecureStorage {
public:
    virtual ~SecureStorage() = default;

    // The value, or nothing when the key has none.
    virtual QCoro::Task<std::optional<QString>> read(QString key) = 0;
    virtual QCoro::Task<void> write(QString key, QString value) = 0;
    virtual QCoro::Task<void> remove(QString key) = 0;
    virtual QCoro::Task<void> removeAll() = 0;
    // True when the store answers at all: a read that succeeds or finds
    // nothing. Any other outcome means there is no usable store. Never throws.
    virtual QCoro::Task<bool> probe() = 0;
};

}  // namespace quillory::platform
