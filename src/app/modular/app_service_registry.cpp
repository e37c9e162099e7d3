/*
 * Stores services as untyped pointers keyed by type and keeps their dispose callbacks in a
 * separate stack. The templates in the header pair each stored pointer with typeid(T), which makes
 * the cast back in get() valid. dispose() empties the callback stack but leaves the singletons in
 * place.
 */
#include "app/modular/app_service_registry.h"

#include <QStringList>

#include <cxxabi.h>

namespace quillory::app {

QString serviceTypeName(const std::type_info& type) {
    int status = 0;
    // The demangled name is allocated with malloc, so it is released with free.
    const std::unique_ptr<char, decltype(&std::free)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), &std::free);
    const QString name = status == 0 && demangled ? QString::fromUtf8(demangled.get())
                                                  : QString::fromUtf8(type.name());
    // Drop namespaces, but not inside template arguments.
    const qsizetype templateStart = name.indexOf(u'<');
    // For "a::Box<b::C>" the backward search starts at the "<" and finds the first "::", giving
    // "Box<b::C>".
    const qsizetype scope = name.lastIndexOf(QStringLiteral("::"), templateStart < 0 ? -1 : templateStart);
    return scope < 0 ? name : name.mid(scope + 2);
}

void AppServiceRegistry::storeSingleton(const std::type_info& type, std::shared_ptr<void> instance) {
    const std::type_index key(type);
    // second is true only for a new key, so replacing an instance adds no second name to the order
    // list.
    const bool inserted = singletons_.insert_or_assign(key, std::move(instance)).second;
    if (inserted) {
        singletonOrder_.push_back(serviceTypeName(type));
    }
}

std::shared_ptr<void> AppServiceRegistry::singleton(const std::type_info& type) const {
    const auto it = singletons_.find(std::type_index(type));
    if (it == singletons_.end()) {
        throw StateError(QStringLiteral("Service not registered: ") + serviceTypeName(type));
    }
    return it->second;
}

void AppServiceRegistry::addDisposeCallback(DisposeCallback callback) {
    if (disposing_) {
        changedWhileDisposing_ = true;
    }
    disposeCallbacks_.push_back(std::move(callback));
}

QCoro::Task<void> AppServiceRegistry::dispose() {
    disposing_ = true;
    changedWhileDisposing_ = false;
    try {
        while (!disposeCallbacks_.empty()) {
            // Taken out before it runs: a later dispose runs only what was added since.
            const DisposeCallback callback = std::move(disposeCallbacks_.back());
            disposeCallbacks_.pop_back();
            // The local callback keeps its captured instance alive while the task is suspended.
            co_await callback();
            // A callback added meanwhile stops the run once the current one is finished; it stays
            // stored for a later dispose().
            if (changedWhileDisposing_) {
                throw StateError(QStringLiteral("Concurrent modification during dispose"));
            }
        }
    } catch (...) {
        disposing_ = false;
        throw;
    }
    disposing_ = false;
}

QStringList AppServiceRegistry::singletonTypeNames() const { return singletonOrder_; }

}  // namespace quillory::app
