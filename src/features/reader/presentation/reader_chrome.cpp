/*
 * Builds, colours, places and fades the reader's two floating bars. ReaderChrome hands one
 * ReaderChromeInputs to both bars, then places them and shows or hides them; the order matters,
 * because the bottom bar knows whether it has buttons only once its setInputs has run.
 * ReaderChromeBar holds the shared motion: one progress value from 0 to 1 drives both opacity and
 * slide, whether the animation or a direct call sets it. Buttons look their callback up in the
 * stored actions when clicked, so new callbacks need no new connections.
 */
#include "features/reader/presentation/reader_chrome.h"

#include "features/reader/domain/reader_copy.h"
#include "l10n/localized_text.h"
#include "shared/appearance/app_color_scheme.h"
#include "shared/appearance/app_icon.h"
#include "shared/appearance/style_sheet_color.h"
#include "shared/controls/shared_app_bar_back_button.h"
#include "shared/controls/shared_icon_action_bar_button.h"

#include <QEasingCurve>
#include <QFontMetrics>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>

namespace quillory::reader {
namespace {

// Room around the decoration for its shadow, which would be clipped otherwise.
const QMargins kShadowRoom(14, 6, 14, 22);
// Laid over the accent colour in two places: behind an active icon button and behind the selected
// item of the community menu.
constexpr double kActiveFillOpacity = 0.14;
constexpr double kInactiveFillOpacity = 0.68;
constexpr double kChapterTitleOpacity = 0.72;
constexpr double kBottomSecondOpacity = 0.75;
constexpr int kMenuItemHeight = 48;
constexpr double kShadowOpacity = 0.06;
constexpr double kShadowOffset = 8;
// With six rings the spread grows in steps of 18 / 12 = 1.5 px up to 9 px. Shifted 8 px down, the
// widest ring reaches 17 px below the decoration, 1 px above it and 9 px to either side;
// kShadowRoom's 22, 6 and 14 must stay larger than these.
constexpr double kShadowBlur = 18;
constexpr int kShadowRings = 6;

// The colour goes in when the icon is made, so ReaderTopBar::setInputs makes its icons again to
// follow new colours. The size is that of the square ReaderChromeIconButton::paintEvent draws
// into.
QIcon chromeIcon(appearance::AppIconRole role, const QColor& colour) {
    return appearance::AppIcon::icon(role, colour, ReaderChromeIconButton::kIconSide);
}

void setTextColour(QLabel* label, const QColor& colour) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

// One line, cut with an ellipsis to the label's width.
class ReaderElidedLabel final : public QLabel {
public:
    using QLabel::QLabel;
    // refit measures full_, not the text on display, so a label that grows wider gets its dropped
    // words back. The tooltip keeps the whole text readable when the line is cut.
    void setFullText(const QString& text) {
        full_ = text;
        setToolTip(text);
        refit();
    }
    // A plain QLabel asks for at least the width of its text, which would stop the layout from
    // squeezing it and leave refit nothing to shorten. Zero width lets the title column shrink
    // beside the buttons; the height is kept so the line is not clipped.
    QSize minimumSizeHint() const override { return {0, QLabel::minimumSizeHint().height()}; }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QLabel::resizeEvent(event);
        refit();
    }

private:
    void refit() { setText(readerChromeFittedText(full_, fontMetrics(), std::max(0, width()))); }
    QString full_;
};

// The strings fill the markers by position: panel, text, divider, item height, selected fill.
QString menuStyle(const ReaderColors& colors) {
    return QStringLiteral(
               "QMenu { background: %1; color: %2; border: 1px solid %3; border-radius: 12px;"
               " padding: 6px 0; }"
               "QMenu::item { min-height: %4px; padding: 0 20px; }"
               "QMenu::item:selected { background: %5; }")
        .arg(appearance::styleSheetColor(colors.panelColor), appearance::styleSheetColor(colors.text),
             appearance::styleSheetColor(colors.divider), QString::number(kMenuItemHeight),
             appearance::styleSheetColor(appearance::withAlpha(colors.accent, kActiveFillOpacity)));
}

}  // namespace

// Tries candidates from long to short and returns the first that fits. "The Long Road · Part 2" is
// tried whole, then as "The Long Road", "The Long…" and "The…"; if none fits, Qt cuts between
// letters.
QString readerChromeFittedText(const QString& text, const QFontMetrics& metrics, int width) {
    if (metrics.horizontalAdvance(text) <= width) return text;
    const QString separator = QStringLiteral(" · ");
    QStringList parts = text.split(separator);
    while (parts.size() > 1) {
        parts.removeLast();
        const QString shorter = parts.join(separator);
        if (metrics.horizontalAdvance(shorter) <= width) return shorter;
    }
    // split gives at least one part even without a separator, so first() is valid. This part is
    // already known to be too wide, either as the whole text or as the last candidate of the loop,
    // so the search goes straight to cutting words.
    const QString& first = parts.first();
    const QString ellipsis(QChar(0x2026));
    // A space at index 0 has no word before it to keep, so the loop ends there. The test also
    // stops space - 1 from becoming -1, which lastIndexOf takes as a search from the last
    // character.
    for (qsizetype space = first.lastIndexOf(u' '); space > 0; space = first.lastIndexOf(u' ', space - 1)) {
        const QString cut = first.left(space).trimmed() + ellipsis;
        if (metrics.horizontalAdvance(cut) <= width) return cut;
    }
    return metrics.elidedText(first, Qt::ElideRight, width);
}

// Decides both whether the community button is visible and what its menu lists, so the button is
// hidden exactly when the menu would be empty. The order of the pushes is the order of the menu.
std::vector<ReaderCommunityMenuAction> readerCommunityMenuActions(const ReaderChromeActions& actions) {
    std::vector<ReaderCommunityMenuAction> items;
    if (actions.openCommunity) items.push_back(ReaderCommunityMenuAction::community);
    if (actions.toggleFavorite) items.push_back(ReaderCommunityMenuAction::favorite);
    if (actions.toggleFollow) items.push_back(ReaderCommunityMenuAction::follow);
    return items;
}

ReaderChromeIconButton::ReaderChromeIconButton(const QString& key, QWidget* parent) : QToolButton(parent) {
    setObjectName(key);
    setFixedSize(kSide, kSide);
    setIconSize(QSize(kIconSide, kIconSide));
    setCursor(Qt::PointingHandCursor);
    // An auto-raise QToolButton repaints when the pointer enters or leaves, which lets the hover
    // shade in paintEvent follow the pointer.
    setAutoRaise(true);
}

void ReaderChromeIconButton::setLook(const QIcon& icon, const QString& label, const ReaderColors& colors,
                                     bool active) {
    colors_ = colors;
    active_ = active;
    setIcon(icon);
    setToolTip(label);
    // The button draws no text, so the label reaches screen readers through this name.
    setAccessibleName(label);
    // colors_ and active_ are known only to this class's own paintEvent, so the repaint has to be
    // asked for here.
    update();
}

QColor ReaderChromeIconButton::fillColor() const {
    return active_ ? appearance::withAlpha(colors_.accent, kActiveFillOpacity)
                   : appearance::withAlpha(colors_.divider, kInactiveFillOpacity);
}

// Takes over from QToolButton's painting without calling it, so the style's frame, text and
// pressed look do not appear. A state that should be visible has to be drawn here.
void ReaderChromeIconButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    QColor fill = fillColor();
    // A factor of 108 divides the colour's brightness by 1.08, a slight darkening.
    if (underMouse()) fill = fill.darker(108);
    painter.setBrush(fill);
    painter.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    const QRect iconRect((width() - kIconSide) / 2, (height() - kIconSide) / 2, kIconSide, kIconSide);
    icon().paint(&painter, iconRect);
}

ReaderBarDecoration::ReaderBarDecoration(QWidget* parent) : QWidget(parent) {}

void ReaderBarDecoration::setColors(const ReaderColors& colors) {
    colors_ = colors;
    update();
}

void ReaderBarDecoration::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(appearance::withAlpha(colors_.divider, kBorderOpacity), 1));
    painter.setBrush(appearance::withAlpha(colors_.panelColor, kFillOpacity));
    // The 1 px border is centred on its path, so the half-pixel inset keeps its outer half inside
    // the widget.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kRadius, kRadius);
}

ReaderChromeBar::ReaderChromeBar(bool slidesUp, QWidget* parent)
    : QWidget(parent),
      slidesUp_(slidesUp),
      decoration_(new ReaderBarDecoration(this)),
      opacity_(new QGraphicsOpacityEffect(this)),
      animation_(new QVariantAnimation(this)) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(kShadowRoom);
    outer->addWidget(decoration_);
    row_ = new QHBoxLayout(decoration_);
    row_->setContentsMargins(10, 8, 10, 8);
    row_->setSpacing(8);
    // Matches the starting progress_ of 0 and shown_ of false, so the first animated showing
    // begins fully transparent.
    opacity_->setOpacity(0);
    setGraphicsEffect(opacity_);
    animation_->setDuration(kAnimationMs);
    animation_->setEasingCurve(QEasingCurve::OutCubic);
    connect(animation_, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { applyProgress(value.toDouble()); });
    // Both fades end here, so shown_ tells them apart: only a finished fade-out hides the widget.
    // Hiding any earlier would cut the fade short.
    connect(animation_, &QVariantAnimation::finished, this, [this] {
        if (!shown_) hide();
    });
    // Without an explicit hide a child widget appears together with its parent; this keeps the bar
    // out of sight until setShown asks for it.
    hide();
}

void ReaderChromeBar::setBarColors(const ReaderColors& colors) {
    decoration_->setColors(colors);
    shadow_ = colors.text;
    update();
}

void ReaderChromeBar::paintEvent(QPaintEvent*) {
    // A soft shadow below the decoration, drawn as widening rings: a graphics
    // effect cannot sit inside the bar's own fade.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // The bar paints before its child, so the decoration covers the middle of the shadow and
    // mainly the rim around it shows.
    const QRectF body = QRectF(decoration_->geometry()).translated(0, kShadowOffset);
    for (int ring = kShadowRings; ring >= 1; --ring) {
        const double spread = kShadowBlur * ring / (2.0 * kShadowRings);
        // Each ring carries 0.06 / 6 = 0.01 opacity. All six overlap next to the panel and add up
        // to about 0.06, while the outermost edge has one ring alone, which gives the soft
        // falloff.
        painter.setBrush(appearance::withAlpha(shadow_, kShadowOpacity / kShadowRings));
        painter.drawRoundedRect(body.adjusted(-spread, -spread, spread, spread),
                                ReaderBarDecoration::kRadius + spread, ReaderBarDecoration::kRadius + spread);
    }
}

// rest is the visible panel's rectangle; the widget itself is larger by the shadow's room, so a
// 776 x 60 panel makes an 804 x 88 widget. Applying the current progress again keeps a bar that is
// moved in mid-fade at the same point of its slide.
void ReaderChromeBar::place(const QRect& rest) {
    rest_ = rest + kShadowRoom;
    applyProgress(progress_);
}

void ReaderChromeBar::setShown(bool shown, bool animate) {
    // A repeated call does nothing once the bar has settled. It still goes through while an
    // animation runs, so a call with animate false then jumps to the end, and also when
    // isVisible() disagrees, as it does under a hidden parent.
    if (shown == shown_ && animation_->state() != QAbstractAnimation::Running && (shown == isVisible()))
        return;
    shown_ = shown;
    // Clicks go through at once, not only once the bar has faded.
    setAttribute(Qt::WA_TransparentForMouseEvents, !shown);
    // stop() does not emit finished, so breaking off a fade-out does not hide a bar that is about
    // to be shown again.
    animation_->stop();
    const double target = shown ? 1.0 : 0.0;
    if (shown) {
        // A hidden widget paints nothing, so it has to be shown before the fade-in starts. raise()
        // puts it above the host's other children.
        show();
        raise();
    }
    if (!animate) {
        applyProgress(target);
        if (!shown) hide();
        return;
    }
    // Starting from the current progress avoids a jump when the direction turns midway: a bar
    // hidden at 0.4 fades from 0.4 to 0, not from 1.
    animation_->setStartValue(progress_);
    animation_->setEndValue(target);
    animation_->start();
}

// The one place that turns progress into opacity and position, called by the animation, by place()
// and by unanimated changes, so the two cannot drift apart.
void ReaderChromeBar::applyProgress(double progress) {
    progress_ = progress;
    opacity_->setOpacity(progress);
    // At rest the bar paints plainly: the effect is only needed for the fade.
    opacity_->setEnabled(progress < 1.0);
    // The shadow's room is taken off again so that the slide follows the panel's height. For the
    // 60 px top bar that is 1.2 * 60 = 72 px at progress 0, 36 px at 0.5 and none at 1.
    const int travel =
        int(kSlideFactor * (rest_.height() - kShadowRoom.top() - kShadowRoom.bottom()) * (1 - progress));
    setGeometry(rest_.translated(0, slidesUp_ ? -travel : travel));
}

// The labels and buttons start as children of the bar, but adding them to row() moves them under
// the decoration, whose layout it is.
ReaderTopBar::ReaderTopBar(QWidget* parent) : ReaderChromeBar(true, parent) {
    setObjectName(QStringLiteral("reader-top-bar"));
    back_ = new ReaderChromeIconButton(QStringLiteral("reader-chrome-back"), this);
    bookTitle_ = new ReaderElidedLabel(this);
    bookTitle_->setObjectName(QStringLiteral("reader-chrome-book-title"));
    bookTitle_->setAlignment(Qt::AlignCenter);
    QFont bookFont = bookTitle_->font();
    bookFont.setPixelSize(15);
    bookFont.setWeight(QFont::DemiBold);
    bookTitle_->setFont(bookFont);
    chapterTitle_ = new ReaderElidedLabel(this);
    chapterTitle_->setObjectName(QStringLiteral("reader-chrome-chapter-title"));
    chapterTitle_->setAlignment(Qt::AlignCenter);
    QFont chapterFont = chapterTitle_->font();
    chapterFont.setPixelSize(12);
    chapterTitle_->setFont(chapterFont);
    sourceLine_ = new ReaderElidedLabel(this);
    sourceLine_->setObjectName(QStringLiteral("reader-chrome-source"));
    sourceLine_->setAlignment(Qt::AlignCenter);
    sourceLine_->setFont(chapterFont);
    sourceLine_->hide();
    auto* titles = new QVBoxLayout;
    titles->setSpacing(0);
    titles->addWidget(bookTitle_);
    titles->addWidget(chapterTitle_);
    titles->addWidget(sourceLine_);

    author_ = new ReaderChromeIconButton(QStringLiteral("reader-chrome-author"), this);
    comments_ = new ReaderChromeIconButton(QStringLiteral("reader-chrome-comments"), this);
    community_ = new ReaderChromeIconButton(QStringLiteral("reader-chrome-community"), this);
    bookmark_ = new ReaderChromeIconButton(QStringLiteral("reader-chrome-bookmark"), this);
    settings_ = new ReaderChromeIconButton(QStringLiteral("reader-chrome-settings"), this);
    row()->addWidget(back_);
    // The titles hold the only stretch, so they take the width the buttons leave and give it back
    // as more buttons show.
    row()->addLayout(titles, 1);
    for (ReaderChromeIconButton* button : {author_, comments_, community_, bookmark_, settings_}) {
        row()->addWidget(button);
    }
    // Takes a pointer to a member, not the function itself: the slot reads actions_ at the click,
    // so it calls whatever the last setInputs stored and ignores an empty action.
    const auto run = [this](std::function<void()> ReaderChromeActions::*action) {
        return [this, action] {
            if (actions_.*action) (actions_.*action)();
        };
    };
    connect(back_, &QToolButton::clicked, this, run(&ReaderChromeActions::back));
    connect(author_, &QToolButton::clicked, this, run(&ReaderChromeActions::openAuthor));
    connect(comments_, &QToolButton::clicked, this, run(&ReaderChromeActions::openComments));
    connect(bookmark_, &QToolButton::clicked, this, run(&ReaderChromeActions::toggleBookmark));
    connect(settings_, &QToolButton::clicked, this, run(&ReaderChromeActions::openSettings));
    connect(community_, &QToolButton::clicked, this, &ReaderTopBar::showCommunityMenu);
}

void ReaderTopBar::setInputs(const ReaderChromeInputs& inputs) {
    inputs_ = inputs;
    actions_ = inputs.actions;
    const ReaderColors& colors = inputs.colors;
    setBarColors(colors);
    // The header declares plain QLabel pointers because ReaderElidedLabel is local to this file.
    // The casts hold as long as the constructor creates all three labels as that type.
    static_cast<ReaderElidedLabel*>(bookTitle_)->setFullText(inputs.bookTitle);
    static_cast<ReaderElidedLabel*>(chapterTitle_)->setFullText(inputs.chapterTitle);
    setTextColour(bookTitle_, colors.text);
    setTextColour(chapterTitle_, appearance::withAlpha(colors.text, kChapterTitleOpacity));
    QStringList source;
    for (const std::optional<QString>& label : {inputs.sourceLabel, inputs.revisionLabel}) {
        // A missing or blank label is dropped before joining, so no stray separator appears:
        // "Online" with a blank revision gives "Online". With both gone the line is hidden and
        // takes no height.
        if (label && !label->trimmed().isEmpty()) source.append(label->trimmed());
    }
    static_cast<ReaderElidedLabel*>(sourceLine_)->setFullText(source.join(QStringLiteral(" · ")));
    setTextColour(sourceLine_, colors.accent);
    sourceLine_->setVisible(!source.isEmpty());
    using appearance::AppIconRole;
    back_->setLook(chromeIcon(AppIconRole::back, colors.text),
                   controls::SharedAppBarBackButton::backTooltip(), colors, false);
    back_->setVisible(bool(actions_.back));
    author_->setLook(chromeIcon(AppIconRole::person, colors.text), ReaderCopy::openAuthor(), colors, false);
    author_->setVisible(bool(actions_.openAuthor));
    comments_->setLook(chromeIcon(AppIconRole::chatBubble, colors.text), ReaderCopy::openComments(), colors,
                       false);
    // Needs both the flag and the callback, unlike the other buttons, which depend on callbacks
    // alone.
    comments_->setVisible(inputs.commentsAvailable && bool(actions_.openComments));
    community_->setLook(chromeIcon(AppIconRole::moreHorizontal, colors.text), ReaderCopy::communityActions(),
                        colors, false);
    community_->setVisible(!readerCommunityMenuActions(actions_).empty());
    if (inputs.bookmarked) {
        bookmark_->setLook(chromeIcon(AppIconRole::bookmarkFilled, colors.accent),
                           ReaderCopy::removeBookmark(), colors, true);
    } else {
        bookmark_->setLook(chromeIcon(AppIconRole::bookmark, colors.text), ReaderCopy::addBookmark(), colors,
                           false);
    }
    bookmark_->setVisible(bool(actions_.toggleBookmark));
    settings_->setLook(chromeIcon(AppIconRole::tune, colors.text), ReaderCopy::settings(), colors, false);
    settings_->setVisible(bool(actions_.openSettings));
}

// popup() returns at once, so the menu lives on the heap and deletes itself when closed. Its
// labels and colours are those of the moment it opens; the callbacks are looked up on the click
// and checked again, since setInputs may have run in between.
void ReaderTopBar::showCommunityMenu() {
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("reader-community-menu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setStyleSheet(menuStyle(inputs_.colors));
    for (const ReaderCommunityMenuAction item : readerCommunityMenuActions(actions_)) {
        switch (item) {
            case ReaderCommunityMenuAction::community:
                menu->addAction(ReaderCopy::openCommunity(), this, [this] {
                    if (actions_.openCommunity) actions_.openCommunity();
                });
                break;
            case ReaderCommunityMenuAction::favorite:
                menu->addAction(inputs_.isFavorite ? ReaderCopy::removeFavorite() : ReaderCopy::addFavorite(),
                                this, [this] {
                                    if (actions_.toggleFavorite) actions_.toggleFavorite();
                                });
                break;
            case ReaderCommunityMenuAction::follow:
                menu->addAction(
                    inputs_.isFollowing ? ReaderCopy::unfollowAuthor() : ReaderCopy::followAuthor(), this,
                    [this] {
                        if (actions_.toggleFollow) actions_.toggleFollow();
                    });
                break;
        }
    }
    // Opens the menu 4 px below the button's left edge, at y = 44 for the 40 px button.
    menu->popup(community_->mapToGlobal(QPoint(0, community_->height() + 4)));
}

ReaderBottomBar::ReaderBottomBar(QWidget* parent) : ReaderChromeBar(false, parent) {
    setObjectName(QStringLiteral("reader-bottom-bar"));
}

// Condenses what the buttons are built from into one string and rebuilds them only when it
// differs. Anything new that changes their look or presence must go into the string too, or the
// bar keeps its old buttons.
void ReaderBottomBar::setInputs(const ReaderChromeInputs& inputs) {
    const ReaderChromeActions& given = inputs.actions;
    // The page sets the inputs on every page turn; the buttons change only with these.
    const QString signature =
        QStringLiteral("%1%2%3%4%5 %6 %7 %8 %9 %10")
            .arg(int(bool(given.openContents)))
            .arg(int(bool(given.openBrightness)))
            .arg(int(bool(given.openReadingControls)))
            .arg(int(bool(given.openTypesetting)))
            .arg(int(bool(given.openReadAloud)))
            .arg(inputs.colors.text.name(QColor::HexArgb), inputs.colors.divider.name(QColor::HexArgb),
                 inputs.colors.panelColor.name(QColor::HexArgb))
            .arg(int(inputs.speaking))
            .arg(int(inputs.paused));
    // Stored before the early return, so kept buttons still call the newest callbacks.
    actions_ = given;
    // signature_ starts empty and a built signature never is, so the first call always fills the
    // bar.
    if (signature == signature_) return;
    signature_ = signature;
    setBarColors(inputs.colors);
    // Later: the press that led here may still be running in one of them.
    while (QLayoutItem* item = row()->takeAt(0)) {
        if (QWidget* button = item->widget()) {
            // Deletion waits for the event loop, so the old button is hidden now to keep it from
            // showing among the new ones.
            button->hide();
            button->deleteLater();
        }
        // takeAt hands the layout item over to the caller; deleting it leaves the widget itself
        // alone.
        delete item;
    }
    buttonCount_ = 0;
    const controls::SharedIconActionBarButton::Style look{
        inputs.colors.text, appearance::withAlpha(inputs.colors.divider, kBottomSecondOpacity)};
    // The local lambda works by reference during this call, but the callback given to the button
    // outlives it and so captures just this and the member pointer by value. The equal stretch of
    // 1 shares the width evenly.
    const auto add = [&](const char* key, appearance::AppIconRole role, const QString& label,
                         std::function<void()> ReaderChromeActions::*action) {
        if (!(actions_.*action)) return;
        row()->addWidget(new controls::SharedIconActionBarButton(
                             QString::fromLatin1(key),
                             appearance::AppIcon::icon(role, inputs.colors.text,
                                                       controls::SharedIconActionBarButton::kIconSize),
                             label, look,
                             [this, action] {
                                 if (actions_.*action) (actions_.*action)();
                             },
                             this),
                         1);
        ++buttonCount_;
    };
    using appearance::AppIconRole;
    add("reader-open-toc", AppIconRole::listAlt, ReaderCopy::toc(), &ReaderChromeActions::openContents);
    add("reader-open-brightness", AppIconRole::palette, ReaderCopy::brightness(),
        &ReaderChromeActions::openBrightness);
    add("reader-open-controls", AppIconRole::linearScale, ReaderCopy::readingProgress(),
        &ReaderChromeActions::openReadingControls);
    add("reader-open-typeset", AppIconRole::textFields, l10n::textOf(QStringLiteral("writerTypeset")),
        &ReaderChromeActions::openTypesetting);
    // speaking wins if both flags are set; with neither, the plain volume icon shows.
    const AppIconRole readAloud = inputs.speaking ? AppIconRole::pauseCircle
                                  : inputs.paused ? AppIconRole::playCircle
                                                  : AppIconRole::volume;
    add("reader-open-tts", readAloud, ReaderCopy::ttsTab(), &ReaderChromeActions::openReadAloud);
}

// The host is the Qt parent of this object and of both bars, so it owns all three.
ReaderChrome::ReaderChrome(QWidget* host)
    : QObject(host), top_(new ReaderTopBar(host)), bottom_(new ReaderBottomBar(host)) {}

void ReaderChrome::setInputs(const ReaderChromeInputs& inputs) {
    // Compared before inputs_ is overwritten, as is the old inset below. Before the first layout
    // the bars have no resting place to slide to, so a change then applies without animation.
    const bool animate = placed_ && inputs.visible != inputs_.visible;
    const double oldInset = inputs_.topInset;
    inputs_ = inputs;
    top_->setInputs(inputs);
    bottom_->setInputs(inputs);
    // Runs before setShown so that a slide heads for the new place. It uses the host's whole
    // rectangle, not the area last passed to layout.
    if (oldInset != inputs.topInset && placed_) layout(top_->parentWidget()->rect());
    top_->setShown(inputs.visible, animate);
    // hasButtons is current only because bottom_->setInputs ran above.
    bottom_->setShown(inputs.visible && bottom_->hasButtons(), animate);
}

// Reads inputs_.topInset, so the inputs should be set first. An 800 x 600 area with an inset of 24
// gives both bars x = 12 and a width of 776, the top one at y = 32.
void ReaderChrome::layout(const QRect& area) {
    placed_ = true;
    const int width = std::max(0, area.width() - 2 * kSideInset);
    top_->place(QRect(area.left() + kSideInset, area.top() + int(inputs_.topInset) + kTopGap, width,
                      ReaderTopBar::kHeight));
    // QRect::bottom() is the last row inside the area, hence the + 1. At height 600 that is 599 +
    // 1 - 12 - 62 = 526, so the bar ends 12 px above the edge.
    bottom_->place(QRect(area.left() + kSideInset, area.bottom() + 1 - kSideInset - ReaderBottomBar::kHeight,
                         width, ReaderBottomBar::kHeight));
}

}  // namespace quillory::reader

#include "moc_reader_chrome.cpp"
