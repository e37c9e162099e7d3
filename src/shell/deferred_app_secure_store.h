#pragma once
// The application's secure store, holding its writes and removals in memory
// until released. A first start keeps the guest id here until the user has
// passed the introduction: the system keyring's first write may ask for a new
// keyring's password, and that prompt must not be the first thing a new user
// meets. Reads answer from what is held, then from the store beneath.
//
//     auto held = std::make_shared<DeferredAppSecureStore>(store, DeferredAppSecureStore::Start::held);
//     co_await held->write(key, id);  // nothing reaches the keyring
//     co_await held->release();       // now it does, in the order it came

#include "shell/app_secure_store.h"

#include <QList>

#include <memory>
#include <optional>
#include <utility>

namespace quillory::app {

class DeferredAppSecureStore final : public AppSecureStore {
public:
    enum class Start { held, released };

    DeferredAppSecureStore(std::shared_ptr<AppSecureStore> store, Start start);

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<void> write(QString key, QString value) override;
    QCoro::Task<void> remove(QString key) override;
    QCoro::Task<void> deleteAll() override;

    // Hands what is held to the store beneath in its order, and what comes
    // meanwhile after it; later calls go straight through. Once is enough.
    QCoro::Task<void> release();
    bool isHeld() const { return state_->held; }
    // The store the changes go to.
    AppSecureStore& beneath() const { return *store_; }

private:
    struct State {
        bool held = true;
        bool releasing = false;
        // A clearing comes first: it dropped whatever was held before it.
        bool clearing = false;
        // One change per key, in the order of their latest: a value, or nothing for a removal.
        QList<std::pair<QString, std::optional<QString>>> changes;
    };
    void hold(const QString& key, std::optional<QString> value);

    std::shared_ptr<AppSecureStore> store_;
    // Shared with a running release, which outlives no one's members but its own.
    std::shared_ptr<State> state_;
};

}  // namespace quillory::app
