/*
 * Builds a narrow column: an emblem and three destination buttons at the top, captions and two
 * round buttons at the bottom. One table in the constructor feeds both the destination buttons and
 * the captions. A click on a destination restores the button's checked state and goes through go,
 * which asks for the navigator and opens the library selection; the round buttons call their given
 * actions directly. The painted parts read the card theme each time they paint, while the captions
 * keep the colours they were built with.
 */
#include "features/library/presentation/library_navigation_rail.h"

#include "l10n/app_localizations.h"
#include "shared/appearance/app_icon.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"
#include "shell/app_navigator.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace quillory::library {
namespace {

constexpr int kRailEdgeGap = 18;
constexpr int kRailEmblemSide = 44;
constexpr int kRailEmblemRadius = 14;
constexpr int kRailDestinationWidth = 72;
constexpr int kRailDestinationHeight = 56;
// The pill is smaller than its 72 by 56 button, so the clickable area reaches 8 pixels past it on
// the left and right and 12 above and below.
constexpr QSize kRailIndicatorSize{56, 32};
constexpr int kRailCaptionWidth = 72;
constexpr int kRailRoundSide = 40;

// Called anew for each use rather than cached, so the next repaint picks up whatever theme is
// current.
const appearance::AppTheme& railTheme() { return cards::cardTheme(); }

// The raised surface of the tokens, else the scheme's highest container.
QColor railRaisedSurface() {
    // A default-constructed QColor is invalid, which is how a token without a value is told from a
    // real colour.
    const appearance::AppTheme& theme = railTheme();
    return theme.tokens().raisedSurface.isValid() ? theme.tokens().raisedSurface
                                                  : theme.scheme().surfaceContainerHighest;
}

class LibraryRailEmblem final : public QWidget {
public:
    explicit LibraryRailEmblem(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("library-rail-emblem"));
        setFixedSize(kRailEmblemSide, kRailEmblemSide);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(railRaisedSurface());
        painter.drawRoundedRect(rect(), kRailEmblemRadius, kRailEmblemRadius);
        const QIcon book =
            appearance::AppIcon::icon(appearance::AppIconRole::book, railTheme().scheme().primary, 24);
        // Centred by hand: (44 - 24) / 2 = 10. A change to kRailEmblemSide or to the icon's size
        // needs a new offset here.
        book.paint(&painter, QRect(QPoint(10, 10), QSize(24, 24)));
    }
};

// An icon destination; when checked, filled in an indicator pill.
class LibraryRailDestinationButton final : public QAbstractButton {
public:
    LibraryRailDestinationButton(const QString& key, const QString& tooltip, appearance::AppIconRole outlined,
                                 appearance::AppIconRole filled, QWidget* parent)
        : QAbstractButton(parent), outlined_(outlined), filled_(filled) {
        setObjectName(key);
        setToolTip(tooltip);
        // The button shows no text of its own, so without this a screen reader would have no name
        // to read.
        setAccessibleName(tooltip);
        // A checkable button toggles itself on every click, before clicked is emitted; the rail's
        // click handler sets the state back.
        setCheckable(true);
        setCursor(Qt::PointingHandCursor);
        setFixedSize(kRailDestinationWidth, kRailDestinationHeight);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const appearance::AppColorScheme& scheme = railTheme().scheme();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QRect pill(QPoint(0, 0), kRailIndicatorSize);
        pill.moveCenter(rect().center());
        painter.setPen(Qt::NoPen);
        // Checked wins over hover: the selected destination looks the same with the pointer on it.
        // A radius of half the height, 16, makes the ends fully round.
        if (isChecked()) {
            painter.setBrush(scheme.secondaryContainer);
            painter.drawRoundedRect(pill, pill.height() / 2.0, pill.height() / 2.0);
        } else if (underMouse()) {
            painter.setBrush(appearance::withAlpha(scheme.onSurface, 0.08));
            painter.drawRoundedRect(pill, pill.height() / 2.0, pill.height() / 2.0);
        }
        const QColor colour = isChecked() ? scheme.onSecondaryContainer : scheme.onSurfaceVariant;
        QRect glyph(QPoint(0, 0), QSize(24, 24));
        glyph.moveCenter(pill.center());
        appearance::AppIcon::icon(isChecked() ? filled_ : outlined_, colour, 24).paint(&painter, glyph);
    }
    void enterEvent(QEnterEvent* event) override {
        // Hover is only looked up while painting, so the pointer entering or leaving has to ask
        // for a repaint or the tint would come late or stay behind.
        update();
        QAbstractButton::enterEvent(event);
    }
    void leaveEvent(QEvent* event) override {
        update();
        QAbstractButton::leaveEvent(event);
    }

private:
    appearance::AppIconRole outlined_;
    appearance::AppIconRole filled_;
};

// A round button in the rail's own fill.
class LibraryRailRoundButton final : public QAbstractButton {
public:
    // The action is moved into the click handler, so the button has its own copy and does not
    // depend on the rail's. An empty action makes the click do nothing.
    LibraryRailRoundButton(const QString& key, const QString& tooltip, appearance::AppIconRole glyph,
                           std::function<void()> onPressed, QWidget* parent)
        : QAbstractButton(parent), glyph_(glyph) {
        setObjectName(key);
        setToolTip(tooltip);
        setAccessibleName(tooltip);
        setCursor(Qt::PointingHandCursor);
        setFixedSize(kRailRoundSide, kRailRoundSide);
        connect(this, &QAbstractButton::clicked, this, [action = std::move(onPressed)] {
            if (action) action();
        });
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const appearance::AppTheme& theme = railTheme();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(theme.scheme().outlineVariant, 1));
        painter.setBrush(theme.chromeSurface());
        // A pen of width 1 draws half a pixel to each side of its path. Pulled in by 0.5, the path
        // runs from 0.5 to 39.5 and the outline stays whole inside the 40 pixel widget instead of
        // being cut at the edge.
        painter.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
        if (underMouse()) {
            // The hover tint goes over the fill and the outline, up to the widget's edge, and
            // needs no line of its own.
            painter.setPen(Qt::NoPen);
            painter.setBrush(appearance::withAlpha(theme.scheme().onSurface, 0.08));
            painter.drawEllipse(QRectF(rect()));
        }
        QRect glyph(QPoint(0, 0), QSize(20, 20));
        glyph.moveCenter(rect().center());
        appearance::AppIcon::icon(glyph_, theme.scheme().onSurface, 20).paint(&painter, glyph);
    }
    void enterEvent(QEnterEvent* event) override {
        update();
        QAbstractButton::enterEvent(event);
    }
    void leaveEvent(QEvent* event) override {
        update();
        QAbstractButton::leaveEvent(event);
    }

private:
    appearance::AppIconRole glyph_;
};

// A small icon over its one-line name, telling what the destinations are.
QWidget* railCaption(appearance::AppIconRole glyph, const QString& text, QWidget* parent) {
    // Read once: icon and label are given this colour here, so a later theme change does not reach
    // an existing caption.
    const QColor muted = railTheme().scheme().onSurfaceVariant;
    auto* caption = new QWidget(parent);
    caption->setFixedWidth(kRailCaptionWidth);
    auto* column = new QVBoxLayout(caption);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    auto* icon = new QLabel(caption);
    icon->setPixmap(appearance::AppIcon::icon(glyph, muted, 14).pixmap(14, 14));
    icon->setAlignment(Qt::AlignHCenter);
    column->addWidget(icon);
    auto* name = new QLabel(caption);
    QFont font = name->font();
    // The font has to be set before the text is shortened below, because the label's font metrics
    // measure with it. In the default size the text would be cut at the wrong place.
    font.setPixelSize(10);
    name->setFont(font);
    QPalette colours = name->palette();
    colours.setColor(QPalette::WindowText, muted);
    name->setPalette(colours);
    name->setAlignment(Qt::AlignHCenter);
    // Elided once to the fixed width of 72 pixels. A long name ends in an ellipsis instead of
    // being clipped.
    name->setText(name->fontMetrics().elidedText(text, Qt::ElideRight, kRailCaptionWidth));
    column->addWidget(name);
    return caption;
}

}  // namespace

// Each view kind other than archive and trash counts as home, so the rail has a marked destination
// even on pages without a button of their own.
LibraryRailDestination libraryRailDestinationFor(LibraryViewKind kind) {
    switch (kind) {
    case LibraryViewKind::archive: return LibraryRailDestination::archive;
    case LibraryViewKind::trash: return LibraryRailDestination::trash;
    default: return LibraryRailDestination::home;
    }
}

// selected_ is worked out here from the page's selection and decides which button is drawn
// checked. Clicks do not change it.
LibraryNavigationRail::LibraryNavigationRail(const LibrarySelection& selection, Actions actions, int topInset,
                                             QWidget* parent)
    : QWidget(parent), selected_(libraryRailDestinationFor(selection.kind)), actions_(std::move(actions)) {
    setObjectName(QStringLiteral("library-navigation-rail"));
    setFixedWidth(kWidth);
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();

    auto* column = new QVBoxLayout(this);
    // The inset adds to the gap at the top only: with 24 the emblem starts at 18 + 24 = 42.
    column->setContentsMargins(0, kRailEdgeGap + topInset, 0, kRailEdgeGap);
    column->setSpacing(0);
    column->addWidget(new LibraryRailEmblem(this), 0, Qt::AlignHCenter);
    column->addSpacing(kRailEdgeGap);

    struct Destination {
        LibraryRailDestination destination;
        QString key;
        QString name;
        appearance::AppIconRole outlined;
        appearance::AppIconRole filled;
    };
    // The order here is the order on screen, for the buttons and for the captions. A new
    // destination also needs a case in go and, to be marked as selected, one in
    // libraryRailDestinationFor.
    const Destination destinations[] = {
        {LibraryRailDestination::home, QStringLiteral("nav-home"), texts.navHome(),
         appearance::AppIconRole::home, appearance::AppIconRole::homeFilled},
        {LibraryRailDestination::archive, QStringLiteral("nav-archive"), texts.navArchive(),
         appearance::AppIconRole::archive, appearance::AppIconRole::archiveFilled},
        {LibraryRailDestination::trash, QStringLiteral("nav-trash"), texts.navTrash(),
         appearance::AppIconRole::trash, appearance::AppIconRole::trashFilled},
    };
    for (const Destination& entry : destinations) {
        auto* button = new LibraryRailDestinationButton(entry.key, entry.name, entry.outlined, entry.filled, this);
        button->setChecked(entry.destination == selected_);
        // A choice goes elsewhere; the shown selection stays this page's.
        connect(button, &QAbstractButton::clicked, this, [this, button, destination = entry.destination] {
            // Undoes the button's own toggle. On the home page, a click on archive would leave two
            // buttons checked, and a click on home would leave none. This also holds when go finds
            // no navigator and the page stays.
            button->setChecked(destination == selected_);
            go(destination);
        });
        column->addWidget(button, 0, Qt::AlignHCenter);
    }
    // Takes the spare height, which keeps the destinations at the top and pushes the captions and
    // round buttons to the bottom.
    column->addStretch(1);

    // Marks the final entry so that no gap of 8 follows it; the 16 after the loop is then the
    // whole distance to the round buttons.
    const Destination* const last = std::end(destinations) - 1;
    for (const Destination* entry = std::begin(destinations); entry != std::end(destinations); ++entry) {
        column->addWidget(railCaption(entry->outlined, entry->name, this), 0, Qt::AlignHCenter);
        if (entry != last) column->addSpacing(8);
    }
    column->addSpacing(16);
    // Uses the member actions_, since the constructor's parameter has already been moved from.
    column->addWidget(
        new LibraryRailRoundButton(QStringLiteral("open-user-rail"), texts.tooltipOpenUserProfile(),
                                   appearance::AppIconRole::person, actions_.user, this),
        0, Qt::AlignHCenter);
    column->addSpacing(8);
    column->addWidget(
        new LibraryRailRoundButton(QStringLiteral("open-settings-rail"), texts.tooltipOpenSettings(),
                                   appearance::AppIconRole::settings, actions_.settings, this),
        0, Qt::AlignHCenter);
}

void LibraryNavigationRail::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The rail's ground is the same chrome surface the round buttons fill themselves with, so only
    // their outline sets them off.
    painter.fillRect(rect(), railTheme().chromeSurface());
}

// Does nothing when there is no navigator function or it answers null. A click on the destination
// already selected is not filtered out and navigates as well.
void LibraryNavigationRail::go(LibraryRailDestination destination) const {
    app::AppNavigator* navigator = actions_.navigator ? actions_.navigator() : nullptr;
    if (navigator == nullptr) return;
    // Only the kind is set; the other fields of the selection keep their defaults.
    LibrarySelection target;
    switch (destination) {
    case LibraryRailDestination::home: target.kind = LibraryViewKind::home; break;
    case LibraryRailDestination::archive: target.kind = LibraryViewKind::archive; break;
    case LibraryRailDestination::trash: target.kind = LibraryViewKind::trash; break;
    }
    goToLibrarySelection(*navigator, target);
}

}  // namespace quillory::library

#include "moc_library_navigation_rail.cpp"
