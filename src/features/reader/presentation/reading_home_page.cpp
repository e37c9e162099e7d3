/*
 * Keeps one current segment and one current genre, and brings the segmented control, the stacked
 * screens, the genre tabs and the storefront into line with them. Clicks and the storefront's own
 * reports all end in selectSegment or setGenre, which store the new value before passing it on and
 * return early when nothing changed, so echoes from the controls die out. The genre row belongs to
 * the recommendations alone, and one reusable animation fades it whenever that segment is entered
 * or left.
 */
#include "features/reader/presentation/reading_home_page.h"

#include "l10n/app_localizations.h"
#include "shared/appearance/app_icon.h"
#include "shared/appearance/app_theme.h"
#include "shared/controls/shared_panel_colors.h"
#include "shared/panels/panel_segmented_control.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPropertyAnimation>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <array>

namespace quillory::reader {
namespace {

using online_store::OnlineStoreGenre;

// The tab order. The labels added in the constructor must follow it, since a tab's index is used
// directly as an index here.
constexpr std::array kGenres = {OnlineStoreGenre::longNovel, OnlineStoreGenre::mediumShort,
                                OnlineStoreGenre::ebook, OnlineStoreGenre::article};

// The reverse of indexing kGenres: ebook gives 2. A genre that is not listed falls back to the
// first tab.
int tabOf(OnlineStoreGenre genre) {
    for (std::size_t index = 0; index < kGenres.size(); ++index) {
        if (kGenres[index] == genre) return int(index);
    }
    return 0;
}

// Without a current theme the colours come from the widget's palette, listed by position in the
// field order of SharedPanelColors.
controls::SharedPanelColors panelColors(const QWidget& widget) {
    if (const appearance::AppTheme* theme = appearance::AppTheme::current()) {
        return controls::SharedPanelColors::fromTheme(*theme);
    }
    const QPalette& palette = widget.palette();
    return {palette.color(QPalette::Base), palette.color(QPalette::Text),
            palette.color(QPalette::PlaceholderText), palette.color(QPalette::Highlight),
            palette.color(QPalette::Mid)};
}

}  // namespace

// Calls each of the three screen factories once, so all of them must be set; an empty
// std::function would throw. Only onSearch may be empty.
ReadingHomePage::ReadingHomePage(ReadingHomeScreens screens, std::function<void()> onSearch, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("reading-home-page"));
    setProperty("appRole", QStringLiteral("page"));
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("reading-home-bar"));
    auto* barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(12, 8, 12, 8);
    // The same width on both sides keeps the control centred.
    auto* lead = new QWidget(bar);
    auto* leadRow = new QHBoxLayout(lead);
    leadRow->setContentsMargins(0, 0, 0, 0);
    lead->setFixedWidth(40);
    if (onSearch) {
        search_ = new QToolButton(lead);
        search_->setObjectName(QStringLiteral("reading-home-search"));
        search_->setIcon(appearance::AppIcon::icon(appearance::AppIconRole::search));
        search_->setToolTip(texts.librarySearch());
        search_->setAutoRaise(true);
        connect(search_, &QToolButton::clicked, this, [onSearch] { onSearch(); });
        leadRow->addWidget(search_);
    }
    barRow->addWidget(lead);
    barRow->addStretch(1);
    // Labels, ReadingHomeSegment values and the pages of the stack share one order, 0 to 2, and
    // are converted by plain casts. A new segment has to go into all three at the same position.
    segments_ = new panels::PanelSegmentedControl(
        panelColors(*this),
        QStringList{texts.communityHomeRecommendTab(), texts.communityHomeFollowTab(),
                    texts.communityFollowHistoryTab()},
        int(segment_), [this](int index) { selectSegment(ReadingHomeSegment(index)); }, bar);
    segments_->setObjectName(QStringLiteral("reading-home-segments"));
    segments_->setMaximumWidth(kSegmentWidthLimit);
    barRow->addWidget(segments_, 1);
    barRow->addStretch(1);
    auto* trail = new QWidget(bar);
    trail->setFixedWidth(40);
    barRow->addWidget(trail);
    column->addWidget(bar);

    genreRow_ = new QWidget(this);
    genreRow_->setObjectName(QStringLiteral("reading-home-genres"));
    auto* genreLine = new QHBoxLayout(genreRow_);
    genreLine->setContentsMargins(12, 0, 12, 0);
    genreTabs_ = new QTabBar(genreRow_);
    genreTabs_->setObjectName(QStringLiteral("reading-home-genre-tabs"));
    genreTabs_->setExpanding(false);
    genreTabs_->setDrawBase(false);
    genreTabs_->setDocumentMode(true);
    genreTabs_->setUsesScrollButtons(true);
    for (const QString& label :
         {texts.genreLong(), texts.genreMediumShort(), texts.genreEbook(), texts.genreArticle()})
        genreTabs_->addTab(label);
    // Done before currentChanged is connected, so filling the bar and picking the first tab do not
    // run setGenre while the storefront is still missing.
    genreTabs_->setCurrentIndex(tabOf(genre_));
    genreLine->addWidget(genreTabs_);
    genreLine->addStretch(1);
    fade_ = new QPropertyAnimation(this);
    fade_->setPropertyName("opacity");
    fade_->setDuration(kFadeMs);
    // Comes only when a fade runs to its end, not when stop() cuts it short. The current segment
    // therefore decides what to do: hide the row, or drop the effect. Removing the effect deletes
    // it, so the pointer must be cleared as well. After a fade out the effect stays at 0, where
    // the next fade in picks up.
    connect(fade_, &QPropertyAnimation::finished, this, [this] {
        if (segment_ != ReadingHomeSegment::recommend) {
            genreRow_->hide();
        } else {
            // Drawn plainly again once it is fully in.
            genreRow_->setGraphicsEffect(nullptr);
            genreFade_ = nullptr;
        }
    });
    connect(genreTabs_, &QTabBar::currentChanged, this, [this](int index) {
        // QTabBar reports -1 when it has no current tab, and that must not become an index.
        if (index >= 0 && index < int(kGenres.size())) setGenre(kGenres[std::size_t(index)]);
    });
    column->addWidget(genreRow_);

    stack_ = new QStackedWidget(this);
    stack_->setObjectName(QStringLiteral("reading-home-screens"));
    // The storefront may report a genre while it is still being built; showGenre is empty then,
    // and setGenre skips it.
    storefront_ = screens.storefront(genre_, [this](OnlineStoreGenre genre) { setGenre(genre); });
    stack_->addWidget(storefront_.widget);
    stack_->addWidget(screens.follow());
    stack_->addWidget(screens.history());
    column->addWidget(stack_, 1);
}

// The segment is stored first, so a callback caused by setSelectedIndex finds it unchanged and
// returns. Going from follow to history starts no fade, because the row is hidden for both.
void ReadingHomePage::selectSegment(ReadingHomeSegment segment) {
    if (segment == segment_) return;
    const bool wasRecommend = segment_ == ReadingHomeSegment::recommend;
    segment_ = segment;
    segments_->setSelectedIndex(int(segment));
    stack_->setCurrentIndex(int(segment));
    const bool isRecommend = segment == ReadingHomeSegment::recommend;
    if (wasRecommend != isRecommend) fadeGenreRow(isRecommend);
}

void ReadingHomePage::fadeGenreRow(bool in) {
    fade_->stop();
    // Starts from what is on screen, and is read before the old effect is replaced and deleted. A
    // fade out stopped at 0.4 turns into a fade in from 0.4 to 1, without a jump.
    const double from = genreFade_ != nullptr ? genreFade_->opacity() : (genreRow_->isVisible() ? 1.0 : 0.0);
    // The row owns the effect; replacing it deletes the former one.
    genreFade_ = new QGraphicsOpacityEffect(genreRow_);
    genreFade_->setOpacity(from);
    genreRow_->setGraphicsEffect(genreFade_);
    fade_->setTargetObject(genreFade_);
    fade_->setStartValue(from);
    fade_->setEndValue(in ? 1.0 : 0.0);
    // A row fading in must be visible from the start; one fading out stays visible until the
    // finished handler hides it.
    if (in) genreRow_->show();
    fade_->start();
}

// Serves both the tabs and the storefront. When the storefront reports ebook, setCurrentIndex(2)
// leads back here through currentChanged and stops at the first line, because genre_ is already
// ebook. The outer call then goes on to showGenre, so the storefront is also told of a genre it
// reported itself.
void ReadingHomePage::setGenre(OnlineStoreGenre genre) {
    if (genre == genre_) return;
    genre_ = genre;
    const int tab = tabOf(genre);
    if (genreTabs_->currentIndex() != tab) genreTabs_->setCurrentIndex(tab);
    if (storefront_.showGenre) storefront_.showGenre(genre);
}

}  // namespace quillory::reader

#include "moc_reading_home_page.cpp"
