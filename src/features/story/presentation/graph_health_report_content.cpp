/*
 * Builds the widgets of a graph health report and opens them in a sheet. The path runs from
 * showGraphHealthReportSheet, which makes a scroll area, through the GraphHealthReportContent
 * constructor to healthReportList, which stacks the header, the score card and one card per
 * section, each holding its finding tiles. The label language is looked up once per build and
 * passed down to the cards, while colours come from the card theme as each widget is made. Texts,
 * icons and tints are set during that build and nothing here refreshes them, so a changed report,
 * language or theme needs a new content widget.
 */
#include "features/story/presentation/graph_health_report_content.h"

#include "l10n/app_localizations.h"
#include "shared/appearance/app_color_scheme.h"
#include "shared/appearance/app_icon.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"
#include "shell/app_sheet.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace quillory::story {
namespace {

constexpr int kSeverityIconSide = 20;

// The style name goes into the appText property, which the application's style rules match, so no
// font is set here. Wrapping is on by default; callers turn it off for short values that must stay
// on one line, such as the badge and the score.
QLabel* healthText(const QString& text, const char* style, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setProperty("appText", QString::fromLatin1(style));
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

// Through a style rule: the text styles' own rules would win over a palette.
void healthTint(QLabel* label, const QColor& colour) {
    // HexArgb keeps the alpha channel: opaque red becomes #ffff0000. The call replaces the label's
    // whole style sheet, so other rules set on the same label would be lost.
    label->setStyleSheet(QStringLiteral("color: %1;").arg(colour.name(QColor::HexArgb)));
}

// Info leaves the switch and shares the final return with values outside the enum, so there is a
// result on each path. Leaving out a default case lets the compiler warn when a new severity is
// added.
appearance::AppIconRole healthSeverityIcon(GraphHealthSeverity severity) {
    switch (severity) {
        case GraphHealthSeverity::critical:
            return appearance::AppIconRole::errorOutline;
        case GraphHealthSeverity::warning:
            return appearance::AppIconRole::warning;
        case GraphHealthSeverity::info:
            break;
    }
    return appearance::AppIconRole::info;
}

QLabel* healthIcon(GraphHealthSeverity severity, QWidget* parent) {
    auto* icon = new QLabel(parent);
    icon->setObjectName(QStringLiteral("graph-health-severity-icon"));
    // The pixel ratio is read once, when the icon is built, so the pixmap is drawn for that screen
    // density.
    icon->setPixmap(appearance::AppIcon::pixmap(healthSeverityIcon(severity), kSeverityIconSide,
                                                graphHealthSeverityColour(severity), parent->devicePixelRatioF()));
    return icon;
}

QWidget* healthFindingTile(const GraphHealthFinding& finding, const _GraphHealthSheetStrings& strings, QWidget* parent) {
    auto* tile = new QWidget(parent);
    tile->setObjectName(QStringLiteral("graph-health-finding"));
    auto* column = new QVBoxLayout(tile);
    column->setContentsMargins(0, 4, 0, 4);
    column->setSpacing(4);
    auto* heading = new QHBoxLayout;
    heading->setSpacing(8);
    // Top alignment keeps the icon beside the first line when a long title wraps; the title's
    // stretch of 1 gives it the remaining width.
    heading->addWidget(healthIcon(finding.severity, tile), 0, Qt::AlignTop);
    heading->addWidget(healthText(finding.title, "titleSmall", tile), 1);
    column->addLayout(heading);
    column->addWidget(healthText(finding.detail, "bodyMedium", tile));
    QLabel* suggestion = healthText(strings.pick("Suggestion: ", "建议：") + finding.suggestion, "bodySmall", tile);
    suggestion->setObjectName(QStringLiteral("graph-health-suggestion"));
    // Tinting replaces the colour of the bodySmall style but leaves its font, so the suggestion
    // reads as secondary to the detail above it.
    healthTint(suggestion, cards::cardTheme().scheme().onSurfaceVariant);
    column->addWidget(suggestion);
    return tile;
}

QFrame* healthCard(const QString& name, QWidget* parent) {
    auto* card = new QFrame(parent);
    card->setObjectName(name);
    card->setProperty("appRole", QStringLiteral("card"));
    return card;
}

QWidget* healthSectionCard(const GraphHealthSectionReport& section, const _GraphHealthSheetStrings& strings,
                           QWidget* parent) {
    QFrame* card = healthCard(QStringLiteral("graph-health-section"), parent);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(16, 14, 16, 14);
    column->setSpacing(8);
    auto* heading = new QHBoxLayout;
    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addWidget(healthText(section.title, "titleMedium", card));
    titles->addWidget(healthText(section.summary, "bodySmall", card));
    // The stretch lets the titles take the free width and pushes the badge to the right edge.
    heading->addLayout(titles, 1);
    const QString label = strings.severityLabel(section.severity());
    // Here arg fills the literal before the label is joined on, so the label's own text is never
    // scanned for place markers. A warning section scoring 70 shows "Warning · 70", or "警告 · 70 分"
    // in Chinese.
    const QString badgeText = strings.chinese ? label + QStringLiteral(" · %1 分").arg(section.score)
                                              : label + QStringLiteral(" · %1").arg(section.score);
    QLabel* badge = healthText(badgeText, "labelLarge", card);
    badge->setObjectName(QStringLiteral("graph-health-badge"));
    badge->setWordWrap(false);
    healthTint(badge, graphHealthSeverityColour(section.severity()));
    heading->addWidget(badge, 0, Qt::AlignTop);
    column->addLayout(heading);
    // A section without findings still gets its card, with this line as the body; the loop below
    // then adds nothing.
    if (section.findings.empty()) {
        column->addWidget(healthText(strings.pick("No notable structural issues found.", "当前未发现明显结构问题。"),
                                     "bodyMedium", card));
    }
    for (const GraphHealthFinding& finding : section.findings) column->addWidget(healthFindingTile(finding, strings, card));
    return card;
}

// Returns the list without a parent. The caller must hand it over at once, to a layout installed
// on a widget or to a scroll area, which then owns it.
QWidget* healthReportList(const GraphHealthReport& report) {
    const _GraphHealthSheetStrings strings = _GraphHealthSheetStrings::current();
    // One severity value drives the header icon, the wording and the colour of the large score, so
    // the three agree.
    const GraphHealthSeverity severity = report.severity();
    const QColor colour = graphHealthSeverityColour(severity);
    auto* list = new QWidget;
    list->setAutoFillBackground(false);
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(4, 8, 4, 8);
    column->setSpacing(12);

    auto* header = new QHBoxLayout;
    header->setSpacing(10);
    header->addWidget(healthIcon(severity, list), 0, Qt::AlignTop);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addWidget(healthText(strings.pick("Graph Health", "图谱体检"), "titleLarge", list));
    const QString label = strings.severityLabel(severity);
    // The score is filled in first, and being a number it cannot bring in a new place marker
    // before the label takes %2. A score of 72 with a warning reads "Overall score 72 with highest
    // severity Warning."
    QLabel* overall = healthText(strings.chinese ? QStringLiteral("当前总分 %1，最高风险级别为 %2。").arg(report.score).arg(label)
                                                 : QStringLiteral("Overall score %1 with highest severity %2.")
                                                       .arg(report.score)
                                                       .arg(label),
                                 "bodyMedium", list);
    overall->setObjectName(QStringLiteral("graph-health-overall"));
    titles->addWidget(overall);
    header->addLayout(titles, 1);
    column->addLayout(header);

    QFrame* scoreCard = healthCard(QStringLiteral("graph-health-score-card"), list);
    auto* scoreColumn = new QVBoxLayout(scoreCard);
    scoreColumn->setContentsMargins(16, 14, 16, 14);
    auto* scoreRow = new QHBoxLayout;
    QLabel* score = healthText(QString::number(report.score), "headlineMedium", scoreCard);
    score->setObjectName(QStringLiteral("graph-health-score"));
    score->setWordWrap(false);
    healthTint(score, colour);
    scoreRow->addWidget(score);
    QLabel* outOf = healthText(QStringLiteral("/ 100"), "titleMedium", scoreCard);
    outOf->setWordWrap(false);
    scoreRow->addWidget(outOf, 0, Qt::AlignBottom);
    scoreRow->addStretch(1);
    scoreColumn->addLayout(scoreRow);
    scoreColumn->addWidget(healthText(strings.pick("This report is read-only and will not automatically edit graphs, "
                                                   "prose, or character facts.",
                                                   "本次结果仅用于诊断与人工修整，不会自动修改图谱、正文或角色资料。"),
                                      "bodySmall", scoreCard));
    column->addWidget(scoreCard);

    for (const GraphHealthSectionReport& section : report.sections) {
        column->addWidget(healthSectionCard(section, strings, list));
    }
    // Takes up spare height when the viewport is taller than the report, so the cards stay at the
    // top instead of spreading out.
    column->addStretch(1);
    return list;
}

// The sheet body: the panel keeps content at its preferred height, so the
// area prefers any height and fills the sheet's fixed one.
class _GraphHealthReportSheet final : public QScrollArea {
public:
    QSize sizeHint() const override { return {QScrollArea::sizeHint().width(), QWIDGETSIZE_MAX}; }
};

// Makes the list follow the viewport's width, so wrapped labels reflow instead of needing the
// horizontal bar that is switched off here.
void healthFillScroll(QScrollArea* scroll, QWidget* list) {
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    // The area takes ownership of the list. Qt needs the list's layout to exist before this call,
    // or the content stays invisible, so both callers build the content first.
    scroll->setWidget(list);
}

}  // namespace

// The comparison is exact, so each language code other than "zh" gets the English labels.
_GraphHealthSheetStrings _GraphHealthSheetStrings::current() {
    return {.chinese = l10n::AppLocalizations::of().languageCode() == u"zh"};
}

// Both literals are decoded as UTF-8, since a Latin-1 conversion would garble the Chinese text.
QString _GraphHealthSheetStrings::pick(const char* english, const char* chineseText) const {
    return QString::fromUtf8(chinese ? chineseText : english);
}

QString _GraphHealthSheetStrings::severityLabel(GraphHealthSeverity severity) const {
    switch (severity) {
        case GraphHealthSeverity::critical:
            return pick("Critical", "严重");
        case GraphHealthSeverity::warning:
            return pick("Warning", "警告");
        case GraphHealthSeverity::info:
            break;
    }
    return pick("Info", "提示");
}

QColor graphHealthSeverityColour(GraphHealthSeverity severity) {
    const appearance::AppColorScheme& scheme = cards::cardTheme().scheme();
    switch (severity) {
        case GraphHealthSeverity::critical:
            return scheme.error;
        case GraphHealthSeverity::warning:
            // A scheme may leave tertiary unset, which shows as an invalid QColor; warnings then
            // use the secondary colour.
            return scheme.tertiary.isValid() ? scheme.tertiary : scheme.secondary;
        case GraphHealthSeverity::info:
            break;
    }
    return scheme.primary;
}

// Ownership depends on scroll. With an area given, this widget holds the list and becomes the
// area's child, so the parent argument no longer applies. Without one, this widget owns a new
// area, which in turn owns the list.
GraphHealthReportContent::GraphHealthReportContent(const GraphHealthReport& report, QScrollArea* scroll,
                                                   QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("graph-health-report"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (scroll) {
        // The enclosing area scrolls this content itself.
        layout->addWidget(healthReportList(report));
        healthFillScroll(scroll, this);
        return;
    }
    auto* own = new QScrollArea(this);
    healthFillScroll(own, healthReportList(report));
    layout->addWidget(own);
}

// The report is taken by value because a coroutine keeps its parameters in its own frame, where a
// reference could outlive the caller's object.
QCoro::Task<void> showGraphHealthReportSheet(QWidget* context, GraphHealthReport report) {
    const QPointer<QWidget> owner(context);
    // A null context ends the task at once, with no sheet shown.
    if (owner.isNull()) co_return;
    const app::AppSurfaceContext surface = app::AppSurfaceContext::of(owner.data());
    app::AppSheetConfig config;
    config.maxWidth = 640;
    config.showDragHandle = true;
    config.showHeader = false;
    config.isDismissible = true;
    config.enableDrag = true;
    // A phone sheet drags between 0.52 and 0.94; the desktop dialog opens at 0.82.
    config.minHeightFraction = surface.isPhone() ? 0.52 : 0.82;
    // On the desktop this equals the minimum, so the dialog has a single height and no range to
    // drag through.
    config.maxHeightFraction = surface.isPhone() ? 0.94 : 0.82;
    config.contentKey = QStringLiteral("graph-health-report-sheet");
    // The builder captures its own copy of the report, so it does not depend on this coroutine's
    // parameter when the panel calls it.
    const app::AppPanelContent content = [report](app::AppPanel&) -> QWidget* {
        auto* scroll = new _GraphHealthReportSheet;
        scroll->setObjectName(QStringLiteral("graph-health-report-sheet"));
        // The pointer is not kept because the constructor sets the new widget into scroll, which
        // then owns it.
        new GraphHealthReportContent(report, scroll);
        return scroll;
    };
    QCoro::Task<std::optional<QVariant>> shown = app::AppSheet::show(surface, std::move(config), content);
    // Waits for the sheet to finish and drops its optional result, as the report has nothing to
    // return.
    co_await shown;
}

}  // namespace quillory::story

#include "moc_graph_health_report_content.cpp"
