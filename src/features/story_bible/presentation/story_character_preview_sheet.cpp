/*
 * Shows one character read-only in a scrolling card and opens that card in an app sheet. The
 * constructor copies the profile into widgets once: a header, then a section for each of gender,
 * summary, backstory and tags that has content. showStoryCharacterPreviewSheet sets up the
 * surrounding sheet, creates the card through a callback and waits until the showing ends.
 */
#include "features/story_bible/presentation/story_character_preview_sheet.h"

#include "core/text.h"
#include "features/story/presentation/character_avatar_painting.h"
#include "features/story/presentation/character_chips.h"
#include "features/story/presentation/story_character_avatar.h"
#include "features/story/presentation/story_character_visuals.h"
#include "shared/appearance/app_color_scheme.h"
#include "shell/app_sheet.h"

#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

namespace quillory::story_bible {
namespace {

constexpr int kCardPadding = 16;
constexpr int kSectionSpacing = 14;

// The label has no parent yet; the layout it is added to gives it one. The text can be selected
// with the mouse for copying, but not edited.
QLabel* bodyText(const QString& text, const QString& objectName) {
    auto* label = new QLabel(text);
    label->setObjectName(objectName);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

// A section: its title when there is one, the content below it.
QWidget* characterDetailSection(const QString& key, const QString& title, QWidget* content) {
    auto* section = new QWidget;
    section->setObjectName(key);
    auto* layout = new QVBoxLayout(section);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    // An empty title leaves the heading out altogether, so no gap remains above the content. The
    // heading's object name is derived from the key, as in
    // "story-character-preview-tags-section-title".
    if (!title.isEmpty()) {
        auto* heading = new QLabel(title);
        heading->setObjectName(key + QStringLiteral("-title"));
        QFont font = heading->font();
        font.setBold(true);
        heading->setFont(font);
        layout->addWidget(heading);
    }
    layout->addWidget(content);
    return section;
}

QWidget* chipRow(QList<QWidget*> chips) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(kCharacterChipSpacing);
    for (QWidget* chip : chips) layout->addWidget(chip);
    // The stretch takes the spare width, so the chips keep their own size at the start of the row.
    layout->addStretch(1);
    return row;
}

int screenHeightOf(const QWidget* widget) {
    // Takes the widget's own screen, then the primary one, and 800 if there is neither. The
    // available geometry leaves out areas such as a taskbar.
    const QScreen* screen = widget->screen() ? widget->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry().height() : 800;
}

}  // namespace

StoryCharacterPreviewSheet::StoryCharacterPreviewSheet(story::StoryCharacterProfile profile,
                                                       StoryCharacterStrings strings, QWidget* parent)
    : QScrollArea(parent), profile_(std::move(profile)) {
    setObjectName(QStringLiteral("story-character-preview-sheet"));
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    const appearance::AppColorScheme& scheme = currentCharacterScheme();

    auto* card = new QFrame;
    card->setObjectName(QStringLiteral("story-character-preview-card"));
    // The rule names the card's id, so background and rounding do not spread to the widgets inside
    // it.
    card->setStyleSheet(QStringLiteral("#story-character-preview-card { background: %1; border-radius: 16px; }")
                            .arg(scheme.surfaceContainerLow.name()));
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(kCardPadding, kCardPadding, kCardPadding, kCardPadding);
    layout->setSpacing(kSectionSpacing);
    layout->addWidget(buildHeader(strings));

    if (const std::optional<story::StoryCharacterGender> gender = profile_.genderValue()) {
        auto* chip = new CharacterMetaChip(strings.genderLabel() + QLatin1Char(' ') + strings.genderValueLabel(*gender),
                                           scheme.onSurfaceVariant, scheme.surfaceContainerHigh);
        chip->setObjectName(QStringLiteral("story-character-preview-gender"));
        // The section has no title because the chip text already begins with the gender label.
        layout->addWidget(characterDetailSection(QStringLiteral("story-character-preview-gender-section"), {},
                                                 chipRow({chip})));
    }
    const QString summary = text::trimmed(profile_.summary);
    // Tested after trimming, so a summary of spaces alone produces no section. The backstory below
    // is handled the same way, and a missing one counts as empty.
    if (!summary.isEmpty()) {
        layout->addWidget(characterDetailSection(QStringLiteral("story-character-preview-summary-section"),
                                                 strings.summaryLabel(),
                                                 bodyText(summary, QStringLiteral("story-character-preview-summary"))));
    }
    const QString backstory = profile_.story ? text::trimmed(*profile_.story) : QString();
    if (!backstory.isEmpty()) {
        layout->addWidget(characterDetailSection(
            QStringLiteral("story-character-preview-backstory-section"), strings.backstoryLabel(),
            bodyText(backstory, QStringLiteral("story-character-preview-backstory"))));
    }
    if (!profile_.tags.isEmpty()) {
        auto* tags = new CharacterTagChips(profile_.tags, kMaxTags);
        tags->setObjectName(QStringLiteral("story-character-preview-tags"));
        layout->addWidget(
            characterDetailSection(QStringLiteral("story-character-preview-tags-section"), strings.tagsLabel(), tags));
    }

    // The scroll area stretches its widget to the full view. The holder's trailing stretch takes
    // that extra height, so a short card keeps its natural size at the top.
    auto* holder = new QWidget;
    auto* holderLayout = new QVBoxLayout(holder);
    holderLayout->setContentsMargins(0, 0, 0, 0);
    holderLayout->addWidget(card);
    holderLayout->addStretch(1);
    setWidget(holder);
    // The cap is a share of the screen height and is also what sizeHint limits itself to; longer
    // content scrolls.
    setMaximumHeight(static_cast<int>(screenHeightOf(this) * kMaxScreenShare));
}

QWidget* StoryCharacterPreviewSheet::buildHeader(const StoryCharacterStrings& strings) {
    const appearance::AppColorScheme& scheme = currentCharacterScheme();
    auto* header = new QWidget;
    header->setObjectName(QStringLiteral("story-character-preview-header"));
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(14);
    auto* avatar = new StoryCharacterAvatar(profile_, kAvatarSize);
    avatar->setObjectName(QStringLiteral("story-character-preview-avatar"));
    row->addWidget(avatar, 0, Qt::AlignTop);

    auto* column = new QVBoxLayout;
    column->setSpacing(8);
    auto* name = new QLabel(profile_.name);
    name->setObjectName(QStringLiteral("story-character-preview-name"));
    name->setWordWrap(true);
    QFont nameFont = name->font();
    nameFont.setBold(true);
    // Scales from the label's own font: a 10 point font gives a 14 point name.
    nameFont.setPointSizeF(nameFont.pointSizeF() * 1.4);
    name->setFont(nameFont);
    column->addWidget(name);

    const QColor accent = StoryCharacterVisuals::tierColor(scheme, profile_.roleTier);
    QList<QWidget*> chips;
    // The tier colour is used twice, in full for the text and at 0.12 opacity for the chip's
    // background.
    auto* tier = new CharacterMetaChip(strings.tierLabel(profile_.roleTier), accent, appearance::withAlpha(accent, 0.12));
    tier->setObjectName(QStringLiteral("story-character-preview-tier"));
    chips.push_back(tier);
    // The stage chip appears only if the profile yields a stage name; the tier chip is there in
    // any case.
    if (const std::optional<QString> stage = StoryCharacterVisuals::powerStageName(profile_)) {
        auto* chip = new CharacterMetaChip(strings.powerStageLabel(*stage), scheme.onSurfaceVariant,
                                           scheme.surfaceContainerHigh);
        chip->setObjectName(QStringLiteral("story-character-preview-power-stage"));
        chips.push_back(chip);
    }
    column->addWidget(chipRow(chips));
    column->addStretch(1);
    // The column gets all the width the avatar leaves, and a long name wraps within it.
    row->addLayout(column, 1);
    return header;
}

QSize StoryCharacterPreviewSheet::sizeHint() const {
    // Asks for at least 360 in width and for the content height plus 2, up to the maximum height.
    // Content of 300 by 200 gives 360 by 202; content of 500 by 900 under a cap of 600 gives 500
    // by 600. The fallback size serves while no widget is set.
    const QSize content = widget() ? widget()->sizeHint() : QSize(360, 120);
    return {std::max(360, content.width()), std::min(content.height() + 2, maximumHeight())};
}

QCoro::Task<void> showStoryCharacterPreviewSheet(QWidget* anchor, story::StoryCharacterProfile profile,
                                                 bool showHeader) {
    const app::AppSurfaceContext context = app::AppSurfaceContext::of(anchor);
    app::AppSheetConfig config;
    // The title must be copied before the profile is moved into the callback below.
    config.title = profile.name;
    config.maxWidth = 640;
    config.showDragHandle = true;
    config.showHeader = showHeader;
    const double fraction = app::appSheetContentHeightFraction(context, 0.7);
    // Minimum and maximum are the same fraction, so the content height stays fixed whether the
    // profile is short or long.
    config.minHeightFraction = fraction;
    config.maxHeightFraction = fraction;
    config.isDismissible = true;
    config.enableDrag = true;
    config.contentKey = QStringLiteral("story-character-preview-surface");
    const StoryCharacterStrings strings = StoryCharacterStrings::of();
    QCoro::Task<std::optional<QVariant>> showing =
        app::AppSheet::show(context, std::move(config), [profile = std::move(profile), strings](app::AppPanel&) {
            return new StoryCharacterPreviewSheet(profile, strings);
        });
    // The sheet's result is ignored, since a preview has nothing to return; the caller only learns
    // that the showing has ended.
    co_await showing;
}

}  // namespace quillory::story_bible

#include "moc_story_character_preview_sheet.cpp"
