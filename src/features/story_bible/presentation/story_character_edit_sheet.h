#pragma once
// The character form: avatar with its four avatar actions, name, role tier,
// gender, summary and tags. It has no save button: the hosting page calls
// submit, which builds the draft and hands it to the host's callback. Results
// of avatar actions that end after the form was closed or refilled are
// dropped.

#include "features/story/data/story_character_profile.h"
#include "features/story/presentation/story_character_strings.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace quillory {
class SingleShotTimer;
}
namespace quillory::app {
class AppFilePicker;
}
namespace quillory::controls {
class AppBusyIndicator;
class AppChip;
}

namespace quillory::story_bible {

class CharacterAvatarRepository;
class CharacterTagInputField;
class StoryCharacterAvatar;

// Where the avatar actions get their pictures; the defaults open the real
// picker and crop sheets and the system's file dialog.
struct StoryCharacterAvatarSources {
    // The chosen catalogue address, or none when dismissed.
    std::function<QCoro::Task<std::optional<QString>>(QWidget* anchor, std::optional<QString> current,
                                                      std::optional<QString> gender)>
        choosePreset;
    struct PickedImage {
        QString name;
        QByteArray bytes;
    };
    // One picture file, or none when cancelled.
    std::function<QCoro::Task<std::optional<PickedImage>>(QWidget* anchor)> pickImage;
    // The square PNG, or none when cancelled.
    std::function<QCoro::Task<std::optional<QByteArray>>(QWidget* anchor, QByteArray bytes)> crop;
};

struct StoryCharacterEditSheetInputs {
    story::StoryCharacterDraft initialDraft;
    StoryCharacterStrings strings;
    std::shared_ptr<CharacterAvatarRepository> avatars;  // none disables the three avatar sources
    std::function<QCoro::Task<void>(story::StoryCharacterDraft)> onSubmit;
    // Snack bars of the avatar actions.
    std::function<void(const QString&)> showMessage;
    std::shared_ptr<const app::AppFilePicker> filePicker;  // for the default picture picking
    std::shared_ptr<SingleShotTimer> timers;                // real timers when none
    StoryCharacterAvatarSources sources;                    // each missing one takes its default
};

// What the form holds besides its text fields.
struct StoryCharacterEditSheetState {
    story::StoryCharacterRoleTier roleTier = story::StoryCharacterRoleTier::supporting;
    QStringList tags;
    std::optional<story::StoryCharacterGender> gender;
    std::optional<QString> avatarUri;
    bool avatarBusy = false;
    bool submitting = false;
};

class StoryCharacterEditSheet final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kAvatarSide = 132;

    explicit StoryCharacterEditSheet(StoryCharacterEditSheetInputs inputs, QWidget* parent = nullptr);
    ~StoryCharacterEditSheet() override;

    // Builds the draft and waits for the host's callback; returns at once
    // while one runs or when the name is blank. The callback's failure passes on.
    QCoro::Task<void> submit();
    // Refills the whole form when draft is another one than the form holds.
    void setInitialDraft(const story::StoryCharacterDraft& draft);

    const StoryCharacterEditSheetState& state() const { return state_; }
    QLineEdit* nameField() const { return name_; }
    QPlainTextEdit* summaryField() const { return summary_; }
    QComboBox* tierBox() const { return tier_; }
    CharacterTagInputField* tagField() const { return tags_; }
    StoryCharacterAvatar* avatar() const { return avatar_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildAvatarSection(QWidget* section);
    void buildGenderSelector(QWidget* host);
    void applyDraft(const story::StoryCharacterDraft& draft);
    story::StoryCharacterDraft buildDraft() const;
    void refreshAvatar();
    void refreshGender();
    void setAvatarBusy(bool busy);
    void toggleGender(story::StoryCharacterGender gender);
    std::optional<QString> genderValue() const;

    QCoro::Task<void> choosePresetAvatar();
    QCoro::Task<void> uploadAvatarImage();
    QCoro::Task<void> randomizeAvatar();
    void clearAvatar();

    StoryCharacterEditSheetInputs inputs_;
    story::StoryCharacterDraft draft_;
    StoryCharacterEditSheetState state_;
    int generation_ = 0;
    bool focused_ = false;

    StoryCharacterAvatar* avatar_ = nullptr;
    QPushButton* choose_ = nullptr;
    QPushButton* upload_ = nullptr;
    QPushButton* randomize_ = nullptr;
    controls::AppBusyIndicator* randomizeBusy_ = nullptr;
    QPushButton* clear_ = nullptr;
    QLineEdit* name_ = nullptr;
    QComboBox* tier_ = nullptr;
    controls::AppChip* genderChips_[3] = {nullptr, nullptr, nullptr};
    QPlainTextEdit* summary_ = nullptr;
    CharacterTagInputField* tags_ = nullptr;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace quillory::story_bible
