/*
 * Builds the controls that set up a generation run and the small pieces that present its results.
 * The panel keeps one settings object: each drop-down writes its own field when the user picks an
 * entry, and the count buttons go through stepCount. The generate button only emits
 * generateRequested; settings() then holds the choices to use. characterDraftPreviewProfile turns
 * a draft into an ordinary profile for display, and CharacterDraftBox draws an outline around
 * whatever widget it is given.
 */
#include "features/story_bible/presentation/character_generation_controls.h"

#include "features/story/presentation/character_avatar_painting.h"
#include "features/story/presentation/story_character_strings.h"
#include "shared/appearance/app_color_scheme.h"
#include "shared/appearance/app_icon.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace quillory::story_bible {
namespace {

// The temporary tier lives only at run time and is never proposed.
constexpr story::StoryCharacterRoleTier kGeneratedTiers[] = {story::StoryCharacterRoleTier::lead,
                                                          story::StoryCharacterRoleTier::secondaryLead,
                                                          story::StoryCharacterRoleTier::supporting};

// The visible caption is a separate label that isn't linked to the box as its buddy, so the
// accessible name is what tells a screen reader which setting this is.
QComboBox* settingBox(const QString& objectName, const QString& caption, QWidget* parent) {
    auto* box = new QComboBox(parent);
    box->setObjectName(objectName);
    box->setAccessibleName(caption);
    return box;
}

QToolButton* countButton(const QString& objectName, appearance::AppIconRole icon, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setObjectName(objectName);
    button->setIcon(appearance::AppIcon::icon(icon));
    button->setAutoRaise(true);
    return button;
}

}  // namespace

// Works on a copy of the label's own font, so the family stays as the application sets it and only
// size and weight change.
QLabel* characterGenerationHeading(const QString& text, int pixelSize, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    font.setBold(true);
    label->setFont(font);
    return label;
}

CharacterGenerationControlPanel::CharacterGenerationControlPanel(const StoryCharacterStrings& strings,
                                                                 bool withCount, appearance::AppIconRole generateIcon,
                                                                 QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("character-generation-controls"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    // Without the count row, minus_, plus_ and count_ stay null and settings_.count keeps its
    // default of 4. stepCount uses all three unchecked, so it may only run when this branch has
    // been taken.
    if (withCount) {
        auto* row = new QHBoxLayout();
        row->addWidget(characterGenerationHeading(strings.countLabel(), 14, this));
        row->addStretch();
        minus_ = countButton(QStringLiteral("character-generation-count-minus"), appearance::AppIconRole::remove, this);
        minus_->setAccessibleName(strings.countLabel() + QStringLiteral(" -"));
        count_ = new QLabel(this);
        count_->setObjectName(QStringLiteral("character-generation-count"));
        count_->setAlignment(Qt::AlignCenter);
        count_->setMinimumWidth(32);
        plus_ = countButton(QStringLiteral("character-generation-count-plus"), appearance::AppIconRole::add, this);
        plus_->setAccessibleName(strings.countLabel() + QStringLiteral(" +"));
        row->addWidget(minus_);
        row->addWidget(count_);
        row->addWidget(plus_);
        column->addLayout(row);
        connect(minus_, &QToolButton::clicked, this, [this] { stepCount(-1); });
        connect(plus_, &QToolButton::clicked, this, [this] { stepCount(1); });
        // A step of zero leaves the count at 4 and sets the label and button states the same way a
        // click does. The three widgets must exist by now.
        stepCount(0);
    }

    auto* grid = new QGridLayout();
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(6);
    tier_ = settingBox(QStringLiteral("character-generation-tier"), strings.roleTierLabel(), this);
    // Each entry carries its enum value as item data, so the handlers below don't depend on the
    // order of entries. findData looks up the default, supporting, which is at index 2 here.
    for (const story::StoryCharacterRoleTier tier : kGeneratedTiers) tier_->addItem(strings.tierLabel(tier), int(tier));
    tier_->setCurrentIndex(tier_->findData(int(settings_.roleTier)));
    style_ = settingBox(QStringLiteral("character-generation-style"), strings.styleLabel(), this);
    for (const StoryCharacterGenerationStyle style : kStoryCharacterGenerationStyles) {
        style_->addItem(strings.styleLabel(style), int(style));
    }
    tendency_ = settingBox(QStringLiteral("character-generation-tendency"), strings.genderTendencyTitle(), this);
    for (const StoryCharacterGenderTendency tendency : kStoryCharacterGenderTendencies) {
        tendency_->addItem(strings.genderTendencyLabel(tendency), int(tendency));
    }
    const std::pair<QString, QComboBox*> settings[] = {
        {strings.roleTierLabel(), tier_}, {strings.styleLabel(), style_}, {strings.genderTendencyTitle(), tendency_}};
    for (int i = 0; i < 3; ++i) {
        grid->addWidget(characterGenerationHeading(settings[i].first, 13, this), 0, i);
        grid->addWidget(settings[i].second, 1, i);
        grid->setColumnStretch(i, 1);
    }
    column->addLayout(grid);
    // activated is sent only for a choice made by the user. Calling setCurrentIndex from code
    // changes what a box displays but leaves settings_ as it was.
    connect(tier_, &QComboBox::activated, this, [this](int index) {
        settings_.roleTier = static_cast<story::StoryCharacterRoleTier>(tier_->itemData(index).toInt());
    });
    connect(style_, &QComboBox::activated, this, [this](int index) {
        settings_.style = static_cast<StoryCharacterGenerationStyle>(style_->itemData(index).toInt());
    });
    connect(tendency_, &QComboBox::activated, this, [this](int index) {
        settings_.genderTendency = static_cast<StoryCharacterGenderTendency>(tendency_->itemData(index).toInt());
    });

    generate_ = new QPushButton(strings.generateDrafts(), this);
    generate_->setObjectName(QStringLiteral("character-generation-generate"));
    generate_->setIcon(appearance::AppIcon::icon(generateIcon, palette().color(QPalette::ButtonText), 18));
    column->addWidget(generate_, 0, Qt::AlignLeft);
    connect(generate_, &QPushButton::clicked, this, &CharacterGenerationControlPanel::generateRequested);
}

// The count stays within 1 to 12. A step of +1 from 11 gives 12 and disables the plus button; a
// further step would give 13 and be clamped back to 12.
void CharacterGenerationControlPanel::stepCount(int step) {
    settings_.count = std::clamp(settings_.count + step, CharacterGenerationSettings::kMinCount,
                                 CharacterGenerationSettings::kMaxCount);
    count_->setText(QString::number(settings_.count));
    minus_->setEnabled(settings_.count > CharacterGenerationSettings::kMinCount);
    plus_->setEnabled(settings_.count < CharacterGenerationSettings::kMaxCount);
}

CharacterDraftBox::CharacterDraftBox(QWidget* content, QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("character-draft-box"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(1, 1, 1, 1);
    // The layout makes the box the parent of content, which is then deleted with it. The margins
    // of 1 keep content off the straight edges of the outline.
    column->addWidget(content);
}

void CharacterDraftBox::paintEvent(QPaintEvent*) {
    const appearance::AppColorScheme& scheme = currentCharacterScheme();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(scheme.outlineVariant, 1));
    painter.setBrush(Qt::NoBrush);
    // Moving in by half a pixel puts the one-pixel pen on pixel centers: a box 100 wide is
    // outlined from 0.5 to 99.5, so the line stays sharp and isn't clipped at the edge.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
}

// A draft without a summary gets an empty string. Profile fields not assigned here keep their
// defaults, so a new draft field shows up in rows only once it is copied here.
story::StoryCharacterProfile characterDraftPreviewProfile(const story::StoryCharacterDraft& draft) {
    story::StoryCharacterProfile profile;
    profile.name = draft.name;
    profile.roleTier = draft.roleTier;
    profile.summary = draft.summary.value_or(QString());
    profile.gender = draft.gender;
    profile.avatarUri = draft.avatarUri;
    profile.sourceType = draft.sourceType;
    return profile;
}

}  // namespace quillory::story_bible

#include "moc_character_generation_controls.cpp"
