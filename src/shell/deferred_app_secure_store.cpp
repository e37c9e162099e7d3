/*
 * Answers reads and changes from a queue in memory while held, and passes them straight to the
 * store beneath once released. Changes are recorded in a shared State that read looks into first.
 * Releasing drains that queue into the store and only then ends the hold, so changes made while it
 * waits are picked up by the same loop.
 */
#include "shell/deferred_app_secure_store.h"

#include <algorithm>

namespace quillory::app {

DeferredAppSecureStore::DeferredAppSecureStore(std::shared_ptr<AppSecureStore> store, Start start)
    : store_(std::move(store)), state_(std::make_shared<State>()) {
    state_->held = start == Start::held;
}

void DeferredAppSecureStore::hold(const QString& key, std::optional<QString> value) {
    QList<std::pair<QString, std::optional<QString>>>& changes = state_->changes;
    // Dropping the older entry also moves the key to the end: writing a, b, then a again leaves b,
    // a.
    changes.erase(std::remove_if(changes.begin(), changes.end(), [&key](const auto& change) { return change.first == key; }),
                  changes.end());
    changes.append({key, std::move(value)});
}

QCoro::Task<std::optional<QString>> DeferredAppSecureStore::read(QString key) {
    if (state_->held) {
        const QList<std::pair<QString, std::optional<QString>>>& changes = state_->changes;
        const auto held = std::find_if(changes.begin(), changes.end(), [&key](const auto& change) { return change.first == key; });
        // A held removal is an entry without a value, so it answers nothing here and the store's
        // old value stays hidden.
        if (held != changes.end()) co_return held->second;
        // A pending clearing hides whatever the store still has for keys not written since.
        if (state_->clearing) co_return std::nullopt;
    }
    QCoro::Task<std::optional<QString>> reading = store_->read(key);
    std::optional<QString> value = co_await reading;
    co_return value;
}

QCoro::Task<void> DeferredAppSecureStore::write(QString key, QString value) {
    if (state_->held) {
        hold(key, value);
        co_return;
    }
    QCoro::Task<void> writing = store_->write(key, value);
    co_await writing;
}

QCoro::Task<void> DeferredAppSecureStore::remove(QString key) {
    if (state_->held) {
        hold(key, std::nullopt);
        co_return;
    }
    QCoro::Task<void> removing = store_->remove(key);
    co_await removing;
}

QCoro::Task<void> DeferredAppSecureStore::deleteAll() {
    if (state_->held) {
        state_->changes.clear();
        state_->clearing = true;
        co_return;
    }
    QCoro::Task<void> clearing = store_->deleteAll();
    co_await clearing;
}

QCoro::Task<void> DeferredAppSecureStore::release() {
    // After these copies the coroutine touches no member, so it can finish even if this object is
    // destroyed while it is suspended.
    const std::shared_ptr<State> state = state_;
    const std::shared_ptr<AppSecureStore> store = store_;
    if (!state->held || state->releasing) co_return;
    state->releasing = true;
    // Still held while changes go over, so one made meanwhile queues behind them.
    while (state->clearing || !state->changes.isEmpty()) {
        if (state->clearing) {
            // Reset before the wait, so a deleteAll made during it sets the flag again and gets
            // its own pass.
            state->clearing = false;
            QCoro::Task<void> clearing = store->deleteAll();
            co_await clearing;
            continue;
        }
        // Kept until it has landed, so a read meanwhile still answers it.
        const std::pair<QString, std::optional<QString>> change = state->changes.first();
        // The change is a copy, because the list can be altered during the wait.
        if (change.second) {
            QCoro::Task<void> writing = store->write(change.first, *change.second);
            co_await writing;
        } else {
            QCoro::Task<void> removing = store->remove(change.first);
            co_await removing;
        }
        // A newer change of the key, or a clearing, replaced it meanwhile and goes over next.
        if (!state->changes.isEmpty() && state->changes.first() == change) state->changes.removeFirst();
    }
    state->held = false;
    state->releasing = false;
}

}  // namespace quillory::app
