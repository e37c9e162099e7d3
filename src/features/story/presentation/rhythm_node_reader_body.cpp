/*
 * Builds the column of widgets that presents one outline node, from breadcrumb and title down to
 * the summary card. The public builder calls a helper for the chips and one for the text, and its
 * layout makes each part a child of the body. Values are read from the node once, while building,
 * so a changed node needs a new body. The level label is a function of its own because it is
 * offered to other code as well as to the first chip.
 */
#include "features/story/presentation/rhythm_node_reader_body.h"

#include "l10n/localized_text.h"
#include "shared/appearance/app_color_scheme.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"
#include "shared/controls/app_chips.h"
#include "shared/panels/panel_text.h"
#include "shared/panels/shared_feature_section_card.h"
#include "shared/tree_canvas/tree_reader_breadcrumb.h"

#include <QLabel>
#include <QVBoxLayout>

namespace quillory::story {
namespace {

// The label is created without a parent; the layout or card that receives it takes it over.
QLabel* wrappedText(const QString& text, int pixelSize, int weight, const QColor& colour) {
    auto* label = panels::panelLabel(text, pixelSize, weight, colour, nullptr);
    label->setWordWrap(true);
    return label;
}

// The level chip is always there, while the range and word count chips depend on the node.
QWidget* buildChips(const RhythmTreeOutlineNode& node) {
    auto* chips = new controls::AppChipRow(6);
    chips->setObjectName(QStringLiteral("rhythm-reader-chips"));
    auto* level = new controls::AppPillLabel(rhythmNodeLevelLabel(node));
    level->setObjectName(QStringLiteral("rhythm-reader-level"));
    chips->addChip(level);
    // The book and the ancillary nodes get no chapter range, whatever values they hold.
    if (node.level != RhythmTreeOutlineLevel::book && node.level != RhythmTreeOutlineLevel::ancillary) {
        auto* range = new controls::AppPillLabel(l10n::textOr(QStringLiteral("rhythmTree.view.chapterRange"),
                                                              {QStringLiteral("Ch. {range}"),
                                                               QStringLiteral("第 {range} 章")},
                                                              {{QStringLiteral("range"), node.chapterRangeLabel()}}));
        range->setObjectName(QStringLiteral("rhythm-reader-range"));
        chips->addChip(range);
    }
    // A planned count of zero or less adds no chip rather than an empty one.
    if (node.plannedWordCount > 0) {
        // The plain number: no group separators.
        auto* words = new controls::AppPillLabel(
            l10n::textOr(QStringLiteral("rhythmTree.view.plannedWords"),
                         {QStringLiteral("~{count, plural, one {# word} other {# words}}"),
                          QStringLiteral("约 {count} 字")},
                         {{QStringLiteral("count"), QString::number(node.plannedWordCount)}}));
        words->setObjectName(QStringLiteral("rhythm-reader-planned-words"));
        chips->addChip(words);
    }
    return chips;
}

// Trims before testing, so text of blanks alone counts as empty. A book with a blank summary and
// the content "A war" shows "A war" as its overview, whereas a stage with the same fields shows
// the hint.
QWidget* buildTextSection(const RhythmTreeOutlineNode& node) {
    const appearance::AppColorScheme& scheme = cards::cardTheme().scheme();
    const bool book = node.level == RhythmTreeOutlineLevel::book;
    QString text = node.summary.trimmed();
    // Only the book falls back to its content; on other levels the content stays out of the body
    // even when the summary is empty.
    if (book && text.isEmpty()) text = node.content.trimmed();
    if (text.isEmpty()) {
        QLabel* hint = wrappedText(
            l10n::textOr(QStringLiteral("rhythmTree.view.emptyContent"),
                         {QStringLiteral("This node has no content yet. Long-press the node to add a summary."),
                          QStringLiteral("这个节点还没有内容，可以长按节点补充摘要。")}),
            14, 400, scheme.onSurfaceVariant);
        hint->setObjectName(QStringLiteral("rhythm-reader-empty"));
        // The hint is returned as a bare label, without card or heading.
        return hint;
    }
    const QString title =
        book ? l10n::textOr(QStringLiteral("rhythmTree.view.overview"),
                            {QStringLiteral("Book overview"), QStringLiteral("全书概述")})
             : l10n::textOr(QStringLiteral("rhythmTree.toolbar.summary"),
                            {QStringLiteral("Summary"), QStringLiteral("摘要")});
    QLabel* body = wrappedText(text, 15, 400, scheme.onSurface);
    body->setObjectName(QStringLiteral("rhythm-reader-text"));
    // Set on this label alone, so that the text can be marked and copied by mouse or keyboard.
    body->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    auto* card = new panels::SharedFeatureSectionCard(title, nullptr, {body});
    card->setObjectName(QStringLiteral("rhythm-reader-text-card"));
    return card;
}

}  // namespace

QString rhythmNodeLevelLabel(const RhythmTreeOutlineNode& node) {
    // There is no default case, so a compiler that checks switches over enums can point out a
    // level added without a label. A value outside the enum falls through to the empty string at
    // the end.
    switch (node.level) {
        case RhythmTreeOutlineLevel::ancillary:
            // Any ancillary kind other than "preface" is labelled as an appendix.
            return node.ancillaryKind == QStringLiteral("preface")
                       ? l10n::textOr(QStringLiteral("rhythmTree.depth.preface"),
                                      {QStringLiteral("Preface"), QStringLiteral("序")})
                       : l10n::textOr(QStringLiteral("rhythmTree.depth.appendix"),
                                      {QStringLiteral("Appendix"), QStringLiteral("附注")});
        case RhythmTreeOutlineLevel::book:
            return l10n::textOr(QStringLiteral("rhythmTree.view.depth.book"), {QStringLiteral("Book"), QStringLiteral("全书")});
        case RhythmTreeOutlineLevel::stage:
            return l10n::textOr(QStringLiteral("rhythmTree.view.depth.stage"),
                                {QStringLiteral("Major rhythm"), QStringLiteral("大节奏")});
        case RhythmTreeOutlineLevel::beat:
            return l10n::textOr(QStringLiteral("rhythmTree.view.depth.beat"),
                                {QStringLiteral("Minor rhythm"), QStringLiteral("小节奏")});
        case RhythmTreeOutlineLevel::chapter:
            return l10n::textOr(QStringLiteral("rhythmTree.view.depth.chapter"), {QStringLiteral("Chapter"), QStringLiteral("章")});
    }
    return {};
}

// The returned widget has no parent, so the caller must place or delete it. Deleting it also
// deletes a rangeEditor still inside it, so a caller that wants to reuse the editor has to detach
// it first.
QWidget* buildRhythmNodeReaderBody(const RhythmTreeOutlineNode& node, const std::vector<RhythmTreeOutlineNode>& path,
                                   QWidget* rangeEditor) {
    const appearance::AppColorScheme& scheme = cards::cardTheme().scheme();
    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("rhythm-reader-body"));
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    // A path of one step or none has nothing above the node to show, so the breadcrumb is left
    // out.
    if (path.size() > 1) {
        QStringList titles;
        for (const RhythmTreeOutlineNode& each : path) titles << each.title;
        column->addWidget(tree_canvas::treeReaderBreadcrumb(titles, QStringLiteral("rhythm-reader-breadcrumb")));
    }
    QLabel* title = wrappedText(node.title, 22, 700, scheme.onSurface);
    title->setObjectName(QStringLiteral("rhythm-reader-title"));
    column->addWidget(title);
    column->addWidget(buildChips(node));
    // Adding the editor to the layout makes the body its parent, even if it stood in an earlier
    // body.
    if (rangeEditor != nullptr) column->addWidget(rangeEditor);
    column->addWidget(buildTextSection(node));
    // Takes up the spare height, so a short body keeps its parts together at the top.
    column->addStretch(1);
    return body;
}

}  // namespace quillory::story
