/*
 * Draws and runs the two kinds of shelf page, a work's cover and the empty book, and formats the
 * date line a work shows. A work slide holds one set of inputs: its constructor and later
 * setInputs calls both go through apply, which compares old and new inputs and touches sizes and
 * animations only where they differ. Clicks on the cover, the menu and the main button end in
 * callbacks from those inputs, so the slide never changes a work or its own current state. Hover
 * and menu state live in the slide and survive new inputs. Visual changes that come from within
 * are announced through looksChanged.
 */
#include "features/desktop/presentation/desktop_bookshelf_slides.h"

#include "l10n/placeholders.h"
#include "shared/appearance/app_icon.h"

#include "l10n/word_count_format.h"

#include <QAbstractButton>
#include <QEvent>
#include <QGraphicsBlurEffect>
#include <QGraphicsOpacityEffect>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPixmapCache>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <cmath>

namespace quillory::desktop {
namespace {

// Room for both sides together: the cover is centred, so 6 lie on each side of it.
constexpr int kSlideSideRoom = 12;
constexpr qreal kSlideCornerRadius = 9;
constexpr int kSlideMenuInset = 8;
constexpr int kSlideMenuIconSide = 20;
constexpr int kSlideMenuMinWidth = 145;
constexpr int kSlideCreateIconSide = 48;
const QString kSlideFactSeparator = QStringLiteral("  ·  ");

// Both slides take their width and their size hint from here, so the two stay equal. A half rounds
// up: a height of 300 gives 225, and 250 gives 187.5 and so 188.
int slideCoverWidth(int coverHeight) { return int(std::lround(coverHeight * 0.75)); }

QString twoDigits(int value) { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); }

// The current chapter is left out when it is 0 or less, while the chapter count and the word count
// always appear. Chapter 3 of 12 starts "Chapter 3  ·  12 chapters  ·  " in English.
QString slideFactsLine(const library::NouvraWork& work, bool english) {
    QStringList parts;
    if (work.currentChapter > 0) {
        parts << (english ? QStringLiteral("Chapter %1").arg(work.currentChapter)
                          : QStringLiteral("第%1章").arg(work.currentChapter));
    }
    parts << (english ? l10n::countedNoun(work.chapterCount, u"chapter", u"chapters")
                      : QStringLiteral("%1 章").arg(work.chapterCount));
    parts << l10n::formatWordCountStandalone(work.wordCount, english ? u"en" : u"zh");
    return parts.join(kSlideFactSeparator);
}

void setElided(QLabel* label, const QString& text, int width) {
    // Polishing first applies the style's font to the label; otherwise the text could be measured
    // in a font other than the one it is drawn in.
    label->ensurePolished();
    label->setText(label->fontMetrics().elidedText(text, Qt::ElideRight, width));
    // The tooltip carries the full text only when it was cut, and is cleared again when a later
    // text fits.
    label->setToolTip(label->text() == text ? QString() : text);
}

// A cover's shadow on a side slide and on the current one.
struct SlideShadow {
    // The painter's opacity at full weight, since the picture itself is opaque black.
    double alpha;
    // How far the shadow is shifted down.
    int offset;
    // Both the blur radius and the margin left around the cover shape in the picture.
    int blur;
};
// A shadow reaches blur minus offset above the cover: 20 - 10 = 10 here and 34 - 18 = 16 for the
// current one. The latter uses up kShadowTopRoom exactly, so more blur or less offset needs more
// room there or the top is clipped.
constexpr SlideShadow kSlideSideShadow{0.12, 10, 20};
constexpr SlideShadow kSlideCurrentShadow{0.20, 18, 34};

// The rounded cover shape blurred, opaque black, with room for the blur on
// every side; blurred once per size and shared by every slide.
QPixmap slideShadowPicture(QSize cover, int blur, qreal ratio) {
    // Everything the picture depends on is in the key, the pixel ratio too, so screens of
    // different density don't share a picture. A new parameter that changes the look must be added
    // here.
    const QString key = QStringLiteral("desktop-slide-shadow:%1x%2:%3:%4")
                            .arg(cover.width())
                            .arg(cover.height())
                            .arg(blur)
                            .arg(ratio);
    QPixmap cached;
    if (QPixmapCache::find(key, &cached)) return cached;
    const QSize room(2 * blur, 2 * blur);
    // Sized in device pixels: a 225 by 300 cover with blur 34 makes 293 by 368 at ratio 1 and 586
    // by 736 at ratio 2. Once the ratio is set, painting uses logical units again.
    QPixmap shape((cover + room) * ratio);
    shape.setDevicePixelRatio(ratio);
    shape.fill(Qt::transparent);
    {
        // The inner scope ends the painter before the pixmap is handed to the scene.
        QPainter painter(&shape);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::black);
        painter.drawRoundedRect(QRectF(QPointF(blur, blur), QSizeF(cover)), kSlideCornerRadius, kSlideCornerRadius);
    }
    // Qt's own blur, the one its drop shadows use, reached through a scene.
    QGraphicsScene scene;
    QGraphicsPixmapItem* item = scene.addPixmap(shape);
    auto* blurring = new QGraphicsBlurEffect;
    // The scene owns the item and the item takes over the effect, so both go when the scene does.
    blurring->setBlurRadius(blur);
    blurring->setBlurHints(QGraphicsBlurEffect::QualityHint);
    item->setGraphicsEffect(blurring);
    QPixmap blurred(shape.size());
    blurred.setDevicePixelRatio(ratio);
    blurred.fill(Qt::transparent);
    {
        QPainter painter(&blurred);
        const QRectF area(QPointF(), QSizeF(cover + room));
        // The same rectangle as target and source keeps the scale at one to one, with the blurred
        // margin included.
        scene.render(&painter, area, area);
    }
    QPixmapCache::insert(key, blurred);
    return blurred;
}

QIcon slideMoreIcon(const QColor& colour) {
    return appearance::AppIcon::icon(appearance::AppIconRole::moreHorizontal, colour, kSlideMenuIconSide);
}

// The cover area: a button that draws nothing itself, the cover fills it.
class DesktopSlideCoverButton final : public QAbstractButton {
public:
    explicit DesktopSlideCoverButton(QWidget* parent) : QAbstractButton(parent) {
        setCursor(Qt::PointingHandCursor);
        // Reachable with Tab, but a mouse click leaves the keyboard focus where it was.
        setFocusPolicy(Qt::TabFocus);
    }

protected:
    // The override can't be dropped: QAbstractButton leaves paintEvent pure virtual.
    void paintEvent(QPaintEvent*) override {}
};

// The menu button on a rounded surface-coloured backing.
class DesktopSlideMenuButton final : public QToolButton {
public:
    explicit DesktopSlideMenuButton(QWidget* parent) : QToolButton(parent) {
        setAutoRaise(true);
        setFocusPolicy(Qt::TabFocus);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        {
            // This painter must end before the base class paints, because QToolButton opens its
            // own on the same widget and only one may be active at a time.
            QPainter painter(this);
            painter.setRenderHint(QPainter::Antialiasing);
            QColor backing = palette().color(QPalette::Base);
            backing.setAlphaF(0.93);
            painter.setPen(Qt::NoPen);
            painter.setBrush(backing);
            painter.drawRoundedRect(QRectF(rect()), 8, 8);
        }
        QToolButton::paintEvent(event);
    }
};

// The empty book: an outline with an add icon above its label, tinted while
// hovered and pressed.
class DesktopCreateBook final : public QAbstractButton {
public:
    DesktopCreateBook(QString label, QWidget* parent) : QAbstractButton(parent) {
        setText(std::move(label));
        setAccessibleName(text());
        setCursor(Qt::PointingHandCursor);
        // Makes Qt repaint on enter and leave; paintEvent reads underMouse, so without it the
        // hover tint could lag behind the pointer.
        setAttribute(Qt::WA_Hover);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Inset by half the 1.5 pen, so the whole outline stays inside the widget.
        const QRectF box = QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75);
        QColor ink = palette().color(QPalette::Highlight);
        // Pressed wins over hovered; at rest the alpha is 0 and only the outline shows.
        ink.setAlphaF(isDown() ? 0.14 : underMouse() ? 0.06 : 0.0);
        painter.setBrush(ink);
        painter.setPen(QPen(palette().color(QPalette::Mid), 1.5));
        painter.drawRoundedRect(box, kSlideCornerRadius, kSlideCornerRadius);

        const QColor colour = palette().color(QPalette::WindowText);
        QFont font = painter.font();
        font.setWeight(QFont::DemiBold);
        painter.setFont(font);
        const int textHeight = QFontMetrics(font).height();
        // Centres icon, gap of 10 and text as one block: with a height of 300 and text 17 high,
        // the icon starts at (300 - 48 - 10 - 17) / 2 = 112 and the text at 170.
        const int top = (height() - kSlideCreateIconSide - 10 - textHeight) / 2;
        appearance::AppIcon::icon(appearance::AppIconRole::add, colour, kSlideCreateIconSide)
            .paint(&painter, QRect((width() - kSlideCreateIconSide) / 2, top, kSlideCreateIconSide,
                                   kSlideCreateIconSide));
        painter.setPen(colour);
        painter.drawText(QRect(0, top + kSlideCreateIconSide + 10, width(), textHeight), Qt::AlignCenter, text());
    }
};

}  // namespace

QString updatedLabel(qint64 updatedAtMs, QDateTime now, bool english) {
    // Both moments are brought to local time before their dates are compared, so the calendar day
    // decides and not the hours between: 23:50 seen at 00:10 is no longer today.
    const QDateTime at = QDateTime::fromMSecsSinceEpoch(updatedAtMs).toLocalTime();
    const QDate today = now.toLocalTime().date();
    const QDate day = at.date();
    if (day == today) {
        const QString time = twoDigits(at.time().hour()) + u':' + twoDigits(at.time().minute());
        return english ? QStringLiteral("Updated today, ") + time : QStringLiteral("今天更新 · ") + time;
    }
    if (english) return QStringLiteral("Updated %1/%2").arg(day.month()).arg(day.day());
    const QString year = day.year() == today.year() ? QString() : QStringLiteral("%1年").arg(day.year());
    return year + QStringLiteral("%1月%2日更新").arg(day.month()).arg(day.day());
}

// ---- the work slide

std::vector<DesktopWorkSlideEntry> DesktopWorkSlide::menuEntries(DesktopHomeSection presentedAs, bool english) {
    // The key is the same in both languages; only the label changes.
    const auto entry = [english](const char* inEnglish, const QString& inChinese, const char* key) {
        return DesktopWorkSlideEntry{english ? QString::fromLatin1(inEnglish) : inChinese, QString::fromLatin1(key)};
    };
    // The order matters beyond the menu: mainAction takes the first entry for the archive, the
    // trash and the examples, so a new entry put in front there also becomes the main button.
    switch (presentedAs) {
    case DesktopHomeSection::archive:
        return {entry("Restore from archive", QStringLiteral("取消归档"), "unarchive"),
                entry("Move to trash", QStringLiteral("移至回收站"), "trash")};
    case DesktopHomeSection::trash:
        return {entry("Restore work", QStringLiteral("恢复作品"), "restore"),
                entry("Delete permanently", QStringLiteral("永久删除"), "deleteForever")};
    case DesktopHomeSection::modelEssays: return {entry("Open example", QStringLiteral("打开范文"), "open")};
    default:
        return {entry("Open work", QStringLiteral("打开作品"), "open"), entry("Archive", QStringLiteral("归档作品"), "archive"),
                entry("Move to trash", QStringLiteral("移至回收站"), "trash")};
    }
}

DesktopWorkSlideEntry DesktopWorkSlide::mainAction(DesktopHomeSection presentedAs, bool english) {
    switch (presentedAs) {
    case DesktopHomeSection::archive:
    case DesktopHomeSection::trash:
    case DesktopHomeSection::modelEssays: return menuEntries(presentedAs, english).front();
    default:
        // Same key as the first menu entry of these sections, but with a label of its own.
        return {english ? QStringLiteral("Continue writing") : QStringLiteral("继续写作"), QStringLiteral("open")};
    }
}

DesktopWorkSlide::DesktopWorkSlide(DesktopWorkSlideInputs inputs, QWidget* parent)
    : QWidget(parent), inputs_(std::move(inputs)), cover_(new DesktopSlideCoverButton(this)),
      picture_(new library::LibraryWorkCover(
          inputs_.covers,
          library::LibraryWorkCoverInputs::of(inputs_.work, library::nouvraGenreFromStorage(inputs_.work.genre)),
          cover_)),
      menuButton_(new DesktopSlideMenuButton(cover_)), details_(new QWidget(this)), title_(new QLabel(details_)),
      facts_(new QLabel(details_)), updated_(new QLabel(details_)), mainButton_(new QPushButton(details_)),
      fade_(new QGraphicsOpacityEffect(details_)),
      shadowAnimation_(new QVariantAnimation(this)), fadeAnimation_(new QVariantAnimation(this)) {
    auto* column = new QVBoxLayout(this);
    // No bottom margin: the shadow's lower part falls behind the details, which are children and
    // so are drawn over it.
    column->setContentsMargins(kShadowSideRoom, kShadowTopRoom, kShadowSideRoom, 0);
    column->setSpacing(0);
    column->addWidget(cover_, 0, Qt::AlignHCenter);
    column->addSpacing(kCoverGap);
    column->addWidget(details_);

    // The picture covers the whole button, so it has to let the mouse through for clicks to reach
    // the button.
    picture_->setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(picture_, &library::LibraryWorkCover::viewChanged, this, &DesktopWorkSlide::looksChanged);
    // Hover is watched on the cover. The menu button is the cover's child, so moving onto it
    // doesn't count as leaving and the button stays.
    cover_->installEventFilter(this);
    connect(cover_, &QAbstractButton::clicked, this, &DesktopWorkSlide::tapCover);

    menuButton_->setIconSize(QSize(kSlideMenuIconSide, kSlideMenuIconSide));
    menuButton_->setFixedSize(kSlideMenuIconSide + 12, kSlideMenuIconSide + 12);
    menuButton_->setIcon(slideMoreIcon(palette().color(QPalette::WindowText)));
    menuButton_->hide();
    connect(menuButton_, &QToolButton::clicked, this, &DesktopWorkSlide::openMenu);

    auto* lines = new QVBoxLayout(details_);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(4);
    title_->setProperty("appText", QStringLiteral("titleMedium"));
    facts_->setProperty("appText", QStringLiteral("bodySmall"));
    updated_->setProperty("appText", QStringLiteral("bodySmall"));
    for (QLabel* label : {title_, facts_, updated_}) {
        label->setAlignment(Qt::AlignHCenter);
        lines->addWidget(label);
    }
    // The layout's own spacing of 4 still applies between the last label and the button, so 6 are
    // added to make 10.
    lines->addSpacing(10 - lines->spacing());
    lines->addWidget(mainButton_, 0, Qt::AlignHCenter);
    mainButton_->setCursor(Qt::PointingHandCursor);
    // The action is worked out at the click, so it follows the section of the latest inputs
    // without a new connection.
    connect(mainButton_, &QPushButton::clicked, this,
            [this] { perform(mainAction(inputs_.presentedAs, inputs_.english).actionKey); });
    details_->setGraphicsEffect(fade_);
    QSizePolicy keepRoom = details_->sizePolicy();
    // Hidden details keep their place in the layout, so the slide's column doesn't shift when they
    // go or come back.
    keepRoom.setRetainSizeWhenHidden(true);
    details_->setSizePolicy(keepRoom);

    shadowAnimation_->setEasingCurve(QEasingCurve::OutCubic);
    connect(shadowAnimation_, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { setShadowProgress(value.toDouble()); });
    connect(fadeAnimation_, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { setDetailsOpacity(value.toDouble()); });
    // Comes last, as it needs the child widgets, the fade effect and the animations. On the first
    // run the previous inputs aren't compared, so passing the same object is fine.
    apply(inputs_, true);
}

DesktopWorkSlide::~DesktopWorkSlide() = default;

void DesktopWorkSlide::setInputs(DesktopWorkSlideInputs inputs) {
    // The old inputs are kept until apply has compared them with the new ones.
    const DesktopWorkSlideInputs previous = std::exchange(inputs_, std::move(inputs));
    apply(previous, false);
}

void DesktopWorkSlide::apply(const DesktopWorkSlideInputs& previous, bool first) {
    const library::NouvraWork& work = inputs_.work;
    const int coverWidth = slideCoverWidth(inputs_.coverHeight);
    const int width = kSlideSideRoom + coverWidth;
    if (first || previous.coverHeight != inputs_.coverHeight) {
        // For a cover height of 300: the cover is 225 wide, the details 237, and the slide 237 +
        // 72 = 309 with the shadow's room.
        setFixedWidth(width + 2 * kShadowSideRoom);
        cover_->setFixedSize(coverWidth, inputs_.coverHeight);
        picture_->setGeometry(cover_->rect());
        details_->setFixedWidth(width);
    }
    // Top right corner of the cover: at a width of 225 the 32 wide button starts at 225 - 8 - 32 =
    // 185.
    menuButton_->move(coverWidth - kSlideMenuInset - menuButton_->width(), kSlideMenuInset);
    // The constructor has already given the picture this work.
    if (!first) {
        picture_->setInputs(library::LibraryWorkCoverInputs::of(work, library::nouvraGenreFromStorage(work.genre)));
    }

    // The names carry the work's id and are set on each run, since new inputs may bring another
    // work.
    cover_->setObjectName(QStringLiteral("desktop-work-cover-") + work.id);
    menuButton_->setObjectName(QStringLiteral("desktop-work-actions-") + work.id);
    mainButton_->setObjectName(QStringLiteral("desktop-work-main-") + work.id);
    const bool english = inputs_.english;
    // The wording follows tapCover: a click opens the current slide and selects any other.
    cover_->setAccessibleName((inputs_.current ? (english ? QStringLiteral("Open ") : QStringLiteral("打开 "))
                                               : (english ? QStringLiteral("Select ") : QStringLiteral("选中 "))) +
                              work.title);
    menuButton_->setToolTip(english ? QStringLiteral("More actions") : QStringLiteral("更多操作"));
    setElided(title_, work.title, width);
    setElided(facts_, slideFactsLine(work, english), width);
    updated_->setText(inputs_.updatedLabel);
    mainButton_->setText(mainAction(inputs_.presentedAs, english).label);

    const bool motion = !inputs_.reduceMotion && !first;
    // Only a change of current starts or settles the animations, so other new inputs, such as a
    // title, leave a running fade alone.
    if (first || previous.current != inputs_.current) {
        const double target = inputs_.current ? 1.0 : 0.0;
        // Set at once and not at the end of the fade, so a slide that is fading out no longer
        // takes clicks on its button.
        details_->setAttribute(Qt::WA_TransparentForMouseEvents, !inputs_.current);
        if (inputs_.current) details_->show();
        if (motion) {
            // Starts from the value reached so far: a fade turned round at 0.4 goes on from 0.4
            // without a jump.
            animateTo(shadowAnimation_, shadowProgress_, target, kShadowMs);
            animateTo(fadeAnimation_, fade_->opacity(), target, kDetailsFadeMs);
        } else {
            // A running animation would overwrite the final values at its next tick.
            shadowAnimation_->stop();
            fadeAnimation_->stop();
            setShadowProgress(target);
            setDetailsOpacity(target);
        }
    }
    syncMenuButton();
}

// Asks about visibility relative to the slide, so the answer doesn't depend on the slide itself
// being on screen. Details that are still fading out count as shown.
bool DesktopWorkSlide::detailsShown() const { return details_->isVisibleTo(this) && fade_->opacity() > 0; }

QSize DesktopWorkSlide::sizeHint() const {
    return QSize(kSlideSideRoom + slideCoverWidth(inputs_.coverHeight) + 2 * kShadowSideRoom,
                 kShadowTopRoom + inputs_.coverHeight + kCoverGap + details_->sizeHint().height());
}

void DesktopWorkSlide::paintEvent(QPaintEvent*) {
    // The side shadow gives way to the current one as the slide comes to the centre.
    const QRect cover = cover_->geometry();
    if (cover.isEmpty()) return;
    QPainter painter(this);
    // The two weights add up to 1. At progress 0.25 the side shadow is drawn at 0.12 × 0.75 = 0.09
    // and the current one at 0.20 × 0.25 = 0.05.
    for (const auto& [shadow, weight] : {std::pair{kSlideSideShadow, 1.0 - shadowProgress_},
                                         std::pair{kSlideCurrentShadow, shadowProgress_}}) {
        // At rest one of the two has no weight, so only one picture is looked up and drawn.
        if (weight <= 0) continue;
        painter.setOpacity(shadow.alpha * weight);
        // Steps back by the picture's blur margin, then down by the offset: the current shadow
        // starts 34 left of the cover and 16 above it.
        painter.drawPixmap(cover.topLeft() + QPoint(-shadow.blur, shadow.offset - shadow.blur),
                           slideShadowPicture(cover.size(), shadow.blur, devicePixelRatioF()));
    }
}

bool DesktopWorkSlide::eventFilter(QObject* watched, QEvent* event) {
    if (watched == cover_ && (event->type() == QEvent::Enter || event->type() == QEvent::Leave)) {
        hovered_ = event->type() == QEvent::Enter;
        syncMenuButton();
    }
    // The events are only observed; the cover still gets them.
    return QWidget::eventFilter(watched, event);
}

void DesktopWorkSlide::perform(const QString& actionKey) {
    // Copies: the call may bring this slide new inputs.
    if (actionKey == QStringLiteral("open")) {
        const std::function<void()> open = inputs_.open;
        if (open) open();
        return;
    }
    const std::function<void(const QString&)> act = inputs_.act;
    if (act) act(actionKey);
}

void DesktopWorkSlide::tapCover() {
    // The choice is made once and copied before the call, as select may lead to new inputs that
    // make this slide current.
    const std::function<void()> action = inputs_.current ? inputs_.open : inputs_.select;
    if (action) action();
}

void DesktopWorkSlide::openMenu() {
    auto* menu = new QMenu(menuButton_);
    menu->setObjectName(QStringLiteral("desktop-work-menu"));
    menu->setMinimumWidth(kSlideMenuMinWidth);
    for (const DesktopWorkSlideEntry& entry : menuEntries(inputs_.presentedAs, inputs_.english)) {
        QAction* action = menu->addAction(entry.label);
        // The handler reads the key from here, so it doesn't depend on the label's language.
        action->setData(entry.actionKey);
    }
    const QPointer<DesktopWorkSlide> self(this);
    connect(menu, &QMenu::aboutToHide, this, [this, menu] {
        menuOpen_ = false;
        syncMenuButton();
        // Deferred and not immediate: the menu hides before it reports the chosen action, so it
        // has to live until that signal has been sent.
        menu->deleteLater();
    });
    connect(menu, &QMenu::triggered, this, [self](QAction* action) {
        if (self) self->perform(action->data().toString());
    });
    // Set before the popup, which returns at once. It keeps the button visible while the pointer
    // is over the menu and off the cover; aboutToHide clears it.
    menuOpen_ = true;
    syncMenuButton();
    menu->popup(menuButton_->mapToGlobal(QPoint(0, menuButton_->height())));
}

void DesktopWorkSlide::syncMenuButton() {
    const bool shown = hovered_ || menuOpen_;
    // isHidden tells the button's own state, while isVisible would also be false whenever a parent
    // isn't shown. Returning early keeps looksChanged for real changes.
    if (shown == !menuButton_->isHidden()) return;
    menuButton_->setVisible(shown);
    if (shown) menuButton_->raise();
    Q_EMIT looksChanged();
}

void DesktopWorkSlide::setShadowProgress(double progress) {
    shadowProgress_ = progress;
    update();
    Q_EMIT looksChanged();
}

void DesktopWorkSlide::setDetailsOpacity(double opacity) {
    fade_->setOpacity(opacity);
    // The check on current matters at the start of a fade in, where the opacity is 0 too and the
    // details must stay shown.
    if (opacity <= 0 && !inputs_.current) details_->hide();
    Q_EMIT looksChanged();
}

void DesktopWorkSlide::animateTo(QVariantAnimation* animation, double from, double to, int durationMs) {
    // Stopped first, so that a run still under way is replaced as a whole by the new duration and
    // end points.
    animation->stop();
    animation->setDuration(durationMs);
    animation->setStartValue(from);
    animation->setEndValue(to);
    animation->start();
}

// ---- the create slide

DesktopCreateWorkSlide::DesktopCreateWorkSlide(int coverHeight, bool english, std::function<void()> create,
                                               QWidget* parent)
    : QWidget(parent), coverHeight_(coverHeight), english_(english),
      book_(new DesktopCreateBook(english ? QStringLiteral("New work") : QStringLiteral("新建作品"), this)),
      caption_(new QLabel(english ? QStringLiteral("Start a new story") : QStringLiteral("开始新的创作"), this)) {
    // Height and language are fixed from here on, as there is no setter; a change of either takes
    // a new slide.
    setObjectName(QStringLiteral("desktop-create-work-slide"));
    book_->setObjectName(QStringLiteral("desktop-create-work-book"));
    const int coverWidth = slideCoverWidth(coverHeight);
    setFixedWidth(kSlideSideRoom + coverWidth);
    book_->setFixedSize(coverWidth, coverHeight);
    caption_->setProperty("appText", QStringLiteral("bodySmall"));
    caption_->setAlignment(Qt::AlignHCenter);
    auto* column = new QVBoxLayout(this);
    // The same top line as the work slides' covers.
    column->setContentsMargins(0, DesktopWorkSlide::kShadowTopRoom, 0, 0);
    column->setSpacing(0);
    column->addWidget(book_, 0, Qt::AlignHCenter);
    // With the same top room and gap as a work slide, the caption starts at the height of the
    // works' titles.
    column->addSpacing(DesktopWorkSlide::kCoverGap);
    column->addWidget(caption_);
    // The callback is moved into the connection and isn't kept as a member; an empty one makes the
    // click do nothing.
    connect(book_, &QAbstractButton::clicked, this, [create = std::move(create)] {
        if (create) create();
    });
}

QSize DesktopCreateWorkSlide::sizeHint() const {
    // Without side room for a shadow: a cover height of 300 gives a width of 237, and a height of
    // 16 + 300 + 17 = 333 plus the caption.
    return QSize(kSlideSideRoom + slideCoverWidth(coverHeight_),
                 DesktopWorkSlide::kShadowTopRoom + coverHeight_ + DesktopWorkSlide::kCoverGap +
                     caption_->sizeHint().height());
}

}  // namespace quillory::desktop

#include "moc_desktop_bookshelf_slides.cpp"
