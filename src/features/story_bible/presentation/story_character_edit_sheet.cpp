/*
 * Fills, edits and reads back one character draft. The constructor builds the widgets, fills
 * missing avatar sources with defaults and then pours the initial draft in through applyDraft.
 * Edits go to state_ or stay in the text fields until buildDraft merges both over draft_ for
 * submit. The asynchronous avatar actions share two guards: alive_ tells them whether the form
 * still exists, and generation_ whether it was refilled meanwhile. setAvatarBusy is the common end
 * of each change to the picture, as it updates the buttons and redraws the avatar.
 */
#include "features/story_bible/presentation/story_character_edit_sheet.h"

#include "core/single_shot_timer.h"
#include "core/text.h"
#include "features/cover/application/pick_cover_image.h"
#include "features/story_bible/data/character_avatar_repository.h"
#include "features/story_bible/presentation/character_random_avatar.h"
#include "features/story_bible/presentation/character_tag_input_field.h"
#include "features/story/presentation/story_character_avatar.h"
#include "features/story_bible/presentation/story_character_avatar_crop_sheet.h"
#include "features/story_bible/presentation/story_character_avatar_picker_sheet.h"
#include "l10n/localized_text.h"
#include "shared/appearance/app_icon.h"
#include "shared/controls/app_busy_indicator.h"
#include "shared/controls/app_chips.h"
#include "shell/app_file_picker.h"
#include "shell/app_surface.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>

namespace quillory::story_bible {
namespace {

// The tiers in the order the box lists them. Each item carries its enum value as data, so
// reordering this list does not change what is saved. The supporting tier must stay in it, because
// applyDraft falls back to that one and looks it up here.
constexpr story::StoryCharacterRoleTier kOfferedTiers[] = {story::StoryCharacterRoleTier::lead,
                                                           story::StoryCharacterRoleTier::secondaryLead,
                                                           story::StoryCharacterRoleTier::supporting};
// Pixels added to two text lines for the summary field: with a line spacing of 17 the field is 2 *
// 17 + 34 = 68 high.
constexpr int kSummaryFramePadding = 34;
// The position here is also the index into genderChips_. Another entry needs a larger chip array
// and a higher bound in the loops of buildGenderSelector and refreshGender, which both stop at 3.
constexpr story::StoryCharacterGender kSheetGenders[] = {story::StoryCharacterGender::male,
                                                    story::StoryCharacterGender::female,
                                                    story::StoryCharacterGender::other};

QLabel* sheetCaptionLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

QPushButton* avatarButton(const QString& objectName, const QString& text, appearance::AppIconRole icon,
                          QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(objectName);
    button->setIcon(appearance::AppIcon::icon(icon, parent->palette().color(QPalette::ButtonText), 18));
    return button;
}

// The sheets a real form opens.
StoryCharacterAvatarSources withDefaultSources(StoryCharacterAvatarSources sources,
                                               std::shared_ptr<CharacterAvatarRepository> avatars,
                                               std::shared_ptr<const app::AppFilePicker> picker) {
    // Only an empty slot is filled, so a host can replace one source and keep the defaults for the
    // others. The lambda holds its own share of the repository.
    if (!sources.choosePreset) {
        sources.choosePreset = [avatars](QWidget* anchor, std::optional<QString> current,
                                         std::optional<QString> gender) {
            return StoryCharacterAvatarPickerSheet::show(avatars, app::AppSurfaceContext::of(anchor),
                                                         std::move(current), std::move(gender));
        };
    }
    if (!sources.pickImage) {
        sources.pickImage =
            [picker](QWidget*) -> QCoro::Task<std::optional<StoryCharacterAvatarSources::PickedImage>> {
            // Without a file picker the action ends like a cancelled dialog, with no message.
            if (!picker) co_return std::nullopt;
            QCoro::Task<std::optional<cover::CoverPickedImage>> picking = cover::pickCoverImage(*picker);
            const std::optional<cover::CoverPickedImage> picked = co_await picking;
            if (!picked) co_return std::nullopt;
            co_return StoryCharacterAvatarSources::PickedImage{picked->name, picked->bytes};
        };
    }
    if (!sources.crop) {
        sources.crop = [](QWidget* anchor, QByteArray bytes) {
            return StoryCharacterAvatarCropSheet::show(app::AppSurfaceContext::of(anchor), std::move(bytes));
        };
    }
    return sources;
}

}  // namespace

StoryCharacterEditSheet::StoryCharacterEditSheet(StoryCharacterEditSheetInputs inputs, QWidget* parent)
    : QWidget(parent), inputs_(std::move(inputs)) {
    setObjectName(QStringLiteral("story-character-edit-sheet"));
    if (!inputs_.timers) inputs_.timers = std::make_shared<QtSingleShotTimer>();
    // The defaults capture copies of avatars and filePicker, so both must be set in inputs_ by
    // now.
    inputs_.sources = withDefaultSources(std::move(inputs_.sources), inputs_.avatars, inputs_.filePicker);
    const StoryCharacterStrings& strings = inputs_.strings;

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);

    auto* avatarSection = new QWidget(this);
    avatarSection->setObjectName(QStringLiteral("character-avatar-section"));
    buildAvatarSection(avatarSection);
    column->addWidget(avatarSection);

    column->addWidget(sheetCaptionLabel(strings.nameLabel(), this));
    name_ = new QLineEdit(this);
    name_->setObjectName(QStringLiteral("character-name-field"));
    name_->setAccessibleName(strings.nameLabel());
    column->addWidget(name_);
    // This fires for typing and for setText alike, so avatar_ has to exist before the name can
    // change. That is why the avatar section is built first.
    connect(name_, &QLineEdit::textChanged, this, &StoryCharacterEditSheet::refreshAvatar);

    column->addWidget(sheetCaptionLabel(strings.roleTierLabel(), this));
    tier_ = new QComboBox(this);
    tier_->setObjectName(QStringLiteral("character-tier-box"));
    tier_->setAccessibleName(strings.roleTierLabel());
    for (const story::StoryCharacterRoleTier tier : kOfferedTiers) {
        tier_->addItem(strings.tierLabel(tier), static_cast<int>(tier));
    }
    // The activated signal comes from a choice by the user, not from setCurrentIndex. applyDraft
    // therefore has to set state_.roleTier itself.
    connect(tier_, &QComboBox::activated, this, [this](int index) {
        state_.roleTier = static_cast<story::StoryCharacterRoleTier>(tier_->itemData(index).toInt());
    });
    column->addWidget(tier_);

    auto* genders = new QWidget(this);
    buildGenderSelector(genders);
    column->addWidget(genders);

    column->addWidget(sheetCaptionLabel(strings.summaryLabel(), this));
    summary_ = new QPlainTextEdit(this);
    summary_->setObjectName(QStringLiteral("character-summary-field"));
    summary_->setAccessibleName(strings.summaryLabel());
    summary_->setTabChangesFocus(true);
    summary_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    summary_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Two lines tall; longer text scrolls inside. The theme's field padding comes on top.
    summary_->setFixedHeight(2 * QFontMetrics(summary_->font()).lineSpacing() + kSummaryFramePadding);
    column->addWidget(summary_);

    // The field reports an edited list here; the form stores it for buildDraft and hands the same
    // list back to be shown. The lambda reads tags_ when it runs, by which time the assignment is
    // done.
    tags_ = new CharacterTagInputField(
        {}, [this](const QStringList& tags) {
            state_.tags = tags;
            tags_->setTags(tags);
        },
        {strings.tagsLabel(), strings.tagInputHint(), strings.tagRule()}, this);
    column->addWidget(tags_);
    column->addStretch();

    // This has to come last, since it writes to the name, summary, tier, gender, tag and avatar
    // widgets made above.
    applyDraft(inputs_.initialDraft);
}

// Running coroutines hold their own share of this flag, so they can still read it once the form is
// gone. Each tests it before touching a member after a wait.
StoryCharacterEditSheet::~StoryCharacterEditSheet() { *alive_ = false; }

void StoryCharacterEditSheet::buildAvatarSection(QWidget* section) {
    const StoryCharacterStrings& strings = inputs_.strings;
    auto* column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(sheetCaptionLabel(strings.avatarLabel(), section));
    auto* row = new QHBoxLayout();
    row->setSpacing(16);
    avatar_ = new StoryCharacterAvatar({}, kAvatarSide, section);
    avatar_->setObjectName(QStringLiteral("character-edit-avatar"));
    row->addWidget(avatar_, 1, Qt::AlignCenter);
    auto* buttons = new QVBoxLayout();
    buttons->setSpacing(8);
    choose_ = avatarButton(QStringLiteral("character-avatar-choose"), strings.chooseOnlineAvatar(),
                           appearance::AppIconRole::gridView, section);
    upload_ = avatarButton(QStringLiteral("character-avatar-upload"), strings.uploadAvatar(),
                           appearance::AppIconRole::photoLibrary, section);
    auto* randomRow = new QHBoxLayout();
    randomRow->setSpacing(6);
    randomize_ = avatarButton(QStringLiteral("character-avatar-random"), strings.randomizeAvatar(),
                              appearance::AppIconRole::refresh, section);
    randomizeBusy_ = new controls::AppBusyIndicator(18, section);
    randomizeBusy_->setObjectName(QStringLiteral("character-avatar-busy"));
    // A hidden widget takes no room in the layout, so the random button fills the row until
    // setAvatarBusy shows the indicator.
    randomizeBusy_->hide();
    randomRow->addWidget(randomizeBusy_);
    randomRow->addWidget(randomize_, 1);
    clear_ = avatarButton(QStringLiteral("character-avatar-clear"),
                          l10n::textOf(QStringLiteral("storyCharacterClearAvatar")),
                          appearance::AppIconRole::trashFilled, section);
    buttons->addWidget(choose_);
    buttons->addWidget(upload_);
    buttons->addLayout(randomRow);
    buttons->addWidget(clear_);
    row->addLayout(buttons, 1);
    column->addLayout(row);
    // The task returned by each action is dropped here. A QCoro coroutine starts at once and runs
    // on without its task object, so nothing waits for it and the guards inside the action decide
    // whether its result still counts.
    connect(choose_, &QPushButton::clicked, this, [this] { choosePresetAvatar(); });
    connect(upload_, &QPushButton::clicked, this, [this] { uploadAvatarImage(); });
    connect(randomize_, &QPushButton::clicked, this, [this] { randomizeAvatar(); });
    connect(clear_, &QPushButton::clicked, this, &StoryCharacterEditSheet::clearAvatar);
}

void StoryCharacterEditSheet::buildGenderSelector(QWidget* host) {
    host->setObjectName(QStringLiteral("character-gender-selector"));
    auto* column = new QVBoxLayout(host);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(sheetCaptionLabel(inputs_.strings.genderLabel(), host));
    auto* row = new QHBoxLayout();
    row->setSpacing(8);
    for (int i = 0; i < 3; ++i) {
        const story::StoryCharacterGender gender = kSheetGenders[i];
        auto* chip = new controls::AppChip(controls::AppChipKind::Choice, inputs_.strings.genderValueLabel(gender), host);
        chip->setObjectName(QStringLiteral("character-gender-") + story::storyCharacterGenderName(gender));
        // A click only reports which gender was meant. toggleGender decides the new value and
        // refreshGender then sets the checked mark of all three chips from state_.
        connect(chip, &controls::AppChip::clicked, this, [this, gender] { toggleGender(gender); });
        genderChips_[i] = chip;
        row->addWidget(chip);
    }
    row->addStretch();
    column->addLayout(row);
}

void StoryCharacterEditSheet::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Focus goes to the name on the first showing only. If the form is hidden and shown again, the
    // cursor stays where the user left it; a refill does not reset the flag either.
    if (!focused_) {
        focused_ = true;
        name_->setFocus(Qt::OtherFocusReason);
    }
}

void StoryCharacterEditSheet::setInitialDraft(const story::StoryCharacterDraft& draft) {
    // The comparison is with the draft last filled in, not with what the user has typed since. If
    // the form was filled with "Mira" and now reads "Mira K", passing the "Mira" draft again
    // returns here and keeps the edit. The two ids are compared besides the payload, so equal
    // content for another block or chapter still refills.
    if (draft.toPayload() == draft_.toPayload() && draft.characterBlockId == draft_.characterBlockId &&
        draft.chapterId == draft_.chapterId) {
        return;
    }
    applyDraft(draft);
}

void StoryCharacterEditSheet::applyDraft(const story::StoryCharacterDraft& draft) {
    // Whatever an earlier fill started no longer lands here.
    ++generation_;
    // The draft is kept whole because buildDraft starts from it; values the form has no field for
    // come back unchanged on saving.
    draft_ = draft;
    name_->setText(draft.name);
    summary_->setPlainText(draft.summary.value_or(QString()));
    state_.avatarUri = draft.avatarUri;
    state_.tags = story::normalizeStoryCharacterTags(draft.tags);
    state_.gender = story::storyCharacterGenderFromValue(draft.gender);
    // A tier that is not a formal one is shown as supporting. As buildDraft writes
    // state_.roleTier, submitting stores supporting even if the user never opened the box.
    state_.roleTier = story::isFormalRoleTier(draft.roleTier) ? draft.roleTier
                                                              : story::StoryCharacterRoleTier::supporting;
    state_.avatarBusy = false;
    tier_->setCurrentIndex(tier_->findData(static_cast<int>(state_.roleTier)));
    tags_->setTags(state_.tags);
    refreshGender();
    // An avatar action cut off by the new generation returns without ending its busy state, so it
    // is ended here. The call also redraws the avatar with the new address, which the name change
    // above could not yet show. The submitting flag is left alone, so a save in progress still
    // blocks a second one.
    setAvatarBusy(false);
}

void StoryCharacterEditSheet::refreshAvatar() {
    story::StoryCharacterProfile shown;
    const QString name = text::trimmed(name_->text());
    // A blank name is replaced by the field's caption, so the avatar has a name to work with while
    // nothing is typed.
    shown.name = name.isEmpty() ? inputs_.strings.nameLabel() : name;
    // The tier is fixed, so changing the tier box does not alter the avatar shown in the form.
    shown.roleTier = story::StoryCharacterRoleTier::supporting;
    shown.avatarUri = state_.avatarUri;
    avatar_->setProfile(std::move(shown));
}

void StoryCharacterEditSheet::refreshGender() {
    for (int i = 0; i < 3; ++i) genderChips_[i]->setChecked(state_.gender == kSheetGenders[i]);
}

void StoryCharacterEditSheet::toggleGender(story::StoryCharacterGender gender) {
    // Pressing the selected gender again removes it. From none, female gives female; female again
    // gives none; male while female is set gives male.
    state_.gender = state_.gender == gender ? std::nullopt : std::optional(gender);
    refreshGender();
}

// The text form of the selected gender, or none. The saved draft, the preset picker and the random
// pick all take it from here.
std::optional<QString> StoryCharacterEditSheet::genderValue() const {
    if (!state_.gender) return std::nullopt;
    return story::storyCharacterGenderName(*state_.gender);
}

// Also called with an unchanged flag after avatarUri was replaced, because the clear button and
// the avatar depend on the address. Without a repository the three sources stay off, yet an
// existing picture can still be cleared.
void StoryCharacterEditSheet::setAvatarBusy(bool busy) {
    state_.avatarBusy = busy;
    const bool sources = inputs_.avatars != nullptr && !busy;
    choose_->setEnabled(sources);
    upload_->setEnabled(sources);
    randomize_->setEnabled(sources);
    randomizeBusy_->setVisible(busy);
    clear_->setEnabled(state_.avatarUri.has_value() && !busy);
    refreshAvatar();
}

story::StoryCharacterDraft StoryCharacterEditSheet::buildDraft() const {
    // Begins with the filled-in draft and overwrites only what the form edits. Name and summary
    // are trimmed, and an empty summary is stored as an empty string rather than as none.
    story::StoryCharacterDraft draft = draft_;
    draft.name = text::trimmed(name_->text());
    draft.roleTier = state_.roleTier;
    draft.gender = genderValue();
    draft.avatarUri = state_.avatarUri;
    draft.tags = state_.tags;
    draft.summary = text::trimmed(summary_->toPlainText());
    return draft;
}

QCoro::Task<void> StoryCharacterEditSheet::submit() {
    if (state_.submitting) co_return;
    if (text::trimmed(name_->text()).isEmpty()) co_return;
    story::StoryCharacterDraft draft = buildDraft();
    state_.submitting = true;
    // The host may close the form while it saves, so the flag is copied before the wait. The
    // generation is not checked here: a refill does not cancel a save.
    const std::shared_ptr<bool> alive = alive_;
    std::exception_ptr failure;
    try {
        if (inputs_.onSubmit) {
            QCoro::Task<void> saving = inputs_.onSubmit(std::move(draft));
            co_await saving;
        }
    } catch (...) {
        // The exception is held back so that submitting is cleared first. Otherwise a failed save
        // would leave the form refusing each later attempt.
        failure = std::current_exception();
    }
    if (*alive) state_.submitting = false;
    if (failure) std::rethrow_exception(failure);
}

QCoro::Task<void> StoryCharacterEditSheet::choosePresetAvatar() {
    if (state_.avatarBusy || !inputs_.avatars) co_return;
    const std::shared_ptr<bool> alive = alive_;
    const int generation = generation_;
    // The local share keeps the repository alive through the waits, even if the form and its
    // inputs_ are destroyed.
    std::shared_ptr<CharacterAvatarRepository> avatars = inputs_.avatars;
    QCoro::Task<std::optional<QString>> choosing =
        inputs_.sources.choosePreset(this, state_.avatarUri, genderValue());
    const std::optional<QString> chosen = co_await choosing;
    // The order matters: alive is tested before generation_ and state_, which are members of the
    // form. Busy is tested again because it is not set while the picker is open, so another avatar
    // action may have started since.
    if (!chosen || !(*alive && generation == generation_) || state_.avatarBusy) co_return;
    setAvatarBusy(true);
    // The picker returns a catalogue address; the one stored in the draft is what the repository
    // resolves it to.
    QCoro::Task<QString> resolving = avatars->resolveLocalAvatarUri(*chosen);
    const QString resolved = co_await resolving;
    if (!(*alive && generation == generation_)) co_return;
    state_.avatarUri = resolved;
    setAvatarBusy(false);
}

QCoro::Task<void> StoryCharacterEditSheet::uploadAvatarImage() {
    if (state_.avatarBusy || !inputs_.avatars) co_return;
    const std::shared_ptr<bool> alive = alive_;
    const int generation = generation_;
    std::shared_ptr<CharacterAvatarRepository> avatars = inputs_.avatars;
    std::optional<StoryCharacterAvatarSources::PickedImage> picked;
    try {
        QCoro::Task<std::optional<StoryCharacterAvatarSources::PickedImage>> picking = inputs_.sources.pickImage(this);
        picked = co_await picking;
    } catch (const std::exception& error) {
        // A dialog that could not open reads as cancelled; the log keeps why.
        qWarning("Picking an avatar picture failed: %s", error.what());
    }
    // The generation is compared after each wait, so a picture picked for one character cannot
    // land on another that was filled in meanwhile.
    if (!picked || !(*alive && generation == generation_)) co_return;
    QCoro::Task<std::optional<QByteArray>> cropping = inputs_.sources.crop(this, picked->bytes);
    const std::optional<QByteArray> cropped = co_await cropping;
    if (!cropped || !(*alive && generation == generation_) || state_.avatarBusy) co_return;
    // Busy starts only now, when picking and cropping are done, so cancelling either dialog has
    // nothing to undo.
    setAvatarBusy(true);
    std::optional<QString> uploaded;
    try {
        QCoro::Task<QString> uploading = avatars->uploadAvatarImage(*cropped, picked->name);
        uploaded = co_await uploading;
    } catch (const std::exception&) {
        // A failed upload becomes an empty result. The code below then still ends the busy state,
        // keeps the previous picture and shows the message if the host takes messages.
        uploaded.reset();
    }
    if (!(*alive && generation == generation_)) co_return;
    if (uploaded) {
        state_.avatarUri = *uploaded;
    } else if (inputs_.showMessage) {
        inputs_.showMessage(inputs_.strings.avatarUploadFailed());
    }
    setAvatarBusy(false);
}

QCoro::Task<void> StoryCharacterEditSheet::randomizeAvatar() {
    if (state_.avatarBusy || !inputs_.avatars) co_return;
    const std::shared_ptr<bool> alive = alive_;
    const int generation = generation_;
    // No dialog comes first here, so busy is set before the wait and stops a second click from
    // starting another pick.
    setAvatarBusy(true);
    QCoro::Task<std::optional<QString>> picking =
        pickRandomAvatarUriSafely(inputs_.avatars, inputs_.timers, genderValue());
    const std::optional<QString> picked = co_await picking;
    if (!(*alive && generation == generation_)) co_return;
    // No result leaves the current avatar in place and only reports the failure.
    if (picked) {
        state_.avatarUri = *picked;
    } else if (inputs_.showMessage) {
        inputs_.showMessage(inputs_.strings.avatarFetchFailed());
    }
    setAvatarBusy(false);
}

void StoryCharacterEditSheet::clearAvatar() {
    if (state_.avatarBusy) return;
    state_.avatarUri.reset();
    // Nothing was busy; the call redraws the avatar without its picture and disables the clear
    // button.
    setAvatarBusy(false);
}

}  // namespace quillory::story_bible

#include "moc_story_character_edit_sheet.cpp"
