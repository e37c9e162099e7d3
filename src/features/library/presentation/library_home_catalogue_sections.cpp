/*
 * Builds the hub's genre list and its management list, two cards whose work counts follow live
 * queries of the repository. The genre section makes its tiles once and then changes only their
 * numbers, while the management section replaces its whole card, because its rows come and go with
 * the counts. In both, a stream's updated signal leads to a step that compares the new counts with
 * the shown ones and emits rebuilt only on a change. Results that were ready before the section
 * connected are picked up through a queued call.
 */
#include "features/library/presentation/library_home_catalogue_sections.h"
#include "shared/appearance/app_icon.h"

#include "features/story/domain/nouvra_work.h"
#include "features/library/presentation/library_labels.h"
#include "features/story/data/story_workspace_repository.h"
#include "l10n/app_localizations.h"
#include "l10n/localized_text.h"
#include "shared/appearance/app_color_scheme.h"
#include "shared/appearance/app_theme.h"
#include "shared/appearance/app_theme_tokens.h"
#include "shared/cards/card_tap_surface.h"
#include "shared/cards/card_theme.h"
#include "shared/cards/elided_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace quillory::library {
namespace {

using CatalogueWorkStream = story::StoryWorkspaceRepository::Stream<NouvraWork>;

constexpr double kCatalogueCardRadius = 24;
constexpr int kCatalogueBadgeSide = 34;
constexpr int kCatalogueBadgeIconSide = 18;
constexpr int kUtilityIconBox = 42;
constexpr int kUtilityIconSide = 22;
constexpr int kUtilityChevronSide = 20;
constexpr int kUtilityDividerIndent = 18;

// Works in the list; a failed or missing run counts none.
std::optional<int> catalogueCountOf(const CatalogueWorkStream& stream) {
    // An error outranks a value the stream may still hold. No count stays distinct from zero here;
    // callers that don't care about the difference use value_or(0).
    if (!stream || stream->error() || !stream->value()) return std::nullopt;
    return static_cast<int>(stream->value()->size());
}

// Only the pixel size comes from style; the weight argument replaces the style's own. Genre
// titles, for example, take the size of bodyMedium but are drawn DemiBold.
void catalogueStyle(cards::ElidedLabel* label, const appearance::AppTextStyle& style, QFont::Weight weight,
                    const QColor& colour) {
    QFont font = label->font();
    font.setPixelSize(style.pixelSize);
    font.setWeight(weight);
    label->setFont(font);
    label->setColour(colour);
}

// Returns a label without a parent, which the caller must put into a layout to give it an owner.
// The pixmap is rendered once, so its colour stays as it was when the label was built.
QLabel* catalogueIconLabel(const QString& key, const QIcon& icon, int side) {
    auto* label = new QLabel;
    label->setObjectName(key);
    label->setFixedSize(side, side);
    label->setPixmap(icon.pixmap(side, side));
    return label;
}

// With neither flag the chevron points right, as on rows that lead elsewhere. If both flags are
// set, down wins.
QIcon catalogueChevron(const QColor& colour, int side, bool down = false, bool up = false) {
    using appearance::AppIconRole;
    const AppIconRole role = down ? AppIconRole::expandMore
                             : up ? AppIconRole::expandLess
                                  : AppIconRole::chevronRight;
    return appearance::AppIcon::icon(role, colour, side);
}

QIcon catalogueBarChart(const QColor& colour, int side) {
    return appearance::AppIcon::icon(appearance::AppIconRole::barChart, colour, side);
}

// Surface, outline and round corners: the frame of both lists.
class CatalogueCard final : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override {
        // The theme is read on every paint, so a repaint is enough to pick up new card colours.
        const appearance::AppColorScheme& scheme = cards::cardTheme().scheme();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        // The half pixel inset keeps the 1 px outline inside the widget: at a width of 300 the
        // path runs from 0.5 to 299.5 and the pen covers 0 to 300. Without it the outer half of
        // the line would be clipped.
        shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kCatalogueCardRadius,
                             kCatalogueCardRadius);
        painter.fillPath(shape, scheme.surface);
        painter.setPen(QPen(scheme.outlineVariant, 1));
        painter.drawPath(shape);
    }
};

class CatalogueDivider final : public QWidget {
public:
    explicit CatalogueDivider(int indent) : indent_(indent) {
        setObjectName(QStringLiteral("home-catalogue-divider"));
        setFixedHeight(1);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        // The indent applies on both sides: a width of 300 with an indent of 18 leaves a line of
        // 264 px. The clamp to zero covers widths below twice the indent, where the difference
        // turns negative.
        painter.fillRect(QRect(indent_, 0, std::max(0, width() - 2 * indent_), 1),
                         cards::cardTheme().tokens().divider);
    }

private:
    int indent_;
};

// A row that answers taps and lights up under the mouse.
class CatalogueRow : public cards::HoverCardTapSurface {
public:
    CatalogueRow() : cards::HoverCardTapSurface(16) {}
};

// ---- genres

struct CatalogueGenreLook {
    appearance::AppIconRole glyph;
    QColor badge;
};

// The switch has no default, so a compiler can warn about a genre without a case. A new genre
// needs its look here, because running on into Q_UNREACHABLE is undefined behaviour.
CatalogueGenreLook catalogueGenreLook(NouvraGenre genre) {
    switch (genre) {
        case NouvraGenre::LongNovel:
            return {appearance::AppIconRole::openBook, QColor(0xFF4C64B8)};
        case NouvraGenre::MediumShort:
            return {appearance::AppIconRole::articlePage, QColor(0xFF8B5CF6)};
        case NouvraGenre::Ebook:
            return {appearance::AppIconRole::bookStack, QColor(0xFFDD7A33)};
        case NouvraGenre::Article:
            return {appearance::AppIconRole::notesPage, QColor(0xFF2F9C7A)};
    }
    Q_UNREACHABLE();
}

// "longNovel" and so on: the value name of the genre's log form.
QString catalogueGenreName(NouvraGenre genre) { return textForm(genre).section(u'.', 1); }

class CatalogueGenreBadge final : public QWidget {
public:
    explicit CatalogueGenreBadge(NouvraGenre genre) : look_(catalogueGenreLook(genre)) {
        setObjectName(QStringLiteral("genre-tile-badge"));
        setFixedSize(kCatalogueBadgeSide, kCatalogueBadgeSide);
    }
    const QColor& colour() const { return look_.badge; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(look_.badge);
        painter.drawEllipse(QRectF(rect()));
        // Centres the icon in the circle: (34 - 18) / 2 = 8, so it covers 8 to 26 in both
        // directions.
        const int offset = (kCatalogueBadgeSide - kCatalogueBadgeIconSide) / 2;
        appearance::AppIcon::icon(look_.glyph, Qt::white, kCatalogueBadgeIconSide)
            .paint(&painter, QRect(offset, offset, kCatalogueBadgeIconSide, kCatalogueBadgeIconSide));
    }

private:
    CatalogueGenreLook look_;
};

// One genre: badge, name, description, its live count and a chevron.
class CatalogueGenreTile final : public CatalogueRow {
public:
    CatalogueGenreTile(NouvraGenre genre, const std::shared_ptr<const LibraryHomeCallbacks>& callbacks) {
        setObjectName(QStringLiteral("genre-tile-") + catalogueGenreName(genre));
        // An unset callback leaves the tile without a tap handler. The check is made once, which
        // is enough because the callbacks are const.
        if (callbacks->onOpenGenre) {
            // The handler holds its own share of the callbacks, so they live at least as long as
            // the handler does.
            setOnTap([callbacks, genre] { callbacks->onOpenGenre(genre); });
        }
        const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
        const appearance::AppTheme& theme = cards::cardTheme();
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(16, 10, 14, 10);
        row->setSpacing(14);
        row->addWidget(new CatalogueGenreBadge(genre), 0, Qt::AlignVCenter);
        auto* column = new QVBoxLayout;
        column->setSpacing(2);
        auto* title = new cards::ElidedLabel(genreLabel(texts, genre), 1);
        title->setObjectName(QStringLiteral("genre-tile-title"));
        catalogueStyle(title, theme.textStyles().bodyMedium, QFont::DemiBold, theme.scheme().onSurface);
        auto* subtitle = new cards::ElidedLabel(genreDescription(texts, genre), 1);
        subtitle->setObjectName(QStringLiteral("genre-tile-subtitle"));
        catalogueStyle(subtitle, theme.textStyles().bodySmall, QFont::Normal, theme.scheme().onSurfaceVariant);
        column->addWidget(title);
        column->addWidget(subtitle);
        row->addLayout(column, 1);
        // The text must agree with the initial shown_ of 0. A genre whose first result is empty
        // then counts as unchanged, and its tile reports nothing.
        count_ = new QLabel(QStringLiteral("0"));
        count_->setObjectName(QStringLiteral("genre-tile-count"));
        row->addWidget(count_, 0, Qt::AlignVCenter);
        row->addWidget(catalogueIconLabel(QStringLiteral("genre-tile-chevron"),
                                          catalogueChevron(theme.scheme().onSurfaceVariant, kUtilityChevronSide),
                                          kUtilityChevronSide),
                       0, Qt::AlignVCenter);
    }

    int count() const { return shown_; }
    // False when the count was already shown.
    bool show(int count) {
        // The result tells the section whether to emit rebuilt, so a query that ran again with the
        // same number of works stays silent.
        if (count == shown_) return false;
        shown_ = count;
        count_->setText(QString::number(count));
        return true;
    }

private:
    QLabel* count_;
    int shown_ = 0;
};

// A titled block of genre rows, open at first; its title folds it.
class CatalogueGenreGroup final : public QWidget {
public:
    // The tiles arrive without a parent; adding them to the layout of rows_ makes that widget
    // their owner. Their order in the list is their order on screen.
    CatalogueGenreGroup(const QString& key, const QString& title, QList<CatalogueGenreTile*> tiles) {
        setObjectName(key);
        const appearance::AppTheme& theme = cards::cardTheme();
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 4, 0, 4);
        column->setSpacing(0);
        header_ = new CatalogueRow;
        header_->setObjectName(QStringLiteral("genre-group-header"));
        auto* headerRow = new QHBoxLayout(header_);
        headerRow->setContentsMargins(16, 10, 14, 10);
        auto* heading = new cards::ElidedLabel(title, 1);
        heading->setObjectName(QStringLiteral("genre-group-title"));
        catalogueStyle(heading, theme.textStyles().titleMedium, QFont::DemiBold, theme.scheme().onSurface);
        headerRow->addWidget(heading, 1);
        arrow_ = new QLabel;
        arrow_->setFixedSize(kUtilityChevronSide, kUtilityChevronSide);
        headerRow->addWidget(arrow_, 0, Qt::AlignVCenter);
        column->addWidget(header_);
        rows_ = new QWidget;
        auto* rowColumn = new QVBoxLayout(rows_);
        rowColumn->setContentsMargins(0, 0, 0, 0);
        rowColumn->setSpacing(0);
        for (CatalogueGenreTile* tile : tiles) rowColumn->addWidget(tile);
        column->addWidget(rows_);
        // isVisibleTo(this) asks whether the rows are folded within the group, whatever the state
        // of the window around it. isVisible() would also be false when an ancestor is hidden, and
        // an open group would then be taken for a folded one.
        header_->setOnTap([this] { setExpanded(!rows_->isVisibleTo(this)); });
        // Comes last because it needs both rows_ and arrow_, and it gives the arrow its first
        // pixmap. rows_ must already have its parent, since showing a parentless widget would open
        // it as a window.
        setExpanded(true);
    }

private:
    // The visibility of rows_ is the only record of the fold state, so no separate flag can drift
    // from it. Folding merely hides the tiles; they stay alive and go on taking new counts.
    void setExpanded(bool expanded) {
        rows_->setVisible(expanded);
        const QColor colour = cards::cardTheme().scheme().onSurfaceVariant;
        // An open group gets the expandLess arrow and a folded one expandMore. The colour is read
        // afresh at each toggle, but a toggle is also the only time the arrow is redrawn in a new
        // colour.
        arrow_->setPixmap(catalogueChevron(colour, kUtilityChevronSide, !expanded, expanded)
                              .pixmap(kUtilityChevronSide, kUtilityChevronSide));
    }

    CatalogueRow* header_;
    QLabel* arrow_;
    QWidget* rows_;
};

// ---- management rows

struct CatalogueUtilityRow {
    QString key;
    QIcon icon;
    QString title;
    QString subtitle;
    // Empty when the owner set no callback; the row is then shown but gets no tap handler.
    std::function<void()> action;
    // Without a value the row has no count label at all, whereas a value of 0 would be drawn as
    // "0".
    std::optional<int> count;
};

class CatalogueUtilityIcon final : public QWidget {
public:
    explicit CatalogueUtilityIcon(QIcon icon) : icon_(std::move(icon)) {
        setObjectName(QStringLiteral("utility-icon"));
        setFixedSize(kUtilityIconBox, kUtilityIconBox);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(appearance::withAlpha(cards::cardTheme().scheme().primary, 0.1));
        painter.drawRoundedRect(QRectF(rect()), 14, 14);
        // (42 - 22) / 2 = 10 px on each side centres the icon in its box.
        const int offset = (kUtilityIconBox - kUtilityIconSide) / 2;
        icon_.paint(&painter, QRect(offset, offset, kUtilityIconSide, kUtilityIconSide));
    }

private:
    QIcon icon_;
};

// Builds a row from plain data and keeps no link back to it, so a new count needs a new tile. The
// result has no parent until the caller adds it to a layout.
QWidget* catalogueUtilityTile(const CatalogueUtilityRow& entry) {
    const appearance::AppTheme& theme = cards::cardTheme();
    auto* tile = new CatalogueRow;
    tile->setObjectName(entry.key);
    tile->setAccessibleName(entry.title);
    if (entry.action) tile->setOnTap(entry.action);
    auto* row = new QHBoxLayout(tile);
    row->setContentsMargins(16, 12, 14, 12);
    row->setSpacing(14);
    row->addWidget(new CatalogueUtilityIcon(entry.icon), 0, Qt::AlignVCenter);
    auto* column = new QVBoxLayout;
    column->setSpacing(2);
    auto* title = new cards::ElidedLabel(entry.title, 1);
    title->setObjectName(QStringLiteral("utility-title"));
    catalogueStyle(title, theme.textStyles().titleMedium, QFont::DemiBold, theme.scheme().onSurface);
    auto* subtitle = new cards::ElidedLabel(entry.subtitle, 2);
    subtitle->setObjectName(QStringLiteral("utility-subtitle"));
    catalogueStyle(subtitle, theme.textStyles().bodySmall, QFont::Normal, theme.scheme().onSurfaceVariant);
    column->addWidget(title);
    column->addWidget(subtitle);
    row->addLayout(column, 1);
    // Count and chevron get a layout of their own so that they sit 8 px apart rather than the 14
    // px of the row. Without a count the chevron stands there alone.
    auto* trailing = new QHBoxLayout;
    trailing->setSpacing(8);
    if (entry.count) {
        auto* count = new QLabel(QString::number(*entry.count));
        count->setObjectName(QStringLiteral("utility-count"));
        trailing->addWidget(count, 0, Qt::AlignVCenter);
    }
    trailing->addWidget(catalogueIconLabel(QStringLiteral("utility-chevron"),
                                           catalogueChevron(theme.scheme().onSurfaceVariant, kUtilityChevronSide),
                                           kUtilityChevronSide),
                        0, Qt::AlignVCenter);
    row->addLayout(trailing);
    return tile;
}

std::function<void()> catalogueAction(const std::shared_ptr<const LibraryHomeCallbacks>& callbacks,
                                      std::function<void()> LibraryHomeCallbacks::*action) {
    // An unset callback must give an empty function, because catalogueUtilityTile tests the action
    // for truth. A lambda wrapped around it would always pass that test and would throw
    // std::bad_function_call when tapped.
    if (!((*callbacks).*action)) return {};
    return [callbacks, action] { ((*callbacks).*action)(); };
}

}  // namespace

// ---- the genre section

struct LibraryHomeGenreSection::State {
    // Ties a genre to the tile that shows it and the stream that counts it. The tile belongs to
    // its parent widget; the stream is null when there is no repository.
    struct Watched {
        NouvraGenre genre;
        CatalogueGenreTile* tile;
        CatalogueWorkStream stream;
    };
    // Must not grow or be reordered once the constructor has connected the streams: the handlers
    // keep the address of an element's stream, and a reallocation would leave them dangling.
    std::vector<Watched> rows;
};

LibraryHomeGenreSection::LibraryHomeGenreSection(std::shared_ptr<story::StoryWorkspaceRepository> repository,
                                                 std::shared_ptr<const LibraryHomeCallbacks> callbacks,
                                                 QWidget* parent)
    : QWidget(parent), state_(std::make_unique<State>()) {
    setObjectName(QStringLiteral("home-genres"));
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* card = new CatalogueCard;
    card->setObjectName(QStringLiteral("home-genre-card"));
    outer->addWidget(card);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(0, 4, 0, 4);
    column->setSpacing(0);

    // Makes the tiles of one group and at the same time records them in state_->rows, so a genre
    // listed in a call below is watched too without further wiring.
    const auto group = [&](const char* key, const QString& title, std::initializer_list<NouvraGenre> genres) {
        QList<CatalogueGenreTile*> tiles;
        for (const NouvraGenre genre : genres) {
            auto* tile = new CatalogueGenreTile(genre, callbacks);
            tiles << tile;
            // Without a repository the stream is null; the tile is still shown and stays at 0.
            state_->rows.push_back({genre, tile, repository ? repository->watchWorksByGenre(genre) : nullptr});
        }
        return new CatalogueGenreGroup(QString::fromLatin1(key), title, tiles);
    };
    column->addWidget(group("genre-group-novel", texts.genreGroupNovel(),
                            {NouvraGenre::LongNovel, NouvraGenre::MediumShort}));
    column->addWidget(new CatalogueDivider(0));
    column->addWidget(group("genre-group-doc", l10n::textOf(QStringLiteral("genreGroupDoc")),
                            {NouvraGenre::Ebook, NouvraGenre::Article}));

    // A second pass on purpose: every row has been added by now, so the addresses taken below stay
    // valid.
    for (State::Watched& watched : state_->rows) {
        if (!watched.stream) continue;
        database::LiveQueryBase* stream = watched.stream.get();
        CatalogueGenreTile* tile = watched.tile;
        // A failed query counts as 0 here. From a shown 3, a result of 3 works does nothing, 4
        // works updates the tile and emits rebuilt, and an error sets it to 0 and emits as well.
        const auto take = [this, tile, stream = &watched.stream] {
            if (tile->show(catalogueCountOf(*stream).value_or(0))) Q_EMIT rebuilt();
        };
        connect(stream, &database::LiveQueryBase::updated, this, take);
        // A stream that has already run may not signal again until its data changes, so its
        // present value is fetched here. The call is queued because the owner connects to rebuilt
        // only after this constructor returns; a direct call would emit before anyone listens.
        if (stream->completedRuns() > 0) QMetaObject::invokeMethod(this, take, Qt::QueuedConnection);
    }
}

LibraryHomeGenreSection::~LibraryHomeGenreSection() = default;

QList<const database::LiveQueryBase*> LibraryHomeGenreSection::liveLists() const {
    QList<const database::LiveQueryBase*> lists;
    for (const State::Watched& watched : state_->rows) {
        if (watched.stream) lists << watched.stream.get();
    }
    return lists;
}

// Answers with the number on the tile, not the one in the stream, so it can lag until a queued
// update has run. A genre without a row gives 0.
int LibraryHomeGenreSection::workCount(NouvraGenre genre) const {
    for (const State::Watched& watched : state_->rows) {
        if (watched.genre == genre) return watched.tile->count();
    }
    return 0;
}

// ---- the management section

struct LibraryHomeUtilitySection::State {
    std::shared_ptr<const LibraryHomeCallbacks> callbacks;
    CatalogueWorkStream archived;
    CatalogueWorkStream trash;
    // The counts the rows show; none until a list delivers.
    std::optional<int> archivedCount;
    std::optional<int> trashCount;
    // Replaced by each rebuild, so no pointer to it or to its rows may be kept across one.
    QWidget* card = nullptr;
    QVBoxLayout* column = nullptr;
};

LibraryHomeUtilitySection::LibraryHomeUtilitySection(std::shared_ptr<story::StoryWorkspaceRepository> repository,
                                                     std::shared_ptr<const LibraryHomeCallbacks> callbacks,
                                                     QWidget* parent)
    : QWidget(parent), state_(std::make_unique<State>()) {
    setObjectName(QStringLiteral("home-utilities"));
    // Kept for the life of the section, since every rebuild makes new tiles that need their
    // actions again.
    state_->callbacks = std::move(callbacks);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // Has to be set before the first rebuild(), which adds the card to this layout.
    state_->column = outer;
    if (repository) {
        state_->archived = repository->watchArchivedWorks();
        state_->trash = repository->watchTrashWorks();
        // The casts give both pointers the one common type that the braced list needs. Both
        // streams lead to the same take(), which reads the two lists together.
        for (database::LiveQueryBase* stream : {static_cast<database::LiveQueryBase*>(state_->archived.get()),
                                                static_cast<database::LiveQueryBase*>(state_->trash.get())}) {
            connect(stream, &database::LiveQueryBase::updated, this, [this] { take(); });
        }
    }
    // Shows the card at once, before any list is read. Both counts are still unset, so it holds
    // just the model essays and statistics rows, and rebuilt is not emitted.
    rebuild();
    if ((state_->archived && state_->archived->completedRuns() > 0) ||
        (state_->trash && state_->trash->completedRuns() > 0)) {
        // One queued call serves both lists, and it runs after the constructor, when the owner has
        // had the chance to connect to rebuilt.
        QMetaObject::invokeMethod(this, [this] { take(); }, Qt::QueuedConnection);
    }
}

LibraryHomeUtilitySection::~LibraryHomeUtilitySection() = default;

QList<const database::LiveQueryBase*> LibraryHomeUtilitySection::liveLists() const {
    QList<const database::LiveQueryBase*> lists;
    if (state_->archived) lists << state_->archived.get();
    if (state_->trash) lists << state_->trash.get();
    return lists;
}
void LibraryHomeUtilitySection::take() {
    const std::optional<int> archived = catalogueCountOf(state_->archived);
    const std::optional<int> trash = catalogueCountOf(state_->trash);
    // The optionals are compared as they are, so no value and 0 differ. The first delivery of an
    // empty list therefore rebuilds the card and emits rebuilt, although the same rows are shown.
    if (archived == state_->archivedCount && trash == state_->trashCount) return;
    state_->archivedCount = archived;
    state_->trashCount = trash;
    // The counts are stored first because rebuild() reads them from the state, and the signal goes
    // out last so that listeners find the new card in place.
    rebuild();
    Q_EMIT rebuilt();
}

// Works from state_ alone: it collects the rows that apply, drops the old card and fills a new
// one. Texts and the icon colour are fetched anew each time.
void LibraryHomeUtilitySection::rebuild() {
    State& s = *state_;
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    const QColor primary = cards::cardTheme().scheme().primary;
    std::vector<CatalogueUtilityRow> entries;
    entries.push_back({QStringLiteral("utility-model-essays"),
                       appearance::AppIcon::icon(appearance::AppIconRole::openBook, primary, 24),
                       texts.navModelEssays(), texts.modelEssaysDescription(),
                       catalogueAction(s.callbacks, &LibraryHomeCallbacks::onOpenModelEssays), std::nullopt});
    entries.push_back({QStringLiteral("utility-stats"), catalogueBarChart(primary, 24),
                       l10n::textOf(QStringLiteral("statsPageTitle")),
                       l10n::textOf(QStringLiteral("libraryStatsEntrySubtitle")),
                       catalogueAction(s.callbacks, &LibraryHomeCallbacks::onOpenStats), std::nullopt});
    // The row appears only for a positive count, so a list that is empty, failed or not yet
    // delivered hides it. With 2 archived works and an empty trash, the card has three rows.
    if (s.archivedCount.value_or(0) > 0) {
        entries.push_back({QStringLiteral("utility-archive"),
                           appearance::AppIcon::icon(appearance::AppIconRole::archive, primary, 24),
                           texts.navArchive(), texts.archiveDescription(),
                           catalogueAction(s.callbacks, &LibraryHomeCallbacks::onOpenArchive),
                           s.archivedCount});
    }
    if (s.trashCount.value_or(0) > 0) {
        entries.push_back({QStringLiteral("utility-trash"),
                           appearance::AppIcon::icon(appearance::AppIconRole::trash, primary, 24),
                           texts.navTrash(), texts.trashDescription(),
                           catalogueAction(s.callbacks, &LibraryHomeCallbacks::onOpenTrash), s.trashCount});
    }

    // Deleting the card also deletes its tiles and takes it out of the layout, so the section
    // never holds two. On the first call the pointer is null and the delete does nothing.
    delete s.card;
    s.card = new CatalogueCard;
    s.card->setObjectName(QStringLiteral("home-utility-card"));
    auto* column = new QVBoxLayout(s.card);
    column->setContentsMargins(0, 4, 0, 4);
    column->setSpacing(0);
    for (std::size_t index = 0; index < entries.size(); ++index) {
        // Dividers go between rows, not before the first or after the last: four rows get three.
        if (index > 0) column->addWidget(new CatalogueDivider(kUtilityDividerIndent));
        column->addWidget(catalogueUtilityTile(entries[index]));
    }
    s.column->addWidget(s.card);
}

}  // namespace quillory::library

#include "moc_library_home_catalogue_sections.cpp"
