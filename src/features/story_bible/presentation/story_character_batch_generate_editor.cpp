/*
 * Builds a form that generates a list of character drafts, shows them for checking and stores them
 * together on request. Generating draws the drafts at random from the control panel's settings and
 * then looks up an avatar for each. The drafts held by the editor are what gets saved, and the
 * list view shows a copy that is updated alongside them. A counter of list generations lets a
 * single re-roll notice that its list was replaced, and a shared alive flag lets coroutines notice
 * that the editor is gone.
 */
#include "features/story_bible/presentation/story_character_batch_generate_editor.h"

#include "core/single_shot_timer.h"
#include "core/uncaught_failure.h"
#include "features/story/data/story_character_store.h"
#include "features/story/data/story_repository.h"
#include "features/story_bible/domain/story_character_generator.h"
#include "features/story_bible/presentation/character_draft_list.h"
#include "features/story_bible/presentation/character_generation_controls.h"
#include "features/story_bible/presentation/character_random_avatar.h"
#include "shared/controls/app_busy_indicator.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include <exception>

namespace quillory::story_bible {
namespace {

const QString kBatchFailureTag = QStringLiteral("story-character-batch-generate");

// Adapts the store's call to the save signature by awaiting it and dropping the returned blocks.
// Being a free coroutine with value parameters, it keeps the repository alive during the store
// even if the editor is destroyed.
QCoro::Task<void> saveBatchThroughStore(std::shared_ptr<story::StoryRepository> repository,
                                   std::vector<story::StoryCharacterDraft> drafts, QString workId) {
    QCoro::Task<std::vector<database::StoryBlock>> saving =
        repository->characters().batchSaveCharacters(std::move(drafts), std::move(workId));
    co_await saving;
}

}  // namespace

StoryCharacterBatchGenerateEditor::StoryCharacterBatchGenerateEditor(StoryCharacterBatchGenerateEditorInputs inputs,
                                                                     QWidget* parent)
    : QWidget(parent), inputs_(std::move(inputs)) {
    setObjectName(QStringLiteral("story-character-batch-generate-editor"));
    // The missing inputs are filled in before anything is generated, so the other methods can use
    // timers and save without checking them.
    if (!inputs_.timers) inputs_.timers = std::make_shared<QtSingleShotTimer>();
    if (!inputs_.save) {
        // A copy of the pointer is captured instead of the editor, so the stored function does not
        // depend on the editor's lifetime.
        std::shared_ptr<story::StoryRepository> repository = inputs_.repository;
        inputs_.save = [repository](std::vector<story::StoryCharacterDraft> drafts, QString workId) {
            return saveBatchThroughStore(repository, std::move(drafts), std::move(workId));
        };
    }
    // One generator serves all lists and re-rolls, so each draft continues the same random
    // sequence.
    generator_ = std::make_unique<StoryCharacterGenerator>(
        inputs_.randomSource ? inputs_.randomSource() : SeededStoryCharacterRandomSource::fresh());
    const StoryCharacterStrings& strings = inputs_.strings;

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("character-batch-scroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget(scroll);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(20, 16, 20, 16);
    column->setSpacing(16);

    controls_ = new CharacterGenerationControlPanel(strings, true, appearance::AppIconRole::autoAwesome, content);
    connect(controls_, &CharacterGenerationControlPanel::generateRequested, this,
            [this] { spawnReported(refreshDrafts(), kBatchFailureTag); });
    column->addWidget(controls_);

    auto* header = new QHBoxLayout();
    header->addWidget(characterGenerationHeading(strings.reviewList(), 15, content));
    header->addStretch();
    countHeader_ = new QLabel(content);
    countHeader_->setObjectName(QStringLiteral("character-batch-count"));
    header->addWidget(countHeader_);
    column->addLayout(header);

    busy_ = new controls::AppBusyIndicator(32, content);
    busy_->setObjectName(QStringLiteral("character-batch-busy"));
    column->addWidget(busy_, 0, Qt::AlignHCenter);
    empty_ = new QLabel(strings.generateBatchFirst(), content);
    empty_->setObjectName(QStringLiteral("character-batch-empty"));
    empty_->setAlignment(Qt::AlignCenter);
    empty_->setMinimumHeight(120);
    empty_->setForegroundRole(QPalette::PlaceholderText);
    column->addWidget(empty_);
    list_ = new CharacterDraftListView(strings.refresh());
    connect(list_, &CharacterDraftListView::refreshRequested, this,
            [this](int row) { spawnReported(refreshSingleDraft(row), kBatchFailureTag); });
    listBox_ = new CharacterDraftBox(list_, content);
    column->addWidget(listBox_);
    column->addStretch();

    scroll->setWidget(content);
    outer->addWidget(scroll);
    // Puts the widgets in a consistent state first; the first list is then generated without
    // waiting for a click.
    showDrafts();
    spawnReported(refreshDrafts(), kBatchFailureTag);
}

// Tells coroutines that resume later not to touch the editor's members.
StoryCharacterBatchGenerateEditor::~StoryCharacterBatchGenerateEditor() { *alive_ = false; }

// The old drafts stay in place until the new list is complete, though the list is hidden
// meanwhile.
QCoro::Task<void> StoryCharacterBatchGenerateEditor::refreshDrafts() {
    const std::shared_ptr<bool> alive = alive_;
    generating_ = true;
    showDrafts();
    QCoro::Task<std::vector<story::StoryCharacterDraft>> generating = generateDrafts();
    std::vector<story::StoryCharacterDraft> drafts = co_await generating;
    if (!*alive) co_return;
    drafts_ = std::move(drafts);
    // Counted when the new list arrives, not when it is requested. A re-roll that finishes earlier
    // still changes the old list; one that finishes later is dropped.
    ++listGeneration_;
    list_->setDrafts(drafts_);
    generating_ = false;
    showDrafts();
}

QCoro::Task<std::vector<story::StoryCharacterDraft>> StoryCharacterBatchGenerateEditor::generateDrafts() {
    // The settings are read once, so changes in the panel during the lookups don't affect this
    // list.
    const CharacterGenerationSettings settings = controls_->settings();
    const StoryCharacterGenerationRequest request = settings.request(settings.count);
    // All avatar lookups start before the first is awaited, so they run together.
    std::vector<QCoro::Task<story::StoryCharacterDraft>> attaching;
    attaching.reserve(std::size_t(settings.count));
    // QCoro tasks run as soon as they are created, up to their first suspension. With a count of
    // 3, three lookups are under way when this loop ends.
    for (int i = 0; i < settings.count; ++i) attaching.push_back(attachAvatar(generator_->generateSingleDraft(request)));
    std::vector<story::StoryCharacterDraft> drafts;
    drafts.reserve(attaching.size());
    // Awaited in the order of creation, so the list's order does not depend on which lookup
    // finishes first.
    for (QCoro::Task<story::StoryCharacterDraft>& task : attaching) {
        story::StoryCharacterDraft draft = co_await task;
        drafts.push_back(std::move(draft));
    }
    co_return drafts;
}

// Takes the draft by value, as it must outlive the caller's expression while the lookup runs. The
// lookup's result replaces the avatar address, including when it is empty.
QCoro::Task<story::StoryCharacterDraft> StoryCharacterBatchGenerateEditor::attachAvatar(
    story::StoryCharacterDraft draft) {
    QCoro::Task<std::optional<QString>> picking =
        pickRandomAvatarUriSafely(inputs_.avatars, inputs_.timers, draft.gender);
    draft.avatarUri = co_await picking;
    co_return draft;
}

QCoro::Task<void> StoryCharacterBatchGenerateEditor::refreshSingleDraft(int position) {
    const std::shared_ptr<bool> alive = alive_;
    // Remembered before the await, to be compared with the counter afterwards.
    const int generation = listGeneration_;
    story::StoryCharacterDraft generated = generator_->generateSingleDraft(controls_->settings().request(1));
    QCoro::Task<story::StoryCharacterDraft> attaching = attachAvatar(std::move(generated));
    story::StoryCharacterDraft draft = co_await attaching;
    // A list regenerated meanwhile stays as it came.
    if (!*alive || generation != listGeneration_) co_return;
    // The row comes from the caller and may lie outside the current list.
    if (position < 0 || std::size_t(position) >= drafts_.size()) co_return;
    // Both the stored draft and the shown row are replaced, since confirmSave stores drafts_ and
    // not what the view holds.
    drafts_[std::size_t(position)] = std::move(draft);
    list_->replaceDraft(position, drafts_[std::size_t(position)]);
}

QCoro::Task<void> StoryCharacterBatchGenerateEditor::confirmSave() {
    if (drafts_.empty() || saving_) co_return;
    const std::shared_ptr<bool> alive = alive_;
    // Set before the first await, so a second call during the store returns at the check above.
    saving_ = true;
    // The store receives a copy, so the list survives a failure and a re-roll during the store
    // does not alter what is saved.
    std::vector<story::StoryCharacterDraft> drafts = drafts_;
    // The count is taken before the drafts are moved away below.
    const StoryCharacterBatchGenerateResult result{static_cast<int>(drafts.size())};
    std::exception_ptr failure;
    try {
        QCoro::Task<void> saving = inputs_.save(std::move(drafts), inputs_.workId);
        co_await saving;
        // If the editor was destroyed during the store, the drafts are stored but not reported. A
        // failure of onSaved takes the same path as one of the store, although the drafts are
        // stored by then.
        if (*alive && inputs_.onSaved) {
            QCoro::Task<void> reporting = inputs_.onSaved(result);
            co_await reporting;
        }
    } catch (...) {
        failure = std::current_exception();
    }
    // The flag is reset before the failure is passed on, so the user can try again after an error.
    if (*alive) saving_ = false;
    if (failure) std::rethrow_exception(failure);
}

// Exactly one of the three is visible: the busy indicator while generating, otherwise the hint
// without drafts or the list with them. The count still shows the old list's size while a new one
// is generated.
void StoryCharacterBatchGenerateEditor::showDrafts() {
    countHeader_->setText(inputs_.strings.batchGeneratedCount(qint64(drafts_.size())));
    busy_->setVisible(generating_);
    empty_->setVisible(!generating_ && drafts_.empty());
    listBox_->setVisible(!generating_ && !drafts_.empty());
}

}  // namespace quillory::story_bible

#include "moc_story_character_batch_generate_editor.cpp"
