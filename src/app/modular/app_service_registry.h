#pragma once
// The one type-keyed locator of the running application's services. Services
// are registered under an interface type and found by that type only; lists of
// contributions gather what several modules add under one type; dispose
// callbacks release resources in reverse order of registration.

#include "core/app_error.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace quillory::app {

// The readable name of a type for messages: its unqualified class name.
QString serviceTypeName(const std::type_info& type);

class AppServiceRegistry {
public:
    using DisposeCallback = std::function<QCoro::Task<void>()>;

    AppServiceRegistry() = default;
    AppServiceRegistry(const AppServiceRegistry&) = delete;
    AppServiceRegistry& operator=(const AppServiceRegistry&) = delete;

    // Replaces an instance stored for T before; the earlier one's dispose
    // callback stays and runs after the later one's.
    template <typename T>
    void registerSingleton(std::shared_ptr<T> instance,
                           std::type_identity_t<std::function<QCoro::Task<void>(T&)>> dispose = {}) {
        std::shared_ptr<void> erased = instance;
        storeSingleton(typeid(T), std::move(erased));
        if (dispose) {
            addDisposeCallback([instance, dispose = std::move(dispose)]() { return dispose(*instance); });
        }
    }

    // Fails with "Service not registered: <type name>" when nothing is stored for T.
    template <typename T>
    std::shared_ptr<T> get() const {
        return std::static_pointer_cast<T>(singleton(typeid(T)));
    }

    // The service stored for T, or null when nothing is.
    template <typename T>
    std::shared_ptr<T> find() const {
        return contains<T>() ? get<T>() : nullptr;
    }

    template <typename T>
    bool contains() const {
        return singletons_.contains(std::type_index(typeid(T)));
    }

    template <typename T>
    void registerContribution(std::shared_ptr<T> item) {
        contributions_[std::type_index(typeid(T))].push_back(std::move(item));
    }

    // A copy of every item registered for T, in registration order.
    template <typename T>
    std::vector<std::shared_ptr<T>> getAll() const {
        std::vector<std::shared_ptr<T>> items;
        const auto it = contributions_.find(std::type_index(typeid(T)));
        if (it != contributions_.end()) {
            items.reserve(it->second.size());
            for (const std::shared_ptr<void>& item : it->second) {
                items.push_back(std::static_pointer_cast<T>(item));
            }
        }
        return items;
    }

    // Runs the dispose callbacks from the last to the first, each awaited; stops
    // at the first failure with its error. Each callback runs once, so a later
    // dispose runs only those registered since. Lookups keep working afterwards.
    QCoro::Task<void> dispose();

    // The types of the singletons, in first-registration order.
    QStringList singletonTypeNames() const;

private:
    void storeSingleton(const std::type_info& type, std::shared_ptr<void> instance);
    std::shared_ptr<void> singleton(const std::type_info& type) const;
    void addDisposeCallback(DisposeCallback callback);

    std::unordered_map<std::type_index, std::shared_ptr<void>> singletons_;
    QStringList singletonOrder_;
    std::unordered_map<std::type_index, std::vector<std::shared_ptr<void>>> contributions_;
    std::vector<DisposeCallback> disposeCallbacks_;
    bool disposing_ = false;
    bool changedWhileDisposing_ = false;
};

}  // namespace quillory::app
