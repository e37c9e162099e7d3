/*
 * Shows which context goes with an AI request, either as a list of blocks or, when a manifest is
 * given, as its included and excluded entries. Free functions first turn the data into rows and
 * body items with no widgets involved; buildBody then makes a widget or a space from each item. An
 * embedded preview builds its body at once and has no header. Otherwise a card holds a clickable
 * header with the summary, and the body is built on the first expansion. The items are fixed in
 * the constructor, so a later expansion shows the data as it was then.
 */
#include "features/ai/presentation/ai_context_preview.h"

#include "core/text.h"
#include "l10n/localized_text.h"
#include "shared/appearance/app_icon.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"
#include "shared/cards/elided_label.h"
#include "shared/cards/wrapped_text.h"
#include "shared/panels/panel_box.h"
#include "shared/panels/panel_theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace quillory::ai {
namespace {

constexpr qsizetype kExcerptUnits = 50;
constexpr int kMarkPixelSize = 12;
constexpr int kSmallPixelSize = 10;
constexpr int kRowPixelSize = 12;
constexpr int kPreviewIconSide = 18;
constexpr double kPreviewRadius = 14;

// The name is that of the placeholder in the localized text which the number fills.
QString countText(const char* key, const char* name, int value) {
    return l10n::textOf(QString::fromLatin1(key), {{QString::fromLatin1(name), QString::number(value)}});
}

// The row as one shaped text: title, accent and note on the first line, a
// line for each detail.
std::vector<cards::WrappedTextParagraph> rowText(const AiContextRow& row, bool manifestRow) {
    const appearance::AppColorScheme& scheme = cards::cardTheme().scheme();
    // Only manifest rows are muted when left out. A disabled block keeps the full title colour,
    // and its mark alone shows the state.
    const QColor titleColour = !manifestRow || row.included ? scheme.onSurface : scheme.onSurfaceVariant;
    std::vector<cards::WrappedTextRun> runs;
    // No separator is added between title, accent and note here, so any space or bracket between
    // them has to come from the texts themselves.
    runs.push_back({.text = row.title, .pixelSize = kRowPixelSize, .weight = 600, .colour = titleColour});
    if (!row.accent.isEmpty()) {
        runs.push_back({.text = row.accent, .pixelSize = kRowPixelSize, .weight = 400, .colour = scheme.primary});
    }
    if (!row.note.isEmpty()) {
        runs.push_back({.text = row.note, .pixelSize = kSmallPixelSize, .weight = 400, .colour = scheme.onSurfaceVariant});
    }
    for (const QString& detail : row.details) {
        // The leading newline starts a new line inside the same paragraph, which keeps the whole
        // row one text.
        runs.push_back({.text = u'\n' + detail, .pixelSize = kSmallPixelSize, .weight = 400, .colour = scheme.onSurfaceVariant});
    }
    return {{.runs = std::move(runs)}};
}

QWidget* rowWidget(const AiContextRow& row, bool manifestRow, QWidget* parent) {
    const appearance::AppColorScheme& scheme = cards::cardTheme().scheme();
    auto* widget = new QWidget(parent);
    widget->setObjectName(QStringLiteral("aiContextRow"));
    auto* line = new QHBoxLayout(widget);
    line->setContentsMargins(0, 2, 0, 2);
    line->setSpacing(6);
    auto* mark = new QLabel(row.mark(), widget);
    mark->setObjectName(QStringLiteral("aiContextRowMark"));
    QFont markFont = mark->font();
    markFont.setPixelSize(kMarkPixelSize);
    mark->setFont(markFont);
    QPalette markPalette = mark->palette();
    // In a block row the mark keeps the label's default colour, whether the block is enabled or
    // not.
    if (manifestRow) markPalette.setColor(QPalette::WindowText, row.included ? scheme.primary : scheme.onSurfaceVariant);
    mark->setPalette(markPalette);
    // Aligned to the top so that the mark stays beside the title when details make the text
    // several lines high.
    line->addWidget(mark, 0, Qt::AlignTop);
    auto* text = new cards::WrappedText(rowText(row, manifestRow), widget);
    text->setObjectName(QStringLiteral("aiContextRowText"));
    line->addWidget(text, 1);
    return widget;
}

QLabel* headingLabel(const QString& text, bool subdued, QWidget* parent) {
    const appearance::AppColorScheme& scheme = cards::cardTheme().scheme();
    auto* label = new QLabel(text, parent);
    label->setObjectName(QStringLiteral("aiContextHeading"));
    label->setTextFormat(Qt::PlainText);
    QFont font = label->font();
    font.setPixelSize(kRowPixelSize);
    font.setWeight(QFont::Bold);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, subdued ? scheme.onSurfaceVariant : scheme.onSurface);
    label->setPalette(palette);
    return label;
}

}  // namespace

QString AiContextRow::mark() const { return included ? QStringLiteral("✓") : QStringLiteral("○"); }

// Length is counted in UTF-16 units, not characters. Content of exactly 50 units comes back
// unchanged; the dots are added on top of the cut, so a result can be 53 units long.
QString aiContextExcerpt(const QString& content) {
    if (content.size() <= kExcerptUnits) return content;
    // Avoids splitting a surrogate pair. If the unit at index 49 is a high surrogate, its other
    // half lies at index 50, so the cut moves to 49 and the whole character is dropped instead of
    // leaving a broken half.
    const qsizetype cut = content.at(kExcerptUnits - 1).isHighSurrogate() ? kExcerptUnits - 1 : kExcerptUnits;
    return content.left(cut) + QStringLiteral("...");
}

AiContextRow aiContextBlockRow(const ContextBlock& block) {
    AiContextRow row;
    row.included = block.enabled;
    row.title = block.title;
    if (block.smartFiltered) row.accent = l10n::textOf(QStringLiteral("aiContextSmartFilterLabel"));
    // A count of zero gives no note, so the row does not claim that nothing was loaded.
    if (block.loaded >= 1) row.note = countText("aiContextLoadedCount", "count", block.loaded);
    if (!block.content.isEmpty()) row.details << aiContextExcerpt(block.content);
    return row;
}

AiContextRow aiContextManifestRow(const AiContextManifestEntry& entry) {
    AiContextRow row;
    row.included = entry.included;
    row.title = entry.label;
    // Count and token estimate are joined to the title and so share its weight and colour, unlike
    // a block row, where the count is a small note.
    if (entry.recordCount >= 1) row.title += countText("aiContextLoadedCount", "count", entry.recordCount);
    if (entry.tokens >= 1) row.title += countText("aiContextTokenEstimate", "tokens", entry.tokens);
    if (entry.smartFiltered) row.accent = l10n::textOf(QStringLiteral("aiContextSmartFilterSuffix"));
    // The reason is the first detail of each manifest row. The preview follows only if it has
    // visible text, and it is trimmed but not shortened to an excerpt.
    row.details << entry.reason;
    if (!text::isBlank(entry.preview)) row.details << text::trimmed(entry.preview);
    return row;
}

QString aiContextSummary(const std::vector<ContextBlock>& blocks, const std::optional<AiContextManifest>& manifest) {
    // A manifest takes precedence: its own counts are used and the blocks are not looked at.
    if (manifest) {
        return l10n::textOf(QStringLiteral("aiContextManifestSummary"),
                            {{QStringLiteral("included"), QString::number(manifest->includedEntries().size())},
                             {QStringLiteral("excluded"), QString::number(manifest->excludedEntries().size())},
                             {QStringLiteral("tokens"), QString::number(manifest->includedTokenEstimate())}});
    }
    // Disabled blocks count for neither number. Enabled blocks of 100 and 60 tokens with a
    // disabled one of 40 between them give 2 blocks and 160 tokens.
    int count = 0;
    qint64 tokens = 0;
    for (const ContextBlock& block : blocks) {
        if (!block.enabled) continue;
        ++count;
        tokens += block.tokens;
    }
    return l10n::textOf(QStringLiteral("aiContextPreviewSummary"),
                        {{QStringLiteral("count"), QString::number(count)}, {QStringLiteral("tokens"), QString::number(tokens)}});
}

std::vector<AiContextBodyItem> aiContextBlockBody(const std::vector<ContextBlock>& blocks) {
    std::vector<AiContextBodyItem> items;
    items.reserve(blocks.size());
    // No kind is given, so this relies on Row being the default kind of an item; buildBody would
    // otherwise not draw it as a row.
    for (const ContextBlock& block : blocks) items.push_back({.row = aiContextBlockRow(block)});
    return items;
}

// A group without entries gets no heading, and the gap appears only between two groups. Two
// included entries and one excluded give heading, row, row, gap, heading, row; an empty manifest
// gives no items.
std::vector<AiContextBodyItem> aiContextManifestBody(const AiContextManifest& manifest) {
    std::vector<AiContextBodyItem> items;
    const std::vector<AiContextManifestEntry> included = manifest.includedEntries();
    const std::vector<AiContextManifestEntry> excluded = manifest.excludedEntries();
    if (!included.empty()) {
        items.push_back(
            {.kind = AiContextBodyItem::Kind::Heading, .heading = l10n::textOf(QStringLiteral("aiContextIncludedTitle"))});
        for (const AiContextManifestEntry& entry : included) items.push_back({.row = aiContextManifestRow(entry)});
    }
    if (!excluded.empty()) {
        if (!included.empty()) items.push_back({.kind = AiContextBodyItem::Kind::Gap});
        items.push_back({.kind = AiContextBodyItem::Kind::Heading,
                         .heading = l10n::textOf(QStringLiteral("aiContextExcludedTitle")),
                         .subdued = true});
        for (const AiContextManifestEntry& entry : excluded) items.push_back({.row = aiContextManifestRow(entry)});
    }
    return items;
}

AiContextPreviewHeader::AiContextPreviewHeader(const QString& title, const QString& summary, QWidget* parent)
    : QAbstractButton(parent),
      title_(new cards::ElidedLabel(title, 1, this)),
      summary_(new cards::ElidedLabel(summary, 2, this)),
      chevron_(new QLabel(this)) {
    const appearance::AppTheme& theme = cards::cardTheme();
    setObjectName(QStringLiteral("aiContextPreviewHeader"));
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    // Makes Qt repaint the button when the pointer enters or leaves; paintEvent needs that to draw
    // and clear its hover fill.
    setAttribute(Qt::WA_Hover);
    // The title sits in a child label and the button's own text stays empty, so a screen reader
    // needs the name set here.
    setAccessibleName(title);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(8);
    auto* icon = new QLabel(this);
    // The device pixel ratio is passed so that the icon is rendered for the screen's density and
    // stays sharp on high-DPI displays.
    icon->setPixmap(appearance::AppIcon::pixmap(appearance::AppIconRole::document, kPreviewIconSide,
                                                theme.scheme().primary, devicePixelRatioF()));
    row->addWidget(icon);
    title_->setObjectName(QStringLiteral("aiContextPreviewTitle"));
    QFont titleFont = title_->font();
    titleFont.setPixelSize(13);
    titleFont.setWeight(QFont::DemiBold);
    title_->setFont(titleFont);
    title_->setColour(theme.scheme().onSurface);
    summary_->setObjectName(QStringLiteral("aiContextPreviewSummary"));
    summary_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont small = summary_->font();
    small.setPixelSize(theme.textStyles().bodySmall.pixelSize - 1);
    summary_->setFont(small);
    summary_->setColour(theme.scheme().onSurfaceVariant);
    // Lets clicks on the labels fall through to the button beneath them.
    for (cards::ElidedLabel* label : {title_, summary_}) label->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The title keeps its own width; the summary takes the rest at the far
    // end, on a second line where an English count runs long.
    title_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Ignored leaves the summary's preferred width out of the layout, so a long count takes what
    // space is left and does not widen the header.
    summary_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(title_);
    row->addWidget(summary_, 1);
    chevron_->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(chevron_);
    // Gives the chevron its first picture, which is set nowhere else in the constructor.
    setExpanded(false);
}

// A click has already flipped the checked state before clicked is emitted, so setting it again
// changes nothing then. A call from code does need it. setChecked does not emit clicked, so this
// cannot loop back into the preview's handler.
void AiContextPreviewHeader::setExpanded(bool expanded) {
    setChecked(expanded);
    const appearance::AppIconRole glyph = expanded ? appearance::AppIconRole::expandLess : appearance::AppIconRole::expandMore;
    chevron_->setPixmap(
        appearance::AppIcon::icon(glyph, cards::cardTheme().scheme().onSurfaceVariant, kPreviewIconSide).pixmap(kPreviewIconSide));
}

// QAbstractButton leaves painting to its subclasses. Only the rounded fill is drawn here, stronger
// when pressed (0.08) than when hovered (0.04); the labels paint themselves on top.
void AiContextPreviewHeader::paintEvent(QPaintEvent*) {
    if (underMouse() || isDown()) {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(appearance::withAlpha(cards::cardTheme().scheme().onSurface, isDown() ? 0.08 : 0.04));
        painter.drawRoundedRect(QRectF(rect()), kPreviewRadius, kPreviewRadius);
    }
}

AiContextPreview::AiContextPreview(std::vector<ContextBlock> blocks, std::optional<AiContextManifest> manifest,
                                   bool embedded, QWidget* parent)
    : QWidget(parent), blocks_(std::move(blocks)), manifest_(std::move(manifest)) {
    setObjectName(QStringLiteral("aiContextPreview"));
    // Reads the members, since the parameters have been moved from by now.
    items_ = manifest_ ? aiContextManifestBody(*manifest_) : aiContextBlockBody(blocks_);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // No header is created on this path, so setExpanded finds none and returns, and the body stays
    // visible.
    if (embedded) {
        buildBody();
        column->addWidget(body_);
        return;
    }
    const appearance::AppTheme& theme = cards::cardTheme();
    auto* card = new panels::PanelBox(kPreviewRadius, panels::panelCardFill(theme), panels::panelOutlineVariant(theme), this);
    card->setObjectName(QStringLiteral("aiContextPreviewCard"));
    auto* inside = new QVBoxLayout(card);
    inside->setContentsMargins(0, 0, 0, 0);
    inside->setSpacing(0);
    const QString titleKey = manifest_ ? QStringLiteral("aiContextManifestTitle") : QStringLiteral("aiContextPreviewTitle");
    header_ = new AiContextPreviewHeader(l10n::textOf(titleKey), aiContextSummary(blocks_, manifest_), card);
    inside->addWidget(header_);
    connect(header_, &QAbstractButton::clicked, this, [this] { setExpanded(!expanded_); });
    column->addWidget(card);
}

void AiContextPreview::setExpanded(bool expanded) {
    // Skipping calls that change nothing also protects the last line: a collapse gets past this
    // test only after an expansion, and that expansion has built the body.
    if (header_ == nullptr || expanded == expanded_) return;
    expanded_ = expanded;
    header_->setExpanded(expanded);
    if (expanded && body_ == nullptr) {
        buildBody();
        // Set on the widget and not on its layout, so only the body inside the card is inset; an
        // embedded one keeps no margins.
        body_->setContentsMargins(12, 0, 12, 12);
        // The header's parent is the card, so the body is added to the card's layout, below the
        // header and within the same frame.
        header_->parentWidget()->layout()->addWidget(body_);
    }
    body_->setVisible(expanded);
}

void AiContextPreview::buildBody() {
    // With a header the body belongs to the card that holds it, otherwise directly to the preview.
    body_ = new QWidget(header_ != nullptr ? header_->parentWidget() : this);
    body_->setObjectName(QStringLiteral("aiContextPreviewBody"));
    auto* column = new QVBoxLayout(body_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    // Tells the rows whether being left out should mute their colours, which applies to manifest
    // entries but not to blocks.
    const bool manifestRows = manifest_.has_value();
    for (const AiContextBodyItem& item : items_) {
        switch (item.kind) {
        case AiContextBodyItem::Kind::Heading: column->addWidget(headingLabel(item.heading, item.subdued, body_)); break;
        case AiContextBodyItem::Kind::Gap: column->addSpacing(10); break;
        case AiContextBodyItem::Kind::Row: column->addWidget(rowWidget(item.row, manifestRows, body_)); break;
        }
    }
}

}  // namespace quillory::ai

#include "moc_ai_context_preview.cpp"
