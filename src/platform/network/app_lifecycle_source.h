#pragma once
// The application's lifecycle state as the system reports it, with a signal
// on every change. One implementation over QGuiApplication; tests give their own.

#include <QObject>

namespace quillory::platform {

enum class AppLifecycleState { unknown, active, inactive, hidden, suspended };

class AppLifecycleSource : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;
    virtual AppLifecycleState current() const = 0;

Q_SIGNALS:
    void changed();
};

class QtAppLifecycleSource final : public AppLifecycleSource {
    Q_OBJECT

public:
    // Without a QGuiApplication the state stays unknown.
    explicit QtAppLifecycleSource(QObject* parent = nullptr);

    AppLifecycleState current() const override;
};

}  // namespace quillory::platform
