#include "test_registry.h"

#include "platform/network/network_status_source.h"

#include <QNetworkInformation>
#include <QTest>

using namespace quillory::platform;

class NetworkStatusSourceTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // NetworkManager where it runs, the interfaces' own state where it does
    // not: some backend always answers, so access is never unknown for ever.
    void aBackendAnswersWithOrWithoutNetworkManager() {
        const QtNetworkStatusSource source;
        const NetworkStatus status = source.current();
        QVERIFY(status.backendLoaded);
        const QString backend = QNetworkInformation::instance()->backendName();
        QVERIFY2(backend == u"networkmanager" || backend == u"glib", qPrintable(backend));
        QVERIFY(QNetworkInformation::instance()->supports(QNetworkInformation::Feature::Reachability));
    }
};

QUILLORY_TEST_CLASS(NetworkStatusSourceTest)
#include "network_status_source_test.moc"
