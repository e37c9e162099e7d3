/*
 * Checks how the onboarding store records completion in the preferences: what counts as completed,
 * which two values are written and in what order. Completing writes the analytics choice first and
 * the completion mark second. A refusal of either write therefore leaves the introduction open,
 * which a fake store shows by refusing one chosen key.
 */
#include "test_registry.h"

#include "features/onboarding/data/onboarding_store.h"
#include "platform/preferences/preference_store.h"

#include <QTest>

using quillory::onboarding::OnboardingStore;
using quillory::platform::MemoryPreferenceStore;
using quillory::platform::PreferenceStore;
using quillory::platform::PreferenceWriteError;

namespace {

// Keeps what it is given until the write of failingKey, which it refuses;
// logs the keys of the writes it accepted.
class FailingPreferenceStore final : public PreferenceStore {
public:
    explicit FailingPreferenceStore(QString failingKey) : failingKey_(std::move(failingKey)) {}

    std::optional<QVariant> value(const QString& key) const override { return memory_.value(key); }
    QStringList keys() const override { return memory_.keys(); }
    void write(const QString& key, const QVariant& value) override {
        // Refuses before logging or storing, so written and the memory hold the accepted writes
        // alone. Other keys go through, which lets a test stop the sequence at its first or its
        // second write.
        if (key == failingKey_) throw PreferenceWriteError(QStringLiteral("disk full"));
        written << key;
        memory_.write(key, value);
    }
    void remove(const QString& key) override { memory_.remove(key); }
    void clear() override { memory_.clear(); }

    QStringList written;

private:
    QString failingKey_;
    MemoryPreferenceStore memory_;
};

}  // namespace

class OnboardingStoreTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void freshInstallIsNotCompleted() {
        auto preferences = std::make_shared<MemoryPreferenceStore>();
        const OnboardingStore store(preferences);
        QVERIFY(!store.isCompleted());
        // A value of another type is not a completion.
        preferences->writeString(OnboardingStore::kCompletedKey, QStringLiteral("true"));
        QVERIFY(!store.isCompleted());
    }

    void completionRecordsTheChoice_data() {
        QTest::addColumn<bool>("optIn");
        QTest::newRow("agreed") << true;
        QTest::newRow("declined") << false;
    }

    void completionRecordsTheChoice() {
        QFETCH(bool, optIn);
        auto preferences = std::make_shared<MemoryPreferenceStore>();
        OnboardingStore store(preferences);
        store.markCompleted(optIn);
        QVERIFY(store.isCompleted());
        QCOMPARE(preferences->readBool(OnboardingStore::kCompletedKey), std::optional<bool>(true));
        // Declining is recorded as false and not left out; an absent value would not compare equal
        // to it.
        QCOMPARE(preferences->readBool(OnboardingStore::kAnalyticsOptInKey), std::optional<bool>(optIn));
        // Completion survives a new store over the same preferences.
        QVERIFY(OnboardingStore(preferences).isCompleted());
    }

    void writesTheConsentBeforeTheCompletion() {
        // This name matches neither key the store writes, so nothing is refused and the fake
        // serves as a log of the write order.
        auto preferences = std::make_shared<FailingPreferenceStore>(QStringLiteral("none"));
        OnboardingStore(preferences).markCompleted(true);
        QCOMPARE(preferences->written,
                 (QStringList{OnboardingStore::kAnalyticsOptInKey, OnboardingStore::kCompletedKey}));
    }

    void failedWriteLeavesOnboardingIncomplete_data() {
        QTest::addColumn<QString>("failingKey");
        QTest::addColumn<QStringList>("kept");
        // The choice is the first write, so its refusal ends the call with nothing kept.
        QTest::newRow("consent refused") << OnboardingStore::kAnalyticsOptInKey << QStringList{};
        // Here the choice is already kept when the second write is refused. That does no harm to
        // the answer, because completion is judged by its own key.
        QTest::newRow("completion refused")
            << OnboardingStore::kCompletedKey << QStringList{OnboardingStore::kAnalyticsOptInKey};
    }

    void failedWriteLeavesOnboardingIncomplete() {
        QFETCH(QString, failingKey);
        QFETCH(QStringList, kept);
        auto preferences = std::make_shared<FailingPreferenceStore>(failingKey);
        OnboardingStore store(preferences);
        // The store passes the write error on to its caller, which is how a page can learn of it
        // and offer another try.
        QVERIFY_THROWS_EXCEPTION(PreferenceWriteError, store.markCompleted(true));
        QVERIFY(!store.isCompleted());
        // Looks at the raw value too: isCompleted() is also false for an entry of the wrong type,
        // while this shows that no entry exists.
        QCOMPARE(preferences->value(OnboardingStore::kCompletedKey), std::nullopt);
        QCOMPARE(preferences->written, kept);
    }
};

QUILLORY_TEST_CLASS(OnboardingStoreTest)
#include "onboarding_store_test.moc"
