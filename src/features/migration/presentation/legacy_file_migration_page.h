#pragma once
// One screen for importing a legacy file the user picks: pick, see what
// would be imported, tick the acknowledgement, import. The cloud-document and
// the archive pages are this screen with their own texts, keys and steps.

#include "features/migration/data/legacy_import_receipt.h"
#include "l10n/text_args.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QVBoxLayout;

namespace quillory::app {
class AppFilePicker;
}

namespace quillory::migration {

// The fields of a coordinator's preview the page shows.
struct LegacyFilePagePreview {
    QString previewId;
    QString fingerprint;
    QString displayName;
    qint64 readyWorkCount = 0;
    qint64 blockedWorkCount = 0;
    qint64 chapterCount = 0;
    qint64 mappedActorCount = 0;
    qint64 mappedRelationshipCount = 0;
    LegacyImportPresence presence = {};
};

// What differs between the two pages. The steps throw LegacyFileMigrationFailure
// with the code to show; anything else shows the fallback code.
struct LegacyFilePageRoad {
    QString textPrefix;    // "migrationCloudFile" + "Title", "Select" ...
    QString objectPrefix;  // "legacy-cloud-file" + "-select", "-import" ...
    QString extension;     // what the dialog offers, without the dot
    QString fallbackCode;
    QString tooLargeCode;
    std::function<QString(const QString& code)> failureMessageKey;
    std::function<QCoro::Task<LegacyFilePagePreview>(QString name, QByteArray bytes)> prepare;
    // The people step's warning code when only the works were imported.
    std::function<QCoro::Task<std::optional<QString>>(QString fingerprint, QString previewId)> importConfirmed;
};

class LegacyFileMigrationPage : public QWidget {
    Q_OBJECT

public:
    enum class Stage { idle, selecting, preview, importing, completed, failed };

    // Larger files are refused before a byte is read.
    static constexpr qint64 kMaxFileBytes = qint64(256) * 1024 * 1024;

    LegacyFileMigrationPage(LegacyFilePageRoad road, std::shared_ptr<app::AppFilePicker> picker,
                            std::function<void()> pop, QWidget* parent = nullptr);

    Stage stage() const { return stage_; }
    const std::optional<QString>& errorCode() const { return errorCode_; }

Q_SIGNALS:
    // The stage changed and the card shows it.
    void rendered();

private:
    void startSelect();
    void startImport();
    QCoro::Task<void> select();
    QCoro::Task<void> importPrepared();
    QString text(const QString& suffix, const l10n::TextArgs& args = {}) const;
    QString objectName(const QString& suffix) const { return road_.objectPrefix + suffix; }
    void render();
    QWidget* idleContent();
    QWidget* previewContent();
    QWidget* completedContent();
    QWidget* failedContent();

    LegacyFilePageRoad road_;
    std::shared_ptr<app::AppFilePicker> picker_;
    std::function<void()> pop_;
    Stage stage_ = Stage::idle;
    std::optional<LegacyFilePagePreview> preview_;
    std::optional<QString> errorCode_;
    std::optional<QString> peopleWarningCode_;
    bool acknowledged_ = false;
    QVBoxLayout* cardSlot_ = nullptr;
    QPointer<QWidget> card_;
};

}  // namespace quillory::migration
