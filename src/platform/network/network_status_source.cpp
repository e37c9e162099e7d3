/*
 * Turns what QNetworkInformation reports into a NetworkStatus. The constructor loads a backend and
 * forwards three separate change signals into the one changed(), which says nothing of what
 * changed, so a listener calls current() afterwards. No status is kept here: current() reads the
 * shared instance each time.
 */
#include "platform/network/network_status_source.h"

#include <QNetworkInformation>
#include <QtDebug>

namespace quillory::platform {

namespace {

const QString kInterfacesBackend = QStringLiteral("glib");

// The switch has no default, so a compiler can warn when Qt adds a value; until it is mapped, such
// a value falls through to unknown.
NetworkReachability reachabilityOf(QNetworkInformation::Reachability reachability) {
    switch (reachability) {
    case QNetworkInformation::Reachability::Disconnected:
        return NetworkReachability::disconnected;
    case QNetworkInformation::Reachability::Local:
        return NetworkReachability::local;
    case QNetworkInformation::Reachability::Site:
        return NetworkReachability::site;
    case QNetworkInformation::Reachability::Online:
        return NetworkReachability::online;
    case QNetworkInformation::Reachability::Unknown:
        break;
    }
    return NetworkReachability::unknown;
}

NetworkTransport transportOf(QNetworkInformation::TransportMedium medium) {
    switch (medium) {
    case QNetworkInformation::TransportMedium::Ethernet:
        return NetworkTransport::ethernet;
    case QNetworkInformation::TransportMedium::WiFi:
        return NetworkTransport::wifi;
    case QNetworkInformation::TransportMedium::Cellular:
        return NetworkTransport::cellular;
    case QNetworkInformation::TransportMedium::Bluetooth:
        return NetworkTransport::bluetooth;
    case QNetworkInformation::TransportMedium::Unknown:
        break;
    }
    return NetworkTransport::unknown;
}

}  // namespace

// The second backend is tried only when the first fails to load. Failing both is logged and not
// thrown, so the object is still usable.
QtNetworkStatusSource::QtNetworkStatusSource(QObject* parent) : NetworkStatusSource(parent) {
    // Linux's default asks NetworkManager, which many desktops do not run;
    // GLib's monitor then reads the interfaces and routes themselves.
    if (!QNetworkInformation::loadDefaultBackend() && !QNetworkInformation::loadBackendByName(kInterfacesBackend)) {
        qInfo().noquote() << "[network] no backend tells the network's state";
    }
    QNetworkInformation* information = QNetworkInformation::instance();
    // There is no instance without a backend. Nothing is connected then, and no change is
    // forwarded.
    if (information == nullptr) return;
    // The Qt signals carry the new value, which the connection drops because changed() takes no
    // argument.
    connect(information, &QNetworkInformation::reachabilityChanged, this, &NetworkStatusSource::changed);
    connect(information, &QNetworkInformation::transportMediumChanged, this, &NetworkStatusSource::changed);
    connect(information, &QNetworkInformation::isMeteredChanged, this, &NetworkStatusSource::changed);
}

NetworkStatus QtNetworkStatusSource::current() const {
    const QNetworkInformation* information = QNetworkInformation::instance();
    // The default status has backendLoaded false and both enums unknown.
    if (information == nullptr) return {};
    NetworkStatus status;
    status.backendLoaded = true;
    status.reachability = reachabilityOf(information->reachability());
    status.transport = transportOf(information->transportMedium());
    status.metered = information->isMetered();
    // isMetered() is also false when the backend cannot tell, so the two facts are read together.
    status.reportsMetering = information->supports(QNetworkInformation::Feature::Metered);
    return status;
}

}  // namespace quillory::platform

#include "moc_network_status_source.cpp"
