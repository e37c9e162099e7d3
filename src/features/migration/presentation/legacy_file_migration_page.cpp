#include "features/migration/presentation/legacy_file_migration_page.h"

#include "core/spawn_logged.h"
#include "core/thread_pool_future.h"
#include "features/migration/application/legacy_file_migration_run.h"
#include "features/migration/presentation/legacy_migration_page_frame.h"
#include "l10n/localized_text.h"
#include "shared/appearance/app_icon.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"
#include "shared/controls/app_busy_indicator.h"
#include "shared/panels/shared_panel_section_card.h"
#include "shell/app_file_picker.h"

#include <QCheckBox>
#include <QCoroFuture>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace quillory::migration {
namespace {

// The label's own colour over its text style's.
QString legacyFilePageColour(const QColor& colour) {
    return QStringLiteral("QLabel { color: %1; }").arg(colour.name(QColor::HexArgb));
}

QWidget* legacyFilePageColumn(const QList<QWidget*>& parts) {
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    for (QWidget* part : parts) column->addWidget(part);
    return body;
}

// The picked file's bytes, read off the event loop; none when it cannot be read.
std::optional<QByteArray> readLegacyFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    return file.readAll();
}

}  // namespace

LegacyFileMigrationPage::LegacyFileMigrationPage(LegacyFilePageRoad road, std::shared_ptr<app::AppFilePicker> picker,
                                                 std::function<void()> pop, QWidget* parent)
    : QWidget(parent), road_(std::move(road)), picker_(std::move(picker)), pop_(std::move(pop)) {
    cardSlot_ = buildLegacyPageFrame(*this, road_.objectPrefix, text(QStringLiteral("Title")), [this] {
                    if (pop_) pop_();
                }).cardSlot;
    render();
}

QString LegacyFileMigrationPage::text(const QString& suffix, const l10n::TextArgs& args) const {
    return l10n::textOf(road_.textPrefix + suffix, args);
}

void LegacyFileMigrationPage::startSelect() {
    spawnLogged(select(), QStringLiteral("[LegacyFileMigrationPage] select failed: "));
}

void LegacyFileMigrationPage::startImport() {
    spawnLogged(importPrepared(), QStringLiteral("[LegacyFileMigrationPage] import failed: "));
}

QCoro::Task<void> LegacyFileMigrationPage::select() {
    const QPointer<LegacyFileMigrationPage> self(this);
    stage_ = Stage::selecting;
    preview_.reset();
    errorCode_.reset();
    peopleWarningCode_.reset();
    acknowledged_ = false;
    render();
    std::optional<QString> failure;
    try {
        // Asked without bytes: an oversized file is refused before it is read.
        QCoro::Task<std::optional<app::PickedFile>> picking =
            picker_->pickSingleFile(text(QStringLiteral("Select")), {road_.extension});
        const std::optional<app::PickedFile> picked = co_await picking;
        if (!self) co_return;
        if (!picked || (picked->path.isEmpty() && !picked->bytes)) {
            stage_ = Stage::idle;
            render();
            co_return;
        }
        if ((picked->bytes ? qint64(picked->bytes->size()) : picked->size) > kMaxFileBytes) {
            throw LegacyFileMigrationFailure(road_.tooLargeCode);
        }
        std::optional<QByteArray> bytes = picked->bytes;
        if (!bytes) {
            QFuture<std::optional<QByteArray>> reading =
                runOnThreadPool<std::optional<QByteArray>>([path = picked->path] { return readLegacyFile(path); });
            bytes = co_await reading;
            if (!self) co_return;
        }
        if (!bytes) throw LegacyFileMigrationFailure(road_.fallbackCode);
        QCoro::Task<LegacyFilePagePreview> preparing = road_.prepare(picked->name, std::move(*bytes));
        LegacyFilePagePreview preview = co_await preparing;
        if (!self) co_return;
        preview_ = std::move(preview);
        stage_ = Stage::preview;
        render();
        co_return;
    } catch (const LegacyFileMigrationFailure& error) {
        failure = error.code();
    } catch (...) {
        failure = road_.fallbackCode;
    }
    if (!self) co_return;
    errorCode_ = failure;
    stage_ = Stage::failed;
    render();
}

QCoro::Task<void> LegacyFileMigrationPage::importPrepared() {
    if (!acknowledged_ || !preview_) co_return;
    const QPointer<LegacyFileMigrationPage> self(this);
    stage_ = Stage::importing;
    render();
    std::optional<QString> failure;
    try {
        QCoro::Task<std::optional<QString>> importing = road_.importConfirmed(preview_->fingerprint, preview_->previewId);
        std::optional<QString> warning = co_await importing;
        if (!self) co_return;
        peopleWarningCode_ = std::move(warning);
        stage_ = Stage::completed;
        render();
        co_return;
    } catch (const LegacyFileMigrationFailure& error) {
        failure = error.code();
    } catch (...) {
        failure = road_.fallbackCode;
    }
    if (!self) co_return;
    errorCode_ = failure;
    stage_ = Stage::failed;
    render();
}

void LegacyFileMigrationPage::render() {
    if (card_) {
        // Out of the page at once, deleted later: the button that led here may still be in its click.
        card_->hide();
        card_->setParent(nullptr);
        card_->deleteLater();
    }
    QWidget* content = nullptr;
    switch (stage_) {
    case Stage::idle: content = idleContent(); break;
    case Stage::selecting:
    case Stage::importing: {
        auto* busy = new controls::AppBusyIndicator(32);
        busy->setObjectName(objectName(QStringLiteral("-progress")));
        content = legacyFilePageColumn({busy});
        static_cast<QVBoxLayout*>(content->layout())->setAlignment(busy, Qt::AlignCenter);
        break;
    }
    case Stage::preview: content = previewContent(); break;
    case Stage::completed: content = completedContent(); break;
    case Stage::failed: content = failedContent(); break;
    }
    auto* card = new panels::SharedPanelSectionCard({.colors = controls::SharedPanelColors::fromTheme(cards::cardTheme()),
                                                     .title = text(QStringLiteral("Title")),
                                                     .body = content});
    card->setObjectName(objectName(QStringLiteral("-card")));
    cardSlot_->addWidget(card);
    card_ = card;
    Q_EMIT rendered();
}

QWidget* LegacyFileMigrationPage::idleContent() {
    auto* select = new QPushButton(appearance::AppIcon::icon(appearance::AppIconRole::openFolder), text(QStringLiteral("Select")));
    select->setObjectName(objectName(QStringLiteral("-select")));
    select->setMinimumHeight(44);
    connect(select, &QPushButton::clicked, this, [this] { startSelect(); });
    return legacyFilePageColumn(
        {legacyMigrationLabel(text(QStringLiteral("Description")), "bodyMedium", objectName(QStringLiteral("-message"))), select});
}

QWidget* LegacyFileMigrationPage::previewContent() {
    const LegacyFilePagePreview& preview = *preview_;
    const LegacyImportPresence& presence = preview.presence;
    // A file imported before is not described as new works; one whose works came in by another import is not imported.
    QString plan;
    QString acknowledgement = text(QStringLiteral("Acknowledge"));
    if (presence.completed && presence.peoplePending) {
        plan = text(QStringLiteral("PeoplePending"));
        acknowledgement = text(QStringLiteral("AcknowledgePeople"));
    } else if (presence.completed) {
        plan = text(QStringLiteral("AlreadyImported"));
        acknowledgement = text(QStringLiteral("AcknowledgeAgain"));
    } else if (presence.worksPresent > 0) {
        plan = text(QStringLiteral("WorksAlreadyHere"), {{QStringLiteral("count"), QString::number(presence.worksPresent)}});
    } else {
        plan = text(QStringLiteral("Plan"), {{QStringLiteral("works"), QString::number(preview.readyWorkCount)},
                                             {QStringLiteral("chapters"), QString::number(preview.chapterCount)},
                                             {QStringLiteral("characters"), QString::number(preview.mappedActorCount)},
                                             {QStringLiteral("relationships"), QString::number(preview.mappedRelationshipCount)}});
    }
    QList<QWidget*> parts{
        legacyMigrationLabel(text(QStringLiteral("Selected"), {{QStringLiteral("name"), preview.displayName}}), "titleSmall",
                            objectName(QStringLiteral("-selected"))),
        legacyMigrationLabel(plan, "bodyMedium", objectName(QStringLiteral("-plan")))};
    if (preview.blockedWorkCount > 0) {
        parts.append(legacyMigrationLabel(text(QStringLiteral("Blocked"), {{QStringLiteral("count"), QString::number(preview.blockedWorkCount)}}),
                                         "bodyMedium", objectName(QStringLiteral("-blocked"))));
    } else if (presence.completed || presence.worksPresent == 0) {
        // Works already here from another import: nothing to confirm, the import would not touch them.
        auto* acknowledge = new QCheckBox(acknowledgement);
        acknowledge->setObjectName(objectName(QStringLiteral("-acknowledge")));
        acknowledge->setChecked(acknowledged_);
        auto* importButton = new QPushButton(appearance::AppIcon::icon(appearance::AppIconRole::inbox), text(QStringLiteral("Import")));
        importButton->setObjectName(objectName(QStringLiteral("-import")));
        importButton->setMinimumHeight(44);
        importButton->setEnabled(acknowledged_);
        connect(acknowledge, &QCheckBox::toggled, this, [this, importButton](bool ticked) {
            acknowledged_ = ticked;
            importButton->setEnabled(ticked);
        });
        connect(importButton, &QPushButton::clicked, this, [this] { startImport(); });
        parts.append(acknowledge);
        parts.append(importButton);
    }
    auto* another = new QPushButton(text(QStringLiteral("ChooseAnother")));
    another->setObjectName(objectName(QStringLiteral("-choose-another")));
    another->setProperty("appButton", QStringLiteral("outlined"));
    another->setMinimumHeight(44);
    connect(another, &QPushButton::clicked, this, [this] { startSelect(); });
    parts.append(another);
    return legacyFilePageColumn(parts);
}

QWidget* LegacyFileMigrationPage::completedContent() {
    QList<QWidget*> parts{
        legacyMigrationLabel(text(QStringLiteral("Completed")), "bodyMedium", objectName(QStringLiteral("-message")))};
    if (peopleWarningCode_) {
        // The works are in; the characters and relationships are not, and the same file again retries them.
        auto* warning = legacyMigrationLabel(text(QStringLiteral("PeopleWarning"), {{QStringLiteral("code"), *peopleWarningCode_}}),
                                            "bodyMedium", objectName(QStringLiteral("-people-warning")));
        warning->setStyleSheet(legacyFilePageColour(cards::cardTheme().scheme().error));
        parts.append(warning);
    }
    auto* done = new QPushButton(l10n::textOf(QStringLiteral("done")));
    done->setObjectName(objectName(QStringLiteral("-done")));
    done->setMinimumHeight(44);
    connect(done, &QPushButton::clicked, this, [this] { if (pop_) pop_(); });
    parts.append(done);
    return legacyFilePageColumn(parts);
}

QWidget* LegacyFileMigrationPage::failedContent() {
    const QString code = errorCode_.value_or(QStringLiteral("unknown"));
    auto* supportCode = legacyMigrationLabel(text(QStringLiteral("SupportCode"), {{QStringLiteral("code"), code}}), "bodySmall",
                                            objectName(QStringLiteral("-support-code")));
    supportCode->setStyleSheet(legacyFilePageColour(cards::cardTheme().scheme().onSurfaceVariant));
    auto* retry = new QPushButton(text(QStringLiteral("Retry")));
    retry->setObjectName(objectName(QStringLiteral("-retry")));
    retry->setProperty("appButton", QStringLiteral("outlined"));
    retry->setMinimumHeight(44);
    connect(retry, &QPushButton::clicked, this, [this] { startSelect(); });
    return legacyFilePageColumn(
        {legacyMigrationLabel(l10n::textOf(road_.failureMessageKey(code)), "bodyMedium", objectName(QStringLiteral("-message"))),
         supportCode, retry});
}

}  // namespace quillory::migration

#include "moc_legacy_file_migration_page.cpp"
