#pragma once
// A system secret store for tests: values in a map, and a switch that makes
// every call fail as an unreachable keyring would.

#include "platform/secure_store/secure_storage.h"

#include <QHash>

namespace quillory::test {

class FakeSecureStorage final : public platform::SecureStorage {
public:
    explicit FakeSecureStorage(bool reachable = true) : reachable(reachable) {}

    QCoro::Task<std::optional<QString>> read(QString key) override {
        check();
        const auto found = values.constFind(key);
        if (found == values.constEnd()) co_return std::nullopt;
        co_return *found;
    }
    QCoro::Task<void> write(QString key, QString value) override {
        check();
        values.insert(key, value);
        co_return;
    }
    QCoro::Task<void> remove(QString key) override {
        check();
        values.remove(key);
        co_return;
    }
    QCoro::Task<void> removeAll() override {
        check();
        values.clear();
        co_return;
    }
    QCoro::Task<bool> probe() override { co_return reachable; }

    bool reachable;
    QHash<QString, QString> values;
    int calls = 0;

private:
    void check() {
        ++calls;
        if (!reachable) throw platform::SecureStorageError(QStringLiteral("keyring unreachable"));
    }
};

}  // namespace quillory::test
