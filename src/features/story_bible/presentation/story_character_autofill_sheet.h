#pragma once
// Proposes one generated character at a time for the create page's form:
// the generation settings, the current proposal with its random avatar,
// "Cancel" and "Apply to Form". Each opening draws a new sequence.

#include "features/story/data/story_character_profile.h"
#include "features/story/presentation/story_character_strings.h"
#include "shell/app_surface.h"

#include <QCoroTask>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QPushButton;
class QStackedWidget;

namespace quillory {
class SingleShotTimer;
}

namespace quillory::story_bible {

class CharacterAvatarRepository;
class CharacterGenerationControlPanel;
class StoryCharacterGenerator;
class StoryCharacterRandomSource;

struct StoryCharacterAutofillInputs {
    std::shared_ptr<CharacterAvatarRepository> avatars;  // none: proposals without avatars
    std::shared_ptr<SingleShotTimer> timers;              // real timers when none
    // A source seeded afresh from the system's when none.
    std::function<std::unique_ptr<StoryCharacterRandomSource>()> randomSource;
};

class StoryCharacterAutofillView final : public QWidget {
    Q_OBJECT

public:
    // onClose gets the accepted proposal, or none for "Cancel".
    StoryCharacterAutofillView(StoryCharacterAutofillInputs inputs,
                               std::function<void(std::optional<story::StoryCharacterDraft>)> onClose,
                               QWidget* parent = nullptr);
    ~StoryCharacterAutofillView() override;

    // Generates one proposal with the current settings and shows it.
    QCoro::Task<void> refreshDraft();

    const std::optional<story::StoryCharacterDraft>& currentDraft() const { return current_; }
    bool isGenerating() const { return generating_; }
    CharacterGenerationControlPanel* controls() const { return controls_; }
    QPushButton* applyButton() const { return apply_; }
    QPushButton* cancelButton() const { return cancel_; }

private:
    QCoro::Task<story::StoryCharacterDraft> buildDraft();
    void showProposal();

    StoryCharacterAutofillInputs inputs_;
    std::function<void(std::optional<story::StoryCharacterDraft>)> onClose_;
    StoryCharacterStrings strings_;
    std::unique_ptr<StoryCharacterGenerator> generator_;
    std::optional<story::StoryCharacterDraft> current_;
    bool generating_ = false;

    CharacterGenerationControlPanel* controls_ = nullptr;
    QStackedWidget* preview_ = nullptr;
    QWidget* proposal_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* apply_ = nullptr;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

namespace StoryCharacterAutofillSheet {
// The accepted proposal, or none when cancelled or dismissed.
QCoro::Task<std::optional<story::StoryCharacterDraft>> show(std::shared_ptr<CharacterAvatarRepository> avatars,
                                                            app::AppSurfaceContext context,
                                                            StoryCharacterAutofillInputs extra = {});
}  // namespace StoryCharacterAutofillSheet

}  // namespace quillory::story_bible
