#pragma once
// The generation settings of the autofill sheet and the batch editor: role
// tier, style and gender leaning drop-downs, the batch's count row, and the
// "Generate Drafts" button. Choosing only changes the settings; a new
// proposal needs the button. Also the bordered box proposals sit in.

#include "features/story/data/story_character_profile.h"
#include "features/story/domain/story_character_generation.h"
#include "shared/appearance/app_icon_role.h"

#include <QFrame>
#include <QWidget>

class QComboBox;
class QLabel;
class QPushButton;
class QToolButton;

namespace quillory::story_bible {

struct StoryCharacterStrings;

struct CharacterGenerationSettings {
    static constexpr int kMinCount = 1;
    static constexpr int kMaxCount = 12;

    story::StoryCharacterRoleTier roleTier = story::StoryCharacterRoleTier::supporting;
    StoryCharacterGenerationStyle style = StoryCharacterGenerationStyle::xianxia;
    StoryCharacterGenderTendency genderTendency = StoryCharacterGenderTendency::balanced;
    int count = 4;

    StoryCharacterGenerationRequest request(int requestedCount) const {
        return {requestedCount, roleTier, style, genderTendency};
    }
};

class CharacterGenerationControlPanel final : public QWidget {
    Q_OBJECT

public:
    // withCount adds the batch's count row above the drop-downs.
    CharacterGenerationControlPanel(const StoryCharacterStrings& strings, bool withCount,
                                    appearance::AppIconRole generateIcon, QWidget* parent = nullptr);

    const CharacterGenerationSettings& settings() const { return settings_; }
    QComboBox* tierBox() const { return tier_; }
    QComboBox* styleBox() const { return style_; }
    QComboBox* tendencyBox() const { return tendency_; }
    QToolButton* minusButton() const { return minus_; }
    QToolButton* plusButton() const { return plus_; }
    QPushButton* generateButton() const { return generate_; }

Q_SIGNALS:
    void generateRequested();

private:
    void stepCount(int step);

    CharacterGenerationSettings settings_;
    QComboBox* tier_ = nullptr;
    QComboBox* style_ = nullptr;
    QComboBox* tendency_ = nullptr;
    QToolButton* minus_ = nullptr;
    QToolButton* plus_ = nullptr;
    QLabel* count_ = nullptr;
    QPushButton* generate_ = nullptr;
};

// A rounded, outlined box around generated proposals.
class CharacterDraftBox final : public QFrame {
    Q_OBJECT

public:
    explicit CharacterDraftBox(QWidget* content, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The draft as a row shows it: the proposal's tags stay out of the chips.
story::StoryCharacterProfile characterDraftPreviewProfile(const story::StoryCharacterDraft& draft);

// A caption over a drop-down or a heading of a generation screen.
QLabel* characterGenerationHeading(const QString& text, int pixelSize, QWidget* parent);

}  // namespace quillory::story_bible
