/*
 * Builds the widget for one suggestion from top to bottom in the constructor, out of small helpers
 * for labels, boxed values, comparison panels and detail rows. Of the suggestion itself the card
 * keeps just the id, so its content is fixed once built and a changed status needs a new card. The
 * buttons come from chapterAnalysisReviewActions, and a click hands the id and the action to the
 * handler given at construction; the card does no storing itself. After that only
 * setActionsEnabled changes it, through the pointers kept in buttons_.
 */
#include "features/ai/presentation/chapter_analysis_review_card.h"

#include "core/text.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"
#include "shared/controls/app_chips.h"
#include "shared/panels/panel_box.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace quillory::ai {
namespace {

// Texts are shown literally: with PlainText, a value such as "<b>x</b>" keeps its angle brackets,
// where QLabel's automatic detection could take it for markup. Without a name the label has no
// object name.
QLabel* reviewLabel(const QString& text, QWidget* parent, const QString& name = {}) {
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    if (!name.isEmpty()) label->setObjectName(name);
    return label;
}

// Only values are worth copying: a selectable label keeps a whole text
// document, which made a long review list slow to open.
QLabel* reviewValueLabel(const QString& text, QWidget* parent, const QString& name) {
    QLabel* label = reviewLabel(text, parent, name);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

// A weight of zero or below, the default -1 included, takes the weight of the style; headings pass
// 600 to override it. Font and palette are copied, changed and set back, so their other attributes
// stay as the label had them.
void styleReviewLabel(QLabel* label, const appearance::AppTextStyle& style, const QColor& colour, int weight = -1) {
    QFont font = label->font();
    font.setPixelSize(style.pixelSize);
    font.setWeight(QFont::Weight(weight > 0 ? weight : style.weight));
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

// A small label above a value, in an outlined box.
QWidget* reviewValueColumn(const QString& label, const QString& value, const QString& name, QWidget* parent) {
    const auto& theme = cards::cardTheme();
    auto* box = new panels::PanelBox(10, theme.scheme().surface, theme.scheme().outlineVariant, parent);
    box->setObjectName(name);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(10, 8, 10, 8);
    column->setSpacing(4);
    QLabel* caption = reviewLabel(label, box);
    styleReviewLabel(caption, theme.textStyles().bodySmall, theme.scheme().onSurfaceVariant);
    column->addWidget(caption);
    QLabel* shown = reviewValueLabel(value, box, QStringLiteral("reviewValue"));
    styleReviewLabel(shown, theme.textStyles().bodyMedium, theme.scheme().onSurface);
    column->addWidget(shown);
    // Takes up the spare height, so beside a taller neighbour the caption and the value stay at
    // the top of the box.
    column->addStretch(1);
    return box;
}

// A heading over the current and the proposed value side by side.
QWidget* reviewComparisonPanel(const QString& heading, const QString& current, const QString& proposed, const QString& name,
                         const ChapterAnalysisReviewStrings& strings, QWidget* parent) {
    const auto& theme = cards::cardTheme();
    auto* panel = new QWidget(parent);
    panel->setObjectName(name);
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    QLabel* title = reviewLabel(heading, panel);
    styleReviewLabel(title, theme.textStyles().bodyMedium, theme.scheme().onSurface, 600);
    column->addWidget(title);
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    // Both columns get the same stretch factor, so a long proposal does not squeeze a short
    // current value into a narrow strip.
    row->addWidget(reviewValueColumn(strings.currentColumn(),
                               review_payload::displayOrPlaceholder(current, strings), QStringLiteral("reviewCurrent"),
                               panel),
                   1);
    row->addWidget(reviewValueColumn(strings.proposedColumn(), review_payload::displayOrPlaceholder(proposed, strings),
                               QStringLiteral("reviewProposed"), panel),
                   1);
    column->addLayout(row);
    return panel;
}

// The label in a fixed column, the value beside it.
QWidget* reviewDetailRow(const ChapterAnalysisPreviewDetail& detail, const ChapterAnalysisReviewStrings& strings,
                   QWidget* parent) {
    const auto& theme = cards::cardTheme();
    auto* row = new QWidget(parent);
    row->setObjectName(QStringLiteral("reviewDetail"));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    QLabel* label = reviewLabel(detail.label, row, QStringLiteral("reviewDetailLabel"));
    // The same width in each row lines the values up; a longer label wraps inside it, since
    // reviewLabel turns word wrap on.
    label->setFixedWidth(ChapterAnalysisReviewCard::kDetailLabelWidth);
    styleReviewLabel(label, theme.textStyles().bodySmall, theme.scheme().onSurfaceVariant);
    // Top alignment keeps the label level with the first line of a value that wraps over several.
    line->addWidget(label, 0, Qt::AlignTop);
    // A value of nothing but spaces counts as missing and shows the text of strings.empty()
    // instead of a blank row.
    const QString trimmed = text::trimmed(detail.value);
    QLabel* value = reviewValueLabel(trimmed.isEmpty() ? strings.empty() : trimmed, row, QStringLiteral("reviewDetailValue"));
    styleReviewLabel(value, theme.textStyles().bodySmall, theme.scheme().onSurface);
    line->addWidget(value, 1);
    return row;
}

}  // namespace

// A proposed suggestion offers no apply: that follows once its stored status is "accepted" and it
// is not read-only. A status not tested here, "applied" for one, gives an empty list and so a card
// without buttons.
std::vector<ChapterAnalysisReviewAction> chapterAnalysisReviewActions(const database::StorySuggestion& suggestion) {
    using enum ChapterAnalysisReviewAction;
    if (suggestion.status == u"proposed") return {accept, reject};
    if (suggestion.status == u"accepted") {
        if (isReadOnlyAnalysisSuggestion(suggestion)) return {reject};
        return {apply, reject};
    }
    return {};
}

// The suggestion, preview and strings are read only while the card is built and need not outlive
// the constructor. The handler is copied into each button's connection.
ChapterAnalysisReviewCard::ChapterAnalysisReviewCard(const database::StorySuggestion& suggestion,
                                                     const ChapterAnalysisPreview& preview,
                                                     const ChapterAnalysisReviewStrings& strings,
                                                     ActionHandler onAction, QWidget* parent)
    : QWidget(parent), suggestionId_(suggestion.id) {
    setObjectName(QStringLiteral("reviewCard"));
    const auto& theme = cards::cardTheme();
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* box = new panels::PanelBox(14, theme.scheme().surfaceContainerLow, theme.scheme().outlineVariant, this);
    outer->addWidget(box);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(16, 14, 16, 14);
    column->setSpacing(10);

    QLabel* title = reviewLabel(preview.title, box, QStringLiteral("reviewCardTitle"));
    styleReviewLabel(title, theme.textStyles().titleMedium, theme.scheme().onSurface, 600);
    column->addWidget(title);

    auto* chips = new controls::AppChipRow(6, box);
    chips->setObjectName(QStringLiteral("reviewChips"));
    auto* status = new controls::AppPillLabel(strings.statusLabel(suggestion.status));
    status->setObjectName(QStringLiteral("reviewStatusChip"));
    status->setColours(theme.scheme().primaryContainer, theme.scheme().onPrimaryContainer);
    chips->addChip(status);
    for (const QString& tag : preview.tags) {
        auto* chip = new controls::AppPillLabel(tag);
        chip->setObjectName(QStringLiteral("reviewTagChip"));
        chip->setColours(theme.scheme().surfaceContainerHigh, theme.scheme().onSurfaceVariant);
        chips->addChip(chip);
    }
    column->addWidget(chips);

    // Each of the next three sections is left out as a whole when the preview has nothing for it,
    // so no heading stands over an empty space.
    if (preview.hasTitleComparison()) {
        column->addWidget(reviewComparisonPanel(strings.titleHeading(), preview.currentTitle, preview.proposedTitle,
                                          QStringLiteral("reviewTitleComparison"), strings, box));
    }
    if (preview.hasSummaryComparison()) {
        column->addWidget(reviewComparisonPanel(strings.summaryHeading(), preview.currentSummary, preview.proposedSummary,
                                          QStringLiteral("reviewSummaryComparison"), strings, box));
    }
    if (!preview.details.empty()) {
        auto* details = new panels::PanelBox(10, theme.scheme().surface, theme.scheme().outlineVariant, box);
        details->setObjectName(QStringLiteral("reviewDetails"));
        auto* rows = new QVBoxLayout(details);
        rows->setContentsMargins(12, 10, 12, 10);
        rows->setSpacing(6);
        QLabel* heading = reviewLabel(strings.detailsHeading(), details);
        styleReviewLabel(heading, theme.textStyles().bodyMedium, theme.scheme().onSurface, 600);
        rows->addWidget(heading);
        for (const ChapterAnalysisPreviewDetail& detail : preview.details) rows->addWidget(reviewDetailRow(detail, strings, details));
        column->addWidget(details);
    }

    const std::vector<ChapterAnalysisReviewAction> actions = chapterAnalysisReviewActions(suggestion);
    // Such a card gets no button row and buttons_ stays empty, which makes setActionsEnabled do
    // nothing. A section added below this line would be missing from these cards.
    if (actions.empty()) return;
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addStretch(1);
    for (const ChapterAnalysisReviewAction action : actions) {
        // Reject is the starting value that the branches below replace, so a further action in the
        // enum needs a branch of its own.
        QString label = strings.reject();
        QString name = QStringLiteral("reviewReject");
        if (action == ChapterAnalysisReviewAction::accept) {
            label = strings.accept();
            name = QStringLiteral("reviewAccept");
        } else if (action == ChapterAnalysisReviewAction::apply) {
            label = strings.apply();
            name = QStringLiteral("reviewApply");
        }
        auto* button = new QPushButton(label, box);
        button->setObjectName(name);
        // The first is the emphasised one.
        if (action == ChapterAnalysisReviewAction::reject) button->setProperty("appButton", QStringLiteral("outlined"));
        // The lambda holds its own copies of the id, the action and the handler and does not reach
        // into the card. Passing the card as context ends the connection when the card is
        // destroyed.
        connect(button, &QPushButton::clicked, this,
                [id = suggestionId_, action, onAction] { onAction(id, action); });
        buttons->addWidget(button);
        buttons_.append(button);
    }
    column->addLayout(buttons);
}

// The pointers stay valid as long as the card does: each button is a child of the inner box, and
// none is removed after construction.
void ChapterAnalysisReviewCard::setActionsEnabled(bool enabled) {
    for (QPushButton* button : buttons_) button->setEnabled(enabled);
}

}  // namespace quillory::ai

#include "moc_chapter_analysis_review_card.cpp"
