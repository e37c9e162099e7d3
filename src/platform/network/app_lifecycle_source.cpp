/*
 * Passes Qt's application state on as the project's own enum; current() asks Qt on each call, so
 * no stored state can lag behind the change signal.
 */
#include "platform/network/app_lifecycle_source.h"

#include <QGuiApplication>

namespace quillory::platform {

QtAppLifecycleSource::QtAppLifecycleSource(QObject* parent) : AppLifecycleSource(parent) {
    // Without an application object there is nothing to connect to, and current() answers unknown.
    if (qGuiApp == nullptr) return;
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, &AppLifecycleSource::changed);
}

AppLifecycleState QtAppLifecycleSource::current() const {
    if (qGuiApp == nullptr) return AppLifecycleState::unknown;
    switch (QGuiApplication::applicationState()) {
    case Qt::ApplicationActive:
        return AppLifecycleState::active;
    case Qt::ApplicationInactive:
        return AppLifecycleState::inactive;
    case Qt::ApplicationHidden:
        return AppLifecycleState::hidden;
    case Qt::ApplicationSuspended:
        return AppLifecycleState::suspended;
    }
    // Reached when Qt reports a value that matches none of the cases.
    return AppLifecycleState::unknown;
}

}  // namespace quillory::platform

#include "moc_app_lifecycle_source.cpp"
