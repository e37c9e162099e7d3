/*
 * Shows a form for claiming a reward with a written note and screenshots, and sends the claim as a
 * feedback ticket. The first time the section is shown it looks up the user's earlier claim, and
 * that state decides whether the form is open. Picking, deleting and submitting change the stored
 * state and then refresh the widgets from it, so the widgets follow the state. The network, file
 * and store steps are coroutines that outlive the click that started them. They hold their
 * services in local shared pointers and check a guarded pointer to the section before they update
 * it.
 */
#include "features/settings/presentation/settings_feedback_reward_section.h"

#include "core/text.h"
#include "features/settings/application/app_review_launcher.h"
#include "features/settings/application/feedback_screenshot_upload.h"
#include "features/settings/data/settings_feedback_service.h"
#include "features/settings/domain/settings_feedback_errors.h"
#include "features/settings/presentation/about_page_blocks.h"
#include "features/settings/presentation/settings_filled_button_icon.h"
#include "l10n/localized_text.h"
#include "shared/appearance/app_icon.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"
#include "shared/controls/flow_layout.h"
#include "shared/forms/form_input_rules.h"
#include "shared/panels/panel_box.h"
#include "shared/panels/panel_text.h"
#include "shell/app_toast_service.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace quillory::settings {

namespace {

QString rewardText(const char* key) { return l10n::textOf(QString::fromLatin1(key)); }

// The label has no parent yet, so the caller must place it in a widget tree that will own it.
QLabel* rewardNote(const QString& text, const QString& objectName) {
    QLabel* label = panels::panelLabel(text, 12, 400, buildPanelColors().mutedText, nullptr);
    label->setObjectName(objectName);
    label->setWordWrap(true);
    return label;
}

// The first flag that is set wins, and a profile with none of the five flags counts as Web. The
// result goes into the ticket text and is not translated.
QString rewardPlatformName(const app::PlatformProfile& platform) {
    if (platform.isAndroid) return QStringLiteral("Android");
    if (platform.isIOS) return QStringLiteral("iOS");
    if (platform.isMacOS) return QStringLiteral("macOS");
    if (platform.isWindows) return QStringLiteral("Windows");
    if (platform.isLinux) return QStringLiteral("Linux");
    return QStringLiteral("Web");
}

// One attached screenshot: its name on one line and a delete button.
QWidget* rewardScreenshotChip(const QString& name, std::function<void()> onDelete) {
    const controls::SharedPanelColors colours = buildPanelColors();
    auto* chip = new panels::PanelBox(16, colours.surface, colours.outline);
    chip->setObjectName(QStringLiteral("settings-feedback-reward-screenshot"));
    auto* row = new QHBoxLayout(chip);
    row->setContentsMargins(12, 4, 4, 4);
    row->setSpacing(4);
    // The label is made empty first, because the shortening below must measure with the font that
    // the label ends up with.
    QLabel* label = panels::panelLabel({}, 13, 500, colours.text, nullptr);
    // Cutting in the middle keeps the start of the name and its file extension within 180 pixels.
    // The tooltip still gives the full name.
    label->setText(label->fontMetrics().elidedText(name, Qt::ElideMiddle, 180));
    label->setToolTip(name);
    row->addWidget(label);
    auto* remove = new QToolButton;
    remove->setObjectName(QStringLiteral("settings-feedback-reward-remove-screenshot"));
    remove->setAutoRaise(true);
    remove->setIcon(appearance::AppIcon::icon(appearance::AppIconRole::close, colours.mutedText, 14));
    // With the chip as context, the connection and the stored callback last as long as the chip,
    // which rebuildChips deletes later rather than during the click.
    QObject::connect(remove, &QToolButton::clicked, chip, [onDelete = std::move(onDelete)] { onDelete(); });
    row->addWidget(remove);
    return chip;
}

}  // namespace

SettingsFeedbackRewardSection::SettingsFeedbackRewardSection(SettingsFeedbackServices services, bool signedIn,
                                                             QWidget* parent)
    : QWidget(parent), services_(std::move(services)), signedIn_(signedIn) {
    setObjectName(QStringLiteral("settings-feedback-reward-section"));
    const appearance::AppColorScheme& scheme = cards::cardTheme().scheme();
    const QString points = QString::fromLatin1(kRewardPoints);

    auto* description = aboutDescription(rewardText("settingsFeedbackRewardDescription"));
    auto* heading = new QLabel(rewardText("settingsFeedbackRewardContentLabel"));
    heading->setTextFormat(Qt::PlainText);
    heading->setProperty("appText", QStringLiteral("titleMedium"));
    content_ = new QPlainTextEdit;
    content_->setObjectName(QStringLiteral("settings-feedback-reward-content"));
    content_->setPlaceholderText(rewardText("settingsFeedbackRewardContentHint"));
    // Tab moves on to the next control instead of typing a tab character, so the form can be
    // walked through by keyboard.
    content_->setTabChangesFocus(true);
    const int line = content_->fontMetrics().lineSpacing();
    // Six lines. The theme's minimum height replaces one set on the field
    // itself, so a frame of that height holds it.
    auto* contentFrame = new QWidget;
    // The 28 pixels are added to the six text lines: a line spacing of 20 gives a frame of 148.
    contentFrame->setFixedHeight(line * 6 + 28);
    auto* contentFill = new QVBoxLayout(contentFrame);
    contentFill->setContentsMargins(0, 0, 0, 0);
    contentFill->addWidget(content_);
    counter_ = rewardNote({}, QStringLiteral("settings-feedback-reward-counter"));
    counter_->setAlignment(Qt::AlignRight);
    // Keeps the note within the limit by going back to the last accepted text. A paste that goes
    // over the limit is dropped as a whole, not cut to fit, and the counter stays as it was
    // because the handler returns early.
    connect(content_, &QPlainTextEdit::textChanged, this, [this] {
        const QString value = content_->toPlainText();
        if (forms::FormInputRules::visibleLength(value) > kMaxContentCharacters) {
            // Putting the old text back would emit textChanged again and run this handler inside
            // itself, so the field's signals are blocked until the return.
            const QSignalBlocker quiet(content_);
            content_->setPlainText(acceptedContent_);
            content_->moveCursor(QTextCursor::End);
            return;
        }
        // Must follow the length check, since this copy is what the next text that is too long
        // falls back to.
        acceptedContent_ = value;
        counter_->setText(QStringLiteral("%1/%2")
                              .arg(forms::FormInputRules::visibleLength(value))
                              .arg(kMaxContentCharacters));
    });
    // No textChanged has fired yet, so the first counter text is set by hand.
    counter_->setText(QStringLiteral("0/%1").arg(kMaxContentCharacters));
    chips_ = new QWidget;
    chips_->setObjectName(QStringLiteral("settings-feedback-reward-chips"));
    // The layout belongs to the chips widget, and rebuildChips gets it back through
    // chips_->layout().
    new controls::FlowLayout(8, chips_);
    submit_ = new QPushButton;
    submit_->setObjectName(QStringLiteral("settings-feedback-reward-submit"));
    submit_->setIcon(settingsFilledButtonIcon(appearance::AppIconRole::send, scheme, 18));
    // The returned task is dropped here. A QCoro task starts at once and runs on without its
    // handle, so each coroutine has to handle its own errors and the loss of the section.
    connect(submit_, &QPushButton::clicked, this, [this] { submitClaim(); });
    auto* rate = new QPushButton(rewardText("settingsFeedbackRewardRateStoreAction"));
    rate->setObjectName(QStringLiteral("settings-feedback-reward-open-store"));
    rate->setFlat(true);
    rate->setIcon(appearance::AppIcon::icon(appearance::AppIconRole::starRate, scheme.primary, 18));
    connect(rate, &QPushButton::clicked, this, [this] { openStore(); });
    stateLine_ = new ClaimStateLine;

    auto* card = new InfoSectionCard(rewardText("settingsFeedbackReward"),
                                     {description, new RewardBadge(points), heading, contentFrame, counter_,
                                      rewardNote(rewardText("settingsFeedbackRewardScreenshotLabel"),
                                                 QStringLiteral("settings-feedback-reward-screenshot-note")),
                                      chips_, submit_, rate, stateLine_,
                                      rewardNote(rewardText("settingsFeedbackRewardPrivacyHint"),
                                                 QStringLiteral("settings-feedback-reward-privacy"))});
    card->setObjectName(QStringLiteral("settings-feedback-reward-card"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(card);
    // Comes last because it uses the field, the button, the state line and the chips, which must
    // all exist by now.
    refresh();
}

SettingsFeedbackRewardSection::~SettingsFeedbackRewardSection() = default;

// The one rule for an open form: signed in, nothing being sent, and no claim or a rejected one.
// With any other claim state the form stays closed, and refresh and rebuildChips take their
// enabled and visible parts from this.
bool SettingsFeedbackRewardSection::canSubmit() const {
    return signedIn_ && !submitting_ &&
           (claimState_ == FeedbackRewardClaimState::none || claimState_ == FeedbackRewardClaimState::rejected);
}

// The lookup waits for the first show, so building the section costs no request. The flag is set
// before the call and is not reset here, so hiding and showing the section again does not start
// another.
void SettingsFeedbackRewardSection::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (lookupStarted_) return;
    lookupStarted_ = true;
    loadClaimState();
}

// Brings the widgets in line with the stored state. Call it after each change to the sign-in,
// sending, claim or screenshot fields, because nothing else updates the button text, the state
// line and the chips together.
void SettingsFeedbackRewardSection::refresh() {
    const bool open = canSubmit();
    content_->setEnabled(open);
    submit_->setEnabled(open);
    submit_->setText(rewardText(submitting_ ? "settingsFeedbackRewardSubmitting" : "settingsFeedbackRewardSubmit"));
    stateLine_->present(loadingClaim_, claimState_, QString::fromLatin1(kRewardPoints));
    rebuildChips();
}

// Throws away all chips and builds them again from the screenshot list, so the positions held by
// the delete callbacks match the list.
void SettingsFeedbackRewardSection::rebuildChips() {
    QLayout* flow = chips_->layout();
    // takeAt hands the layout item to this loop, which must delete it. The widget is not part of
    // the item and is released separately.
    while (QLayoutItem* item = flow->takeAt(0)) {
        // Later: a card's own remove button may be the caller.
        if (QWidget* shown = item->widget()) {
            // Takes the chip out of the row at once, while the object itself lives until control
            // is back in the event loop.
            shown->setParent(nullptr);
            shown->deleteLater();
        }
        delete item;
    }
    for (std::size_t index = 0; index < screenshots_.size(); ++index) {
        // The callback holds a position, not a file. Deleting position 1 of three moves the last
        // file from 2 to 1, and the refresh then makes new chips for 0 and 1. The range check
        // covers a click from a chip whose position no longer exists.
        flow->addWidget(rewardScreenshotChip(screenshots_[index].name, [this, index] {
            if (index >= screenshots_.size()) return;
            screenshots_.erase(screenshots_.begin() + qsizetype(index));
            refresh();
        }));
    }
    // The add button goes away when the list is full or the form is closed, so setSubmitting also
    // hides it while a claim is being sent.
    if (canSubmit() && screenshots_.size() < std::size_t(kMaxScreenshots)) {
        auto* add = new QPushButton(rewardText("settingsFeedbackRewardAddScreenshot"));
        add->setObjectName(QStringLiteral("settings-feedback-reward-add-screenshot"));
        add->setProperty("appButton", QStringLiteral("outlined"));
        add->setIcon(appearance::AppIcon::icon(appearance::AppIconRole::addPhoto,
                                               cards::cardTheme().scheme().primary, 18));
        connect(add, &QPushButton::clicked, this, [this] { pickScreenshots(); });
        flow->addWidget(add);
    }
}

void SettingsFeedbackRewardSection::setSubmitting(bool submitting) {
    submitting_ = submitting;
    refresh();
}

// Puts the note first, then a divider and a line about the app. Version 1.4.0 with build number 27
// appears as "1.4.0 (27)". Without a review launcher the channel is "unknown".
QString SettingsFeedbackRewardSection::composeTicketContent(const QString& note) const {
    const QString channel =
        services_.reviewLauncher ? services_.reviewLauncher->channelId() : QStringLiteral("unknown");
    const QString meta = l10n::textOf(
        QStringLiteral("settingsFeedbackRewardTicketMeta"),
        {{QStringLiteral("channel"), channel},
         {QStringLiteral("platform"), rewardPlatformName(services_.platform)},
         {QStringLiteral("version"), services_.version + QStringLiteral(" (") + services_.buildNumber + u')'}});
    return text::trimmed(note) + QStringLiteral("\n\n---\n") + meta;
}

// Finds the state of the user's claim among their own tickets. Without a service or a sign-in it
// settles on no claim and makes no request.
QCoro::Task<void> SettingsFeedbackRewardSection::loadClaimState() {
    const std::shared_ptr<SettingsFeedbackService> feedback = services_.feedback;
    if (!feedback || !signedIn_) {
        loadingClaim_ = false;
        claimState_ = FeedbackRewardClaimState::none;
        refresh();
        co_return;
    }
    // The section can be deleted while the request runs, and this pointer then turns null. Members
    // must not be touched after the wait until it has been checked.
    const QPointer<SettingsFeedbackRewardSection> self(this);
    FeedbackRewardClaimState found = FeedbackRewardClaimState::none;
    try {
        QCoro::Task<QList<SettingsFeedbackTicket>> fetching = feedback->fetchMine();
        const QList<SettingsFeedbackTicket> tickets = co_await fetching;
        // Takes the first ticket of the reward type in the order the service returned them. Later
        // ones are not looked at.
        const auto claim = std::ranges::find_if(
            tickets, [](const SettingsFeedbackTicket& ticket) { return ticket.type == u"feedback_reward"; });
        if (claim != tickets.end()) found = feedbackRewardClaimStateOf(claim->status);
    } catch (...) {
        // A failed lookup counts as no claim. It shows no message, and a signed-in user can still
        // fill in the form.
        found = FeedbackRewardClaimState::none;
    }
    if (self.isNull()) co_return;
    loadingClaim_ = false;
    claimState_ = found;
    refresh();
}

// Adds picked images to the list up to the limit. A missing picker, a cancelled dialog and a pick
// without readable content all end in the same notice.
QCoro::Task<void> SettingsFeedbackRewardSection::pickScreenshots() {
    const QPointer<SettingsFeedbackRewardSection> self(this);
    const std::shared_ptr<const app::AppFilePicker> picker = services_.filePicker;
    const std::shared_ptr<const app::AppToastService> toasts = services_.toasts;
    std::vector<app::PickedFile> usable;
    if (picker) {
        QCoro::Task<std::optional<app::FilePickerResult>> picking = picker->pickFiles(
            app::FilePickerType::Image, true, {}, rewardText("settingsFeedbackRewardAddScreenshot"));
        const std::optional<app::FilePickerResult> result = co_await picking;
        if (result) {
            for (const app::PickedFile& file : result->files) {
                // Entries without loaded bytes, or with empty ones, are skipped, so each stored
                // screenshot has content to upload.
                if (file.bytes && !file.bytes->isEmpty()) usable.push_back(file);
            }
        }
    }
    if (self.isNull()) co_return;
    if (usable.empty()) {
        if (toasts) toasts->showInfo(rewardText("settingsFeedbackRewardPickCancelled"));
        co_return;
    }
    for (const app::PickedFile& file : usable) {
        // Files over the limit are left out without a message. With a limit of 3 and two already
        // attached, a pick of two adds just the first.
        if (screenshots_.size() >= std::size_t(kMaxScreenshots)) break;
        screenshots_.push_back(file);
    }
    refresh();
}

// Checks the input, uploads the screenshots, sends the ticket with the resulting attachments, and
// then looks up the claim again. The checks run from cheap to costly and each stops with one
// message, so a short note is reported before a missing screenshot.
QCoro::Task<void> SettingsFeedbackRewardSection::submitClaim() {
    if (!canSubmit()) co_return;
    const std::shared_ptr<const app::AppToastService> toasts = services_.toasts;
    const auto info = [&toasts](const char* key) {
        if (toasts) toasts->showInfo(rewardText(key));
    };
    const QString note = text::trimmed(content_->toPlainText());
    // UTF-16 units, as the claim rule counts them.
    if (note.size() < kMinContentUnits) {
        info("settingsFeedbackRewardContentTooShort");
        co_return;
    }
    if (screenshots_.empty()) {
        info("settingsFeedbackRewardScreenshotRequired");
        co_return;
    }
    if (!signedIn_) {
        info("settingsFeedbackRewardSignInRequired");
        co_return;
    }
    const std::shared_ptr<SettingsFeedbackService> feedback = services_.feedback;
    if (!feedback) {
        if (toasts) toasts->showError(rewardText("settingsFeedbackRewardUploadFailed"));
        co_return;
    }
    const QPointer<SettingsFeedbackRewardSection> self(this);
    // Set before the first wait, so that a second click finds canSubmit false and cannot send the
    // claim twice. The paths below that still have a section must end by setting it back.
    setSubmitting(true);
    bool reachedServer = false;
    bool submitted = false;
    try {
        QCoro::Task<QList<SettingsFeedbackAttachment>> uploading =
            uploadFeedbackScreenshots(screenshots_, services_.uploads, preprocessor_);
        const QList<SettingsFeedbackAttachment> attachments = co_await uploading;
        // The attachments come from the finished upload, so a failed upload jumps to the handlers
        // and no ticket is sent.
        QCoro::Task<void> sending = feedback->submit(rewardText("settingsFeedbackRewardTicketTitle"),
                                                     composeTicketContent(note), SettingsFeedbackTag::feedbackReward,
                                                     attachments);
        co_await sending;
        submitted = true;
    } catch (const SettingsFeedbackException& failure) {
        // This kind of failure leads to a new lookup below. Other exceptions skip it and leave the
        // known claim state alone.
        reachedServer = true;
        if (!self.isNull() && toasts) {
            toasts->showError(rewardText(failure.kind() == SettingsFeedbackFailureKind::unauthorized
                                             ? "settingsFeedbackRewardSignInRequired"
                                             : "settingsFeedbackRewardUploadFailed"),
                              failure.serverMessage());
        }
    } catch (...) {
        if (!self.isNull() && toasts) toasts->showError(rewardText("settingsFeedbackRewardUploadFailed"));
    }
    if (self.isNull()) co_return;
    if (submitted) {
        if (toasts) toasts->showSuccess(rewardText("settingsFeedbackRewardSubmitted"));
        // Clearing emits textChanged, so the handler from the constructor also empties the
        // accepted text and sets the counter to zero. After a failure, note and screenshots stay
        // in place for another try.
        content_->clear();
        screenshots_.clear();
        refresh();
    }
    // The form is still marked as sending during this lookup, so it does not open for a moment
    // between the sent claim and its new state.
    if (submitted || reachedServer) {
        QCoro::Task<void> lookup = loadClaimState();
        co_await lookup;
        // The lookup is another wait, so the section has to be checked again before it is used.
        if (self.isNull()) co_return;
    }
    // Opens the form again if the claim state allows it: after a failure with no claim it does,
    // while a claim found under review keeps it closed.
    setSubmitting(false);
}

// Starts from a failed result, so a missing launcher and a failed launch give the same message.
// Other results show nothing, and neither does a failure that arrives after the section is gone.
QCoro::Task<void> SettingsFeedbackRewardSection::openStore() {
    const QPointer<SettingsFeedbackRewardSection> self(this);
    const std::shared_ptr<AppReviewLauncher> launcher = services_.reviewLauncher;
    const std::shared_ptr<const app::AppToastService> toasts = services_.toasts;
    AppReviewOpenResult result = AppReviewOpenResult::failed;
    if (launcher) {
        QCoro::Task<AppReviewOpenResult> opening = launcher->openStoreReview();
        result = co_await opening;
    }
    if (result == AppReviewOpenResult::failed && !self.isNull() && toasts) {
        toasts->showError(rewardText("settingsFeedbackRewardStoreUnavailable"));
    }
}

}  // namespace quillory::settings

#include "moc_settings_feedback_reward_section.cpp"
