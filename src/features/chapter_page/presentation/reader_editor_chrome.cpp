/*
 * Decides from a few flags which bars may lie over the editor, then fills, paints and slides them.
 * ReaderEditorChromeState turns focus, keyboard and menu changes into answers about visibility and
 * body padding without touching a widget. The three bars take their contents through setValues and
 * their place through layOut, which hands a shown or hidden rectangle to the shared place() for a
 * jump or a slide. The top bar and editing header elide their text against the current width, so
 * layOut has to come before setValues for the text to fit.
 */
#include "features/chapter_page/presentation/reader_editor_chrome.h"
#include "shared/appearance/app_icon.h"

#include "features/editor/presentation/editor_save_status_dot.h"
#include "l10n/app_localizations.h"
#include "l10n/localized_text.h"
#include "l10n/word_count_format.h"
#include "shared/appearance/app_color_scheme.h"
#include "shared/appearance/app_theme.h"
#include "shared/controls/shared_action_bar_decoration.h"
#include "shared/controls/shared_action_bar_tonal_icon_button.h"
#include "shared/controls/shared_app_bar_back_button.h"
#include "shared/controls/shared_icon_action_bar_button.h"

#include <QEasingCurve>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPropertyAnimation>
#include <QToolButton>

namespace quillory::chapter_page {

namespace {

// Serves as the size the glyphs are requested at and as the buttons' icon size, so the two stay
// equal.
constexpr int kChromeGlyphSide = 20;

QIcon chromeIcon(appearance::AppIconRole role, const QColor& colour) {
    return appearance::AppIcon::icon(role, colour, kChromeGlyphSide);
}

// The small body style of the summary, the leading text and the time.
QLabel* chromeSmallLabel(QWidget* parent) {
    auto* label = new QLabel(parent);
    // Titles can contain characters that look like markup; plain text shows them literally.
    label->setTextFormat(Qt::PlainText);
    QFont font = label->font();
    font.setPixelSize(12);
    font.setWeight(QFont::DemiBold);
    label->setFont(font);
    return label;
}

// Changes the one colour role a label draws its text with and leaves the rest of its palette
// alone.
void styleChromeLabel(QLabel* label, const reader::ReaderThemePalette& palette) {
    QPalette colours = label->palette();
    colours.setColor(QPalette::WindowText, appearance::withAlpha(palette.text, 0.68));
    label->setPalette(colours);
}

// The buttons show an icon without words, so the tooltip doubles as the accessible name. The
// callback receives the button itself, which lets a caller anchor a menu to it.
QToolButton* chromeIconButton(const QString& identity, const QString& tooltip, const QIcon& icon,
                              std::function<void(QToolButton*)> onPressed, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setObjectName(identity);
    button->setToolTip(tooltip);
    button->setAccessibleName(tooltip);
    button->setIcon(icon);
    button->setIconSize(QSize(kChromeGlyphSide, kChromeGlyphSide));
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    // The button is also the context object, so the connection ends with it and the captured
    // pointer cannot outlive it.
    QObject::connect(button, &QToolButton::clicked, button, [button, onPressed] { onPressed(button); });
    return button;
}

// Falls back to a default scheme while no theme is current, so the dot can be built before one is
// set.
appearance::AppColorScheme chromeDotScheme() {
    if (const appearance::AppTheme* theme = appearance::AppTheme::current()) return theme->scheme();
    return appearance::AppColorScheme{};
}

}  // namespace

// ---- state

bool ReaderEditorChromeState::setEditorFocused(bool focused) {
    // Gaining focus hides the bars. Losing it also clears the keyboard flag, because the keyboard
    // has nothing left to type into, and brings the bars back unless the editor menu is open.
    if (focused == editorFocused) return false;
    editorFocused = focused;
    if (focused) {
        chromeVisible = false;
    } else {
        keyboardVisible = false;
        chromeVisible = !editorMenuVisible;
    }
    return true;
}

bool ReaderEditorChromeState::setEditorMenuVisible(bool visible) {
    if (visible == editorMenuVisible) return false;
    editorMenuVisible = visible;
    // Closing the menu brings the bars back only if neither the focus nor the keyboard still holds
    // them away. With the editor focused, opening and closing the menu therefore leaves
    // chromeVisible false.
    chromeVisible = !visible && !editorFocused && !keyboardVisible;
    return true;
}

bool ReaderEditorChromeState::setKeyboardVisible(bool visible) {
    if (visible == keyboardVisible) return false;
    keyboardVisible = visible;
    // The focus is not asked: the bars return once the keyboard goes.
    chromeVisible = !visible && !editorMenuVisible;
    return true;
}

// Clears the three conditions that hide the bars along with setting the flag, since chromeShown
// would still answer false with the keyboard or the menu flag left on. Returns false when the
// state is already the full one.
bool ReaderEditorChromeState::restoreFullChrome() {
    if (!editorFocused && !keyboardVisible && !editorMenuVisible && chromeVisible) return false;
    editorFocused = false;
    keyboardVisible = false;
    editorMenuVisible = false;
    chromeVisible = true;
    return true;
}

// The flag alone does not decide: an open keyboard or menu overrules it, and desktop mode has no
// floating bars.
bool ReaderEditorChromeState::chromeShown(bool desktop) const {
    return !desktop && !keyboardVisible && !editorMenuVisible && chromeVisible;
}

// Excludes the full chrome, so the two never show together. Both can be absent: with the keyboard
// flag set but neither focus nor menu, nothing is shown at the top.
bool ReaderEditorChromeState::editingHeaderShown(bool desktop) const {
    return !desktop && !chromeShown(desktop) && (editorFocused || editorMenuVisible);
}

double ReaderEditorChromeState::topInset(bool desktop) const { return desktop ? 0 : stableTopInset; }

// With a top inset of 24 and a toolbar of 52, the full chrome gives 76 at the top and 48 at the
// bottom. While editing it is 24 + 44 = 68 and 0, and with neither bar the top inset of 24
// remains.
QMargins ReaderEditorChromeState::bodyInset(bool desktop, double toolbarHeight) const {
    if (desktop) return {};
    const bool chrome = chromeShown(desktop);
    const double top = topInset(desktop) +
                       (chrome ? toolbarHeight : editingHeaderShown(desktop) ? kEditingHeaderHeight : 0);
    return QMargins(0, qRound(top), 0, chrome ? kBottomBarInset : 0);
}

// ---- texts

QString readerEditorSaveStatusLabel(const l10n::AppLocalizations& texts, editor::EditorSaveStatus status) {
    switch (status) {
    case editor::EditorSaveStatus::saving:
        return texts.saveSaving();
    case editor::EditorSaveStatus::unsaved:
        return texts.saveDirty();
    case editor::EditorSaveStatus::saved:
        // Leaves the switch for the shared return below, which also covers a value outside the
        // three listed.
        break;
    }
    return texts.saveSaved();
}

// Both parts are trimmed before they are tested, so blanks count as empty. "3" and "Rain" give "3
// Rain", one part alone stands without a stray space, and two empty parts give three dots so the
// header is not bare.
QString readerEditorHeaderLeadingLabel(const QString& label, const QString& title) {
    const QString trimmedLabel = label.trimmed();
    const QString trimmedTitle = title.trimmed();
    if (trimmedLabel.isEmpty() && trimmedTitle.isEmpty()) return QStringLiteral("...");
    if (trimmedLabel.isEmpty()) return trimmedTitle;
    if (!trimmedTitle.isEmpty()) return trimmedLabel + u' ' + trimmedTitle;
    return trimmedLabel;
}

QString formatReaderEditorHeaderTime(const QDateTime& time, const QLocale& locale) {
    return locale.toString(time.time(), QLocale::ShortFormat);
}

// ---- save status summary

ReaderEditorSaveStatusSummary::ReaderEditorSaveStatusSummary(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("reader-editor-save-status-summary"));
    // The title gives way, never the summary.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    dot_ = new editor::EditorSaveStatusDot(editor::EditorSaveStatus::saved, chromeDotScheme(), kDotSide, this);
    words_ = chromeSmallLabel(this);
    row->addWidget(dot_, 0, Qt::AlignVCenter);
    row->addWidget(words_, 0, Qt::AlignVCenter);
}

void ReaderEditorSaveStatusSummary::setValues(editor::EditorSaveStatus status, qint64 wordCount,
                                              const reader::ReaderThemePalette& palette) {
    const l10n::AppLocalizations& texts = l10n::AppLocalizations::of();
    // The scheme is read again on each call, so a theme changed since construction reaches the
    // dot.
    dot_->setScheme(chromeDotScheme());
    dot_->setStatus(status);
    words_->setText(l10n::formatWordCountStandalone(wordCount, texts.languageCode()));
    styleChromeLabel(words_, palette);
    // Reads the word count back from the label, so it has to follow setText. The status is spoken
    // here because the dot shows it by colour alone.
    setAccessibleName(readerEditorSaveStatusLabel(texts, status) + QStringLiteral(", ") + words_->text());
}

QString ReaderEditorSaveStatusSummary::text() const { return words_->text(); }

// ---- sliding views

void ReaderEditorChromeView::place(const QRect& target, bool shown) {
    const bool flipped = shown != shown_;
    shown_ = shown;
    resize(target.size());
    if (!flipped || !isVisible()) {
        // A slide still running would go on writing the old positions over the move below, so it
        // is stopped and removed first. A repeated call with the same state during a slide thus
        // ends it at the new target.
        if (auto* running = findChild<QPropertyAnimation*>(QString(), Qt::FindDirectChildrenOnly)) {
            running->stop();
            delete running;
        }
        move(target.topLeft());
        return;
    }
    auto* slide = new QPropertyAnimation(this, "pos", this);
    slide->setDuration(kSlideMs);
    slide->setEasingCurve(QEasingCurve::OutCubic);
    // Starting from the present position lets a flip halfway through a slide turn round without a
    // jump.
    slide->setStartValue(pos());
    slide->setEndValue(target.topLeft());
    slide->start(QAbstractAnimation::DeleteWhenStopped);
}

// ---- top bar

ReaderEditorTopBar::ReaderEditorTopBar(ReaderEditorTopBarActions actions, QWidget* parent)
    : ReaderEditorChromeView(parent), actions_(std::move(actions)) {
    setObjectName(QStringLiteral("reader-editor-top-bar"));
    row_ = new QHBoxLayout(this);
    // The bottom margin includes the shadow room, which belongs to the widget but not to the
    // visible bar; without it the buttons would sit too low.
    row_->setContentsMargins(kSideGap + kInnerGap, kInnerGap, kSideGap + kInnerGap, kInnerGap + kShadowRoom);
    row_->setSpacing(0);
    auto* middle = new QWidget(this);
    auto* centred = new QHBoxLayout(middle);
    centred->setContentsMargins(0, 0, 0, 0);
    centred->setSpacing(3);
    title_ = new QLabel(middle);
    title_->setObjectName(QStringLiteral("reader-editor-top-bar-title"));
    QFont font = title_->font();
    // 14.5 logical pixels, as near as whole pixels allow.
    font.setPixelSize(15);
    font.setBold(true);
    title_->setFont(font);
    title_->setTextFormat(Qt::PlainText);
    summary_ = new ReaderEditorSaveStatusSummary(middle);
    // Equal stretches at both ends keep the title and the summary centred as one group between the
    // buttons.
    centred->addStretch(1);
    centred->addWidget(title_, 0);
    centred->addWidget(summary_, 0);
    centred->addStretch(1);
    row_->addWidget(middle, 1);
}

// Icons are made in a fixed colour, so a new palette needs new buttons. On the first call the
// pointers are null and the deletes do nothing. The callbacks for summary and more are called
// unchecked, so both must be set.
void ReaderEditorTopBar::rebuildButtons() {
    delete back_;
    delete summaryButton_;
    delete moreButton_;
    back_ = new controls::SharedAppBarBackButton(actions_.back, palette_.text, -2, this);
    summaryButton_ = chromeIconButton(
        QStringLiteral("chapter-editor-summary"), l10n::textOf(QStringLiteral("chapterDetail.viewSummary")),
        chromeIcon(appearance::AppIconRole::autoAwesome, palette_.text),
        [this](QToolButton*) { actions_.summary(); }, this);
    moreButton_ = chromeIconButton(
        QStringLiteral("chapter-editor-more"), l10n::AppLocalizations::of().writerMore(),
        chromeIcon(appearance::AppIconRole::more, palette_.text),
        [this](QToolButton* button) { actions_.more(button); }, this);
    // The middle widget is already in the row: back goes in front of it and the other two are
    // appended, giving back, title, summary, more.
    row_->insertWidget(0, back_);
    row_->addWidget(summaryButton_);
    row_->addWidget(moreButton_);
}

void ReaderEditorTopBar::setValues(const QString& title, qint64 wordCount, editor::EditorSaveStatus status,
                                   const reader::ReaderThemePalette& palette) {
    // A null back button marks the first call, when the buttons must be built even if the palette
    // equals the default one.
    if (back_ == nullptr || palette != palette_) {
        palette_ = palette;
        rebuildButtons();
        QPalette colours = title_->palette();
        colours.setColor(QPalette::WindowText, palette.text);
        title_->setPalette(colours);
        update();
    }
    // Elided to the room the row leaves it.
    const int room = std::max(0, width() - 2 * (kSideGap + kInnerGap) - 3 * 48 - summary_->sizeHint().width());
    title_->setText(title_->fontMetrics().elidedText(title, Qt::ElideRight, room));
    // The label holds the shortened text, so the full title is kept in the tooltip, where title()
    // reads it back.
    title_->setToolTip(title);
    summary_->setValues(status, wordCount, palette);
}

QString ReaderEditorTopBar::title() const { return title_->toolTip(); }

void ReaderEditorTopBar::layOut(int pageWidth, double topInset, int toolbarHeight, bool shown) {
    barHeight_ = toolbarHeight;
    // Hidden, the bar must clear the page's top edge with its shadow. With no inset and a toolbar
    // of 52, the widget starts at -114, is 76 high and ends at -38. A toolbar higher than 90 plus
    // the inset would still peek out.
    const int top = shown ? qRound(topInset) : -qRound(topInset + kHiddenExtra) - kShadowRoom;
    place(QRect(0, top, pageWidth, toolbarHeight + kShadowRoom), shown);
}

void ReaderEditorTopBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bar(kSideGap, 0, width() - 2 * kSideGap, barHeight_);
    // A soft shadow 6 pixels down: a few widening rings fading out.
    painter.setPen(Qt::NoPen);
    // The weights 6 to 1 add up to 21, so the ring opacities total 0.05 where they overlap. The
    // last ring grows 7.5 pixels a side and reaches 13.5 below the bar, inside the shadow room of
    // 24.
    for (int ring = 0; ring < 6; ++ring) {
        painter.setBrush(appearance::withAlpha(palette_.text, 0.05 * (6 - ring) / 21.0));
        const double grow = ring * 3.0;
        painter.drawRoundedRect(bar.translated(0, 6).adjusted(-grow / 2, -grow / 2, grow / 2, grow / 2),
                                kRadius + grow / 2, kRadius + grow / 2);
    }
    painter.setPen(QPen(appearance::withAlpha(palette_.text, 0.08), 1));
    painter.setBrush(palette_.surface);
    // Half a pixel inwards puts the one-pixel outline on whole pixels, and painting last covers
    // the shadow under the bar.
    painter.drawRoundedRect(bar.adjusted(0.5, 0.5, -0.5, -0.5), kRadius, kRadius);
}

// ---- editing header

ReaderEditorEditingHeader::ReaderEditorEditingHeader(QWidget* parent) : ReaderEditorChromeView(parent) {
    setObjectName(QStringLiteral("reader-editor-editing-header"));
    // Clicks on the header pass through to what lies beneath it, so it cannot block the text being
    // edited.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    leading_ = chromeSmallLabel(this);
    leading_->setObjectName(QStringLiteral("reader-editor-editing-header-leading"));
    // Ignoring the text's own width keeps a long title from widening its column at the cost of the
    // other two.
    leading_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto* middle = new QWidget(this);
    auto* trailing = new QWidget(this);
    auto* trailingRow = new QHBoxLayout(trailing);
    trailingRow->setContentsMargins(0, 0, 0, 0);
    trailingRow->setSpacing(8);
    summary_ = new ReaderEditorSaveStatusSummary(trailing);
    time_ = chromeSmallLabel(trailing);
    time_->setObjectName(QStringLiteral("reader-editor-editing-header-time"));
    time_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    trailingRow->addStretch(1);
    trailingRow->addWidget(summary_);
    trailingRow->addWidget(time_);
    // Three columns of equal width.
    row->addWidget(leading_, 1);
    row->addWidget(middle, 1);
    row->addWidget(trailing, 1);
}

void ReaderEditorEditingHeader::setValues(const QString& leadingText, const QString& timeText, qint64 wordCount,
                                          editor::EditorSaveStatus status, const reader::ReaderThemePalette& palette) {
    styleChromeLabel(leading_, palette);
    styleChromeLabel(time_, palette);
    // The room is one column: a page 400 wide gives a header of 364 and a leading text of at most
    // 121 pixels. The full text stays in the tooltip for leadingText().
    const int room = std::max(0, (width() / 3));
    leading_->setText(leading_->fontMetrics().elidedText(leadingText, Qt::ElideRight, room));
    leading_->setToolTip(leadingText);
    time_->setText(timeText);
    summary_->setValues(status, wordCount, palette);
}

QString ReaderEditorEditingHeader::leadingText() const { return leading_->toolTip(); }
QString ReaderEditorEditingHeader::timeText() const { return time_->text(); }

void ReaderEditorEditingHeader::layOut(int pageWidth, double topInset, bool shown) {
    // Shown, the header ends 6 + 28 = 34 pixels below the inset, within the 44 the body leaves for
    // it. Hidden with no inset, it spans -48 to -20.
    const int top = shown ? qRound(topInset) + kShownGap : -qRound(topInset + kHiddenExtra);
    place(QRect(kSideGap, top, std::max(0, pageWidth - 2 * kSideGap), kHeight), shown);
}

// ---- bottom bar

ReaderEditorBottomBar::ReaderEditorBottomBar(ReaderEditorBottomBarActions actions, QWidget* parent)
    : ReaderEditorChromeView(parent), actions_(std::move(actions)) {
    setObjectName(QStringLiteral("reader-editor-bottom-bar"));
    row_ = new QHBoxLayout(this);
    // Unlike the top bar, this one has shadow room above as well as below. The row stays empty
    // until setValues brings a palette.
    row_->setContentsMargins(kSideGap + kHorizontalInset, kShadowRoom + kVerticalInset, kSideGap + kHorizontalInset,
                             kVerticalInset + kShadowRoom);
    row_->setSpacing(kActionGap);
}

void ReaderEditorBottomBar::setValues(const reader::ReaderThemePalette& palette, bool pinned, bool wide) {
    // The built_ flag forces the first build even when the values equal the defaults. After that,
    // equal values return early and keep the existing buttons.
    if (built_ && palette == palette_ && pinned == pinned_ && wide == wide_) return;
    palette_ = palette;
    pinned_ = pinned;
    wide_ = wide;
    built_ = true;
    rebuild();
    update();
}

void ReaderEditorBottomBar::rebuild() {
    // takeAt hands over the item but not its widget, so both are deleted. A spacing item has no
    // widget, and deleting null is harmless.
    while (QLayoutItem* item = row_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const l10n::AppLocalizations& texts = l10n::AppLocalizations::of();
    const controls::SharedIconActionBarButton::Style style{palette_.text, appearance::withAlpha(palette_.divider, 0.75)};
    const struct {
        const char* identity;
        QString label;
        QIcon icon;
        // Refers to a member of actions_ instead of copying it, which holds because the table
        // lives no longer than this call.
        const std::function<void()>& action;
    } entries[] = {
        {"reader-editor-open-toc", texts.writerToc(), chromeIcon(appearance::AppIconRole::toc, palette_.text),
         actions_.toc},
        {"reader-editor-open-theme", texts.writerTheme(),
         chromeIcon(appearance::AppIconRole::palette, palette_.text), actions_.theme},
        {"reader-editor-open-annotations", texts.writerAnnotations(),
         chromeIcon(appearance::AppIconRole::notesPage, palette_.text), actions_.annotations},
        {"reader-editor-open-typeset", texts.writerTypeset(),
         chromeIcon(appearance::AppIconRole::textFields, palette_.text), actions_.typeset},
        {"reader-editor-open-search", texts.writerSearch(),
         chromeIcon(appearance::AppIconRole::search, palette_.text), actions_.search},
    };
    for (const auto& entry : entries) {
        auto* button = new controls::SharedIconActionBarButton(QString::fromLatin1(entry.identity), entry.icon,
                                                               entry.label, style, entry.action, this);
        row_->addWidget(button, 1);
    }
    if (!wide_) return;
    row_->addSpacing(kActionGap);
    // The label names what a click will do, so it reads as unfixing while pinned. Colour and label
    // are fixed at construction, which is why setValues rebuilds when pinned changes.
    auto* pin = new controls::SharedActionBarTonalIconButton(
        pinned_ ? texts.writerUnfixDrawer() : texts.writerFixDrawer(),
        chromeIcon(appearance::AppIconRole::dock, pinned_ ? palette_.accent : palette_.text),
        pinned_ ? palette_.accent : palette_.text, palette_.divider, pinned_, actions_.togglePin, this);
    pin->setObjectName(QStringLiteral("reader-editor-pin-drawer"));
    row_->addWidget(pin, 0, Qt::AlignVCenter);
}

void ReaderEditorBottomBar::layOut(int pageWidth, int pageHeight, bool shown) {
    const int height = controls::SharedIconActionBarButton::kMinHeight + 2 * kVerticalInset + 2 * kShadowRoom;
    // The bar's bottom edge, not the shadow room's, sits at the gap.
    const int barBottom = shown ? pageHeight - kShownGap : pageHeight + kHiddenBottom;
    // On a page 800 high the shown bar ends at 792 and the widget at 820, so the last 20 pixels of
    // shadow room fall outside the page.
    place(QRect(0, barBottom + kShadowRoom - height, pageWidth, height), shown);
}

void ReaderEditorBottomBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Takes off the same side gaps and shadow room as the row's margins, so the painted bar and
    // the buttons line up.
    const QRectF bar = QRectF(rect()).adjusted(kSideGap, kShadowRoom, -kSideGap, -kShadowRoom);
    controls::SharedActionBarDecoration::of(palette_.divider, palette_.text, palette_.surface).paint(painter, bar);
}

// ---- floating button

ReaderEditorFloatingChromeButton::ReaderEditorFloatingChromeButton(const reader::ReaderThemePalette& palette,
                                                                   std::function<void()> onPressed, QWidget* parent)
    : QWidget(parent), palette_(palette), onPressed_(std::move(onPressed)) {
    setObjectName(QStringLiteral("reader-style-editor-chrome"));
    setCursor(Qt::PointingHandCursor);
    setFixedSize(kSide, kSide);
}

// The button places itself, so this has to run again when the page changes size. A page of 400 by
// 800 puts it at 344, 744.
void ReaderEditorFloatingChromeButton::layOut(QSize page) {
    move(page.width() - kEdgeGap - kSide, page.height() - kEdgeGap - kSide);
}

void ReaderEditorFloatingChromeButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(appearance::withAlpha(palette_.text, 0.12), 1));
    painter.setBrush(palette_.surface);
    painter.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    const QPixmap arrow = appearance::AppIcon::pixmap(appearance::AppIconRole::arrowUp, kChromeGlyphSide,
                                                      palette_.text, devicePixelRatioF());
    // Centres the glyph: (40 - 20) / 2 leaves 10 pixels on each side.
    painter.drawPixmap((kSide - kChromeGlyphSide) / 2, (kSide - kChromeGlyphSide) / 2, arrow);
}

void ReaderEditorFloatingChromeButton::mouseReleaseEvent(QMouseEvent* event) {
    // Acts on release, so dragging off the button before letting go cancels the press. The test
    // uses the square bounds, corners outside the circle included, and an empty callback is
    // skipped.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onPressed_) onPressed_();
}

}  // namespace quillory::chapter_page

#include "moc_reader_editor_chrome.cpp"
