/*
 * Builds a page that rebuilds one card from scratch whenever its stage changes. A click on start,
 * retry or reload runs loadAndPrepare, which lists the files, downloads them in turn, has the
 * batch coordinator prepare them and ends in preview, unavailable or failed. A ticked preview
 * leads to importPrepared, which ends in completed or failed. Both coroutines set the members that
 * belong to a stage first and call render last, because the content builders read those members
 * unchecked. The page may close during any wait, so the coroutines touch members after a wait only
 * once a QPointer shows it is still there.
 */
#include "features/migration/presentation/legacy_cloud_backup_recovery_page.h"

#include "core/spawn_logged.h"
#include "core/text.h"
#include "features/migration/presentation/legacy_cloud_recovery_audit_model.h"
#include "features/migration/presentation/legacy_file_failure_presentation.h"
#include "features/migration/presentation/legacy_migration_page_frame.h"
#include "l10n/localized_text.h"
#include "shared/appearance/app_icon.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"
#include "shared/controls/app_busy_indicator.h"
#include "shared/panels/shared_panel_section_card.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace quillory::migration {
namespace {

const QString kRecoveryPrefix = QStringLiteral("legacy-cloud-recovery");
// Stands for any exception that carries no code of its own, so the failed card and the file list
// have something to show.
const QString kRecoveryUnexpected = QStringLiteral("unexpected_cloud_backup_recovery_failure");

// Secondary text in the muted theme colour. HexArgb writes the colour with its alpha, which the
// plain name() would drop.
QLabel* recoverySmallLabel(const QString& text, const QString& name = {}) {
    QLabel* label = legacyMigrationLabel(text, "bodySmall", name);
    label->setStyleSheet(QStringLiteral("QLabel { color: %1; }")
                             .arg(cards::cardTheme().scheme().onSurfaceVariant.name(QColor::HexArgb)));
    return label;
}

// Stacks the parts from top to bottom in list order. The layout makes them children of the new
// widget, which has no parent itself until the card takes it as its body.
QWidget* recoveryColumn(const QList<QWidget*>& parts) {
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    for (QWidget* part : parts) column->addWidget(part);
    return body;
}

// The icon is tinted for the ground it lies on: primary on an outlined button, onPrimary on a
// filled one. An empty name leaves the object name unset.
QPushButton* recoveryButton(const QString& text, const QString& name, bool outlined,
                            std::optional<appearance::AppIconRole> icon = std::nullopt) {
    auto* button = new QPushButton(text);
    if (icon) {
        const auto& scheme = cards::cardTheme().scheme();
        button->setIcon(appearance::AppIcon::icon(*icon, outlined ? scheme.primary : scheme.onPrimary, 18));
    }
    if (!name.isEmpty()) button->setObjectName(name);
    if (outlined) button->setProperty("appButton", QStringLiteral("outlined"));
    button->setMinimumHeight(44);
    return button;
}

// The code a failure of the load or the import is shown with.
QString recoveryCodeOf(const std::exception_ptr& error) {
    // An exception_ptr hides its type, so it is thrown again here to let the catch clauses pick it
    // out. Only the two migration exceptions have a code to return.
    try {
        std::rethrow_exception(error);
    } catch (const LegacyCloudBackupRepositoryException& failure) {
        return failure.code();
    } catch (const LegacyQdocCloudBatchMigrationException& failure) {
        return failure.code();
    } catch (...) {
        return kRecoveryUnexpected;
    }
}

}  // namespace

// Nothing is fetched here; the page waits in the idle stage for a click. cardSlot_ has to be set
// before render, which adds the card to it.
LegacyCloudBackupRecoveryPage::LegacyCloudBackupRecoveryPage(
    std::shared_ptr<LegacyCloudBackupRepository> repository,
    std::shared_ptr<LegacyQdocCloudBatchMigrationCoordinator> batch,
    LegacyCloudBackupRecoveryNavigation navigation, QWidget* parent)
    : QWidget(parent),
      repository_(std::move(repository)),
      batch_(std::move(batch)),
      navigation_(std::move(navigation)),
      audits_(new LegacyCloudRecoveryAuditModel(this)) {
    cardSlot_ = buildLegacyPageFrame(*this, kRecoveryPrefix, l10n::textOf(QStringLiteral("migrationCloudRecoveryTitle")),
                                     [this] {
                                         if (navigation_.pop) navigation_.pop();
                                     })
                    .cardSlot;
    render();
}

// Only the preview stage leaves a prepared batch with nobody else to drop it. A load still running
// discards its own batch when it finds the page gone, and a running import still needs the batch,
// so neither is touched here.
LegacyCloudBackupRecoveryPage::~LegacyCloudBackupRecoveryPage() {
    // Up to 500 texts would otherwise stay for the rest of the run.
    if (stage_ == Stage::preview && batch_) batch_->discardPreparedBatch();
}

// loadAndPrepare shows the failures of its own steps on the card, so the log line is for what
// escapes it.
void LegacyCloudBackupRecoveryPage::startLoad() {
    spawnLogged(loadAndPrepare(), QStringLiteral("[LegacyCloudBackupRecoveryPage] load failed: "));
}

void LegacyCloudBackupRecoveryPage::startImport() {
    spawnLogged(importPrepared(), QStringLiteral("[LegacyCloudBackupRecoveryPage] import failed: "));
}

// The code is set before render because failedContent reads it.
void LegacyCloudBackupRecoveryPage::fail(const std::exception_ptr& error) {
    errorCode_ = recoveryCodeOf(error);
    stage_ = Stage::failed;
    render();
}

// Follows the cursor from page to page until none comes back; the first request goes out without
// one. It works on its own copy of the repository and touches no member after a wait, so it can
// finish after the page has closed.
QCoro::Task<QList<LegacyCloudBackupRemoteFile>> LegacyCloudBackupRecoveryPage::listAllFiles() {
    const std::shared_ptr<LegacyCloudBackupRepository> repository = repository_;
    QList<LegacyCloudBackupRemoteFile> files;
    std::optional<QString> cursor;
    do {
        QCoro::Task<LegacyCloudBackupPage> listing = repository->listBackups(cursor);
        const LegacyCloudBackupPage page = co_await std::move(listing);
        files.append(page.items);
        // Checked after each page, so an oversized listing stops early and fails as a whole
        // instead of being cut short. Exactly kMaxFiles files pass; one more throws.
        if (files.size() > LegacyQdocCloudBatchMigrationCoordinator::kMaxFiles) {
            throw LegacyCloudBackupRepositoryException(QStringLiteral("legacy_cloud_backup_too_many_files"));
        }
        cursor = page.nextCursor;
    } while (cursor);
    co_return files;
}

QCoro::Task<void> LegacyCloudBackupRecoveryPage::loadAndPrepare() {
    // Turns null when the page is destroyed. Every wait below is followed by a check of it before
    // a member is used.
    const QPointer<LegacyCloudBackupRecoveryPage> self(this);
    // Held by the frame: the page may close while the load runs.
    const std::shared_ptr<LegacyCloudBackupRepository> repository = repository_;
    const std::shared_ptr<LegacyQdocCloudBatchMigrationCoordinator> batch = batch_;
    // Clears what an earlier run left, so a reload cannot show old failures or keep an old tick
    // for a new preview.
    stage_ = Stage::loading;
    preview_.reset();
    downloadFailures_.clear();
    acknowledged_ = false;
    errorCode_.reset();
    render();
    std::exception_ptr failure;
    try {
        QCoro::Task<QList<LegacyCloudBackupSource>> sourcing = repository->listSources();
        const QList<LegacyCloudBackupSource> sources = co_await std::move(sourcing);
        if (!self) co_return;
        QList<LegacyCloudBackupRemoteFile> files;
        // Without a source the file listing is skipped. No sources and no files both end in the
        // unavailable stage, which is not treated as an error.
        if (!sources.isEmpty()) {
            QCoro::Task<QList<LegacyCloudBackupRemoteFile>> listing = listAllFiles();
            files = co_await std::move(listing);
            if (!self) co_return;
        }
        if (files.isEmpty()) {
            stage_ = Stage::unavailable;
            render();
            co_return;
        }
        // Kept local until prepare has succeeded, so a run that fails later leaves no half-filled
        // lists in the members.
        QList<LegacyQdocCloudBatchCandidate> candidates;
        QList<DownloadFailure> failures;
        // One after the other, stopping when the page closes.
        for (const LegacyCloudBackupRemoteFile& file : files) {
            // A failure here costs only this file. Of three files with one that is not UTF-8, two
            // go on as candidates and the third is listed with its code.
            try {
                QCoro::Task<LegacyCloudBackupDownloadedFile> downloading = repository->download(file);
                const LegacyCloudBackupDownloadedFile downloaded = co_await std::move(downloading);
                std::optional<QString> content = text::decodeUtf8Strict(downloaded.bytes);
                if (!content) throw StateError(QStringLiteral("The legacy cloud file is not UTF-8."));
                candidates.append({file.id, file.name, std::move(*content)});
            } catch (...) {
                failures.append({file.name, recoveryCodeOf(std::current_exception())});
            }
            // Stands after the catch so that it runs for a failed download too, before the next
            // one starts.
            if (!self) co_return;
        }
        // With nothing left to prepare, the throw leads to the outer catch and the failed card,
        // rather than to a preview without files.
        if (candidates.isEmpty()) {
            throw LegacyCloudBackupRepositoryException(
                QStringLiteral("legacy_cloud_backup_all_files_failed"));
        }
        QCoro::Task<LegacyQdocCloudBatchPreview> preparing = batch->prepare(std::move(candidates));
        LegacyQdocCloudBatchPreview preview = co_await std::move(preparing);
        if (!self) {
            // The page was destroyed while still in the loading stage, so its destructor left the
            // batch alone and it has to be dropped here.
            batch->discardPreparedBatch();
            co_return;
        }
        // The model takes the preview before the next line moves it away, and before render, since
        // previewContent shows the tree only if the model has rows.
        audits_->setPreview(preview);
        preview_ = std::move(preview);
        downloadFailures_ = std::move(failures);
        stage_ = Stage::preview;
        render();
        co_return;
    } catch (...) {
        // Failures of the listing, of the downloads as a whole and of prepare all meet here. They
        // are shown only if the page is still open.
        failure = std::current_exception();
    }
    if (!self) co_return;
    fail(failure);
}

QCoro::Task<void> LegacyCloudBackupRecoveryPage::importPrepared() {
    // Repeats the button's condition, so no import starts without a tick and a preview, whatever
    // the caller.
    if (!acknowledged_ || !preview_) co_return;
    const QPointer<LegacyCloudBackupRecoveryPage> self(this);
    const std::shared_ptr<LegacyQdocCloudBatchMigrationCoordinator> batch = batch_;
    // Leaving the preview stage also keeps the destructor from discarding the batch if the page
    // closes during the import.
    stage_ = Stage::importing;
    render();
    std::exception_ptr failure;
    try {
        // The fingerprint and id come from the preview on screen, so the confirmation names the
        // very batch the user saw.
        QCoro::Task<LegacyQdocCloudBatchMigrationResult> importing =
            batch->importAfterExplicitConfirmation(preview_->fingerprint, preview_->batchId);
        LegacyQdocCloudBatchMigrationResult result = co_await std::move(importing);
        if (!self) co_return;
        // Stored before render, because completedContent reads the result without a check.
        result_ = std::move(result);
        stage_ = Stage::completed;
        render();
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) co_return;
    fail(failure);
}

// Replaces the whole card with one built from the current stage. Set stage_ and the data of that
// stage before calling it.
void LegacyCloudBackupRecoveryPage::render() {
    if (card_) {
        // Out of the page at once, deleted later: the button that led here may still be in its click.
        card_->hide();
        // Leaving the parent also takes the old card out of the slot's layout, so the slot never
        // holds two.
        card_->setParent(nullptr);
        card_->deleteLater();
    }
    // Each stage has a case that fills this. A new stage needs one as well, or its card gets a
    // null body.
    QWidget* content = nullptr;
    switch (stage_) {
        case Stage::idle:
            content = idleContent();
            break;
        case Stage::loading:
        case Stage::importing: {
            auto* busy = new controls::AppBusyIndicator(32);
            busy->setObjectName(kRecoveryPrefix + QStringLiteral("-progress"));
            content = recoveryColumn({busy});
            // The cast holds because recoveryColumn always creates a QVBoxLayout. The alignment
            // can be set only now, as it works only on a widget already in the layout.
            static_cast<QVBoxLayout*>(content->layout())->setAlignment(busy, Qt::AlignCenter);
            break;
        }
        case Stage::preview:
            content = previewContent();
            break;
        case Stage::completed:
            content = completedContent();
            break;
        case Stage::unavailable:
            content = unavailableContent();
            break;
        case Stage::failed:
            content = failedContent();
            break;
    }
    auto* card = new panels::SharedPanelSectionCard(
        {.colors = controls::SharedPanelColors::fromTheme(cards::cardTheme()),
         .title = l10n::textOf(QStringLiteral("migrationCloudRecoveryTitle")),
         .body = content});
    card->setObjectName(kRecoveryPrefix + QStringLiteral("-card"));
    cardSlot_->addWidget(card);
    // Shown now, not on the next turn of the loop as a layout would.
    card->show();
    card_ = card;
    // Comes last, so a listener finds the stage and the card in step. The constructor's own call
    // fires before anyone can connect.
    Q_EMIT rendered();
}

// Makes a new button on each call, since the previous one goes away with its card. The route is
// pushed only if a handler was given, because calling an empty std::function throws.
QWidget* LegacyCloudBackupRecoveryPage::manualFallbackAction() {
    QPushButton* manual = recoveryButton(l10n::textOf(QStringLiteral("migrationCloudRecoveryManual")),
                                         kRecoveryPrefix + QStringLiteral("-manual"), true,
                                         appearance::AppIconRole::openFolder);
    connect(manual, &QPushButton::clicked, this, [this] {
        if (navigation_.pushNamed) navigation_.pushNamed(QStringLiteral("legacy-cloud-file-migration"));
    });
    return manual;
}

QWidget* LegacyCloudBackupRecoveryPage::idleContent() {
    QPushButton* start = recoveryButton(l10n::textOf(QStringLiteral("migrationCloudRecoveryStart")),
                                        kRecoveryPrefix + QStringLiteral("-start"), false,
                                        appearance::AppIconRole::cloudDownload);
    connect(start, &QPushButton::clicked, this, [this] { startLoad(); });
    return recoveryColumn(
        {legacyMigrationLabel(l10n::textOf(QStringLiteral("migrationCloudRecoveryDescription")), "bodyMedium",
                       kRecoveryPrefix + QStringLiteral("-message")),
         recoverySmallLabel(l10n::textOf(QStringLiteral("migrationCloudRecoveryProtection"))), start,
         manualFallbackAction()});
}

// Needs preview_ to be set. Failed downloads never reached prepare and are counted apart: with
// five files listed and one failed download, four were handed to prepare and downloadFailed shows
// 1.
QWidget* LegacyCloudBackupRecoveryPage::previewContent() {
    const LegacyQdocCloudBatchPreview& preview = *preview_;
    QList<QWidget*> parts{legacyMigrationLabel(
        l10n::textOf(QStringLiteral("migrationCloudRecoveryPlan"),
                     {{QStringLiteral("files"), QString::number(preview.files.size())},
                      {QStringLiteral("works"), QString::number(preview.workCount())},
                      {QStringLiteral("ready"), QString::number(preview.importableFileCount())},
                      {QStringLiteral("blocked"), QString::number(preview.blockedFileCount())},
                      {QStringLiteral("downloadFailed"), QString::number(downloadFailures_.size())}}),
        "bodyMedium", kRecoveryPrefix + QStringLiteral("-plan"))};
    QStringList lines;
    for (const LegacyQdocCloudBatchFilePreview& file : preview.files) {
        // A file that cannot be imported but has no code of its own is blocked by its works, so
        // the fallback code says that.
        lines.append(file.canImport() ? QStringLiteral("• ") + file.name
                                      : QStringLiteral("• %1 (%2)")
                                            .arg(file.name, file.errorCode.value_or(QStringLiteral(
                                                                "cloud_file_plan_contains_blocked_works"))));
    }
    for (const DownloadFailure& failure : downloadFailures_) {
        // Both values go into one arg call, which replaces them in a single pass; a name that
        // itself contains %2 stays as it is.
        lines.append(QStringLiteral("• %1 (%2)").arg(failure.name, failure.code));
    }
    parts.append(recoverySmallLabel(lines.join(u'\n'), kRecoveryPrefix + QStringLiteral("-files")));
    if (audits_->rowCount() > 0) {
        auto* tree = new QTreeView;
        tree->setObjectName(kRecoveryPrefix + QStringLiteral("-audits"));
        // The view does not own the model. audits_ belongs to the page and outlives each tree that
        // a render throws away.
        tree->setModel(audits_);
        tree->setHeaderHidden(true);
        // Wrapped texts give rows of different heights, which uniform heights would cut off.
        tree->setUniformRowHeights(false);
        tree->setWordWrap(true);
        tree->setSelectionMode(QAbstractItemView::NoSelection);
        tree->setMinimumHeight(220);
        parts.append(tree);
    }
    // With nothing to import, neither the tick nor the import button exists; reloading and the
    // manual import stay on offer.
    if (preview.importableFileCount() == 0) {
        parts.append(legacyMigrationLabel(l10n::textOf(QStringLiteral("migrationCloudRecoveryNoImportable")),
                                   "bodyMedium", kRecoveryPrefix + QStringLiteral("-none")));
    } else {
        auto* acknowledge = new QCheckBox(l10n::textOf(QStringLiteral("migrationCloudRecoveryAcknowledge")));
        acknowledge->setObjectName(kRecoveryPrefix + QStringLiteral("-acknowledge"));
        // Each load resets acknowledged_, so a reloaded preview has to be ticked again.
        acknowledge->setChecked(acknowledged_);
        QPushButton* importButton = recoveryButton(
            l10n::textOf(QStringLiteral("migrationCloudRecoveryImport"),
                         {{QStringLiteral("count"), QString::number(preview.importableFileCount())}}),
            kRecoveryPrefix + QStringLiteral("-import"), false, appearance::AppIconRole::inbox);
        importButton->setEnabled(acknowledged_);
        // The captured button belongs to the same card as the checkbox, so both go together. The
        // tick is also kept in acknowledged_, which importPrepared checks again.
        connect(acknowledge, &QCheckBox::toggled, this, [this, importButton](bool ticked) {
            acknowledged_ = ticked;
            importButton->setEnabled(ticked);
        });
        connect(importButton, &QPushButton::clicked, this, [this] { startImport(); });
        parts.append(acknowledge);
        parts.append(importButton);
    }
    QPushButton* reload = recoveryButton(l10n::textOf(QStringLiteral("migrationCloudRecoveryReload")),
                                         kRecoveryPrefix + QStringLiteral("-reload"), true);
    // Starts over from the listing, dropping the current preview and its tick.
    connect(reload, &QPushButton::clicked, this, [this] { startLoad(); });
    parts.append(reload);
    parts.append(manualFallbackAction());
    return recoveryColumn(parts);
}

// Needs result_ to be set. Whatever was not imported counts as other: five files with three
// imported give 2.
QWidget* LegacyCloudBackupRecoveryPage::completedContent() {
    const LegacyQdocCloudBatchMigrationResult& result = *result_;
    QList<QWidget*> parts{legacyMigrationLabel(
        l10n::textOf(
            QStringLiteral("migrationCloudRecoveryCompleted"),
            {{QStringLiteral("imported"), QString::number(result.importedCount())},
             {QStringLiteral("other"), QString::number(result.files.size() - result.importedCount())}}),
        "bodyMedium", kRecoveryPrefix + QStringLiteral("-message"))};
    if (result.peopleWarningCount() > 0) {
        auto* warning = legacyMigrationLabel(
            l10n::textOf(QStringLiteral("migrationCloudRecoveryPeopleWarning"),
                         {{QStringLiteral("count"), QString::number(result.peopleWarningCount())}}),
            "bodyMedium", kRecoveryPrefix + QStringLiteral("-people-warning"));
        warning->setStyleSheet(QStringLiteral("QLabel { color: %1; }")
                                   .arg(cards::cardTheme().scheme().error.name(QColor::HexArgb)));
        parts.append(warning);
    }
    QStringList lines;
    for (const LegacyQdocCloudBatchFileResult& file : result.files) {
        // A file without a code has nothing to explain and is left out, so a run in which none has
        // a code shows no result list at all.
        if (!file.code) continue;
        // Gives the readable message first and the raw code in brackets behind it.
        lines.append(
            QStringLiteral("• %1: %2 (%3)")
                .arg(file.name, l10n::textOf(legacyQdocCloudFileFailureMessageKey(*file.code)), *file.code));
    }
    if (!lines.isEmpty())
        parts.append(recoverySmallLabel(lines.join(u'\n'), kRecoveryPrefix + QStringLiteral("-results")));
    QPushButton* done = recoveryButton(l10n::textOf(QStringLiteral("done")),
                                       kRecoveryPrefix + QStringLiteral("-done"), false);
    connect(done, &QPushButton::clicked, this, [this] {
        // Without a pop handler the click does nothing.
        if (navigation_.pop) navigation_.pop();
    });
    parts.append(done);
    return recoveryColumn(parts);
}

// Offers no retry, only the manual import of a single file.
QWidget* LegacyCloudBackupRecoveryPage::unavailableContent() {
    return recoveryColumn({legacyMigrationLabel(l10n::textOf(QStringLiteral("migrationCloudRecoveryUnavailable")),
                                         "bodyMedium", kRecoveryPrefix + QStringLiteral("-message")),
                           manualFallbackAction()});
}

QWidget* LegacyCloudBackupRecoveryPage::failedContent() {
    QPushButton* retry = recoveryButton(l10n::textOf(QStringLiteral("migrationCloudRecoveryRetry")),
                                        kRecoveryPrefix + QStringLiteral("-retry"), false);
    // A failed import also starts again with a full load, so the user gets a new preview and has
    // to acknowledge it anew.
    connect(retry, &QPushButton::clicked, this, [this] { startLoad(); });
    return recoveryColumn(
        {legacyMigrationLabel(l10n::textOf(QStringLiteral("migrationCloudRecoveryFailed")), "bodyMedium",
                       kRecoveryPrefix + QStringLiteral("-message")),
         recoverySmallLabel(
             l10n::textOf(QStringLiteral("migrationCloudFileSupportCode"),
                          {{QStringLiteral("code"), errorCode_.value_or(QStringLiteral("unknown"))}}),
             kRecoveryPrefix + QStringLiteral("-support-code")),
         retry, manualFallbackAction()});
}

}  // namespace quillory::migration

#include "moc_legacy_cloud_backup_recovery_page.cpp"
