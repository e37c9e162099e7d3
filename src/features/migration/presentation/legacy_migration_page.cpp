/*
 * Draws the coordinator's flow state as a single card and turns button clicks back into
 * coordinator calls. A state comes in through handleFlowState(), is copied into flow_, and
 * render() then swaps the whole stage card, so a card is not patched from one stage to the next.
 * stageCard() picks the content for the stage, and the content builders read flow_ and
 * acknowledged_ while they run, so both must be set before render(). Preparing and importing run
 * as tasks nobody awaits, while cancelling is a plain call. The subscription must be cut before
 * coordinator_ is exchanged or the page goes away.
 */
#include "features/migration/presentation/legacy_migration_page.h"

#include "core/spawn_logged.h"
#include "features/migration/presentation/legacy_migration_page_frame.h"
#include "l10n/localized_text.h"
#include "shared/appearance/app_color_scheme.h"
#include "shared/appearance/app_icon.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"
#include "shared/controls/app_busy_indicator.h"
#include "shared/panels/shared_panel_section_card.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace quillory::migration {
namespace {

using FlowStage = LegacyMigrationFlowStage;
using appearance::AppIconRole;

// Each suffix brings its own hyphen: "-import" gives "legacy-migration-import", while the empty
// suffix gives the bare prefix that the frame builder extends itself.
QString legacyPageName(const char* suffix) {
    return QStringLiteral("legacy-migration") + QLatin1String(suffix);
}

QString legacyPageText(const QString& key, const l10n::TextArgs& args = {}) {
    return l10n::textOf(key, args);
}

QString legacyPageCount(qint64 count) { return QString::number(count); }

QLabel* legacyPageLabel(const QString& text, const char* style, const char* name) {
    return legacyMigrationLabel(text, style, legacyPageName(name));
}

// The label's own colour over its text style's.
void legacyPageColour(QLabel* label, const QColor& colour) {
    // HexArgb keeps the alpha, so opaque red becomes #ffff0000; the default name() would drop the
    // alpha of a translucent scheme colour.
    label->setStyleSheet(QStringLiteral("QLabel { color: %1; }").arg(colour.name(QColor::HexArgb)));
}

// Takes over widgets made without a parent: adding them to the installed layout reparents them to
// body, so deleting a card later deletes its parts too. The list order is the order from top to
// bottom.
QWidget* legacyPageColumn(const QList<QWidget*>& parts, int spacing = 12) {
    auto* body = new QWidget;
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    for (QWidget* part : parts) layout->addWidget(part);
    return body;
}

QPushButton* legacyPageButton(const QString& text, const char* name, const char* kind,
                              std::optional<AppIconRole> icon = {}) {
    auto* button = icon ? new QPushButton(appearance::AppIcon::icon(*icon), text) : new QPushButton(text);
    button->setObjectName(legacyPageName(name));
    // A null kind leaves the property unset, so the button keeps the style of a button without an
    // appButton value.
    if (kind != nullptr) button->setProperty("appButton", QLatin1String(kind));
    button->setMinimumHeight(44);
    return button;
}

// An icon beside a text in a rounded box: neutral, or in the error colours
// for an error or a warning.
class LegacyMigrationNotice final : public QWidget {
public:
    LegacyMigrationNotice(AppIconRole icon, const QString& text, bool error, const char* name)
        : error_(error) {
        setObjectName(legacyPageName(name));
        const appearance::AppColorScheme& scheme = cards::cardTheme().scheme();
        const QColor ink = error ? scheme.error : scheme.onSurface;
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(12, 10, 12, 10);
        row->setSpacing(10);
        auto* mark = new QLabel;
        mark->setPixmap(appearance::AppIcon::pixmap(icon, 20, ink, devicePixelRatioF()));
        mark->setFixedSize(20, 20);
        row->addWidget(mark, 0, Qt::AlignTop);
        auto* label = new QLabel(text);
        // Box and text are named apart: the notice "-plan" has the object name
        // "legacy-migration-plan" and its label "legacy-migration-plan-text".
        label->setObjectName(legacyPageName(name) + QStringLiteral("-text"));
        label->setProperty("appText", QLatin1String("bodyMedium"));
        label->setWordWrap(true);
        legacyPageColour(label, ink);
        row->addWidget(label, 1);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const appearance::AppColorScheme& scheme = cards::cardTheme().scheme();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Without a pen the rounded box is pure fill, with no outline along the widget's edge.
        painter.setPen(Qt::NoPen);
        painter.setBrush(error_ ? appearance::blendOver(scheme.error, 0.12, scheme.surface)
                                : scheme.surfaceContainerHigh);
        painter.drawRoundedRect(QRectF(rect()), 12, 12);
    }

private:
    bool error_;
};

// Runs a coordinator call nobody waits for; its refusals and failures are
// the coordinator's to show as states.
QCoro::Task<void> legacyPageAwaitSwallowed(std::function<QCoro::Task<LegacyMigrationFlowState>()> call) {
    // The function is taken by value so that it lives in the coroutine's frame, and with it the
    // coordinator its lambda holds, until the awaited task has ended. The try also covers call()
    // itself, which can throw before there is a task to await.
    try {
        QCoro::Task<LegacyMigrationFlowState> running = call();
        co_await running;
    } catch (...) {
    }
}

void legacyPageRunSwallowed(std::function<QCoro::Task<LegacyMigrationFlowState>()> call) {
    // What the coordinator throws has been caught by the inner coroutine before spawnLogged could
    // see it.
    spawnLogged(legacyPageAwaitSwallowed(std::move(call)), QStringLiteral("[LegacyMigrationPage] "));
}

}  // namespace

LegacyMigrationPage::LegacyMigrationPage(std::shared_ptr<LegacyMigrationCoordinator> coordinator,
                                         std::function<void()> pop, QWidget* parent)
    : QWidget(parent), coordinator_(std::move(coordinator)), pop_(std::move(pop)) {
    // The frame comes first because render() needs the card slot it returns. The back action
    // checks pop_ at the click, since a page without anything to go back to may be given an empty
    // one.
    const LegacyPageFrame frame = buildLegacyPageFrame(*this, legacyPageName(""),
                                                       legacyPageText(QStringLiteral("migrationLegacyTitle")),
                                                       [this] {
                                                           if (pop_) pop_();
                                                       },
                                                       16);
    // Index 0 puts this card above the card slot, which the frame has already added to the column;
    // appending would place it below the closing stretch. Being outside the slot, it survives
    // every render().
    frame.column->insertWidget(0, protectionCard());
    cardSlot_ = frame.cardSlot;

    // The current state is fetched by hand because the signal reports just the states that follow.
    // The rendered() of this first pass is emitted before a caller can connect to it.
    flow_ = coordinator_->state();
    subscribe();
    render();
}

// Cut here while the members still exist: QObject's own disconnecting comes after flow_ and card_
// are destroyed, too late for a direct call into this page.
LegacyMigrationPage::~LegacyMigrationPage() { disconnect(subscription_); }

// Overwrites the stored connection without ending it, so a caller must disconnect the old one
// first; otherwise two coordinators would both write flow_.
void LegacyMigrationPage::subscribe() {
    // Direct: the coordinator delivers inside the call that made the state.
    subscription_ = connect(
        coordinator_.get(), &LegacyMigrationCoordinator::states, this,
        [this](const LegacyMigrationFlowState& state) { handleFlowState(state); }, Qt::DirectConnection);
}

void LegacyMigrationPage::setCoordinator(std::shared_ptr<LegacyMigrationCoordinator> coordinator) {
    // Done while the old coordinator is still held, since the assignment below may release its
    // last reference. The new coordinator must not be null, as its state is read at once.
    disconnect(subscription_);
    coordinator_ = std::move(coordinator);
    flow_ = coordinator_->state();
    // A tick given for the old coordinator's plan must not enable an import of the new one's.
    acknowledged_ = false;
    subscribe();
    render();
}

void LegacyMigrationPage::handleFlowState(const LegacyMigrationFlowState& state) {
    flow_ = state;
    // Cleared before render(), because the new check box takes its initial tick from this field.
    acknowledged_ = false;
    render();
}

void LegacyMigrationPage::startPrepare() {
    // The lambda holds the coordinator and not the page, so a running preparation outlives the
    // page or a change of coordinator. The idle, cancelled and failed cards share this entry.
    legacyPageRunSwallowed([coordinator = coordinator_] { return coordinator->prepare(); });
}

void LegacyMigrationPage::startImport() {
    // Checked again although the button is disabled without a tick: the two optionals are
    // dereferenced just below.
    if (!acknowledged_ || !flow_.sessionId || !flow_.planFingerprint) return;
    // Fingerprint, session and replace flag are copied together at the click, so the import refers
    // to the plan that was on screen even if flow_ changes while it runs.
    legacyPageRunSwallowed([coordinator = coordinator_, fingerprint = *flow_.planFingerprint,
                            session = *flow_.sessionId, replace = flow_.hasCompletedLocalMigration] {
        return coordinator->importAfterExplicitConfirmation(fingerprint, session, replace);
    });
}

// Unlike the two starts this runs within the click. Through the direct connection, a state the
// coordinator emits during the call has replaced the card before the call returns. Without a
// session there is nothing to cancel.
void LegacyMigrationPage::cancel() {
    if (!flow_.sessionId) return;
    try {
        coordinator_->cancelPreparedMigration(*flow_.sessionId);
    } catch (const LegacyMigrationCoordinatorException&) {
        // Pending or already gone: the card stays as it is.
    }
}

void LegacyMigrationPage::render() {
    if (card_) {
        // Out of the page at once, deleted later: the button that led here may still be in its click.
        card_->hide();
        // Losing its parent also takes the old card out of cardSlot_, so the slot holds one card
        // at a time.
        card_->setParent(nullptr);
        card_->deleteLater();
    }
    QWidget* card = stageCard();
    cardSlot_->addWidget(card);
    // Shown at once, not on the layout's next turn: the state is on screen when its call returns.
    card->show();
    card_ = card;
    // Emitted last, when card_ and flow_ agree, so a listener can inspect the finished card.
    Q_EMIT rendered();
}

// Built once by the constructor; its text does not depend on flow_.
QWidget* LegacyMigrationPage::protectionCard() {
    auto* card = new panels::SharedPanelSectionCard(
        {.colors = controls::SharedPanelColors::fromTheme(cards::cardTheme()),
         .title = legacyPageText(QStringLiteral("migrationLegacyProtectionTitle")),
         .body = legacyPageLabel(legacyPageText(QStringLiteral("migrationLegacyProtectionDescription")),
                                 "bodyMedium", "-protection-text")});
    card->setObjectName(legacyPageName("-protection"));
    return card;
}

QWidget* LegacyMigrationPage::stageCard() {
    QString title;
    QWidget* content = nullptr;
    // Each case must set both title and content. There is no default, so a compiler that warns
    // about unhandled enumerators can point out an added stage, which would otherwise get an empty
    // title and a null body.
    switch (flow_.stage) {
        case FlowStage::idle:
            title = legacyPageText(QStringLiteral("migrationLegacyIntroTitle"));
            content = idleContent();
            break;
        case FlowStage::exportingBackup:
            title = legacyPageText(QStringLiteral("migrationLegacyPreparing"));
            // Both running stages use the same content and differ by title alone; neither offers a
            // button, so the card stays until the next state.
            content = busyContent();
            break;
        case FlowStage::awaitingConfirmation:
            title = legacyPageText(QStringLiteral("migrationLegacyPlanTitle"));
            content = confirmationContent();
            break;
        case FlowStage::importing:
            title = legacyPageText(QStringLiteral("migrationLegacyImporting"));
            content = busyContent();
            break;
        case FlowStage::completed:
            title = legacyPageText(QStringLiteral("migrationLegacyCompletedTitle"));
            content = completedContent();
            break;
        case FlowStage::cancelled:
            title = legacyPageText(QStringLiteral("migrationLegacyCancelledTitle"));
            content = cancelledContent();
            break;
        case FlowStage::failed:
            title = legacyPageText(QStringLiteral("migrationLegacyFailedTitle"));
            content = failedContent();
            break;
    }
    auto* card = new panels::SharedPanelSectionCard(
        {.colors = controls::SharedPanelColors::fromTheme(cards::cardTheme()),
         .title = title,
         .body = content});
    card->setObjectName(legacyPageName("-stage-card"));
    return card;
}

QWidget* LegacyMigrationPage::idleContent() {
    auto* start = legacyPageButton(legacyPageText(QStringLiteral("migrationLegacyStart")), "-prepare",
                                   nullptr, AppIconRole::download);
    connect(start, &QPushButton::clicked, this, [this] { startPrepare(); });
    return legacyPageColumn(
        {legacyPageLabel(legacyPageText(QStringLiteral("migrationLegacyIntroDescription")), "bodyMedium",
                         "-intro-text"),
         start});
}

QWidget* LegacyMigrationPage::busyContent() {
    auto* busy = new controls::AppBusyIndicator(32);
    busy->setObjectName(legacyPageName("-progress"));
    QWidget* body = legacyPageColumn({busy});
    // The cast holds because legacyPageColumn() always installs a QVBoxLayout. The alignment comes
    // after the widget was added, since setAlignment() looks it up among the layout's items.
    static_cast<QVBoxLayout*>(body->layout())->setAlignment(busy, Qt::AlignCenter);
    return body;
}

// Joins folder and file name for display, skipping a missing or blank part. "Backups" and "a.zip"
// give "Backups/a.zip"; "Documents/a.zip" and "a.zip" give "Documents/a.zip", because the path's
// last section already equals the name.
QWidget* LegacyMigrationPage::backupSummary() const {
    QStringList parts;
    for (const std::optional<QString>& part : {flow_.backupRelativePath, flow_.backupDisplayName}) {
        if (part && !part->trimmed().isEmpty()) parts.append(part->trimmed());
    }
    // A path that already ends in the file's name (as on iOS) is not followed by the name again.
    if (parts.size() == 2 && parts[0].section(u'/', -1) == parts[1]) parts.removeLast();
    return new LegacyMigrationNotice(AppIconRole::verifiedUser,
                                     legacyPageText(QStringLiteral("migrationLegacyBackupDescription"),
                                                    {{QStringLiteral("path"), parts.join(u'/')}}),
                                     false, "-backup");
}

QWidget* LegacyMigrationPage::confirmationContent() {
    // One flag picks the warning, the wording of the tick and the button, and in startImport() the
    // replace argument, so what the user agrees to matches what is requested.
    const bool replace = flow_.hasCompletedLocalMigration;
    QList<QWidget*> parts{
        backupSummary(),
        new LegacyMigrationNotice(
            AppIconRole::bookStack,
            legacyPageText(QStringLiteral("migrationLegacyPlanDescription"),
                           {{QStringLiteral("works"), legacyPageCount(flow_.readyWorkCount)},
                            {QStringLiteral("chapters"), legacyPageCount(flow_.chapterCount)}}),
            false, "-plan")};
    if (replace) {
        parts.append(new LegacyMigrationNotice(
            AppIconRole::warning, legacyPageText(QStringLiteral("migrationLegacyReplaceWarning")), true,
            "-replace-warning"));
    }
    // A single blocked work withholds the whole import: with 12 ready and 1 blocked, the plan
    // still shows 12, but the blocked notice takes the place of the check box and the import
    // button, leaving cancel as the one action.
    if (flow_.blockedWorkCount == 0) {
        auto* box = new QCheckBox(legacyPageText(replace ? QStringLiteral("migrationLegacyReplaceAcknowledge")
                                                         : QStringLiteral("migrationLegacyAcknowledge")));
        box->setObjectName(legacyPageName("-acknowledgement"));
        // Set before the toggled connection exists, so restoring the value does not run the
        // handler.
        box->setChecked(acknowledged_);
        auto* importButton =
            legacyPageButton(legacyPageText(replace ? QStringLiteral("migrationLegacyReplaceAction")
                                                    : QStringLiteral("migrationLegacyImportAction")),
                             "-import", nullptr, AppIconRole::inbox);
        // Repeats the conditions of startImport(), so an enabled button does not lead to a click
        // that is quietly ignored. It reads the members at each call and is run once now for the
        // initial state, then after every toggle.
        const auto enable = [this, importButton] {
            importButton->setEnabled(acknowledged_ && flow_.stage == FlowStage::awaitingConfirmation &&
                                     flow_.sessionId && flow_.planFingerprint);
        };
        enable();
        connect(box, &QCheckBox::toggled, this, [this, enable](bool ticked) {
            // Stored before enable(), which reads the member and not the signal's argument.
            acknowledged_ = ticked;
            enable();
        });
        connect(importButton, &QPushButton::clicked, this, [this] { startImport(); });
        parts.append(box);
        parts.append(importButton);
    } else {
        parts.append(new LegacyMigrationNotice(
            AppIconRole::errorOutline,
            legacyPageText(QStringLiteral("migrationLegacyBlockedDescription"),
                           {{QStringLiteral("count"), legacyPageCount(flow_.blockedWorkCount)}}),
            true, "-blocked"));
    }
    // Added on both branches, so a prepared session can be given up whether or not it can be
    // imported.
    auto* cancelButton = legacyPageButton(legacyPageText(QStringLiteral("migrationLegacyCancelAction")),
                                          "-cancel", "outlined");
    connect(cancelButton, &QPushButton::clicked, this, [this] { cancel(); });
    parts.append(cancelButton);
    return legacyPageColumn(parts);
}

QWidget* LegacyMigrationPage::completedContent() {
    const appearance::AppColorScheme& scheme = cards::cardTheme().scheme();
    auto* mark = new QLabel;
    mark->setObjectName(legacyPageName("-completed-mark"));
    mark->setPixmap(appearance::AppIcon::pixmap(AppIconRole::checkCircleOutline, 48, scheme.primary,
                                                devicePixelRatioF()));
    mark->setAlignment(Qt::AlignCenter);
    // Changes the sentence alone; the counts of works and chapters are passed in either case.
    const bool already = flow_.materializationStatus == LegacyImportMaterializationStatus::alreadyCompleted;
    QLabel* text =
        legacyPageLabel(legacyPageText(already ? QStringLiteral("migrationLegacyAlreadyCompletedDescription")
                                               : QStringLiteral("migrationLegacyCompletedDescription"),
                                       {{QStringLiteral("works"), legacyPageCount(flow_.readyWorkCount)},
                                        {QStringLiteral("chapters"), legacyPageCount(flow_.chapterCount)}}),
                        "bodyMedium", "-completed-text");
    text->setAlignment(Qt::AlignCenter);
    auto* done = legacyPageButton(legacyPageText(QStringLiteral("done")), "-done", nullptr);
    connect(done, &QPushButton::clicked, this, [this] {
        if (pop_) pop_();
    });
    return legacyPageColumn({mark, text, done});
}

// The backup notice hangs on the display name: a state with just a path shows none here, though
// backupSummary() itself could show one. Restarting is an ordinary prepare.
QWidget* LegacyMigrationPage::cancelledContent() {
    QList<QWidget*> parts{
        legacyPageLabel(legacyPageText(QStringLiteral("migrationLegacyCancelledDescription")), "bodyMedium",
                        "-cancelled-text")};
    // The saved backup stays where it was written.
    if (flow_.backupDisplayName) parts.append(backupSummary());
    auto* restart = legacyPageButton(legacyPageText(QStringLiteral("migrationLegacyRetryPrepare")),
                                     "-restart", "outlined");
    connect(restart, &QPushButton::clicked, this, [this] { startPrepare(); });
    parts.append(restart);
    return legacyPageColumn(parts);
}

QWidget* LegacyMigrationPage::failedContent() {
    // Decides what a retry means. With both session and fingerprint the prepared plan can be
    // imported again; if either is missing, as with a session but no fingerprint, the failure
    // counts as one of preparing and the flow starts over.
    const bool importFailure = isImportFailure();
    QList<QWidget*> parts{new LegacyMigrationNotice(
        AppIconRole::errorOutline,
        legacyPageText(importFailure ? QStringLiteral("migrationLegacyImportFailedDescription")
                                     : QStringLiteral("migrationLegacyPrepareFailedDescription")),
        true, "-failure")};
    if (flow_.lastErrorCode) {
        QLabel* code = legacyPageLabel(legacyPageText(QStringLiteral("migrationLegacyErrorCode"),
                                                      {{QStringLiteral("code"), *flow_.lastErrorCode}}),
                                       "bodySmall", "-error-code");
        legacyPageColour(code, cards::cardTheme().scheme().onSurfaceVariant);
        parts.append(code);
    }
    if (importFailure) {
        auto* box = new QCheckBox(legacyPageText(QStringLiteral("migrationLegacyAcknowledge")));
        box->setObjectName(legacyPageName("-retry-acknowledgement"));
        box->setChecked(acknowledged_);
        auto* retry =
            legacyPageButton(legacyPageText(QStringLiteral("migrationLegacyRetryImport")), "-retry", nullptr);
        // The tick alone decides here, because this branch is reached with both identifiers
        // present. The failed state cleared acknowledged_, so a retry needs a fresh tick.
        retry->setEnabled(acknowledged_);
        connect(box, &QCheckBox::toggled, this, [this, retry](bool ticked) {
            acknowledged_ = ticked;
            retry->setEnabled(ticked);
        });
        // Sends the same fingerprint and session as the failed attempt, taken from the state that
        // reported the failure.
        connect(retry, &QPushButton::clicked, this, [this] { startImport(); });
        // Offered on this branch because a session exists; cancel() returns at once without one.
        auto* cancelButton = legacyPageButton(legacyPageText(QStringLiteral("migrationLegacyCancelAction")),
                                              "-cancel", "outlined");
        connect(cancelButton, &QPushButton::clicked, this, [this] { cancel(); });
        parts.append(box);
        parts.append(retry);
        parts.append(cancelButton);
    } else {
        auto* retry = legacyPageButton(legacyPageText(QStringLiteral("migrationLegacyRetryPrepare")),
                                       "-retry", nullptr);
        connect(retry, &QPushButton::clicked, this, [this] { startPrepare(); });
        parts.append(retry);
    }
    return legacyPageColumn(parts);
}

}  // namespace quillory::migration

#include "moc_legacy_migration_page.cpp"
