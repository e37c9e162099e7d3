#pragma once
// What the system says of the network: whether a backend answers at all,
// how far the network reaches, over what and whether it is metered. One
// implementation over QNetworkInformation; tests give their own.

#include <QObject>

namespace quillory::platform {

enum class NetworkReachability { unknown, disconnected, local, site, online };
enum class NetworkTransport { unknown, ethernet, wifi, cellular, bluetooth };

struct NetworkStatus {
    bool backendLoaded = false;
    NetworkReachability reachability = NetworkReachability::unknown;
    NetworkTransport transport = NetworkTransport::unknown;
    bool metered = false;
    // The backend tells metered networks apart, so "not metered" means something.
    bool reportsMetering = false;

    friend bool operator==(const NetworkStatus&, const NetworkStatus&) = default;
};

class NetworkStatusSource : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;
    // Asked afresh at every call.
    virtual NetworkStatus current() const = 0;

Q_SIGNALS:
    // Any of the facts may have changed.
    void changed();
};

class QtNetworkStatusSource final : public NetworkStatusSource {
    Q_OBJECT

public:
    // Loads the system's default backend once, or GLib's interface monitor
    // where the default has no service to ask; without either, every status
    // reports no backend.
    explicit QtNetworkStatusSource(QObject* parent = nullptr);

    NetworkStatus current() const override;
};

}  // namespace quillory::platform
