/*
 * Turns the text of a chapter analysis into one column of widgets. The constructor parses the text
 * once: if that gives no object it adds a note and the text itself and stops, otherwise it passes
 * the sections in order to addSection, which hands their parts to addPart. The button for the raw
 * JSON comes after the sections, and setRawJsonShown builds the text box behind it on first use.
 * The order of calls matters, because widgets land in the column in the order they are added.
 */
#include "features/ai/presentation/ai_chapter_analysis_result_view.h"

#include "features/ai/domain/ai_chapter_analysis_sections.h"
#include "l10n/localized_text.h"
#include "shared/appearance/app_icon.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"
#include "shared/cards/wrapped_text.h"
#include "shared/controls/app_chips.h"

#include <QFontDatabase>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace quillory::ai {
namespace {

constexpr int kAnalysisSectionGap = 14;
constexpr int kAnalysisSubtitleIndent = 12;
constexpr int kAnalysisRawMaxHeight = 360;
// The column's spacing, kept between cards that share one text.
constexpr int kAnalysisCardGap = 6;

// The plain text format matters because the text can come from the AI: by default QLabel detects
// rich text and would render tags instead of showing them as typed.
QLabel* analysisLabel(const QString& text, int pixelSize, int weight, const QColor& colour, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    font.setWeight(QFont::Weight(weight));
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    return label;
}

// One shaped text for all the cards of a part: hundreds of cards stay cheap
// to build and to lay out.
cards::WrappedText* analysisCardsText(const std::vector<AiAnalysisItemCard>& items, const appearance::AppTheme& theme,
                                      QWidget* parent) {
    std::vector<cards::WrappedTextParagraph> paragraphs;
    const int body = theme.textStyles().bodyMedium.pixelSize;
    for (const AiAnalysisItemCard& card : items) {
        // Tests the paragraphs made so far, not the card's position: a leading card with neither
        // title nor subtitle adds nothing, so the next card still starts without a gap.
        const int gap = paragraphs.empty() ? 0 : kAnalysisCardGap;
        const bool titled = !card.title.isEmpty();
        if (titled) {
            paragraphs.push_back({.runs = {{.text = QStringLiteral("· ") + card.title, .pixelSize = body, .weight = 600}},
                                  .spaceBefore = gap});
        }
        // Under a title the subtitle is indented by 12 with no space above, so the two read as one
        // card. Without a title it opens the card itself: no indent, and it takes the gap of 6 the
        // title would have had.
        if (!card.subtitle.isEmpty()) {
            paragraphs.push_back({.runs = {{.text = card.subtitle,
                                            .pixelSize = theme.textStyles().bodySmall.pixelSize,
                                            .colour = theme.scheme().onSurfaceVariant}},
                                  .indent = titled ? kAnalysisSubtitleIndent : 0,
                                  .spaceBefore = titled ? 0 : gap});
        }
    }
    auto* text = new cards::WrappedText(std::move(paragraphs), parent);
    text->setObjectName(QStringLiteral("aiAnalysisItemCards"));
    return text;
}

cards::WrappedText* analysisText(const QString& text, int pixelSize, const QColor& colour, QWidget* parent) {
    return new cards::WrappedText({{.runs = {{.text = text, .pixelSize = pixelSize, .weight = 400, .colour = colour}}}},
                                  parent);
}

}  // namespace

AiChapterAnalysisResultView::AiChapterAnalysisResultView(const QString& resultText, QWidget* parent)
    : QWidget(parent), column_(new QVBoxLayout(this)) {
    setObjectName(QStringLiteral("aiChapterAnalysisResult"));
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(6);
    const appearance::AppTheme& theme = cards::cardTheme();
    const std::optional<json::Json> object = AiChapterAnalysisSections::parse(resultText);
    if (!object) {
        QLabel* note = analysisLabel(l10n::textOf(QStringLiteral("aiAnalysisUnparsed")),
                                     theme.textStyles().bodySmall.pixelSize, 400, theme.scheme().onSurfaceVariant, this);
        note->setObjectName(QStringLiteral("aiAnalysisUnparsedNote"));
        column_->addWidget(note);
        // Shows the input unchanged, not a repaired or shortened form, so the user can still read
        // and copy what came back.
        QLabel* raw = analysisLabel(resultText, theme.textStyles().bodyMedium.pixelSize, 400, theme.scheme().onSurface, this);
        raw->setObjectName(QStringLiteral("aiAnalysisRawText"));
        raw->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        column_->addWidget(raw);
        column_->addStretch(1);
        // Leaves parsed_ false and rawButton_ null. setRawJsonShown tests the button first, so
        // calling it on such a view does nothing.
        return;
    }
    parsed_ = true;
    // Kept as a member because the text box that shows it is made only when the user first asks
    // for it, long after the parsed object is gone.
    rawJson_ = AiChapterAnalysisSections::rawJson(*object);
    for (const AiAnalysisSection& section : AiChapterAnalysisSections::sections(*object)) addSection(section);

    rawButton_ = new QPushButton(l10n::textOf(QStringLiteral("aiAnalysisRawJson")), this);
    rawButton_->setObjectName(QStringLiteral("aiAnalysisRawJsonButton"));
    rawButton_->setFlat(true);
    rawButton_->setCursor(Qt::PointingHandCursor);
    connect(rawButton_, &QPushButton::clicked, this, [this] { setRawJsonShown(!rawShown_); });
    column_->addWidget(rawButton_, 0, Qt::AlignLeft);
    // Gives the button its first icon without creating the text box. It has to come after
    // rawButton_ is set, or the call would return at once.
    setRawJsonShown(false);
    // Takes the spare height at the bottom, so the content stays packed at the top when the view
    // is taller than it needs.
    column_->addStretch(1);
}

void AiChapterAnalysisResultView::setRawJsonShown(bool shown) {
    if (rawButton_ == nullptr) return;
    rawShown_ = shown;
    const appearance::AppIconRole glyph = shown ? appearance::AppIconRole::expandLess : appearance::AppIconRole::expandMore;
    rawButton_->setIcon(appearance::AppIcon::icon(glyph, cards::cardTheme().scheme().primary, 18));
    // The box is built once and then only shown or hidden; rawJson_ does not change after the
    // constructor, so its text never needs refreshing.
    if (shown && rawText_ == nullptr) {
        rawText_ = new QPlainTextEdit(this);
        rawText_->setObjectName(QStringLiteral("aiAnalysisRawJsonText"));
        rawText_->setReadOnly(true);
        rawText_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        rawText_->setLineWrapMode(QPlainTextEdit::NoWrap);
        rawText_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
        rawText_->setPlainText(rawJson_);
        // Lines are newlines plus one. At a line spacing of 16, 10 lines want 10 * 16 + 24 = 184
        // and get it; 30 lines want 504 and are held to 360, and the box scrolls. Counting
        // newlines is enough because wrapping is off.
        const int lines = int(rawJson_.count(u'\n')) + 1;
        const int wanted = lines * rawText_->fontMetrics().lineSpacing() + 24;
        rawText_->setFixedHeight(std::min(wanted, kAnalysisRawMaxHeight));
        // Placed by the button's index, because appending would put the box below the closing
        // stretch, away from its button.
        column_->insertWidget(column_->indexOf(rawButton_) + 1, rawText_);
    }
    if (rawText_ != nullptr) rawText_->setVisible(shown);
}

QStringList AiChapterAnalysisResultView::sectionTitles() const {
    QStringList titles;
    // Finds the headers by the object name that addSection gives them, so the two strings must
    // stay the same. Children are listed in order of creation, which is the order of the sections.
    for (const QLabel* label : findChildren<QLabel*>(QStringLiteral("aiAnalysisSectionHeader"))) titles << label->text();
    return titles;
}

void AiChapterAnalysisResultView::addSection(const AiAnalysisSection& section) {
    const appearance::AppTheme& theme = cards::cardTheme();
    QLabel* header = analysisLabel(l10n::textOf(section.titleKey), theme.textStyles().titleMedium.pixelSize - 1, 700,
                                   theme.scheme().onSurface, this);
    header->setObjectName(QStringLiteral("aiAnalysisSectionHeader"));
    column_->addWidget(header);
    for (const AiAnalysisPart& part : section.parts) addPart(part, column_);
    // Also follows the last section, which sets the JSON button apart from the content.
    column_->addSpacing(kAnalysisSectionGap);
}

void AiChapterAnalysisResultView::addPart(const AiAnalysisPart& part, QVBoxLayout* column) {
    const appearance::AppTheme& theme = cards::cardTheme();
    const int small = theme.textStyles().bodySmall.pixelSize;
    const int body = theme.textStyles().bodyMedium.pixelSize;
    const QColor& text = theme.scheme().onSurface;
    const QColor& muted = theme.scheme().onSurfaceVariant;
    // An empty key means the part has no label, and its value then stands alone.
    if (!part.labelKey.isEmpty()) {
        QLabel* label = analysisLabel(l10n::textOf(part.labelKey), small, 500, muted, this);
        label->setObjectName(QStringLiteral("aiAnalysisLabel"));
        column->addWidget(label);
    }
    switch (part.kind) {
    case AiAnalysisPartKind::LabeledText: {
        cards::WrappedText* value = analysisText(part.text, body, text, this);
        value->setObjectName(QStringLiteral("aiAnalysisText"));
        column->addWidget(value);
        break;
    }
    case AiAnalysisPartKind::LabeledList:
    case AiAnalysisPartKind::Lines: {
        // Both kinds become one text with a line for each entry, and only LabeledList adds a
        // bullet. Entries "a" and "b" give "· a" over "· b" there, and plain "a" over "b" for
        // Lines.
        QStringList lines;
        for (const QString& entry : part.entries) {
            lines << (part.kind == AiAnalysisPartKind::LabeledList ? QStringLiteral("· ") + entry : entry);
        }
        cards::WrappedText* value = analysisText(lines.join(u'\n'), body, text, this);
        value->setObjectName(QStringLiteral("aiAnalysisLines"));
        column->addWidget(value);
        break;
    }
    case AiAnalysisPartKind::ChipRow: {
        auto* row = new controls::AppChipRow(6, this);
        row->setObjectName(QStringLiteral("aiAnalysisChips"));
        for (const QString& entry : part.entries) row->addChip(new controls::AppPillLabel(entry));
        column->addWidget(row);
        break;
    }
    case AiAnalysisPartKind::ItemCards:
        // No cards means no widget, though a label added above stays.
        if (!part.cards.empty()) column->addWidget(analysisCardsText(part.cards, theme, this));
        break;
    }
}

}  // namespace quillory::ai

#include "moc_ai_chapter_analysis_result_view.cpp"
