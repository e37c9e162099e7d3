/*
 * Builds the introduction as a pager of feature slides followed by a consent slide, and runs it to
 * completion. Buttons and arrow keys ask the pager to turn; its index signal leads to
 * setCurrentPage, which stores the page, switches the illustrations and calls syncControls. The
 * required consent boxes and the completion go through syncControls too, so the controls follow
 * from currentPage_, the two acceptances and completing_. Colours take a separate path,
 * applyColors, at construction and on a palette change. The build methods must run before either,
 * because both use the widgets made there.
 */
#include "features/onboarding/presentation/onboarding_page.h"

#include "shell/app_url_launcher.h"
#include "features/onboarding/data/onboarding_store.h"
#include "features/onboarding/presentation/onboarding_backdrop.h"
#include "features/onboarding/presentation/onboarding_illustration.h"
#include "features/onboarding/presentation/onboarding_illustration_kind.h"
#include "features/onboarding/presentation/onboarding_page_dots.h"
#include "features/onboarding/presentation/onboarding_pager.h"
#include "features/onboarding/presentation/onboarding_title_balance.h"
#include "l10n/app_localizations.h"
#include "l10n/localized_text.h"
#include "shared/appearance/app_theme.h"

#include <QCheckBox>
#include <QEvent>
#include <QFontMetricsF>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QShortcut>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>

namespace quillory::onboarding {

namespace {

constexpr int kTurnMs = 260;
constexpr int kSkipMs = 320;
constexpr int kColumnMaxWidth = 560;
constexpr int kTopBarHeight = 48;
// Halved for the corner radius in the style sheets: a 64 pixel square with radius 32 is a circle.
constexpr int kRoundButton = 64;
constexpr int kStartButtonMinHeight = 54;
constexpr int kLinkMinHeight = 44;
constexpr int kDialogInset = 24;
constexpr int kDialogRadius = 28;
constexpr int kShortScreenBelow = 720;

struct SlideContent {
    const char* titleKey;
    const char* bodyKey;
    OnboardingIllustrationKind illustration;
};

// A row's position is its page index in the pager and its index in illustrations_. Raising
// kFeatureSlideCount without adding a row still compiles and leaves a slide with null keys.
constexpr std::array<SlideContent, OnboardingPage::kFeatureSlideCount> kSlides{{
    {"onboardingSlideCreativeTitle", "onboardingSlideCreativeBody", OnboardingIllustrationKind::WritingStudio},
    {"onboardingSlideGraphTitle", "onboardingSlideGraphBody", OnboardingIllustrationKind::GraphCompanion},
    {"onboardingSlideAiTitle", "onboardingSlideAiBody", OnboardingIllustrationKind::AiCompanion},
    {"onboardingSlideAllianceTitle", "onboardingSlideAllianceBody", OnboardingIllustrationKind::AllianceCircle},
}};

QString textOfKey(const char* key) {
    return l10n::textOf(QString::fromLatin1(key));
}

// The colours the page draws with: the active theme's, else the palette's.
struct PageColors {
    // Both branches of of() fill these by position. As all eight have the same type, a changed
    // order here compiles and silently swaps colours unless both lists change with it.
    QColor surface, onSurface, secondaryText, primary, onPrimary, outline, outlineVariant, tertiary;

    static PageColors of(const QPalette& palette) {
        if (const appearance::AppTheme* theme = appearance::AppTheme::current()) {
            const appearance::AppColorScheme& s = theme->scheme();
            return {s.surface, s.onSurface, s.onSurfaceVariant, s.primary, s.onPrimary,
                    s.outline, s.outlineVariant, s.tertiary};
        }
        // The palette has no tertiary role, so the highlight serves for both primary and tertiary.
        return {palette.color(QPalette::Window),          palette.color(QPalette::WindowText),
                palette.color(QPalette::PlaceholderText), palette.color(QPalette::Highlight),
                palette.color(QPalette::HighlightedText), palette.color(QPalette::Mid),
                palette.color(QPalette::Midlight),        palette.color(QPalette::Highlight)};
    }
};

// Writes a colour for a style sheet with the alpha as a fraction: red at alpha 0.65 becomes
// "rgba(255,0,0,0.650)".
QString css(const QColor& color) {
    return QStringLiteral("rgba(%1,%2,%3,%4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(QString::number(color.alphaF(), 'f', 3));
}

// Multiplies the alpha the colour already has instead of replacing it, so a half transparent
// colour faded by 0.5 ends at a quarter.
QColor faded(QColor color, double opacity) {
    color.setAlphaF(static_cast<float>(color.alphaF() * opacity));
    return color;
}

// Blends two colours into an opaque one, channel by channel, ignoring the alpha of both. A top
// channel of 0.2 over a bottom of 1.0 at alpha 0.035 gives 1.0 - 0.8 * 0.035 = 0.972.
QColor over(const QColor& top, double alpha, const QColor& bottom) {
    const auto mix = [alpha](float t, float b) { return b + (t - b) * static_cast<float>(alpha); };
    QColor color;
    color.setRgbF(mix(top.redF(), bottom.redF()), mix(top.greenF(), bottom.greenF()), mix(top.blueF(), bottom.blueF()));
    return color;
}

// Starts from the widget's current font, so family and other attributes stay as they are.
void setPixelFont(QWidget* widget, int pixelSize, bool bold) {
    QFont font = widget->font();
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    widget->setFont(font);
}

// The built-in texts of the failure notice, which the key tables do not carry.
QString completionFailedText() {
    // The language is looked up on each call, so the notice uses the one current when the failure
    // happens. Languages other than "zh" get the English text.
    return l10n::AppLocalizations::of().languageCode() == QStringLiteral("zh")
               ? QStringLiteral("无法保存你的选择，请重试。")
               : QStringLiteral("Your choice could not be saved. Please try again.");
}

// A plain arrow in the control's own colour.
QIcon arrowIcon(bool forward, const QColor& color) {
    constexpr int kSize = 48;
    QPixmap pixmap(kSize, kSize);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(color, 4.0);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    painter.setPen(pen);
    // The arrow is drawn pointing right and mirrored for the other direction. The transform maps x
    // to 48 - x, so the tip at 38 lands at 10.
    if (!forward) {
        painter.translate(kSize, 0);
        painter.scale(-1, 1);
    }
    painter.drawLine(QPointF(10, 24), QPointF(38, 24));
    painter.drawPolyline(QPolygonF{QPointF(26, 12), QPointF(38, 24), QPointF(26, 36)});
    return QIcon(pixmap);
}

// Both parameters are taken by value because the coroutine can still be suspended after the caller
// has returned and the page is gone. The shared pointer keeps the launcher alive until the opening
// has ended.
QCoro::Task<void> openQuietly(std::shared_ptr<const app::AppUrlLauncher> launcher, QString link) {
    // Nothing is shown when the page cannot be opened.
    try {
        QCoro::Task<bool> opening = launcher->launchInAppBrowserView(link);
        co_await opening;
    } catch (const std::exception&) {
    }
}

// A title that breaks after its first full-width comma when it does not fit
// on one line; the screen reader gets it as translated.
class BalancedTitle final : public QLabel {
public:
    BalancedTitle(QString title, QWidget* parent) : QLabel(parent), title_(std::move(title)) {
        setWordWrap(true);
        // Set once from the translation and left alone by rebalance, so an inserted line break
        // does not reach the accessible name.
        setAccessibleName(title_);
        setText(title_);
    }

    void rebalance() {
        const QString shown = balanceTitle(title_, QFontMetricsF(font()), contentsRect().width());
        // Setting a text invalidates the label's geometry, which can bring another resize and so
        // another call. Skipping an unchanged text lets that cycle come to rest.
        if (shown != text()) setText(shown);
    }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QLabel::resizeEvent(event);
        rebalance();
    }
    void changeEvent(QEvent* event) override {
        QLabel::changeEvent(event);
        // A change between compact and normal sizes alters the font even where the width stays the
        // same, and the break depends on both.
        if (event->type() == QEvent::FontChange) rebalance();
    }

private:
    QString title_;
};

QScrollArea* scrollingColumn(QWidget* parent, QWidget* content) {
    auto* scroll = new QScrollArea(parent);
    scroll->setFrameShape(QFrame::NoFrame);
    // The content follows the width of the viewport, so the wrapped labels break there and only
    // the height scrolls. The horizontal bar can stay off for that reason.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The page's arrow keys turn the slides; the list must not take them.
    scroll->setFocusPolicy(Qt::NoFocus);
    // QScrollArea turns on background filling for the widget it is given. The rule makes the
    // viewport and the content transparent so that the backdrop shows through.
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    // Takes ownership of content, which the callers create without a parent.
    scroll->setWidget(content);
    return scroll;
}

// One feature slide: picture, title and body, compact in a short area.
class FeatureSlideView final : public QWidget {
public:
    FeatureSlideView(const SlideContent& slide, const QString& assetFolder, QWidget* parent) : QWidget(parent) {
        auto* content = new QWidget;
        auto* column = new QVBoxLayout(content);
        column->setContentsMargins(8, 8, 8, 8);
        column->setSpacing(16);
        // This stretch and the one at the end centre the slide vertically when there is room to
        // spare; when there is none they shrink to nothing and the column scrolls.
        column->addStretch(1);
        illustration_ = new OnboardingIllustration(slide.illustration, assetFolder, content);
        illustration_->setAccessibleName(l10n::textOf(illustrationLabelKey(slide.illustration)));
        column->addWidget(illustration_, 0, Qt::AlignHCenter);
        title_ = new BalancedTitle(textOfKey(slide.titleKey), content);
        title_->setObjectName(QStringLiteral("onboarding-title-") + QString::fromLatin1(slide.titleKey));
        column->addWidget(title_);
        body_ = new QLabel(textOfKey(slide.bodyKey), content);
        body_->setObjectName(QStringLiteral("onboarding-body-") + QString::fromLatin1(slide.bodyKey));
        body_->setWordWrap(true);
        column->addWidget(body_);
        column->addStretch(1);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(scrollingColumn(this, content));
        // resizeEvent applies sizes only when compact_ changes, so a slide that starts out tall
        // enough would otherwise keep unsized parts.
        applySizes();
    }

    OnboardingIllustration* illustration() const { return illustration_; }
    bool isCompact() const { return compact_; }

    void setColors(const PageColors& colors) {
        // A widget's own sheet takes precedence over rules inherited from an ancestor, so these
        // colours hold against the scaffold's general QLabel rule.
        title_->setStyleSheet(QStringLiteral("color: %1;").arg(css(colors.onSurface)));
        body_->setStyleSheet(QStringLiteral("color: %1;").arg(css(colors.secondaryText)));
    }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        // Measures the slide itself and not its scrolled content, whose height changes with the
        // mode chosen here.
        const bool compact = event->size().height() < OnboardingPage::kCompactBelowHeight;
        if (compact != compact_) {
            compact_ = compact;
            applySizes();
        }
    }

private:
    // The picture gets a fixed size in both modes: 320 by 224 normally, and 228 by 160 when
    // compact (159.6 rounded). The new title font makes the title rebalance itself.
    void applySizes() {
        const int width = compact_ ? 228 : 320;
        illustration_->setFixedSize(width, illustration_->heightForWidth(width));
        setPixelFont(title_, compact_ ? 26 : 30, true);
        setPixelFont(body_, compact_ ? 15 : 16, false);
    }

    OnboardingIllustration* illustration_;
    BalancedTitle* title_;
    QLabel* body_;
    bool compact_ = false;
};

// One consent row: the box (named by the row's title), title, description
// and, when given, a link.
QWidget* consentTile(QWidget* parent, const char* titleKey, const char* descriptionKey, QCheckBox** box,
                     const QString& boxName, const char* linkKey, const QString& linkName, QPushButton** link) {
    // Returns the tile and hands the inner widgets back through box and link. The tile connects no
    // signals; that is left to the caller.
    auto* tile = new QWidget(parent);
    auto* row = new QHBoxLayout(tile);
    row->setContentsMargins(16, 14, 16, 14);
    row->setSpacing(12);
    const QString title = textOfKey(titleKey);
    *box = new QCheckBox(tile);
    (*box)->setObjectName(boxName);
    (*box)->setAccessibleName(title);
    row->addWidget(*box, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    auto* titleLabel = new QLabel(title, tile);
    titleLabel->setObjectName(QStringLiteral("onboarding-consent-title"));
    titleLabel->setWordWrap(true);
    setPixelFont(titleLabel, 16, true);
    texts->addWidget(titleLabel);
    auto* description = new QLabel(textOfKey(descriptionKey), tile);
    description->setObjectName(QStringLiteral("onboarding-consent-description"));
    description->setWordWrap(true);
    texts->addWidget(description);
    // Without a key the link pointer is not written, so the caller has to initialise it.
    if (linkKey != nullptr) {
        *link = new QPushButton(textOfKey(linkKey), tile);
        (*link)->setObjectName(linkName);
        (*link)->setFlat(true);
        (*link)->setCursor(Qt::PointingHandCursor);
        (*link)->setMinimumHeight(kLinkMinHeight);
        texts->addWidget(*link, 0, Qt::AlignLeft);
    }
    row->addLayout(texts, 1);
    return tile;
}

// The page's frame: the surface with the backdrop behind the centred column.
class Scaffold final : public QWidget {
public:
    explicit Scaffold(QWidget* parent) : QWidget(parent) { setObjectName(QStringLiteral("onboarding-scaffold")); }

    // Only stores the parts and puts the backdrop at the bottom of the stacking order. Their
    // geometry comes with the next resize, so this has to be called before the scaffold is first
    // laid out.
    void setParts(QWidget* backdrop, QWidget* column) {
        backdrop_ = backdrop;
        column_ = column;
        backdrop_->lower();
    }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        // A resize that comes before setParts has nothing to place.
        if (backdrop_ == nullptr) return;
        backdrop_->setGeometry(rect());
        const int sidePadding = 20;
        // The column leaves 20 pixels on each side and stops growing at 560. A width of 400 gives
        // a column of 360 at x = 20; a width of 1000 gives 560 at x = 220.
        const int width = std::min(kColumnMaxWidth, std::max(0, this->width() - 2 * sidePadding));
        const int top = height() < kShortScreenBelow ? 8 : 24;
        const int bottom = 20;
        // The column takes the height between the margins: 700 gives 700 - 8 - 20 = 672, and 800
        // gives 800 - 24 - 20 = 756. The lower bound of 0 keeps a very small window from producing
        // a negative height.
        column_->setGeometry((this->width() - width) / 2, top, width, std::max(0, height() - top - bottom));
    }

private:
    QWidget* backdrop_ = nullptr;
    QWidget* column_ = nullptr;
};

// The small turning circle shown in the start button while completion runs.
class BusySpinner final : public QWidget {
public:
    explicit BusySpinner(QWidget* parent) : QWidget(parent), turn_(new QVariantAnimation(this)) {
        setObjectName(QStringLiteral("onboarding-progress"));
        // The spinner lies on top of the button and lets mouse events through to it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFixedSize(22, 22);
        turn_->setStartValue(0.0);
        turn_->setEndValue(360.0);
        turn_->setDuration(900);
        // Loops without end; hideEvent is what stops it, so a hidden spinner causes no repaints.
        turn_->setLoopCount(-1);
        QObject::connect(turn_, &QVariantAnimation::valueChanged, this, [this](const QVariant& angle) {
            angle_ = angle.toDouble();
            update();
        });
    }

    void setColor(const QColor& color) { color_ = color; }

protected:
    // Places the spinner in the middle of its parent at the moment it is shown, so it needs a
    // parent and the button should have its size by then.
    void showEvent(QShowEvent*) override {
        const QWidget* button = parentWidget();
        move((button->width() - width()) / 2, (button->height() - height()) / 2);
        turn_->start();
    }
    void hideEvent(QHideEvent*) override { turn_->stop(); }
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPen pen(color_, 2.4);
        pen.setCapStyle(Qt::RoundCap);
        painter.setPen(pen);
        // The inset of 2 leaves room for half of the 2.4 pixel pen, which would otherwise be cut
        // off at the edge.
        const QRectF box = QRectF(rect()).adjusted(2, 2, -2, -2);
        // Qt counts arc angles in sixteenths of a degree, counterclockwise. The negated start
        // makes the arc turn clockwise, and 270 * 16 draws three quarters of the circle; at 90
        // degrees the start is -1440.
        painter.drawArc(box, static_cast<int>(-angle_ * 16), 270 * 16);
    }

private:
    QVariantAnimation* turn_;
    QColor color_ = Qt::white;
    double angle_ = 0.0;
};

}  // namespace

OnboardingPage::OnboardingPage(std::shared_ptr<OnboardingStore> store,
                               std::shared_ptr<const app::AppUrlLauncher> urlLauncher, OnboardingPageOptions options,
                               Navigate navigate, QWidget* parent)
    : QWidget(parent),
      store_(std::move(store)),
      urlLauncher_(std::move(urlLauncher)),
      options_(std::move(options)),
      navigate_(std::move(navigate)) {
    setObjectName(QStringLiteral("onboarding-page"));
    QWidget* host = this;
    // As a dialog the scaffold sits in a card that layoutDialog positions by hand, as the page
    // itself then has no layout. Otherwise a layout stretches the scaffold over the whole page.
    if (options_.presentAsDialog) {
        card_ = new QFrame(this);
        card_->setObjectName(QStringLiteral("onboarding-dialog-card"));
        host = card_;
    }
    scaffold_ = new Scaffold(host);
    if (card_ != nullptr) {
        auto* cardLayout = new QVBoxLayout(card_);
        cardLayout->setContentsMargins(0, 0, 0, 0);
        cardLayout->addWidget(scaffold_);
    } else {
        auto* pageLayout = new QVBoxLayout(this);
        pageLayout->setContentsMargins(0, 0, 0, 0);
        pageLayout->addWidget(scaffold_);
    }
    buildScaffold(scaffold_);

    const auto addKey = [this](Qt::Key key, void (OnboardingPage::*action)()) {
        auto* shortcut = new QShortcut(QKeySequence(key), this);
        // The shortcuts act only while the page or one of its children has the keyboard focus, so
        // they leave the keys alone elsewhere in the window. The focus policy set below lets the
        // page itself take that focus.
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, this, action);
    };
    addKey(Qt::Key_Right, &OnboardingPage::goNext);
    addKey(Qt::Key_PageDown, &OnboardingPage::goNext);
    addKey(Qt::Key_Left, &OnboardingPage::goBack);
    addKey(Qt::Key_PageUp, &OnboardingPage::goBack);
    setFocusPolicy(Qt::StrongFocus);

    // Needs the widgets from buildScaffold. It also styles the primary button for the first time;
    // syncControls repeats that only when the button changes its role.
    applyColors();
    syncControls();
}

OnboardingPage::~OnboardingPage() = default;

// Leaves 24 pixels on each side and then limits the result: 1280 by 840 gives 1232 by 792 and so
// 720 by 780. The lower limits win over the inset, so a width of 500 still gives 520.
QSize OnboardingPage::dialogCardSize(const QSize& screen) {
    return QSize(std::clamp(screen.width() - 2 * kDialogInset, 520, 720),
                 std::clamp(screen.height() - 2 * kDialogInset, 560, 780));
}

QSize OnboardingPage::sizeHint() const {
    // The plain page asks for the full column plus the 20 pixels of padding that Scaffold leaves
    // on each side.
    return options_.presentAsDialog ? QSize(1280, 840) : QSize(kColumnMaxWidth + 40, 780);
}

void OnboardingPage::buildScaffold(QWidget* scaffold) {
    auto* backdrop = new OnboardingBackdrop(scaffold);
    backdrop_ = backdrop;
    column_ = new QWidget(scaffold);
    column_->setObjectName(QStringLiteral("onboarding-column"));
    auto* column = new QVBoxLayout(column_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(buildTopBar(column_));

    pager_ = new OnboardingPager(column_);
    // The loop order fixes the page indices: slide i becomes page i, and setCurrentPage relies on
    // that to activate the matching illustration.
    for (std::size_t i = 0; i < kSlides.size(); ++i) {
        auto* slide = new FeatureSlideView(kSlides[i], options_.assetFolder, pager_);
        slide->setObjectName(QStringLiteral("onboarding-slide-%1").arg(i));
        illustrations_[i] = slide->illustration();
        pager_->addPage(slide);
    }
    // Added directly after the feature slides, so its index is the number of slides; kConsentPage
    // has to equal that.
    pager_->addPage(buildConsentSlide(pager_));
    // Connected after the pages are added, so a signal raised while the pager fills cannot reach
    // syncControls, which uses the bottom bar's widgets that are created below.
    connect(pager_, &OnboardingPager::currentIndexChanged, this, &OnboardingPage::setCurrentPage);
    column->addWidget(pager_, 1);
    column->addWidget(buildBottomBar(column_));
    // The cast is valid because the constructor passes the Scaffold it has just created.
    static_cast<Scaffold*>(scaffold)->setParts(backdrop_, column_);
    // setCurrentPage acts only on a change of page, so the first illustration is switched on here.
    // Its scene waits until the widget is shown.
    illustrations_[0]->setActive(true);
}

// Stacks two rows of equal height. syncControls selects them by index, so the feature row must be
// added first (0) and the consent row second (1).
QWidget* OnboardingPage::buildTopBar(QWidget* parent) {
    topBar_ = new QStackedWidget(parent);
    topBar_->setFixedHeight(kTopBarHeight);

    auto* features = new QWidget(topBar_);
    auto* featureRow = new QHBoxLayout(features);
    featureRow->setContentsMargins(4, 0, 0, 0);
    counter_ = new QLabel(features);
    counter_->setObjectName(QStringLiteral("onboarding-page-counter"));
    counter_->setMinimumWidth(0);
    // Ignoring the size hint lets the counter shrink in a narrow window, leaving the skip button
    // its width.
    counter_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    setPixelFont(counter_, 16, true);
    featureRow->addWidget(counter_, 1);
    auto* skip = new QPushButton(l10n::textOf(QStringLiteral("onboardingSkip")), features);
    skip->setObjectName(QStringLiteral("onboarding-skip"));
    skip->setFlat(true);
    skip->setCursor(Qt::PointingHandCursor);
    connect(skip, &QPushButton::clicked, this, &OnboardingPage::skipFeatureSlides);
    featureRow->addWidget(skip);
    topBar_->addWidget(features);

    auto* consent = new QWidget(topBar_);
    auto* consentRow = new QHBoxLayout(consent);
    consentRow->setContentsMargins(0, 0, 0, 0);
    auto* back = new QToolButton(consent);
    back->setObjectName(QStringLiteral("onboarding-consent-back"));
    back->setIcon(arrowIcon(false, PageColors::of(palette()).onSurface));
    back->setIconSize(QSize(22, 22));
    back->setAutoRaise(true);
    back->setFixedSize(44, 44);
    back->setToolTip(l10n::textOf(QStringLiteral("onboardingBack")));
    back->setAccessibleName(back->toolTip());
    connect(back, &QToolButton::clicked, this, &OnboardingPage::goBack);
    consentRow->addWidget(back);
    consentRow->addStretch(1);
    topBar_->addWidget(consent);
    return topBar_;
}

QWidget* OnboardingPage::buildBottomBar(QWidget* parent) {
    auto* bar = new QWidget(parent);
    auto* layout = new QVBoxLayout(bar);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    error_ = new QLabel(bar);
    error_->setObjectName(QStringLiteral("onboarding-error"));
    error_->setWordWrap(true);
    error_->setAccessibleDescription(QStringLiteral("alert"));
    // A hidden widget takes no space in the layout, so the row below moves down only when a
    // failure is shown.
    error_->hide();
    layout->addWidget(error_);

    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    dots_ = new OnboardingPageDots(kFeatureSlideCount, bar);
    dots_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    row->addWidget(dots_, 1, Qt::AlignVCenter);
    previous_ = new QToolButton(bar);
    previous_->setObjectName(QStringLiteral("onboarding-previous"));
    previous_->setIconSize(QSize(24, 24));
    previous_->setFixedSize(kRoundButton, kRoundButton);
    previous_->setToolTip(l10n::textOf(QStringLiteral("onboardingBack")));
    previous_->setAccessibleName(previous_->toolTip());
    connect(previous_, &QToolButton::clicked, this, &OnboardingPage::goBack);
    row->addWidget(previous_);
    primary_ = new QPushButton(bar);
    primary_->setObjectName(QStringLiteral("onboarding-primary-action"));
    primary_->setCursor(Qt::PointingHandCursor);
    // One button serves both roles, and the page is read at the time of the click. The connection
    // therefore stays the same while syncControls changes the look.
    connect(primary_, &QPushButton::clicked, this, [this] {
        if (currentPage_ < kConsentPage) goNext();
        else complete();
    });
    row->addWidget(primary_);
    layout->addLayout(row);

    // A child of the button, outside any layout, so showing it does not alter the button's size.
    auto* spinner = new BusySpinner(primary_);
    spinner->hide();
    spinner_ = spinner;
    return bar;
}

// Builds the slide in two frames: the two required consents with their links in one, the optional
// consent in the other. The three boxes are kept as members, but the state used later is in the
// flags that their toggled signals set.
QWidget* OnboardingPage::buildConsentSlide(QWidget* parent) {
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(8, 8, 8, 16);
    column->setSpacing(12);
    auto* title = new QLabel(l10n::textOf(QStringLiteral("onboardingConsentTitle")), content);
    title->setObjectName(QStringLiteral("onboarding-consent-heading"));
    title->setWordWrap(true);
    setPixelFont(title, 28, true);
    column->addWidget(title);
    auto* subtitle = new QLabel(l10n::textOf(QStringLiteral("onboardingConsentSubtitle")), content);
    subtitle->setObjectName(QStringLiteral("onboarding-consent-subtitle"));
    subtitle->setWordWrap(true);
    column->addWidget(subtitle);
    column->addSpacing(8);

    auto* required = new QFrame(content);
    required->setObjectName(QStringLiteral("onboarding-consent-required"));
    auto* requiredColumn = new QVBoxLayout(required);
    requiredColumn->setContentsMargins(0, 0, 0, 0);
    requiredColumn->setSpacing(0);
    // consentTile fills these for the rows that have a link. The optional row passes no link key,
    // so noLink stays null and is not connected.
    QPushButton* termsLink = nullptr;
    QPushButton* privacyLink = nullptr;
    QPushButton* noLink = nullptr;
    requiredColumn->addWidget(consentTile(required, "onboardingTermsTitle", "onboardingTermsDescription", &termsBox_,
                                          QStringLiteral("onboarding-terms-box"), "onboardingReadTerms",
                                          QStringLiteral("onboarding-read-terms"), &termsLink));
    // Indented so that it starts under the row texts.
    auto* divider = new QFrame(required);
    divider->setObjectName(QStringLiteral("onboarding-consent-divider"));
    divider->setFixedHeight(1);
    auto* dividerRow = new QHBoxLayout;
    dividerRow->setContentsMargins(56, 0, 16, 0);
    dividerRow->addWidget(divider);
    requiredColumn->addLayout(dividerRow);
    requiredColumn->addWidget(consentTile(required, "onboardingPrivacyTitle", "onboardingPrivacyDescription",
                                          &privacyBox_, QStringLiteral("onboarding-privacy-box"),
                                          "onboardingReadPrivacy", QStringLiteral("onboarding-read-privacy"),
                                          &privacyLink));
    column->addWidget(required);

    auto* optional = new QFrame(content);
    optional->setObjectName(QStringLiteral("onboarding-consent-optional"));
    auto* optionalColumn = new QVBoxLayout(optional);
    optionalColumn->setContentsMargins(0, 0, 0, 0);
    optionalColumn->addWidget(consentTile(optional, "onboardingImproveTitle", "onboardingImproveDescription",
                                          &improveBox_, QStringLiteral("onboarding-improve-box"), nullptr, {},
                                          &noLink));
    column->addWidget(optional);
    column->addStretch(1);

    connect(termsLink, &QPushButton::clicked, this, &OnboardingPage::openTerms);
    connect(privacyLink, &QPushButton::clicked, this, &OnboardingPage::openPrivacy);
    // toggled also reports changes made by code, so the flag cannot drift from the box. The start
    // button depends on this flag, hence the call to syncControls.
    connect(termsBox_, &QCheckBox::toggled, this, [this](bool on) {
        termsAccepted_ = on;
        syncControls();
    });
    connect(privacyBox_, &QCheckBox::toggled, this, [this](bool on) {
        privacyAccepted_ = on;
        syncControls();
    });
    // The optional consent does not decide whether the user may start, so no control has to be
    // refreshed. complete reads the value when it runs.
    connect(improveBox_, &QCheckBox::toggled, this, [this](bool on) { analyticsOptIn_ = on; });

    auto* slide = new QWidget(parent);
    slide->setObjectName(QStringLiteral("onboarding-consent"));
    auto* layout = new QVBoxLayout(slide);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scrollingColumn(slide, content));
    return slide;
}

void OnboardingPage::applyColors() {
    const PageColors colors = PageColors::of(palette());
    // The backdrop reads its primary colour from its own palette, so the theme's colour is passed
    // in as the highlight. A palette set on a child does not send a change event to the page, so
    // this does not call applyColors again.
    QPalette backdropPalette = backdrop_->palette();
    backdropPalette.setColor(QPalette::Highlight, colors.primary);
    backdrop_->setPalette(backdropPalette);
    static_cast<OnboardingBackdrop*>(backdrop_)->setTertiaryColor(colors.tertiary);

    const QString surface = css(colors.surface);
    if (card_ != nullptr) {
        // The rounded mask gives the card its shape.
        card_->setStyleSheet(QStringLiteral("#onboarding-dialog-card { background: %1; border: none; }").arg(surface));
    }
    // The placeholders are numbered by position in the single arg call below. Inserting a value in
    // the middle shifts all later numbers in the sheet.
    scaffold_->setStyleSheet(
        QStringLiteral(
            "#onboarding-scaffold { background: %1; }"
            "#onboarding-scaffold QLabel { color: %2; }"
            "#onboarding-page-counter { color: %3; }"
            "#onboarding-consent-description, #onboarding-consent-subtitle { color: %4; }"
            "#onboarding-error { color: %9; }"
            "#onboarding-consent-required { border: 1px solid %5; border-radius: 18px; background: %6; }"
            "#onboarding-consent-optional { border: 1px solid %5; border-radius: 18px; background: %1; }"
            "#onboarding-consent-divider { background: %5; border: none; }"
            "#onboarding-skip, #onboarding-read-terms, #onboarding-read-privacy "
            "  { color: %3; border: none; padding: 6px 12px; font-weight: 600; }"
            "#onboarding-previous { border: 1px solid %7; border-radius: %8px; background: transparent; }"
            "#onboarding-previous:disabled { border-color: %5; }")
            .arg(surface, css(colors.onSurface), css(colors.primary), css(colors.secondaryText),
                 css(faded(colors.outlineVariant, 0.65)), css(over(colors.primary, 0.035, colors.surface)),
                 css(colors.outline), QString::number(kRoundButton / 2),
                 css(appearance::AppTheme::current() != nullptr ? appearance::AppTheme::current()->scheme().error
                                                                : QColor(Qt::red))));
    previous_->setIcon(arrowIcon(false, colors.onSurface));
    applyPrimaryStyle();
    dots_->setColors(colors.onSurface, faded(colors.primary, 0.48));
    static_cast<BusySpinner*>(spinner_)->setColor(colors.onPrimary);
    for (QWidget* page : pager_->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        // The consent slide is a plain QWidget and is passed over here. FeatureSlideView has no
        // Q_OBJECT macro, so qobject_cast could not tell it apart.
        if (auto* slide = dynamic_cast<FeatureSlideView*>(page)) slide->setColors(colors);
    }
}

void OnboardingPage::applyPrimaryStyle() {
    const PageColors colors = PageColors::of(palette());
    const bool consent = currentPage_ == kConsentPage;
    // Round on the feature slides, a pill on the consent slide.
    const int radius = consent ? kStartButtonMinHeight / 2 : kRoundButton / 2;
    primary_->setStyleSheet(
        QStringLiteral("#onboarding-primary-action { background: %1; color: %2; border: none; border-radius: %3px;"
                       " font-weight: 600; font-size: 16px; padding: 0 20px; }"
                       "#onboarding-primary-action:disabled { background: %4; color: %5; }")
            .arg(css(colors.primary), css(colors.onPrimary), QString::number(radius),
                 css(faded(colors.onSurface, 0.12)), css(faded(colors.onSurface, 0.38))));
    // syncControls clears the icon on the consent slide and does not put it back, so returning to
    // the feature slides depends on this line. On the consent slide the arrow must stay away, even
    // when only the colours change.
    if (!consent) primary_->setIcon(arrowIcon(true, colors.onPrimary));
}

void OnboardingPage::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // A change of palette is followed by a complete recolouring, including the arrow icons redrawn
    // here, whose colour is fixed in their pixels.
    if (event->type() == QEvent::PaletteChange) applyColors();
}

void OnboardingPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutDialog();
}

// Centres the card in the page and cuts its corners. The mask is in the card's own coordinates and
// matches one size, so it is rebuilt together with the geometry.
void OnboardingPage::layoutDialog() {
    if (card_ != nullptr) {
        const QSize size = dialogCardSize(this->size());
        card_->setGeometry(QRect(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size));
        QPainterPath rounded;
        rounded.addRoundedRect(QRectF(QPointF(), QSizeF(size)), kDialogRadius, kDialogRadius);
        card_->setMask(QRegion(rounded.toFillPolygon().toPolygon()));
    }
}

void OnboardingPage::goNext() {
    // On the consent slide this does nothing, so the forward keys cannot start the completion;
    // that takes the primary button.
    if (currentPage_ < kConsentPage) turnTo(currentPage_ + 1, kTurnMs);
}

void OnboardingPage::goBack() {
    if (currentPage_ != 0) turnTo(currentPage_ - 1, kTurnMs);
}

// Goes to the consent slide and not past it, so skipping does not bypass the required consents.
void OnboardingPage::skipFeatureSlides() {
    turnTo(kConsentPage, kSkipMs);
}

// Only asks the pager to turn. currentPage_ stays as it is until the pager's signal reaches
// setCurrentPage, so goNext and goBack count from the last page it reported.
void OnboardingPage::turnTo(int page, int durationMs) {
    pager_->turnTo(page, durationMs);
}

void OnboardingPage::setCurrentPage(int page) {
    if (page == currentPage_) return;
    currentPage_ = page;
    for (int i = 0; i < kFeatureSlideCount; ++i) {
        // Deactivates the others as well, so a slide visited again plays its scene anew. On the
        // consent page no index matches and all of them are still.
        illustrations_[static_cast<std::size_t>(i)]->setActive(i == currentPage_);
    }
    syncControls();
    // Emitted last, so a listener finds the illustrations and controls already in line with the
    // new page.
    Q_EMIT currentPageChanged(currentPage_);
}

void OnboardingPage::openTerms() {
    openOnWebSite(QStringLiteral("/terms.html"));
}

void OnboardingPage::openPrivacy() {
    openOnWebSite(QStringLiteral("/privacy.html"));
}

void OnboardingPage::openOnWebSite(const QString& path) {
    // Without a valid site or a launcher the link does nothing, and no message appears.
    if (!options_.webSite.isValid() || urlLauncher_ == nullptr) return;
    // The leading slash makes the path absolute: it replaces the whole path of the site, so a site
    // given with "/app/" still leads to "/terms.html" at its root.
    openQuietly(urlLauncher_, options_.webSite.resolved(QUrl(path)).toString());
}

// Saves the choice and leaves the page. Only a failed save is handled here; an exception thrown by
// navigate_ lies outside the try block and goes on to the caller.
void OnboardingPage::complete() {
    // Checks the consents again instead of relying on the disabled button. completing_ also turns
    // away a second call, both during the save and after it has succeeded.
    if (!termsAccepted_ || !privacyAccepted_ || completing_) return;
    completing_ = true;
    error_->hide();
    syncControls();
    try {
        // Runs synchronously, so the code after the try block is reached only once both values
        // have been written without an exception.
        store_->markCompleted(analyticsOptIn_);
    } catch (const std::exception&) {
        // Nothing is complete: the user may try again.
        completing_ = false;
        error_->setText(completionFailedText());
        error_->show();
        syncControls();
        return;
    }
    // Stays busy: the router replaces the page.
    if (navigate_) navigate_(options_.completionLocation);
}

// Derives the controls from the current state and can be called at any time once they are built.
// Code that changes currentPage_, an acceptance or completing_ has to call it, or the button and
// spinner show the old state.
void OnboardingPage::syncControls() {
    const bool consent = currentPage_ == kConsentPage;
    topBar_->setCurrentIndex(consent ? 1 : 0);
    // The page counts from one, with two digits: page 0 of four slides shows "01 / 04". The
    // minimum keeps the number at the last slide while the consent page is open and the counter is
    // hidden.
    counter_->setText(QStringLiteral("%1 / %2")
                          .arg(std::min(currentPage_, kFeatureSlideCount - 1) + 1, 2, 10, QLatin1Char('0'))
                          .arg(kFeatureSlideCount, 2, 10, QLatin1Char('0')));
    dots_->setCurrent(std::min(currentPage_, kFeatureSlideCount - 1));
    // With the dots and the back button hidden, the start button can expand over the whole row.
    dots_->setVisible(!consent);
    previous_->setVisible(!consent);
    previous_->setEnabled(currentPage_ != 0);
    if (consent) {
        primary_->setIcon(QIcon());
        primary_->setText(completing_ ? QString() : l10n::textOf(QStringLiteral("onboardingStartWriting")));
        primary_->setToolTip(QString());
        // Keeps a name for assistive technology while the visible text is empty during completion.
        primary_->setAccessibleName(l10n::textOf(QStringLiteral("onboardingStartWriting")));
        primary_->setMinimumSize(0, kStartButtonMinHeight);
        // Lifts the limit that setFixedSize put on the button for the feature slides; without this
        // it would stay 64 pixels wide. The other branch fixes the size again on the way back.
        primary_->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        primary_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        primary_->setEnabled(termsAccepted_ && privacyAccepted_ && !completing_);
    } else {
        const QString tip = l10n::textOf(currentPage_ == kFeatureSlideCount - 1 ? QStringLiteral("onboardingContinue")
                                                                                : QStringLiteral("onboardingNext"));
        primary_->setText(QString());
        primary_->setIconSize(QSize(24, 24));
        primary_->setToolTip(tip);
        primary_->setAccessibleName(tip);
        primary_->setFixedSize(kRoundButton, kRoundButton);
        primary_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        primary_->setEnabled(true);
    }
    spinner_->setVisible(consent && completing_);
    // Rebuilds the button's style only when it changes between arrow and start, not at every
    // toggled box or turned slide.
    if (consent != primaryShowsStart_) {
        primaryShowsStart_ = consent;
        applyPrimaryStyle();
    }
    layoutDialog();
}

}  // namespace quillory::onboarding

#include "moc_onboarding_page.cpp"
