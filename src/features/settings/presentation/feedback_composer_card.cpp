/*
 * Builds a bug-report form and carries a report from the fields to the feedback service. Text
 * edits pass through a length check that keeps the last accepted value, and picked images pass
 * through a filter into screenshots_, from which the preview cards are rebuilt. A press on send
 * checks the sign-in, the two fields and the composed content, in that order, then locks the
 * buttons while deliver uploads the images and submits the ticket. After success only what was in
 * the fields at the press is removed; after a failure everything stays for another try. The
 * coroutines check a QPointer after their waits, since the card may be closed meanwhile.
 */
#include "features/settings/presentation/feedback_composer_card.h"

#include "core/text.h"
#include "features/cloud_backup/data/remote_storage_repository.h"
#include "features/settings/application/feedback_screenshot_upload.h"
#include "features/settings/data/settings_feedback_service.h"
#include "features/settings/domain/settings_feedback_errors.h"
#include "features/settings/presentation/about_page_blocks.h"
#include "features/settings/presentation/feedback_screenshot_preview_card.h"
#include "features/settings/presentation/settings_filled_button_icon.h"
#include "features/user/application/user_session_controller.h"
#include "l10n/app_localizations.h"
#include "l10n/localized_text.h"
#include "shared/appearance/app_icon.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"
#include "shared/controls/composer_sent_text.h"
#include "shared/forms/form_input_rules.h"
#include "shared/panels/panel_text.h"
#include "shell/app_toast_service.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace quillory::settings {

namespace {

using forms::FormInputRules;

// Plain text is forced because a QLabel otherwise guesses, and could read a text with markup in it
// as rich text.
QLabel* composerFieldLabel(const QString& text) {
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setProperty("appText", QStringLiteral("titleMedium"));
    return label;
}

// Muted small text: counters, hints under a field.
QLabel* composerNote(const QString& text, const QString& objectName) {
    QLabel* label = panels::panelLabel(text, 12, 400, buildPanelColors().mutedText, nullptr);
    label->setObjectName(objectName);
    label->setWordWrap(true);
    return label;
}

// Starts empty and hidden; setTitleError and setDetailsError give it a text and show it.
QLabel* composerError(const QString& objectName) {
    QLabel* label = panels::panelLabel({}, 12, 500, cards::cardTheme().scheme().error, nullptr);
    label->setObjectName(objectName);
    label->setWordWrap(true);
    label->hide();
    return label;
}

QString counterText(int used, int maximum) { return QStringLiteral("%1/%2").arg(used).arg(maximum); }

// The image bytes are not compared: name, size and path together decide whether two picks are the
// same file.
bool sameScreenshot(const app::PickedFile& left, const app::PickedFile& right) {
    return left.name == right.name && left.size == right.size && left.path == right.path;
}

}  // namespace

FeedbackComposerCard::FeedbackComposerCard(SettingsFeedbackServices services, QWidget* parent)
    : QWidget(parent), services_(std::move(services)) {
    setObjectName(QStringLiteral("feedback-composer"));
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    const appearance::AppColorScheme& scheme = cards::cardTheme().scheme();

    title_ = new QLineEdit;
    title_->setObjectName(QStringLiteral("feedback-title-field"));
    title_->setPlaceholderText(texts.settingsReportIssueTitleHint());
    titleCounter_ = composerNote({}, QStringLiteral("feedback-title-counter"));
    titleError_ = composerError(QStringLiteral("feedback-title-error"));
    // Visible characters count, so 200 emoji fit where a length limit would stop at 100.
    connect(title_, &QLineEdit::textChanged, this, [this](const QString& value) {
        // An edit that goes over the limit is refused whole, not cut to fit: a long paste leaves
        // the field as it was before. Signals are blocked so that putting the old text back does
        // not run this handler again, and the counters need no update because the text is the
        // accepted one.
        if (FormInputRules::visibleLength(value) > kMaxTitleCharacters) {
            const QSignalBlocker quiet(title_);
            title_->setText(acceptedTitle_);
            return;
        }
        acceptedTitle_ = value;
        setTitleError(std::nullopt);
        updateCounters();
    });
    details_ = new QPlainTextEdit;
    details_->setObjectName(QStringLiteral("feedback-details-field"));
    details_->setPlaceholderText(texts.settingsReportIssueDetailsHint());
    // Tab moves on to the next control instead of being typed into the details, which keeps the
    // form usable by keyboard.
    details_->setTabChangesFocus(true);
    const int line = details_->fontMetrics().lineSpacing();
    // Five lines. The theme's minimum height replaces one set on the field
    // itself, so a frame of that height holds it.
    auto* detailsFrame = new QWidget;
    // With a line spacing of 18 pixels this gives 18 * 5 + 28 = 118 pixels.
    detailsFrame->setFixedHeight(line * 5 + 28);
    auto* detailsFill = new QVBoxLayout(detailsFrame);
    detailsFill->setContentsMargins(0, 0, 0, 0);
    detailsFill->addWidget(details_);
    // The overload has to be named because QWidget::setFocus also exists with a focus reason.
    connect(title_, &QLineEdit::returnPressed, details_, qOverload<>(&QWidget::setFocus));
    detailsCounter_ = composerNote({}, QStringLiteral("feedback-details-counter"));
    detailsError_ = composerError(QStringLiteral("feedback-details-error"));
    connect(details_, &QPlainTextEdit::textChanged, this, [this] {
        const QString value = details_->toPlainText();
        // The same refusal as for the title, on the multi-line field.
        if (FormInputRules::visibleLength(value) > kMaxDetailsCharacters) {
            const QSignalBlocker quiet(details_);
            details_->setPlainText(acceptedDetails_);
            // setPlainText puts the cursor at the start, so it is moved to the end for typing to
            // go on there.
            details_->moveCursor(QTextCursor::End);
            return;
        }
        acceptedDetails_ = value;
        setDetailsError(std::nullopt);
        updateCounters();
    });

    addScreenshot_ = new QPushButton(texts.settingsReportIssueAddScreenshot());
    addScreenshot_->setObjectName(QStringLiteral("feedback-add-screenshot"));
    addScreenshot_->setProperty("appButton", QStringLiteral("outlined"));
    addScreenshot_->setIcon(appearance::AppIcon::icon(appearance::AppIconRole::addPhoto, scheme.primary, 18));
    // The returned task is dropped on purpose: a QCoro coroutine starts at once and runs to its
    // end without anyone awaiting it. The send button relies on the same.
    connect(addScreenshot_, &QPushButton::clicked, this, [this] { pickScreenshots(); });
    screenshotCount_ = composerNote({}, QStringLiteral("feedback-screenshot-count"));
    auto* pickRow = new QHBoxLayout;
    pickRow->setSpacing(12);
    pickRow->addWidget(addScreenshot_);
    pickRow->addWidget(screenshotCount_, 1);

    auto* previewColumn = new QWidget;
    previews_ = new QVBoxLayout(previewColumn);
    previews_->setContentsMargins(0, 0, 0, 0);
    previews_->setSpacing(8);

    send_ = new QPushButton(texts.settingsReportIssuePrimaryAction());
    send_->setObjectName(QStringLiteral("feedback-send"));
    send_->setIcon(settingsFilledButtonIcon(appearance::AppIconRole::send, scheme, 18));
    connect(send_, &QPushButton::clicked, this, [this] { send(); });
    auto* sendRow = new QHBoxLayout;
    sendRow->addStretch(1);
    sendRow->addWidget(send_);

    auto* titleRow = new QHBoxLayout;
    titleRow->addWidget(titleError_, 1);
    titleRow->addWidget(titleCounter_, 0, Qt::AlignRight | Qt::AlignTop);
    auto* detailsRow = new QHBoxLayout;
    detailsRow->addWidget(detailsError_, 1);
    detailsRow->addWidget(detailsCounter_, 0, Qt::AlignRight | Qt::AlignTop);
    auto* form = new QWidget;
    auto* fields = new QVBoxLayout(form);
    fields->setContentsMargins(0, 0, 0, 0);
    fields->setSpacing(8);
    fields->addWidget(composerFieldLabel(texts.settingsReportIssueTitleLabel()));
    fields->addWidget(title_);
    fields->addLayout(titleRow);
    fields->addSpacing(4);
    fields->addWidget(composerFieldLabel(texts.settingsReportIssueDetailsLabel()));
    fields->addWidget(detailsFrame);
    fields->addWidget(composerNote(texts.settingsReportIssuePageDescription(), QStringLiteral("feedback-details-note")));
    fields->addLayout(detailsRow);
    fields->addSpacing(4);
    fields->addLayout(pickRow);
    fields->addWidget(previewColumn);
    fields->addLayout(sendRow);
    auto* card = new InfoSectionCard(texts.settingsReportIssue(), {form});
    card->setObjectName(QStringLiteral("feedback-composer-card"));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    column->addWidget(card);
    column->addWidget(buildAccountAndDataScopeCard({.version = services_.version,
                                                    .buildNumber = services_.buildNumber,
                                                    .platformLabel = services_.platformLabel,
                                                    .deviceLabel = services_.deviceLabel,
                                                    .session = services_.session}));
    // No textChanged has fired yet, so the counter labels are still empty. This comes after all
    // three labels and both fields exist, since it reads or writes each of them.
    updateCounters();
}

FeedbackComposerCard::~FeedbackComposerCard() = default;

// Wants an authenticated session as well as an identity of an authenticated kind. accountLine
// looks at the identity alone.
bool FeedbackComposerCard::isSignedIn() const {
    if (!services_.session) return false;
    const user::UserSessionState& state = services_.session->state();
    return state.isAuthenticated() && state.identity && state.identity->isAuthenticatedKind();
}

// Falls back to the guest label without a session or an authenticated identity. A missing or empty
// email gives way to the display name.
QString FeedbackComposerCard::accountLine() const {
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    const user::UserSessionState* state = services_.session ? &services_.session->state() : nullptr;
    if (state == nullptr || !state->identity || !state->identity->isAuthenticatedKind()) {
        return texts.settingsReportIssueGuestAccountLabel();
    }
    const user::UserIdentity& identity = *state->identity;
    const QString shown = identity.email && !identity.email->isEmpty() ? *identity.email : identity.displayName;
    return texts.settingsReportIssueSignedInAccountLabel() + QStringLiteral(": ") + shown;
}

// Joins twelve entries with line breaks; details that contain breaks of their own take up more
// lines. Screenshots appear here by name only, the uploaded files go along as attachments. Both
// arguments are trimmed again because this is public and may be given raw field text.
QString FeedbackComposerCard::composeContent(const QString& title, const QString& details) const {
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    QStringList names;
    for (const app::PickedFile& file : screenshots_) names.append(file.name);
    const QStringList lines = {
        texts.settingsReportIssueTitleLabel() + QStringLiteral(": ") + text::trimmed(title),
        QString(),
        texts.settingsReportIssueDetailsLabel() + u':',
        text::trimmed(details),
        QString(),
        texts.settingsReportIssueScreenshotSection() + u':',
        names.isEmpty() ? texts.settingsReportIssueNoScreenshot() : names.join(QStringLiteral(", ")),
        QString(),
        texts.settingsAboutCurrentVersion() + QStringLiteral(": ") +
            aboutVersionWithBuild(services_.version, services_.buildNumber),
        texts.settingsReportIssueDeviceLabel() + QStringLiteral(": ") + services_.platformLabel +
            QStringLiteral(" / ") + services_.deviceLabel,
        accountLine(),
        texts.settingsReportIssueDataBoundaryLabel() + QStringLiteral(": ") +
            texts.settingsReportIssueDataBoundaryValue(),
    };
    return lines.join(u'\n');
}

// Counts the fields as they stand, surrounding blanks included, while send trims before it
// validates.
void FeedbackComposerCard::updateCounters() {
    titleCounter_->setText(counterText(FormInputRules::visibleLength(title_->text()), kMaxTitleCharacters));
    detailsCounter_->setText(
        counterText(FormInputRules::visibleLength(details_->toPlainText()), kMaxDetailsCharacters));
    screenshotCount_->setText(
        l10n::AppLocalizations::of().settingsReportIssueScreenshotCount(qint64(screenshots_.size())));
}

// No value clears the message and hides the label. The title's change handler uses that to take an
// old error away as soon as an edit is accepted.
void FeedbackComposerCard::setTitleError(const std::optional<QString>& error) {
    titleError_->setText(error.value_or(QString()));
    titleError_->setVisible(error.has_value());
}

void FeedbackComposerCard::setDetailsError(const std::optional<QString>& error) {
    detailsError_->setText(error.value_or(QString()));
    detailsError_->setVisible(error.has_value());
}

// Locks the add, send and remove buttons but leaves both text fields editable. That is why deliver
// removes only the text present at the press instead of clearing the fields.
void FeedbackComposerCard::setSubmitting(bool submitting) {
    submitting_ = submitting;
    addScreenshot_->setEnabled(!submitting);
    send_->setEnabled(!submitting);
    for (FeedbackScreenshotPreviewCard* card : findChildren<FeedbackScreenshotPreviewCard*>()) {
        card->setRemoveEnabled(!submitting);
    }
}

// Throws away all preview cards and makes new ones from screenshots_. It has to run after each
// change to that vector, because the cards hold positions in it.
void FeedbackComposerCard::rebuildScreenshots() {
    // takeAt hands over the layout item but not its widget, so the two are released separately.
    // Clearing the parent takes the card out of the form at once and out of reach of findChildren
    // in setSubmitting, although it is destroyed later.
    while (QLayoutItem* item = previews_->takeAt(0)) {
        // Later: a card's own remove button may be the caller.
        if (QWidget* shown = item->widget()) {
            shown->setParent(nullptr);
            shown->deleteLater();
        }
        delete item;
    }
    for (std::size_t index = 0; index < screenshots_.size(); ++index) {
        // Each card remembers its position. When card 0 of three is removed, the former 1 and 2
        // get new cards with positions 0 and 1, so no old position is used for the shorter vector.
        auto* card = new FeedbackScreenshotPreviewCard(screenshots_[index], [this, index] {
            // A removed card lives on until its deferred deletion, so the position is checked
            // again before erasing. The submitting check backs up the disabled button.
            if (submitting_ || index >= screenshots_.size()) return;
            screenshots_.erase(screenshots_.begin() + qsizetype(index));
            rebuildScreenshots();
        });
        // A card made while a report is being sent starts out locked, like those setSubmitting has
        // already reached.
        card->setRemoveEnabled(!submitting_);
        previews_->addWidget(card);
    }
    updateCounters();
}

void FeedbackComposerCard::addScreenshots(const std::vector<app::PickedFile>& picked) {
    for (const app::PickedFile& file : picked) {
        // The limit is tested before the duplicate check, for each file. Example: two are kept and
        // three are picked, the first a duplicate. The first is skipped, the second takes the
        // third place, and the last is left out without a message.
        if (screenshots_.size() >= std::size_t(kMaxScreenshots)) break;
        const bool attached = std::ranges::any_of(
            screenshots_, [&file](const app::PickedFile& kept) { return sameScreenshot(kept, file); });
        if (!attached) screenshots_.push_back(file);
    }
    rebuildScreenshots();
}

// Having no picker, a cancelled dialog and a pick without usable images all end with the same
// "cancelled" toast. The picker and the toasts are held by shared pointers of the coroutine,
// because the card may go away while the dialog is open.
QCoro::Task<void> FeedbackComposerCard::pickScreenshots() {
    const QPointer<FeedbackComposerCard> self(this);
    const std::shared_ptr<const app::AppFilePicker> picker = services_.filePicker;
    const std::shared_ptr<const app::AppToastService> toasts = services_.toasts;
    const QString cancelled = l10n::AppLocalizations::of().settingsReportIssuePickCancelled();
    if (!picker) {
        if (toasts) toasts->showInfo(cancelled);
        co_return;
    }
    QCoro::Task<std::optional<app::FilePickerResult>> picking = picker->pickFiles(
        app::FilePickerType::Image, true, {}, l10n::AppLocalizations::of().settingsReportIssuePickerTitle());
    const std::optional<app::FilePickerResult> result = co_await picking;
    if (self.isNull()) co_return;
    std::vector<app::PickedFile> usable;
    if (result) {
        for (const app::PickedFile& file : result->files) {
            // A file counts only with loaded, non-empty bytes and a name that is not blank. The
            // name is needed because composeContent lists the screenshots by it.
            if (file.bytes && !file.bytes->isEmpty() && !text::isBlank(file.name)) usable.push_back(file);
        }
    }
    if (usable.empty()) {
        if (toasts) toasts->showInfo(cancelled);
        co_return;
    }
    addScreenshots(usable);
}

QCoro::Task<void> FeedbackComposerCard::send() {
    // The disabled button stops a second press, but this method is public and can also be called
    // directly. submitting_ is set before the first wait, so a second call during delivery ends
    // here.
    if (submitting_) co_return;
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    // Signing in does not resume the report. The fields keep their text and the user presses send
    // again.
    if (!isSignedIn()) {
        if (services_.signIn) services_.signIn();
        co_return;
    }
    // Two versions are kept. The trimmed one is validated and sent, the raw one is later matched
    // against the fields: "  Crash " goes out as "Crash", but all eight characters have to be
    // removed afterwards.
    const QString pressedTitle = title_->text();
    const QString pressedDetails = details_->toPlainText();
    const QString title = text::trimmed(pressedTitle);
    const QString details = text::trimmed(pressedDetails);
    const bool titleValid = FormInputRules::isFeedbackTitle(title);
    const bool detailsValid = FormInputRules::isFeedbackDetails(details);
    if (!titleValid || !detailsValid) {
        // Both fields are set in one go, so the user sees both errors at once and a field that is
        // now valid loses its old one.
        setTitleError(titleValid ? std::nullopt : std::optional(texts.settingsReportIssueTitleInvalid()));
        setDetailsError(detailsValid ? std::nullopt : std::optional(texts.settingsReportIssueDetailsInvalid()));
        if (services_.toasts) {
            services_.toasts->showError(texts.settingsReportIssueValidationTitle(),
                                        texts.settingsReportIssueValidationDescription());
        }
        co_return;
    }
    const QString content = composeContent(title, details);
    // Checked apart from the fields because labels, file names, version, device and account add to
    // the length: details within their own limit can still make a content that is refused.
    if (!FormInputRules::isFeedbackContent(content)) {
        setDetailsError(texts.settingsReportIssueContentTooLong());
        co_return;
    }
    setSubmitting(true);
    setTitleError(std::nullopt);
    setDetailsError(std::nullopt);
    const QPointer<FeedbackComposerCard> self(this);
    QCoro::Task<void> delivering = deliver(title, content, pressedTitle, pressedDetails);
    co_await delivering;
    // deliver turns the failures of upload and submit into toasts, so this line unlocks the form
    // after those as well as after success.
    if (!self.isNull()) setSubmitting(false);
}

// The strings are taken by value because a coroutine keeps its parameters in its own frame;
// references could dangle after the first wait.
QCoro::Task<void> FeedbackComposerCard::deliver(QString title, QString content, QString pressedTitle,
                                                QString pressedDetails) {
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    const std::shared_ptr<const app::AppToastService> toasts = services_.toasts;
    const auto toastError = [&toasts](const QString& heading, const QString& description) {
        if (toasts) toasts->showError(heading, description);
    };
    // Without a service nothing is uploaded. The user gets the "unavailable" toast and keeps the
    // report.
    const std::shared_ptr<SettingsFeedbackService> feedback = services_.feedback;
    if (!feedback) {
        toastError(texts.settingsReportIssueBackendUnavailableTitle(),
                   texts.settingsReportIssueBackendUnavailableDescription());
        co_return;
    }
    const QPointer<FeedbackComposerCard> self(this);
    try {
        // The upload has to finish first, since submit needs its attachments. If it throws, no
        // ticket is submitted. Both tasks are awaited inside the try block, so their exceptions
        // arrive at the handlers below.
        QCoro::Task<QList<SettingsFeedbackAttachment>> uploading =
            uploadFeedbackScreenshots(screenshots_, services_.uploads, preprocessor_);
        const QList<SettingsFeedbackAttachment> attachments = co_await uploading;
        QCoro::Task<void> submitting = feedback->submit(title, content, SettingsFeedbackTag::bug, attachments);
        co_await submitting;
    } catch (const SettingsFeedbackException& failure) {
        if (self.isNull()) co_return;
        switch (failure.kind()) {
        case SettingsFeedbackFailureKind::unauthorized:
            if (toasts) {
                toasts->showInfo(texts.settingsReportIssueNeedLoginTitle(),
                                 texts.settingsReportIssueNeedLoginDescription());
            }
            break;
        case SettingsFeedbackFailureKind::forbidden:
            toastError(texts.settingsReportIssueAccountBlockedTitle(),
                       texts.settingsReportIssueAccountBlockedDescription());
            break;
        case SettingsFeedbackFailureKind::invalid:
            // The server's own message says what was wrong with the report, so it goes before the
            // general text whenever there is one.
            toastError(texts.settingsReportIssueValidationTitle(),
                       failure.serverMessage().value_or(texts.settingsReportIssueValidationDescription()));
            break;
        case SettingsFeedbackFailureKind::server:
            toastError(texts.settingsReportIssueSubmitFailedTitle(), texts.settingsReportIssueSubmitFailedDescription());
            break;
        }
        co_return;
    } catch (const cloud_backup::StorageQuotaExceededException&) {
        if (!self.isNull()) {
            toastError(l10n::textOf(QStringLiteral("storageQuotaExceededTitle")),
                       l10n::textOf(QStringLiteral("storageQuotaExceededMessage")));
        }
        co_return;
    } catch (const StateError&) {
        if (!self.isNull()) {
            toastError(texts.settingsReportIssueBackendUnavailableTitle(),
                       texts.settingsReportIssueBackendUnavailableDescription());
        }
        co_return;
    } catch (...) {
        if (!self.isNull()) {
            toastError(texts.settingsReportIssueSubmitFailedTitle(), texts.settingsReportIssueSubmitFailedDescription());
        }
        co_return;
    }
    if (self.isNull()) co_return;
    if (toasts) {
        toasts->showSuccess(texts.settingsReportIssueBackendSuccessTitle(),
                            texts.settingsReportIssueBackendSuccessDescription());
    }
    // Only what was sent goes: text typed meanwhile stays with its undo.
    if (!pressedTitle.isEmpty() && title_->text().startsWith(pressedTitle)) {
        title_->setSelection(0, int(pressedTitle.size()));
        title_->del();
    }
    // Gets the raw text from the press, not the trimmed details, because it has to match what the
    // document held.
    controls::removeSentComposerText(*details_->document(), pressedDetails);
    screenshots_.clear();
    // Removes the preview cards and brings the screenshot count back to zero.
    rebuildScreenshots();
}

}  // namespace quillory::settings

#include "moc_feedback_composer_card.cpp"
