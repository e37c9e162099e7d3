/*
 * Searches the chapters of a work as the user types and lists the hits, with a summary line above
 * them. A text change raises the generation and restarts the debounce timer; when the timer fires,
 * startRun launches runSearch with the query and generation noted at that change. Only a run whose
 * generation is still the latest reaches applyOutcome, so a slow early search cannot overwrite a
 * later one. The summary and the result area are redrawn from the shared state fields, which must
 * therefore be set before showSummary and showResultArea are called. Tapping a row goes to
 * openSearchResult, which either opens another chapter or closes the drawer and reveals the hit in
 * the open one.
 */
#include "features/chapter_page/presentation/reader_editor_search_tab.h"

#include "core/app_error.h"
#include "core/restartable_timer.h"
#include "core/spawn_logged.h"
#include "core/text.h"
#include "l10n/app_localizations.h"
#include "shared/appearance/app_color_scheme.h"
#include "shared/appearance/app_icon.h"
#include "shared/appearance/app_theme.h"
#include "shared/appearance/style_sheet_color.h"
#include "shared/cards/card_tap_surface.h"
#include "shared/cards/card_theme.h"
#include "shared/cards/elided_label.h"
#include "shared/panels/panel_text.h"
#include "shared/panels/shared_drawer_badges.h"
#include "shared/panels/shared_drawer_empty.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QShowEvent>
#include <QTextLayout>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace quillory::chapter_page {

namespace {

const QString kSearchTabTag = QStringLiteral("[ReaderEditorSearch] ");
constexpr int kSearchTabFieldHeight = 40;
constexpr int kSearchTabFieldRadius = 18;
constexpr int kSearchTabFieldIconSize = 18;
constexpr int kSearchTabTrailingIconSize = 20;
constexpr int kSearchTabSummaryPixelSize = 12;
constexpr int kSearchTabPillPixelSize = 11;
constexpr int kSearchTabPreviewPixelSize = 12;
constexpr int kSearchTabPreviewLines = 2;
constexpr int kSearchTabBusySize = 24;
constexpr double kSearchTabPillOpacity = 0.12;
constexpr double kSearchTabEmphasisOpacity = 0.18;

// What the scrolling area holds, one kind at a time; showResultArea picks it from the query, the
// searching flag and the results.
enum SearchTabArea { searchAreaPrompt, searchAreaBusy, searchAreaNoMatch, searchAreaRows };

// The accent-coloured progress ring; the shared indicator keeps the theme's colour.
class SearchTabRing final : public QWidget {
public:
    SearchTabRing(int side, QColor colour, QWidget* parent = nullptr)
        : QWidget(parent), colour_(std::move(colour)), timer_(new QTimer(this)) {
        setFixedSize(side, side);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        timer_->setInterval(std::chrono::milliseconds(50));
        // A step of 30 degrees every 50 ms makes 12 steps a turn, so one turn takes about 600 ms.
        // The modulo keeps the angle below 360.
        connect(timer_, &QTimer::timeout, this, [this] {
            angle_ = (angle_ + 30) % 360;
            update();
        });
    }

protected:
    // The timer runs only between show and hide, so a ring that is hidden, such as the summary's
    // between searches, causes no wakeups or repaints.
    void showEvent(QShowEvent* event) override {
        QWidget::showEvent(event);
        timer_->start();
    }
    void hideEvent(QHideEvent* event) override {
        QWidget::hideEvent(event);
        timer_->stop();
    }
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // A tenth of the side, but never thinner than 1.5: a side of 24 gives 2.4, while a side of
        // 12 would give 1.2 and is raised to 1.5.
        const qreal stroke = std::max(1.5, width() / 10.0);
        QPen pen(colour_, stroke);
        pen.setCapStyle(Qt::RoundCap);
        painter.setPen(pen);
        // Half the pen's width falls outside the path it draws, so the box is inset to keep the
        // round stroke from being clipped at the widget's edge.
        const QRectF box = QRectF(rect()).adjusted(stroke, stroke, -stroke, -stroke);
        // Qt counts arc angles in sixteenths of a degree, anticlockwise. The growing angle is
        // negated so the ring turns clockwise, and a span of 270 leaves a quarter open.
        painter.drawArc(box, -angle_ * 16, 270 * 16);
    }

private:
    QColor colour_;
    QTimer* timer_;
    int angle_ = 0;
};

// The preview in at most two lines, its match drawn strong on a light fill.
class SearchTabPreviewLabel final : public QWidget {
public:
    SearchTabPreviewLabel(QString text, std::optional<ChapterWorkSearchEmphasis> emphasis,
                          const panels::SharedDrawerColors& colors, QWidget* parent = nullptr)
        : QWidget(parent), text_(std::move(text)), emphasis_(emphasis), colors_(colors) {
        setObjectName(QStringLiteral("reader-editor-search-preview"));
        setFont(panels::panelFont(font(), kSearchTabPreviewPixelSize, 400));
        // Ignored lets the row narrow the label below its text's natural width. The height then
        // has to follow the width, which the policy must announce for layouts to ask
        // heightForWidth.
        QSizePolicy policy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    const QString& text() const { return text_; }
    const std::optional<ChapterWorkSearchEmphasis>& emphasis() const { return emphasis_; }

    bool hasHeightForWidth() const override { return true; }
    // Runs the same layout as painting does, so the height reserved matches the lines drawn: one
    // line's height at least, two at most.
    int heightForWidth(int width) const override {
        const int lines = std::max(1, laidOut(width)->lineCount());
        return QFontMetrics(font()).height() * std::min(lines, kSearchTabPreviewLines);
    }
    // The width of 240 is only an assumed one for the height hint; in a layout the real height
    // comes from heightForWidth.
    QSize sizeHint() const override { return {QFontMetrics(font()).horizontalAdvance(text_), heightForWidth(240)}; }
    QSize minimumSizeHint() const override { return {0, QFontMetrics(font()).height()}; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setPen(colors_.mutedText);
        // Laid out afresh for the current width at each paint, so there is no cached layout to
        // invalidate on a resize.
        const std::unique_ptr<QTextLayout> layout = laidOut(width());
        const int lines = std::min(layout->lineCount(), kSearchTabPreviewLines);
        const int lineHeight = QFontMetrics(font()).height();
        for (int index = 0; index < lines; ++index) {
            QTextLine line = layout->lineAt(index);
            // layoutOf leaves the lines without a position, so they are stacked here. The step is
            // the same font height that heightForWidth multiplies.
            line.setPosition(QPointF(0, index * lineHeight));
            line.draw(&painter, QPointF(0, 0));
        }
    }

private:
    // Laid out at width; past the last line allowed, the text is cut and ends in an ellipsis.
    std::unique_ptr<QTextLayout> laidOut(int width) const {
        const qreal lineWidth = std::max(1, width);
        QString shown = text_;
        std::unique_ptr<QTextLayout> layout = layoutOf(shown, lineWidth);
        if (layout->lineCount() > kSearchTabPreviewLines) {
            // The last allowed line is measured again with room left for the ellipsis. If that
            // line starts at character 40 and 36 characters fit beside the ellipsis, the first 76
            // are kept, trimmed and followed by it. Trimming avoids a gap before the ellipsis.
            const QString ellipsis(QChar(0x2026));
            const qsizetype lastStart = layout->lineAt(kSearchTabPreviewLines - 1).textStart();
            // Held at 1 or more, so a label narrower than the ellipsis still gets a positive line
            // width.
            const qreal room = std::max<qreal>(1, lineWidth - QFontMetricsF(font()).horizontalAdvance(ellipsis));
            const std::unique_ptr<QTextLayout> rest = layoutOf(text_.mid(lastStart), room);
            const qsizetype kept = rest->lineCount() > 0 ? rest->lineAt(0).textLength() : 0;
            shown = text_.left(lastStart + kept).trimmed() + ellipsis;
            layout = layoutOf(shown, lineWidth);
        }
        return layout;
    }

    std::unique_ptr<QTextLayout> layoutOf(const QString& text, qreal lineWidth) const {
        auto layout = std::make_unique<QTextLayout>(text, font());
        QTextOption option;
        // Breaks inside a word when there is no better place, so long runs without spaces, as in
        // Chinese or Japanese text, still wrap.
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout->setTextOption(option);
        // A match that starts past the end of the text gets no format.
        if (emphasis_ && emphasis_->start < text.size()) {
            QTextCharFormat strong;
            strong.setFontWeight(600);
            strong.setForeground(colors_.text);
            strong.setBackground(appearance::withAlpha(colors_.accent, kSearchTabEmphasisOpacity));
            // Clips a match that the text's end cuts through: a start of 70 and a length of 10 in
            // a text of 76 characters leave 6 to mark.
            const qsizetype length = std::min(emphasis_->length, text.size() - emphasis_->start);
            // The formats go in before the lines are made, because the heavier weight changes text
            // widths and so where lines break.
            layout->setFormats({QTextLayout::FormatRange{int(emphasis_->start), int(length), strong}});
        }
        layout->beginLayout();
        // createLine returns an invalid line once the text is used up, which ends the loop. A
        // line's width must be set before the next is created, since it decides where that one
        // starts.
        for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
            line.setLineWidth(lineWidth);
        }
        layout->endLayout();
        return layout;
    }

    QString text_;
    std::optional<ChapterWorkSearchEmphasis> emphasis_;
    panels::SharedDrawerColors colors_;
};

// The name serves as object name and as style selector, so the style applies to this label and not
// to others around it. It has to be a valid selector name.
QLabel* searchTabPill(const QString& text, const QColor& accent, const char* name) {
    auto* pill = new QLabel(text);
    pill->setObjectName(QLatin1String(name));
    pill->setFont(panels::panelFont(pill->font(), kSearchTabPillPixelSize, 600));
    pill->setStyleSheet(QStringLiteral("QLabel#%1 { color: %2; background: %3; border-radius: 8px; padding: 1px 7px; }")
                            .arg(QLatin1String(name), appearance::styleSheetColor(accent),
                                 appearance::styleSheetColor(appearance::withAlpha(accent, kSearchTabPillOpacity))));
    pill->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return pill;
}

QLabel* searchTabIconLabel(const QIcon& icon, int side) {
    auto* label = new QLabel;
    label->setPixmap(icon.pixmap(side, side));
    label->setFixedSize(side, side);
    // Lets a press on the icon fall through to the widget beneath, so in a result row it counts as
    // a tap on the row.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

// One hit: badge, title with the open chapter's pill, preview, and the sign of where it leads.
class SearchTabResultRow final : public cards::CardTapSurface {
public:
    SearchTabResultRow(const ChapterWorkSearchHit& hit, bool here, const panels::SharedDrawerColors& colors,
                       std::function<void()> onTap) {
        setObjectName(QStringLiteral("reader-editor-search-row"));
        setOnTap(std::move(onTap));
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(16, 10, 16, 10);
        row->setSpacing(14);
        // One flag sets the row's whole look: in the open chapter the badge and trailing icon take
        // the accent colour, otherwise the muted one.
        const QColor iconColour = here ? colors.accent : colors.mutedText;
        row->addWidget(new panels::SharedDrawerIconBadge(
                           colors,
                           appearance::AppIcon::icon(appearance::AppIconRole::search, iconColour,
                                                     panels::SharedDrawerIconBadge::kIconSize),
                           here),
                       0, Qt::AlignVCenter);

        auto* texts = new QVBoxLayout;
        texts->setSpacing(4);
        auto* titleLine = new QHBoxLayout;
        titleLine->setSpacing(8);
        auto* title = new cards::ElidedLabel(hit.chapterTitle, 1, this);
        title->setObjectName(QStringLiteral("reader-editor-search-row-title"));
        title->setFont(panels::panelFont(title->font(), cards::cardTheme().textStyles().bodyMedium.pixelSize, 500));
        title->setColour(colors.text);
        // As wide as its text, so the pill follows it; cut when the row is too
        // narrow. Measured in fractions: the rounded width would cut it always.
        title->setMaximumWidth(int(std::ceil(QFontMetricsF(title->font()).horizontalAdvance(hit.chapterTitle))) + 1);
        titleLine->addWidget(title, 1);
        if (here) {
            titleLine->addWidget(searchTabPill(l10n::AppLocalizations::of().writerCurrentChapterBadge(), colors.accent,
                                               "reader-editor-search-current-badge"),
                                 0, Qt::AlignVCenter);
        }
        // Takes up the width left over once the title has reached its maximum, keeping title and
        // pill together at the start of the line.
        titleLine->addStretch(0);
        texts->addLayout(titleLine);
        // Cut mid-paragraph, a preview may start or end in white space.
        const QString preview = text::trimmed(hit.preview);
        // The emphasis is worked out on the trimmed preview, the very string the label draws;
        // offsets taken from the untrimmed one would be shifted by any leading white space.
        texts->addWidget(new SearchTabPreviewLabel(preview, chapterWorkSearchEmphasis(preview, hit.searchText), colors,
                                                   this));
        // The text column has the only stretch in the row, so it takes the remaining width and the
        // badge and trailing icon keep their size.
        row->addLayout(texts, 1);

        QLabel* trailing =
            searchTabIconLabel(appearance::AppIcon::icon(here ? appearance::AppIconRole::locate
                                                              : appearance::AppIconRole::openElsewhere,
                                                         iconColour, kSearchTabTrailingIconSize),
                               kSearchTabTrailingIconSize);
        trailing->setObjectName(here ? QStringLiteral("drawer-locate") : QStringLiteral("drawer-open-chapter"));
        row->addWidget(trailing, 0, Qt::AlignVCenter);
    }
};

void clearSearchTabRows(QVBoxLayout* rows) {
    // The closing stretch stays. A row may be the one whose tap got here, so
    // it goes later, out of sight at once.
    while (rows->count() > 1) {
        QLayoutItem* item = rows->takeAt(0);
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        // takeAt hands the layout item to the caller, so it is deleted here. Deleting it does not
        // delete its widget, which goes through deleteLater above.
        delete item;
    }
}

// Inserts just before the closing stretch, so rows keep the order of the calls. The stretch must
// already be there: with it alone the index is 0, with three rows before it the index is 3.
void addSearchTabRow(QVBoxLayout* rows, QWidget* row, Qt::Alignment alignment = {}) {
    rows->insertWidget(rows->count() - 1, row, 0, alignment);
}

}  // namespace

ReaderEditorSearchTab::ReaderEditorSearchTab(ReaderEditorSearchTabParams params, QWidget* parent)
    : QWidget(parent), params_(std::move(params)) {
    setObjectName(QStringLiteral("reader-editor-search-tab"));
    // A factory given in the parameters drives the debounce; without one the shared Qt factory
    // does.
    RestartableTimerFactory& timers =
        params_.timers != nullptr ? *params_.timers : QtRestartableTimerFactory::instance();
    debounce_ = timers.create(this, [this] { startRun(); });
    const panels::SharedDrawerColors& colors = params_.colors;
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 8, 0, 0);
    outer->setSpacing(0);

    field_ = new QLineEdit(this);
    field_->setObjectName(QStringLiteral("reader-editor-search-field"));
    field_->setPlaceholderText(texts.writerSearchHint());
    field_->setFrame(false);
    field_->setFixedHeight(kSearchTabFieldHeight);
    field_->addAction(
        appearance::AppIcon::icon(appearance::AppIconRole::search, colors.mutedText, kSearchTabFieldIconSize),
        QLineEdit::LeadingPosition);
    // The placeholder colour is set through the palette, since the style sheet below names only
    // the normal text colour.
    QPalette fieldPalette = field_->palette();
    fieldPalette.setColor(QPalette::PlaceholderText, colors.mutedText);
    fieldPalette.setColor(QPalette::Text, colors.text);
    field_->setPalette(fieldPalette);
    field_->setStyleSheet(
        QStringLiteral("QLineEdit#reader-editor-search-field { background: %1; color: %2; border: none; "
                       "border-radius: %3px; padding: 0 12px 0 6px; }")
            .arg(appearance::styleSheetColor(params_.fieldFill), appearance::styleSheetColor(colors.text))
            .arg(kSearchTabFieldRadius));
    auto* fieldRow = new QHBoxLayout;
    fieldRow->setContentsMargins(16, 0, 16, 0);
    fieldRow->addWidget(field_);
    outer->addLayout(fieldRow);
    connect(field_, &QLineEdit::textChanged, this, &ReaderEditorSearchTab::handleQueryChanged);

    summary_ = new QWidget(this);
    summary_->setObjectName(QStringLiteral("reader-editor-search-summary"));
    auto* summaryRow = new QHBoxLayout(summary_);
    summaryRow->setContentsMargins(20, 10, 16, 2);
    summaryRow->setSpacing(8);
    // Ring and icon have the same size and share the first place in the summary. showSummary shows
    // one or the other, so the text beside them does not move when a search ends.
    summaryRing_ = new SearchTabRing(kSummaryIconSize, colors.accent, summary_);
    summaryRing_->setObjectName(QStringLiteral("reader-editor-search-summary-ring"));
    summaryRow->addWidget(summaryRing_, 0, Qt::AlignVCenter);
    summaryIcon_ = searchTabIconLabel(
        appearance::AppIcon::icon(appearance::AppIconRole::search, colors.mutedText, kSummaryIconSize),
        kSummaryIconSize);
    summaryIcon_->setObjectName(QStringLiteral("reader-editor-search-summary-icon"));
    summaryRow->addWidget(summaryIcon_, 0, Qt::AlignVCenter);
    summaryText_ = panels::panelLabel(QString(), kSearchTabSummaryPixelSize, 400, colors.mutedText, summary_);
    summaryText_->setObjectName(QStringLiteral("reader-editor-search-summary-text"));
    // A long query is clipped rather than widening the drawer.
    summaryText_->setMinimumWidth(1);
    summaryRow->addWidget(summaryText_, 0, Qt::AlignVCenter);
    summaryHits_ = searchTabPill(QString(), colors.accent, "reader-editor-search-open-chapter-hits");
    summaryRow->addWidget(summaryHits_, 0, Qt::AlignVCenter);
    auto* truncated = new cards::ElidedLabel(texts.writerTruncated(), 1, summary_);
    truncated->setObjectName(QStringLiteral("reader-editor-search-summary-truncated"));
    truncated->setFont(panels::panelFont(truncated->font(), kSearchTabSummaryPixelSize, 400));
    truncated->setColour(colors.mutedText);
    truncated->setToolTip(texts.writerTruncated());
    summaryTruncated_ = truncated;
    summaryRow->addWidget(truncated, 1, Qt::AlignVCenter);
    summaryRow->addStretch(0);
    outer->addWidget(summary_);

    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("reader-editor-search-results"));
    // Makes the column follow the viewport's width, which lets titles elide and previews wrap.
    // With the horizontal bar off there would be no other way to reach text that ran past the
    // edge.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    // The drawer's own colour shows through, not the application's window colour.
    scroll->setStyleSheet(QStringLiteral("QScrollArea#reader-editor-search-results, "
                                         "QScrollArea#reader-editor-search-results > QWidget > QWidget "
                                         "{ background: transparent; }"));
    auto* column = new QWidget(scroll);
    column->setAutoFillBackground(false);
    rows_ = new QVBoxLayout(column);
    rows_->setContentsMargins(0, 4, 0, 4);
    rows_->setSpacing(2);
    // clearSearchTabRows and addSearchTabRow both count on this stretch being the last item, so it
    // has to be added before the first showResultArea below. It also keeps a short list at the
    // top.
    rows_->addStretch();
    scroll->setWidget(column);
    outer->addWidget(scroll, 1);

    // Brings the widgets in line with the initial state before any typing: an empty query hides
    // the summary and shows the prompt.
    showSummary();
    showResultArea();
}

ReaderEditorSearchTab::~ReaderEditorSearchTab() = default;

void ReaderEditorSearchTab::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Focus is taken the first time the tab is shown and not again, so coming back to it later
    // does not pull the focus into the field.
    if (!focusedOnce_) {
        focusedOnce_ = true;
        field_->setFocus(Qt::OtherFocusReason);
    }
}

void ReaderEditorSearchTab::handleQueryChanged(const QString& text) {
    const QString trimmed = text::trimmed(text);
    // Stops a waiting run before the text is looked at, so emptying the field also cancels a
    // search that has not started.
    debounce_->stop();
    // Raised on every change, even one that only adds a space. From here on a run already under
    // way is stale, including during the debounce delay.
    const int generation = ++generation_;
    if (trimmed.isEmpty()) {
        // A run still going finds its generation stale when it ends.
        query_.clear();
        results_.clear();
        // Marks the result list as changed. showResultArea compares this number instead of the
        // lists themselves.
        ++resultsSerial_;
        searching_ = false;
        truncated_ = false;
        openChapterHitCount_ = 0;
    } else {
        // The previous results stay until the new ones arrive.
        query_ = trimmed;
        searching_ = true;
        // The timer's callback takes no arguments, so the query and its generation are kept here
        // for startRun. With "ca" and then "cat" typed inside the delay, only "cat" is searched.
        pendingQuery_ = trimmed;
        pendingGeneration_ = generation;
        debounce_->start(kDebounce);
    }
    showSummary();
    showResultArea();
}

void ReaderEditorSearchTab::startRun() {
    // The tab is handed over as a guarded pointer and the query as a copy, so the detached run
    // depends on neither surviving. The prefix marks a failure in the log.
    spawnLogged(runSearch(this, pendingQuery_, pendingGeneration_), kSearchTabTag + QStringLiteral("search failed: "));
}

QCoro::Task<void> ReaderEditorSearchTab::runSearch(QPointer<ReaderEditorSearchTab> tab, QString query,
                                                   int generation) {
    if (!tab) co_return;
    // This reference points into the tab, so it may be used only up to the first suspension. The
    // request is filled from it before the search starts.
    const ReaderEditorSearchTabParams& params = tab->params_;
    ChapterWorkSearchRequest request{.repository = params.repository,
                                     .workId = params.workId,
                                     .openChapterId = params.chapterId,
                                     .autoChapterNumbering = params.autoChapterNumbering,
                                     .chapterNumberStyle = params.chapterNumberStyle,
                                     .languageCode = l10n::AppLocalizations::of().languageCode(),
                                     .liveSourceText = params.liveSourceText,
                                     .isCurrent = [tab, generation] { return tab && tab->generation_ == generation; }};
    // Stays empty when the search throws, which is how the code after the catch tells a failure
    // from a search without hits.
    std::optional<ChapterWorkSearchOutcome> outcome;
    try {
        QCoro::Task<ChapterWorkSearchOutcome> searching = searchChapterWork(std::move(request), query);
        outcome = co_await searching;
    } catch (...) {
        // Ends the search as one without a match rather than leaving it spinning.
        qWarning().noquote().nospace() << kSearchTabTag << "search failed: "
                                       << describeException(std::current_exception()).text;
    }
    // The tab may have been deleted while the search was suspended, so the pointer is checked
    // again before anything is read through it.
    if (!tab) co_return;
    const bool current = generation == tab->generation_;
    // A failed run that is still current applies an empty outcome, which clears the old hits and
    // ends the searching state. A stale run changes nothing, because the newer query owns that
    // state.
    if (current) tab->applyOutcome(outcome ? std::move(*outcome) : ChapterWorkSearchOutcome{});
    // Also emitted for a stale run, with false, so a listener can tell a superseded run from one
    // whose outcome was shown.
    Q_EMIT tab->runFinished(current);
}

void ReaderEditorSearchTab::applyOutcome(ChapterWorkSearchOutcome outcome) {
    results_ = std::move(outcome.hits);
    // Without a new serial, a second list of hits would look unchanged to showResultArea and the
    // old rows would stay.
    ++resultsSerial_;
    truncated_ = outcome.truncated;
    openChapterHitCount_ = outcome.openChapterHitCount;
    searching_ = false;
    showSummary();
    showResultArea();
}

void ReaderEditorSearchTab::showSummary() {
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    // Hidden only when there is neither a query nor a search; a finished search without hits still
    // shows its count of zero.
    summary_->setVisible(!query_.isEmpty() || searching_);
    summaryRing_->setVisible(searching_);
    summaryIcon_->setVisible(!searching_);
    summaryText_->setText(searching_ ? texts.writerSearchingQuery(query_)
                                     : texts.writerSearchResultCount(qint64(results_.size())));
    // The hit count and the truncation note describe a finished search, so they are hidden while a
    // new one runs even though the old rows remain below.
    summaryHits_->setVisible(!searching_ && openChapterHitCount_ > 0);
    summaryHits_->setText(texts.writerCurrentChapterHitCount(openChapterHitCount_));
    summaryTruncated_->setVisible(!searching_ && truncated_);
}

void ReaderEditorSearchTab::showResultArea() {
    // The order of the tests matters. An empty query wins over everything, and the busy ring
    // appears only when there are no older rows to keep. With five old hits and a new query typed,
    // the area stays on rows until the outcome arrives.
    SearchTabArea area = searchAreaRows;
    if (query_.isEmpty()) {
        area = searchAreaPrompt;
    } else if (searching_ && results_.empty()) {
        area = searchAreaBusy;
    } else if (results_.empty()) {
        area = searchAreaNoMatch;
    }
    // The prompt, ring and no-match areas have fixed content, so being shown already is enough;
    // rows must also have the same serial. Returning here keeps the existing row widgets, and so
    // the scroll position, while the user types.
    if (area == shownArea_ && (area != searchAreaRows || shownSerial_ == resultsSerial_)) return;
    shownArea_ = area;
    shownSerial_ = resultsSerial_;
    clearSearchTabRows(rows_);
    // The ring gets more space above it than the other contents; the margin is set at each
    // rebuild, so it goes back to 4 afterwards.
    rows_->setContentsMargins(0, area == searchAreaBusy ? 24 : 4, 0, 4);
    const panels::SharedDrawerColors& colors = params_.colors;
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    switch (area) {
    case searchAreaPrompt:
        addSearchTabRow(rows_, new panels::SharedDrawerEmpty(colors, texts.writerSearchPrompt()));
        break;
    case searchAreaBusy: {
        auto* busy = new SearchTabRing(kSearchTabBusySize, colors.accent);
        busy->setObjectName(QStringLiteral("reader-editor-search-busy"));
        addSearchTabRow(rows_, busy, Qt::AlignHCenter);
        break;
    }
    case searchAreaNoMatch:
        addSearchTabRow(rows_, new panels::SharedDrawerEmpty(colors, texts.writerSearchNoMatch()));
        break;
    case searchAreaRows:
        for (const ChapterWorkSearchHit& hit : results_) {
            const bool here = hit.chapterId == params_.chapterId;
            // The row keeps its own copy of the hit, because results_ may be replaced or cleared
            // while the row still exists.
            addSearchTabRow(rows_, new SearchTabResultRow(hit, here, colors, [this, hit] {
                                spawnLogged(openSearchResult(hit), kSearchTabTag + QStringLiteral("open failed: "));
                            }));
        }
        // The note follows the last hit and names the overall limit, so a list that was cut short
        // does not pass for a complete one.
        if (truncated_) {
            QLabel* more = panels::panelLabel(texts.writerSearchResultTruncated(kChapterWorkSearchHitsInAll),
                                              kSearchTabSummaryPixelSize, 400, colors.mutedText, nullptr);
            more->setObjectName(QStringLiteral("reader-editor-search-truncated"));
            more->setContentsMargins(0, 8, 0, 12);
            addSearchTabRow(rows_, more, Qt::AlignHCenter);
        }
        break;
    }
}

// Takes the hit by value: the row that was tapped, and the copy its handler holds, may be gone
// before the coroutine ends.
QCoro::Task<void> ReaderEditorSearchTab::openSearchResult(ChapterWorkSearchHit hit) {
    // A hit in another chapter is passed on whole and the work here ends; closing the drawer is
    // not done on this path.
    if (hit.chapterId != params_.chapterId) {
        if (params_.openResultChapter) params_.openResultChapter(std::move(hit));
        co_return;
    }
    // Closing a modal drawer may delete this tab: nothing of it is used after.
    const std::function<void()> close = params_.closeDrawerIfNeeded;
    // Copied into the coroutine along with the close callback, since params_ goes away with the
    // tab. Both copies must be made before close is called.
    const std::function<QCoro::Task<void>(ChapterWorkSearchHit)> reveal = params_.revealResult;
    // The drawer closes before the hit is revealed. Either callback may be unset: without close
    // the reveal still happens, and without reveal the coroutine ends here.
    if (close) close();
    if (!reveal) co_return;
    QCoro::Task<void> revealing = reveal(std::move(hit));
    co_await revealing;
}

}  // namespace quillory::chapter_page

#include "moc_reader_editor_search_tab.cpp"
