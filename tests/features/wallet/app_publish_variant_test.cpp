/*
 * Checks how a platform and a channel text together pick the publish variant of a build. The table
 * feeds resolveAppPublishVariant with pairs of the two. A last test takes the channel this build
 * was made with and expects the desktop variant on Linux.
 */
#include "test_registry.h"

#include "features/wallet/domain/app_publish_variant.h"

#include <QTest>

using namespace quillory;
using namespace quillory::wallet;

// Which channel a build is published through, by its channel text and platform.
class AppPublishVariantTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void variants_data() {
        QTest::addColumn<AppTargetPlatform>("platform");
        QTest::addColumn<QString>("channel");
        QTest::addColumn<AppPublishVariant>("variant");
        QTest::newRow("empty on Windows") << AppTargetPlatform::windows << "" << AppPublishVariant::desktop;
        QTest::newRow("empty on macOS") << AppTargetPlatform::macOS << "" << AppPublishVariant::desktop;
        QTest::newRow("empty on Linux") << AppTargetPlatform::linuxDesktop << "" << AppPublishVariant::desktop;
        QTest::newRow("empty on iOS") << AppTargetPlatform::iOS << "" << AppPublishVariant::ios;
        QTest::newRow("empty on Android") << AppTargetPlatform::android << "" << AppPublishVariant::directAndroid;
        // The same channel text gives macAppStore on macOS but falls back to desktop here, so
        // "MAS" counts only together with the platform.
        QTest::newRow("MAS on Windows") << AppTargetPlatform::windows << " MAS " << AppPublishVariant::desktop;
        QTest::newRow("MAS on macOS") << AppTargetPlatform::macOS << "MAS" << AppPublishVariant::macAppStore;
        // Unlike "MAS", this spelling decides the variant alone: even a Windows platform yields
        // macAppStore.
        QTest::newRow("mac_app_store anywhere")
            << AppTargetPlatform::windows << "mac_app_store" << AppPublishVariant::macAppStore;
        QTest::newRow("google-play") << AppTargetPlatform::linuxDesktop << "google-play" << AppPublishVariant::googlePlay;
        QTest::newRow("electron") << AppTargetPlatform::macOS << "electron" << AppPublishVariant::desktop;
        QTest::newRow("web") << AppTargetPlatform::windows << "web" << AppPublishVariant::web;
        // Text that names no channel gives what an empty channel gives on that platform, here
        // directAndroid.
        QTest::newRow("unknown text") << AppTargetPlatform::android << "beta" << AppPublishVariant::directAndroid;
    }
    void variants() {
        QFETCH(AppTargetPlatform, platform);
        QFETCH(QString, channel);
        QFETCH(AppPublishVariant, variant);
        QCOMPARE(resolveAppPublishVariant(platform, channel), variant);
    }

    // The standard build carries no channel, so this desktop build is "desktop".
    void theStandardBuildIsDesktop() {
        QCOMPARE(buildPublishChannel(), QString());
        // Leaving out the channel argument must give the same variant as the empty channel checked
        // above.
        QCOMPARE(resolveAppPublishVariant(AppTargetPlatform::linuxDesktop), AppPublishVariant::desktop);
    }
};

QUILLORY_TEST_CLASS(AppPublishVariantTest)
#include "app_publish_variant_test.moc"
