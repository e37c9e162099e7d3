/*
 * Both fakes answer from plain fields in memory, so a test sets those fields, runs the code that
 * uses the services and then reads the recorded calls or writes. The update client can hold an
 * answer back, throw or return what was set, and the store serves reads from the hash that its
 * writes fill.
 */
#pragma once
// Update services for tests: a scripted update client and a secure store
// that records its writes.

#include "shell/app_secure_store.h"
#include "features/settings/data/settings_update_service.h"
#include "latch.h"

#include <QStringList>

#include <memory>
#include <optional>

namespace quillory::settings::test {

class ScriptedUpdateService final : public SettingsUpdateService {
public:
    bool isStoreMode() const override { return storeMode; }

    QCoro::Task<std::optional<SettingsUpdateInfo>> checkForUpdate(QString currentVersion,
                                                                  QString languageCode) override {
        // Logged before the wait, so a test can see that a check has begun while it is still held.
        // Version 1.2.0 with language en is logged as "1.2.0|en".
        calls << currentVersion + u'|' + languageCode;
        if (hold) {
            co_await hold->wait();
        }
        if (failure) {
            throw SettingsUpdateException(*failure);
        }
        // Read after the wait, so a value set while the check is held is the one returned.
        std::optional<SettingsUpdateInfo> result = release;
        co_return result;
    }
    QCoro::Task<QList<SettingsReleaseNote>> fetchReleaseNotes(QString) override {
        ++noteCalls;
        // With noteFailures at 2, the first two calls throw and the third returns the notes, while
        // noteCalls ends at 3.
        if (noteFailures > 0) {
            --noteFailures;
            throw SettingsUpdateNetworkError(QStringLiteral("unreachable"));
        }
        QList<SettingsReleaseNote> answered = notes;
        co_return answered;
    }

    bool storeMode = false;
    std::optional<SettingsUpdateInfo> release;
    std::optional<QString> failure;
    // Set: a check waits for it before answering.
    std::shared_ptr<quillory::test::Latch> hold;
    QStringList calls;
    QList<SettingsReleaseNote> notes;
    // How many release-note requests fail before they answer.
    int noteFailures = 0;
    int noteCalls = 0;
};

class RecordingSecureStore final : public app::AppSecureStore {
public:
    QCoro::Task<std::optional<QString>> read(QString key) override {
        std::optional<QString> value = memory_.contains(key) ? std::optional<QString>(memory_.value(key)) : std::nullopt;
        co_return value;
    }
    QCoro::Task<void> write(QString key, QString value) override {
        writes << key + u'=' + value;
        memory_.insert(key, value);
        co_return;
    }
    QCoro::Task<void> remove(QString key) override {
        memory_.remove(key);
        co_return;
    }
    QCoro::Task<void> deleteAll() override {
        memory_.clear();
        co_return;
    }

    // Seeds a value without touching writes, so the log holds just what the code under test
    // stored.
    void put(const QString& key, const QString& value) { memory_.insert(key, value); }

    QStringList writes;

private:
    QHash<QString, QString> memory_;
};

inline SettingsUpdateInfo releaseOf(const QString& version, const QString& downloadUrl = {},
                                    const QString& sha256 = {}, const QString& changelog = {}) {
    return SettingsUpdateInfo{.version = version, .changelog = changelog, .downloadUrl = downloadUrl, .sha256 = sha256};
}

}  // namespace quillory::settings::test
