#pragma once
// Proposes a list of 1 to 12 generated characters, lets the author re-roll
// single positions and stores the whole list at once (confirmSave, called by
// the hosting page's button). The list lives only in memory until then.

#include "features/story/data/story_character_profile.h"
#include "features/story/presentation/story_character_strings.h"

#include <QCoroTask>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QLabel;

namespace quillory {
class SingleShotTimer;
}
namespace quillory::story {
class StoryRepository;
}

namespace quillory::story_bible {

class CharacterAvatarRepository;
class CharacterDraftListView;
class CharacterGenerationControlPanel;
class StoryCharacterGenerator;
class StoryCharacterRandomSource;

struct StoryCharacterBatchGenerateResult {
    int savedCount = 0;
};

struct StoryCharacterBatchGenerateEditorInputs {
    std::shared_ptr<story::StoryRepository> repository;
    QString workId;
    StoryCharacterStrings strings;
    std::shared_ptr<CharacterAvatarRepository> avatars;  // none: drafts without avatars
    // Called after a store; its failure passes on to confirmSave's caller.
    std::function<QCoro::Task<void>(StoryCharacterBatchGenerateResult)> onSaved;
    std::shared_ptr<SingleShotTimer> timers;  // real timers when none
    // A source seeded afresh from the system's when none.
    std::function<std::unique_ptr<StoryCharacterRandomSource>()> randomSource;
    // Stores the drafts all or nothing; the repository's character store when none.
    std::function<QCoro::Task<void>(std::vector<story::StoryCharacterDraft>, QString workId)> save;
};

class StoryCharacterBatchGenerateEditor final : public QWidget {
    Q_OBJECT

public:
    explicit StoryCharacterBatchGenerateEditor(StoryCharacterBatchGenerateEditorInputs inputs,
                                               QWidget* parent = nullptr);
    ~StoryCharacterBatchGenerateEditor() override;

    // Stores the current list; returns at once when it is empty or a store
    // runs. A failed store keeps the list and passes the failure on.
    QCoro::Task<void> confirmSave();
    // A new list of the set count; the last to finish wins.
    QCoro::Task<void> refreshDrafts();
    // A new draft at position; dropped when the list was regenerated meanwhile.
    QCoro::Task<void> refreshSingleDraft(int position);

    const std::vector<story::StoryCharacterDraft>& drafts() const { return drafts_; }
    bool isGenerating() const { return generating_; }
    bool isSaving() const { return saving_; }
    CharacterGenerationControlPanel* controls() const { return controls_; }
    QLabel* countHeader() const { return countHeader_; }
    QLabel* emptyState() const { return empty_; }
    CharacterDraftListView* draftList() const { return list_; }

private:
    QCoro::Task<std::vector<story::StoryCharacterDraft>> generateDrafts();
    QCoro::Task<story::StoryCharacterDraft> attachAvatar(story::StoryCharacterDraft draft);
    void showDrafts();

    StoryCharacterBatchGenerateEditorInputs inputs_;
    std::unique_ptr<StoryCharacterGenerator> generator_;
    std::vector<story::StoryCharacterDraft> drafts_;
    int listGeneration_ = 0;
    bool generating_ = false;
    bool saving_ = false;

    CharacterGenerationControlPanel* controls_ = nullptr;
    QLabel* countHeader_ = nullptr;
    QWidget* busy_ = nullptr;
    QLabel* empty_ = nullptr;
    QWidget* listBox_ = nullptr;
    CharacterDraftListView* list_ = nullptr;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace quillory::story_bible
