/*
 * Follows the two photo service keys from the form rules through the key store to the settings
 * page. The store sits on a fake system storage whose contents the tests read directly, and the
 * page hands saved keys on to the photo search client as well. One test uses a storage that holds
 * its writes back, so that the page can be deleted in the middle of a save. Loading and saving run
 * asynchronously, so the page tests wait for a visible result or a signal before they compare.
 */
#include "fake_secure_storage.h"
#include "latch.h"
#include "scoped_language.h"
#include "task_runner.h"
#include "test_registry.h"

#include "features/settings/data/photo_search_key_store.h"
#include "features/settings/presentation/photo_search_settings_page.h"
#include "l10n/localized_text.h"
#include "platform/photos/online_photo_search.h"
#include "shell/app_secure_store.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace quillory;
using platform::PhotoProvider;
using quillory::test::run;
using settings::PhotoSearchKeyStore;

namespace {

// Ten digits replace the first ten letters, so the length stays 64: the digits and then 54 times
// "a". The mix matters for the row in capitals, where only the letters change.
const QString kUnsplashKey = QString(64, u'a').replace(0, 10, QStringLiteral("0123456789"));
// Seven digits, a hyphen and 25 letters; the rows below break one of these parts at a time.
const QString kPixabayKey = QStringLiteral("3141592-") + QString(25, u'c');

// Builds the expected text through the same translation lookup, so the comparison holds in
// whichever language is active, provided it does not change between the check and this call.
QString problemText(PhotoProvider provider) {
    return l10n::textOf(provider == PhotoProvider::Unsplash ? QStringLiteral("photoSearchUnsplashKeyInvalid")
                                                            : QStringLiteral("photoSearchPixabayKeyInvalid"),
                        {{QStringLiteral("provider"), platform::photoProviderName(provider)}});
}

// The secure store over a system store whose values the test reads.
struct KeySpace {
    // The order of these three members matters: each initializer uses the one before it, and
    // members are built as declared.
    std::shared_ptr<quillory::test::FakeSecureStorage> platformStore = std::make_shared<quillory::test::FakeSecureStorage>();
    std::shared_ptr<app::AppSecureStore> secure = std::make_shared<app::PlatformAppSecureStore>(platformStore);
    std::shared_ptr<PhotoSearchKeyStore> keys = std::make_shared<PhotoSearchKeyStore>(secure);
};

// A system store whose writes wait until the test lets them through.
class HeldWritesStorage final : public platform::SecureStorage {
public:
    // Reads, removals and probes go straight through, so a page can finish loading while writes
    // are still held.
    QCoro::Task<std::optional<QString>> read(QString key) override { return values.read(std::move(key)); }
    // The key and value are taken by value because the coroutine is suspended at the latch, and
    // references could outlive the caller's strings. The flag tells the test that a save has got
    // this far.
    QCoro::Task<void> write(QString key, QString value) override {
        writeWaiting = true;
        co_await writes.wait();
        writeWaiting = false;
        QCoro::Task<void> writing = values.write(std::move(key), std::move(value));
        co_await writing;
    }
    QCoro::Task<void> remove(QString key) override { return values.remove(std::move(key)); }
    QCoro::Task<void> removeAll() override { return values.removeAll(); }
    QCoro::Task<bool> probe() override { return values.probe(); }

    quillory::test::FakeSecureStorage values;
    quillory::test::Latch writes;
    bool writeWaiting = false;
};

}  // namespace

class PhotoSearchSettingsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The provider travels as an int, which needs no metatype of its own. An empty key is valid,
    // since it means that the service is not used. Blanks around a key are ignored, but capitals
    // or a length of 63 are refused.
    void keyForms_data() {
        QTest::addColumn<int>("provider");
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("valid");
        const int unsplash = int(PhotoProvider::Unsplash);
        const int pixabay = int(PhotoProvider::Pixabay);
        QTest::newRow("access key") << unsplash << kUnsplashKey << true;
        QTest::newRow("access key with blanks around") << unsplash << u"  "_qs + kUnsplashKey + u" "_qs << true;
        QTest::newRow("empty access key") << unsplash << "" << true;
        QTest::newRow("access key in capitals") << unsplash << kUnsplashKey.toUpper() << false;
        QTest::newRow("access key one short") << unsplash << kUnsplashKey.left(63) << false;
        QTest::newRow("api key") << pixabay << kPixabayKey << true;
        QTest::newRow("api key without its hyphen") << pixabay << QString(kPixabayKey).remove(u'-') << false;
        // Dropping the first character leaves six digits before the hyphen, one too few.
        QTest::newRow("api key with six digits") << pixabay << kPixabayKey.mid(1) << false;
        QTest::newRow("an access key given as api key") << pixabay << kUnsplashKey << false;
    }
    void keyForms() {
        QFETCH(int, provider);
        QFETCH(QString, key);
        QFETCH(bool, valid);
        // No value means the key is acceptable; otherwise the value is the text to show.
        const std::optional<QString> problem = settings::photoSearchKeyProblem(PhotoProvider(provider), key);
        QCOMPARE(!problem.has_value(), valid);
        if (problem) QCOMPARE(*problem, problemText(PhotoProvider(provider)));
    }

    void keysAreSavedTrimmedAndAnEmptyOneIsRemoved() {
        KeySpace space;
        run(space.keys->save({u" "_qs + kUnsplashKey + u" "_qs, kPixabayKey}));
        QCOMPARE(space.platformStore->values.value(settings::kUnsplashAccessKeyName.toString()), kUnsplashKey);
        QCOMPARE(space.platformStore->values.value(settings::kPixabayApiKeyName.toString()), kPixabayKey);
        const platform::PhotoServiceKeys loaded = run(space.keys->load());
        QCOMPARE(loaded.unsplashAccessKey, kUnsplashKey);
        QCOMPARE(loaded.pixabayApiKey, kPixabayKey);

        run(space.keys->save({kUnsplashKey, QString()}));
        // Checks with contains() because value() would give an empty string both for a missing
        // entry and for one stored empty.
        QVERIFY(!space.platformStore->values.contains(settings::kPixabayApiKeyName.toString()));
        QCOMPARE(run(space.keys->load()).pixabayApiKey, QString());
    }

    // The first key is well formed and differs from the stored one, and only the second is wrong.
    // Both must therefore be checked before the first write, or the new first key would already be
    // in the store.
    void aWrongKeyWritesNeither() {
        KeySpace space;
        run(space.keys->save({kUnsplashKey, kPixabayKey}));
        // A copy, not a reference; otherwise the final comparison would set the store against
        // itself.
        const auto before = space.platformStore->values;
        try {
            run(space.keys->save({QString(64, u'b'), QStringLiteral("not-a-key")}));
            QFAIL("a wrong key was saved");
        } catch (const settings::PhotoSearchKeyError& error) {
            QCOMPARE(error.message(), problemText(PhotoProvider::Pixabay));
        }
        QCOMPARE(space.platformStore->values, before);
    }

    void thePageSavesIntoTheStoreAndThePhotoSearch() {
        const quillory::test::ScopedLanguage english(QStringLiteral("en"));
        KeySpace space;
        run(space.keys->save({kUnsplashKey, QString()}));
        QNetworkAccessManager network;
        // The search starts without keys although the store holds one, so any key found in it
        // later must have come through the page.
        auto photos = std::make_shared<platform::OnlinePhotoSearchClient>(network, platform::PhotoServiceKeys{});
        settings::PhotoSearchSettingsPage page({space.keys, photos, nullptr, {}});
        page.resize(800, 600);
        page.show();
        auto* unsplash = page.findChild<QLineEdit*>(QStringLiteral("photo-search-unsplash-key"));
        auto* pixabay = page.findChild<QLineEdit*>(QStringLiteral("photo-search-pixabay-key"));
        auto* save = page.findChild<QPushButton*>(QStringLiteral("photo-search-save"));
        auto* error = page.findChild<QLabel*>(QStringLiteral("photo-search-error"));
        // The stored key arrives after the page is shown, so the test waits for it before touching
        // the fields.
        QTRY_COMPARE(unsplash->text(), kUnsplashKey);
        QCOMPARE(unsplash->echoMode(), QLineEdit::Password);
        page.findChild<QCheckBox*>(QStringLiteral("photo-search-show-keys"))->setChecked(true);
        QCOMPARE(pixabay->echoMode(), QLineEdit::Normal);

        // A wrong key is named and nothing changes.
        pixabay->setText(QStringLiteral("123"));
        // The spy has to exist before the click. The signal ends a refused save as well as a
        // successful one, so the count goes from 1 to 2 over the two clicks.
        QSignalSpy settled(&page, &settings::PhotoSearchSettingsPage::settled);
        save->click();
        QTRY_COMPARE(settled.count(), 1);
        QVERIFY(error->isVisible());
        QCOMPARE(error->text(), problemText(PhotoProvider::Pixabay));
        // The valid first key is not passed on either: one wrong key stops the whole save.
        QCOMPARE(photos->keys().unsplashAccessKey, QString());
        QVERIFY(!space.platformStore->values.contains(settings::kPixabayApiKeyName.toString()));

        // Corrected, both keys reach the store and the search at once.
        pixabay->setText(u" "_qs + kPixabayKey);
        save->click();
        QTRY_COMPARE(settled.count(), 2);
        QVERIFY(!error->isVisible());
        QCOMPARE(space.platformStore->values.value(settings::kPixabayApiKeyName.toString()), kPixabayKey);
        QCOMPARE(photos->keys().unsplashAccessKey, kUnsplashKey);
        QCOMPARE(photos->keys().pixabayApiKey, kPixabayKey);
        QVERIFY(photos->isConfigured(PhotoProvider::Pixabay));
    }

    // The save must outlive the page that started it. The page is on the heap so that it can be
    // deleted while the first write is held at the latch.
    void keysSavedWhileThePageClosesStillReachThePhotoSearch() {
        auto platformStore = std::make_shared<HeldWritesStorage>();
        auto keys = std::make_shared<PhotoSearchKeyStore>(std::make_shared<app::PlatformAppSecureStore>(platformStore));
        QNetworkAccessManager network;
        auto photos = std::make_shared<platform::OnlinePhotoSearchClient>(network, platform::PhotoServiceKeys{});
        auto* page = new settings::PhotoSearchSettingsPage({keys, photos, nullptr, {}});
        auto* unsplash = page->findChild<QLineEdit*>(QStringLiteral("photo-search-unsplash-key"));
        // The field becomes usable once loading is over; text entered earlier could be overwritten
        // by the loaded keys.
        QTRY_VERIFY(unsplash->isEnabled());
        unsplash->setText(kUnsplashKey);
        page->findChild<QLineEdit*>(QStringLiteral("photo-search-pixabay-key"))->setText(kPixabayKey);
        page->findChild<QPushButton*>(QStringLiteral("photo-search-save"))->click();
        // Without this wait the page could be deleted before the save had reached the storage, and
        // the test would miss the case it is meant for.
        QTRY_VERIFY(platformStore->writeWaiting);
        delete page;
        platformStore->writes.release();
        QTRY_COMPARE(platformStore->values.values.value(settings::kPixabayApiKeyName.toString()), kPixabayKey);
        // The search gets its keys after the store, so this needs a wait of its own. Both keys
        // arrive together, so the next line does not.
        QTRY_COMPARE(photos->keys().unsplashAccessKey, kUnsplashKey);
        QCOMPARE(photos->keys().pixabayApiKey, kPixabayKey);
    }
};

QUILLORY_TEST_CLASS(PhotoSearchSettingsTest)
#include "photo_search_settings_test.moc"
