#pragma once
// A phone's legacy gateway as a test scripts it: the snapshot it captures
// (or what the capture throws, or a capture held until the test releases
// it), and the receipt of the saved copy, under the given name or another.

#include "features/migration/data/legacy_identity_evidence_gateway.h"
#include "latch.h"

#include <QTimeZone>

#include <functional>
#include <memory>
#include <optional>

namespace quillory::test::legacy_gateway {

class ScriptedGateway final : public migration::LegacyIdentityEvidenceGateway {
public:
    migration::LegacyBackupSourcePlatform platform = migration::LegacyBackupSourcePlatform::android;
    QByteArray snapshot;
    // Thrown by the capture instead of answering.
    std::function<void()> captureFailure;
    // Holds every capture until released; a fresh one per hold.
    std::shared_ptr<Latch> holdCapture;
    QString uri = QStringLiteral("content://media/external/downloads/41");
    std::optional<QString> savedName;
    // Android's downloads name the folder; an iOS receipt's path ends in the file.
    QString relativeFolder = QStringLiteral("Download/Quillory");
    bool pathNamesFile = false;
    QDateTime savedAt = QDateTime(QDate(2026, 1, 5), QTime(3, 4, 5, 123), QTimeZone::utc());
    int savedAtExtraMicros = 0;

    // The legacy account evidence, read afresh each time; thrown instead when set.
    std::shared_ptr<const migration::LegacyAmbrelIdentityEvidence> evidence;
    std::function<void()> evidenceFailure;

    int captures = 0;
    int saves = 0;
    int evidenceReads = 0;
    QByteArray savedArchive;

    migration::LegacyBackupSourcePlatform sourcePlatform() const override { return platform; }

    QCoro::Task<QString> captureSnapshot() override {
        ++captures;
        if (holdCapture) {
            const std::shared_ptr<Latch> hold = holdCapture;
            co_await hold->wait();
        }
        if (captureFailure) captureFailure();
        co_return QString::fromUtf8(snapshot);
    }

    QCoro::Task<migration::LegacyBackupDownloadsReceipt> saveBackupToDownloads(QByteArray archive,
                                                                               QString fileName) override {
        ++saves;
        savedArchive = archive;
        const QString name = savedName.value_or(fileName);
        co_return migration::LegacyBackupDownloadsReceipt(
            uri, name, pathNamesFile ? relativeFolder + u'/' + name : relativeFolder, savedAt,
            savedAtExtraMicros);
    }

    QCoro::Task<std::shared_ptr<const migration::LegacyAmbrelIdentityEvidence>>
    captureAmbrelIdentityEvidence() override {
        ++evidenceReads;
        if (evidenceFailure) evidenceFailure();
        // A copy: co_return of a member moves it away.
        std::shared_ptr<const migration::LegacyAmbrelIdentityEvidence> read = evidence;
        co_return read;
    }
};

}  // namespace quillory::test::legacy_gateway
