/*
 * Generates a character draft, gives it a random avatar and previews it until the user applies or
 * cancels. The view's constructor builds the widgets and then starts refreshDraft, which shows the
 * busy page, awaits buildDraft, stores the result in current_ and displays it through
 * showProposal; a generate request from the control panel runs the same path again. The buttons
 * report through onClose_ with the draft or with none. The sheet's show function turns that call
 * into its own result, passing the draft through a shared slot and closing the panel with a yes or
 * no.
 */
#include "features/story_bible/presentation/story_character_autofill_sheet.h"

#include "core/single_shot_timer.h"
#include "core/uncaught_failure.h"
#include "features/story_bible/domain/story_character_generator.h"
#include "features/story_bible/presentation/character_generation_controls.h"
#include "features/story_bible/presentation/character_list_items.h"
#include "features/story_bible/presentation/character_random_avatar.h"
#include "shared/appearance/app_icon.h"
#include "shared/controls/app_busy_indicator.h"
#include "shell/app_panel.h"
#include "shell/app_sheet.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace quillory::story_bible {
namespace {

constexpr double kAutofillMaxWidth = 720;
constexpr int kAutofillProposalAvatarSize = 48;
const QString kAutofillSheetFailureTag = QStringLiteral("story-character-autofill");

// Only the busy page has a fixed index; the proposal box is replaced on each refresh and is
// selected by pointer.
enum AutofillPreviewPage { autofillBusyPage = 0 };

}  // namespace

StoryCharacterAutofillView::StoryCharacterAutofillView(
    StoryCharacterAutofillInputs inputs, std::function<void(std::optional<story::StoryCharacterDraft>)> onClose,
    QWidget* parent)
    : QWidget(parent), inputs_(std::move(inputs)), onClose_(std::move(onClose)), strings_(StoryCharacterStrings::of()) {
    setObjectName(QStringLiteral("story-character-autofill"));
    // Filled in before the first refresh, which hands the timers to the avatar picking.
    if (!inputs_.timers) inputs_.timers = std::make_shared<QtSingleShotTimer>();
    // One generator serves the view for its whole life, so later refreshes draw on from the same
    // random source instead of restarting it.
    generator_ = std::make_unique<StoryCharacterGenerator>(
        inputs_.randomSource ? inputs_.randomSource() : SeededStoryCharacterRandomSource::fresh());

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget(scroll);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(20, 0, 20, 16);
    column->setSpacing(16);

    controls_ = new CharacterGenerationControlPanel(strings_, false, appearance::AppIconRole::refresh, content);
    connect(controls_, &CharacterGenerationControlPanel::generateRequested, this,
            [this] { spawnReported(refreshDraft(), kAutofillSheetFailureTag); });
    column->addWidget(controls_);
    column->addWidget(characterGenerationHeading(strings_.reviewList(), 15, content));

    preview_ = new QStackedWidget(content);
    preview_->setObjectName(QStringLiteral("story-character-autofill-preview"));
    auto* busy = new QWidget(preview_);
    auto* busyColumn = new QVBoxLayout(busy);
    busyColumn->addWidget(new controls::AppBusyIndicator(32, busy), 0, Qt::AlignCenter);
    // Must stay the first page added, since autofillBusyPage is index 0.
    preview_->addWidget(busy);
    column->addWidget(preview_);
    column->addStretch();

    auto* buttons = new QHBoxLayout();
    buttons->addStretch();
    cancel_ = new QPushButton(strings_.cancel(), content);
    cancel_->setObjectName(QStringLiteral("story-character-autofill-cancel"));
    apply_ = new QPushButton(strings_.applyToForm(), content);
    apply_->setObjectName(QStringLiteral("story-character-autofill-apply"));
    apply_->setIcon(appearance::AppIcon::icon(appearance::AppIconRole::check, palette().color(QPalette::ButtonText), 18));
    // There is nothing to apply yet; showProposal enables the button once current_ holds a draft.
    apply_->setEnabled(false);
    apply_->setDefault(true);
    buttons->addWidget(cancel_);
    buttons->addWidget(apply_);
    column->addLayout(buttons);
    connect(cancel_, &QPushButton::clicked, this, [this] {
        if (onClose_) onClose_(std::nullopt);
    });
    connect(apply_, &QPushButton::clicked, this, [this] {
        if (current_ && onClose_) onClose_(current_);
    });

    scroll->setWidget(content);
    outer->addWidget(scroll);
    // Has to come last: the coroutine runs at once up to its first suspension and already uses
    // controls_, preview_ and apply_.
    spawnReported(refreshDraft(), kAutofillSheetFailureTag);
}

// The flag is shared with suspended refreshDraft calls, which outlive the view and learn from it
// that the view is gone.
StoryCharacterAutofillView::~StoryCharacterAutofillView() { *alive_ = false; }

QCoro::Task<void> StoryCharacterAutofillView::refreshDraft() {
    // A copy held in the coroutine's own frame, so the check after the await does not read a
    // member of a destroyed view.
    const std::shared_ptr<bool> alive = alive_;
    generating_ = true;
    showProposal();
    QCoro::Task<story::StoryCharacterDraft> building = buildDraft();
    story::StoryCharacterDraft draft = co_await building;
    // Without this return the lines below would write to members of a deleted view.
    if (!*alive) co_return;
    current_ = std::move(draft);
    generating_ = false;
    showProposal();
}

// Reads the control settings when called, so changes made while a draft is building count from the
// next refresh. The avatar is picked after the draft because it depends on the drafted gender.
// Past the await only locals are used, as nothing here checks alive_.
QCoro::Task<story::StoryCharacterDraft> StoryCharacterAutofillView::buildDraft() {
    story::StoryCharacterDraft draft = generator_->generateSingleDraft(controls_->settings().request(1));
    QCoro::Task<std::optional<QString>> picking =
        pickRandomAvatarUriSafely(inputs_.avatars, inputs_.timers, draft.gender);
    draft.avatarUri = co_await picking;
    co_return draft;
}

// Runs twice per refresh: first with generating_ set, which selects the busy page, then with the
// new draft, which replaces the old box.
void StoryCharacterAutofillView::showProposal() {
    // While a new one is generating, the previous proposal can still be applied.
    apply_->setEnabled(current_.has_value());
    // The old box stays in the stack behind the busy page until a new draft is ready.
    if (generating_ || !current_) {
        preview_->setCurrentIndex(autofillBusyPage);
        return;
    }
    if (proposal_ != nullptr) {
        // Removing a page from the stack does not delete it, so the old box is also scheduled for
        // deletion; otherwise one would pile up per refresh.
        preview_->removeWidget(proposal_);
        proposal_->deleteLater();
    }
    auto* item = new CharacterDetailedListItem(characterDraftPreviewProfile(*current_), nullptr, {}, false,
                                               kAutofillProposalAvatarSize);
    item->setObjectName(QStringLiteral("story-character-autofill-proposal"));
    item->setCursor(Qt::ArrowCursor);
    proposal_ = new CharacterDraftBox(item, preview_);
    preview_->addWidget(proposal_);
    preview_->setCurrentWidget(proposal_);
}

namespace StoryCharacterAutofillSheet {

QCoro::Task<std::optional<story::StoryCharacterDraft>> show(std::shared_ptr<CharacterAvatarRepository> avatars,
                                                            app::AppSurfaceContext context,
                                                            StoryCharacterAutofillInputs extra) {
    extra.avatars = std::move(avatars);
    app::AppSheetConfig config;
    config.title = StoryCharacterStrings::of().generateDraftTitle();
    config.maxWidth = kAutofillMaxWidth;
    const double fraction = app::appSheetContentHeightFraction(context);
    // Equal minimum and maximum fractions fix the sheet's height.
    config.minHeightFraction = fraction;
    config.maxHeightFraction = fraction;
    // The panel's answer carries only a bool, so the draft itself travels in this slot, shared by
    // the callback and this coroutine.
    auto accepted = std::make_shared<std::optional<story::StoryCharacterDraft>>();
    app::AppPanelOptions options = app::AppSheet::optionsFor(context, config);
    // The content takes the sheet's fixed height, so the buttons stay in view.
    options.contentFillsCard = true;
    QCoro::Task<std::optional<QVariant>> showing = app::AppPanel::open(
        context.anchor, std::move(options), [extra, accepted](app::AppPanel& panel) -> QWidget* {
            return new StoryCharacterAutofillView(
                extra, [&panel, accepted](std::optional<story::StoryCharacterDraft> draft) {
                    *accepted = std::move(draft);
                    // Closed only after the slot is filled, because the coroutine waiting on this
                    // answer reads the slot when it resumes.
                    panel.close(QVariant(accepted->has_value()));
                });
        });
    const std::optional<QVariant> answer = co_await showing;
    // A dismissed panel may give no answer and "Cancel" gives false; the slot is read only after a
    // true from "Apply to Form".
    if (!answer || !answer->toBool()) co_return std::nullopt;
    std::optional<story::StoryCharacterDraft> result = *accepted;
    co_return result;
}

}  // namespace StoryCharacterAutofillSheet

}  // namespace quillory::story_bible

#include "moc_story_character_autofill_sheet.cpp"
