/*
 * Builds the scrolling page that shows one outline node for reading and opens it in a sheet. The
 * sheet function copies its inputs into a content builder, which calls buildBondNodeReaderBody;
 * that stacks the breadcrumb, title or character card, chips and section cards in one column.
 * bondReaderSections decides which texts appear, apart from any widget code, and an empty result
 * makes the body show a placeholder line instead. Helpers return widgets without a parent, and the
 * layout or scroll area that receives them becomes the owner. Colours are read from the card theme
 * while the widgets are built.
 */
#include "features/story/presentation/bond_node_reader_sheet.h"

#include "features/story/application/bond_workspace_text.h"
#include "features/story/presentation/character_chips.h"
#include "features/story/presentation/story_character_avatar.h"
#include "features/story/presentation/story_character_strings.h"
#include "features/story/presentation/story_character_visuals.h"
#include "shared/appearance/app_color_scheme.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"
#include "shared/controls/app_chips.h"
#include "shared/controls/flow_layout.h"
#include "shared/panels/panel_text.h"
#include "shared/tree_canvas/tree_reader_breadcrumb.h"
#include "shell/app_sheet.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace quillory::story {
namespace {

constexpr int kReaderAvatarSide = 56;
constexpr int kReaderMaxTags = 12;

// The sheet sets its content at its top at the content's own height: the
// reader asks for all of its text, and the sheet's height bounds it.
class ReaderScroll final : public QScrollArea {
public:
    // QScrollArea limits its own hint to a size based on the font, which would cut a long text
    // short. Passing on the inner widget's hint reports the full content height; the base hint
    // serves only while no widget is set.
    QSize sizeHint() const override { return widget() ? widget()->sizeHint() : QScrollArea::sizeHint(); }
};

// The key is plain ASCII, while both wordings go through fromUtf8 because the Chinese literals
// hold multi-byte characters that fromLatin1 would garble.
QString readerText(const char* key, const char* english, const char* chinese, const l10n::TextArgs& args = {}) {
    return bondWorkspaceText(QString::fromLatin1(key), QString::fromUtf8(english), QString::fromUtf8(chinese), args);
}

// The label starts without a parent, so the caller must add it to a layout that is, or will be,
// installed on a widget. Word wrap lets long texts grow downwards instead of widening the sheet.
QLabel* readerLabel(const QString& shown, int pixelSize, int weight, const QColor& colour) {
    auto* label = panels::panelLabel(shown, pixelSize, weight, colour, nullptr);
    label->setWordWrap(true);
    return label;
}

// A full-width outlined card; tint fills it when valid.
QFrame* readerCard(const QString& objectName, const QColor& tint) {
    // An invalid tint, such as a default QColor(), selects the plain surface colour. The card has
    // no parent yet and belongs to whoever adds it to a layout.
    const appearance::AppColorScheme& scheme = cards::cardTheme().scheme();
    auto* card = new QFrame;
    card->setObjectName(objectName);
    card->setFrameShape(QFrame::StyledPanel);
    // A child widget does not paint its palette's Window colour by default; without this the fill
    // set below would not show.
    card->setAutoFillBackground(true);
    QPalette palette = card->palette();
    palette.setColor(QPalette::Window, tint.isValid() ? tint : scheme.surface);
    // Child widgets inherit this palette, so text placed in the card passes its own colour through
    // readerLabel rather than taking the outline colour.
    palette.setColor(QPalette::WindowText, scheme.outlineVariant);
    card->setPalette(palette);
    return card;
}

QWidget* readerSectionCard(const BondReaderSection& section) {
    const appearance::AppColorScheme& scheme = cards::cardTheme().scheme();
    // An emphasized section gets primaryContainer mixed at 0.28 into the surface colour; the
    // others pass an invalid colour, which readerCard turns into plain surface.
    QFrame* card = readerCard(QStringLiteral("bond-reader-section"),
                                section.emphasize ? appearance::blendOver(scheme.primaryContainer, 0.28, scheme.surface)
                                                  : QColor());
    // Stored as a dynamic property, so the emphasis can be read from the finished widget by name
    // without comparing colours.
    card->setProperty("emphasized", section.emphasize);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(14, 12, 14, 12);
    column->setSpacing(6);
    column->addWidget(readerLabel(section.title, 12, 500, scheme.onSurfaceVariant));
    QLabel* body = readerLabel(QString(), 15, 400, scheme.onSurface);
    body->setObjectName(QStringLiteral("bond-reader-section-body"));
    // 1.7 line height.
    body->setTextFormat(Qt::RichText);
    // Escaping has to come before the newline replacement, or the inserted break tags would be
    // escaped too and shown as text. For example "a<b", newline, "c" becomes "a&lt;b<br/>c". The
    // percent sign in 170% is no place marker for arg, because no digit follows it.
    body->setText(QStringLiteral("<div style=\"line-height:170%\">%1</div>")
                      .arg(section.body.toHtmlEscaped().replace(u'\n', QStringLiteral("<br/>"))));
    // The label's own text is markup, so the accessible name carries the unescaped body instead.
    body->setAccessibleName(section.body);
    body->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    column->addWidget(body);
    return card;
}

// Lays out the avatar beside the name and chips, then the longer texts below at full width.
// Summary, backstory and tags are left out when blank or empty, so a sparse profile gives a short
// card without bare headings.
QWidget* readerCharacterCard(const StoryCharacterProfile& profile) {
    const appearance::AppColorScheme& scheme = cards::cardTheme().scheme();
    const story_bible::StoryCharacterStrings strings = story_bible::StoryCharacterStrings::of();
    QFrame* card = readerCard(QStringLiteral("bond-reader-character"), QColor());
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(14, 12, 14, 12);
    column->setSpacing(8);
    auto* head = new QHBoxLayout;
    head->setSpacing(12);
    // Top alignment keeps the avatar level with the name when wrapped chips make the column beside
    // it taller.
    head->addWidget(new story_bible::StoryCharacterAvatar(profile, kReaderAvatarSide), 0, Qt::AlignTop);
    auto* names = new QVBoxLayout;
    names->setSpacing(6);
    QLabel* name = readerLabel(profile.name, 16, 700, scheme.onSurface);
    name->setObjectName(QStringLiteral("bond-reader-character-name"));
    names->addWidget(name);
    auto* chips = new QWidget;
    chips->setObjectName(QStringLiteral("bond-reader-character-chips"));
    // The chips sit in a widget of their own with a flow layout, whose margins are cleared so that
    // they line up with the name above.
    auto* flow = new controls::FlowLayout(6, chips);
    flow->setContentsMargins(0, 0, 0, 0);
    // One tier colour serves twice: at full strength, and at 0.12 alpha for the same chip's muted
    // tone.
    const QColor tier = story_bible::StoryCharacterVisuals::tierColor(scheme, profile.roleTier);
    flow->addWidget(new story_bible::CharacterMetaChip(strings.tierLabel(profile.roleTier), tier,
                                                       appearance::withAlpha(tier, 0.12)));
    // Stage and gender are optional; a profile without them gets just the tier chip.
    if (const std::optional<QString> stage = story_bible::StoryCharacterVisuals::powerStageName(profile)) {
        flow->addWidget(new story_bible::CharacterMetaChip(strings.powerStageLabel(*stage), scheme.onSurfaceVariant,
                                                           scheme.surfaceContainerHigh));
    }
    if (const std::optional<StoryCharacterGender> gender = profile.genderValue()) {
        flow->addWidget(new story_bible::CharacterMetaChip(strings.genderLabel() + u' ' + strings.genderValueLabel(*gender),
                                                           scheme.onSurfaceVariant, scheme.surfaceContainerHigh));
    }
    names->addWidget(chips);
    head->addLayout(names, 1);
    column->addLayout(head);
    // The trimmed copy is both tested and shown, so a summary of spaces adds no label and
    // surrounding blank lines never reach the card.
    if (const QString summary = profile.summary.trimmed(); !summary.isEmpty()) {
        QLabel* shown = readerLabel(summary, 14, 400, scheme.onSurface);
        shown->setObjectName(QStringLiteral("bond-reader-character-summary"));
        column->addWidget(shown);
    }
    // value_or folds a missing story into an empty string, so missing and blank take the same path
    // and neither leaves a heading without text.
    if (const QString backstory = profile.story.value_or(QString()).trimmed(); !backstory.isEmpty()) {
        column->addWidget(readerLabel(strings.isChinese ? QStringLiteral("背景故事") : QStringLiteral("Backstory"), 12, 500,
                                  scheme.onSurfaceVariant));
        column->addWidget(readerLabel(backstory, 14, 400, scheme.onSurface));
    }
    if (!profile.tags.isEmpty()) column->addWidget(new story_bible::CharacterTagChips(profile.tags, kReaderMaxTags));
    return card;
}

// The event case breaks to the final return, which also gives every path a result. With no default
// label, compilers that check enum switches can point out a level added later.
QString readerLevelLabel(BondOutlineLevel level) {
    switch (level) {
    case BondOutlineLevel::protagonist:
        return readerText("bondWorkspace.reader.levelProtagonist", "Protagonist", "主角");
    case BondOutlineLevel::relationship:
        return readerText("bondWorkspace.reader.levelRelationship", "Relationship", "人物关系");
    case BondOutlineLevel::event:
        break;
    }
    return readerText("bondWorkspace.reader.levelEvent", "Event", "关系事件");
}

// The level chip comes first, followed by those that suit the node: an event count for
// relationships, a chapter for events, and the origin mark on any level for generated nodes.
QWidget* readerChipRow(const BondOutlineNode& node) {
    auto* chips = new controls::AppChipRow(6);
    chips->setObjectName(QStringLiteral("bond-reader-chips"));
    // The key here becomes the chip's object name, not a text key as in readerText. The lambda
    // copies the chips pointer, and the row receives each new chip.
    const auto add = [chips](const QString& shown, const char* key) {
        auto* chip = new controls::AppPillLabel(shown);
        chip->setObjectName(QString::fromLatin1(key));
        chips->addChip(chip);
    };
    add(readerLevelLabel(node.level), "bond-reader-level");
    if (node.level == BondOutlineLevel::relationship) {
        // The English pattern picks its form by count: 1 reads "1 event" and 3 reads "3 events".
        // The Chinese wording needs no plural. A count of zero still gets a chip.
        add(readerText("bondMvp.eventCount", "{count, plural, one {# event} other {# events}}",
                       "{count} 事件", {{QStringLiteral("count"), QString::number(node.eventCount)}}),
            "bond-reader-event-count");
    }
    if (node.level == BondOutlineLevel::event && !node.chapterLabel.isEmpty()) {
        add(bondChapterLabelText(node.chapterLabel), "bond-reader-chapter");
    }
    if (node.isAiGenerated) add(readerText("bondMvp.originAi", "AI generated", "AI 生成"), "bond-reader-origin");
    return chips;
}

}  // namespace

std::vector<BondReaderSection> bondReaderSections(const BondOutlineNode& node, const BondRelationshipOutline& outline,
                                                  const std::optional<StoryCharacterProfile>& profile) {
    std::vector<BondReaderSection> sections;
    // Every candidate text passes through here, so no section has a blank body and the stored body
    // is already trimmed. The order of the add calls is the order on screen.
    const auto add = [&sections](const QString& body, bool emphasize, const QString& title) {
        const QString trimmed = body.trimmed();
        if (!trimmed.isEmpty()) sections.push_back({trimmed, emphasize, title});
    };
    switch (node.level) {
    case BondOutlineLevel::event:
        add(node.description, true, readerText("bondInspectorLabelDescription", "Event description", "事件描述"));
        add(node.location, false, readerText("bondInspectorLabelLocation", "Location", "地点"));
        add(node.relationshipChange, false, readerText("bondMvp.relationshipChange", "Relationship change", "关系变化"));
        add(node.rhythmPoint, false, readerText("bondInspectorLabelRhythmPoint", "Rhythm point", "节奏点"));
        break;
    // The summary is the one emphasized text of a relationship, though it comes last, after the
    // short type and state.
    case BondOutlineLevel::relationship:
        add(node.relationshipType, false, readerText("bondMvp.relationshipType", "Relationship type", "关系类型"));
        add(node.currentState, false, readerText("bondMvp.currentState", "Current state", "当前状态"));
        add(node.summary, true, readerText("bondMvp.relationshipSummary", "Relationship summary", "关系概要"));
        break;
    // With a profile summary of "Pilot" the node's own summary is skipped; with no profile, or a
    // profile summary of only spaces, the node's summary is used. The work overview is tried in
    // both cases.
    case BondOutlineLevel::protagonist:
        // The character card already shows the profile's own summary.
        if (!profile || profile->summary.trimmed().isEmpty()) {
            add(node.summary, true, readerText("bondWorkspace.reader.protagonistSummary", "Summary", "主角概要"));
        }
        add(outline.workSummary(), false, readerText("bondWorkspace.reader.overview", "Overview", "作品概述"));
        break;
    }
    return sections;
}

// Copies what it needs into widgets while it runs, so the node, profile and outline references
// need to live only until it returns. The returned scroll area has no parent, and the caller must
// take it over.
QWidget* buildBondNodeReaderBody(const std::optional<StoryCharacterProfile>& profile, const BondOutlineNode& node,
                                 const BondRelationshipOutline& outline) {
    const appearance::AppColorScheme& scheme = cards::cardTheme().scheme();
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(20, 0, 20, 20);
    column->setSpacing(12);
    const std::vector<const BondOutlineNode*> path = outline.pathTo(node.id);
    // A path with a single entry is just the node itself and would repeat its title, so the
    // breadcrumb needs at least one ancestor. The path holds pointers to nodes, and only their
    // titles are kept.
    if (path.size() >= 2) {
        QStringList titles;
        for (const BondOutlineNode* each : path) titles << each->title;
        column->addWidget(tree_canvas::treeReaderBreadcrumb(titles, QStringLiteral("bond-reader-breadcrumb")));
    }
    // Without a profile the node's title heads the page at 22 pixels. With one, the character card
    // takes that place, and a relationship also keeps its title, at 18, since the card shows the
    // character's name instead.
    if (!profile) {
        QLabel* title = readerLabel(node.title, 22, 700, scheme.onSurface);
        title->setObjectName(QStringLiteral("bond-reader-title"));
        column->addWidget(title);
    } else {
        if (node.level == BondOutlineLevel::relationship) {
            QLabel* title = readerLabel(node.title, 18, 700, scheme.onSurface);
            title->setObjectName(QStringLiteral("bond-reader-title"));
            column->addWidget(title);
        }
        column->addWidget(readerCharacterCard(*profile));
    }
    column->addWidget(readerChipRow(node));
    const std::vector<BondReaderSection> sections = bondReaderSections(node, outline, profile);
    for (const BondReaderSection& section : sections) column->addWidget(readerSectionCard(section));
    if (sections.empty()) {
        QLabel* empty = readerLabel(readerText("bondWorkspace.reader.empty", "This node has no content yet.", "这个节点还没有填写内容。"),
                                14, 400, scheme.onSurfaceVariant);
        empty->setObjectName(QStringLiteral("bond-reader-empty"));
        column->addWidget(empty);
    }
    // The scroll area stretches the body to fill a tall viewport; this stretch takes the spare
    // height so the cards stay packed at the top.
    column->addStretch(1);

    auto* scroll = new ReaderScroll;
    scroll->setObjectName(QStringLiteral("bond-reader-content"));
    // Lets the body follow the viewport's width, which the wrapped labels need in order to reflow.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // The scroll area takes ownership here. Qt expects the body's layout to be in place before
    // this call, so it comes after the column is filled.
    scroll->setWidget(body);
    return scroll;
}

// The profile, node and outline are taken by value because a coroutine outlives its call
// expression: references to the caller's temporaries could dangle once it suspends.
QCoro::Task<void> showBondNodeReaderSheet(QWidget* context, std::optional<StoryCharacterProfile> profile,
                                          BondOutlineNode node, std::shared_ptr<const BondRelationshipOutline> outline) {
    const QPointer<QWidget> owner(context);
    // Without a context widget or an outline the task completes without opening anything.
    if (owner.isNull() || !outline) co_return;
    const app::AppSurfaceContext surface = app::AppSurfaceContext::of(owner.data());
    // The builder captures copies and a share of the outline, so it depends on neither the
    // caller's variables nor this coroutine's frame. The dereference inside it relies on the null
    // test above.
    const app::AppPanelContent content = [profile, node, outline](app::AppPanel&) -> QWidget* {
        QWidget* body = buildBondNodeReaderBody(profile, node, *outline);
        auto* sheet = new QWidget;
        sheet->setObjectName(QStringLiteral("bond-node-reader-sheet"));
        auto* fill = new QVBoxLayout(sheet);
        fill->setContentsMargins(0, 0, 0, 0);
        fill->addWidget(body);
        return sheet;
    };
    QCoro::Task<std::optional<QVariant>> shown =
        app::AppSheet::showContent(surface, content, QStringLiteral("bond-node-reader-sheet"), 0.7);
    // Suspends until the sheet's task finishes. Its optional result is dropped, so a caller learns
    // only that the reader has closed.
    co_await shown;
}

}  // namespace quillory::story
