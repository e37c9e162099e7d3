/*
 * Draws and runs the bar across the top of the desktop window: home tab, work tabs, action buttons
 * and caption buttons. The bar keeps one copy of its inputs, both the values to show and the
 * callbacks to call. Each new set of inputs, and each language change, goes through syncTabs and
 * then refreshActions, which bring the existing widgets into line instead of building them again.
 * Clicks travel the other way: a handler looks up the current callback in the inputs and calls it.
 * Presses on the bare background move the window or toggle its size.
 */
#include "features/desktop/presentation/desktop_bookmark_bar.h"

#include "features/desktop/presentation/desktop_bookmark_bar_style.h"
#include "features/desktop/presentation/desktop_bookmark_tab_strip.h"

#include "core/text.h"
#include "l10n/app_localizations.h"
#include "shared/appearance/app_icon.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QProxyStyle>
#include <QSignalBlocker>
#include <QStyleOptionTab>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <utility>

namespace quillory::desktop {
namespace {

using cloud_backup::CloudBackupEditorSaveStatus;

// A blank title and the placeholder both give way to the localized name, so such a tab follows the
// interface language.
QString bookmarkTabTitle(const DesktopWorkTab& tab) {
    const QString title = text::trimmed(tab.title);
    if (title.isEmpty() || title == DesktopWorkTab::placeholderTitle())
        return l10n::AppLocalizations::of().desktopWork();
    return title;
}

// Our application picture: a quill on a rounded square in the primary colour.
void paintBookmarkAppIcon(QPainter& painter, const QRectF& box) {
    const appearance::AppColorScheme& scheme = bookmarkBarScheme();
    // The picture is laid out on a 24 by 24 grid and scaled to the box, so in a box 12 wide the
    // corner radius of 6 becomes 3. Saving and restoring keeps the transform, pen and brush from
    // reaching what the caller draws next.
    painter.save();
    painter.translate(box.topLeft());
    painter.scale(box.width() / 24.0, box.height() / 24.0);
    painter.setPen(Qt::NoPen);
    painter.setBrush(scheme.primary);
    painter.drawRoundedRect(QRectF(0, 0, 24, 24), 6, 6);
    QPainterPath feather;
    feather.moveTo(7, 17);
    feather.cubicTo(8, 11, 12, 6.5, 18.5, 5);
    feather.cubicTo(17.5, 11, 13.5, 15.5, 7, 17);
    painter.setBrush(scheme.onPrimary);
    painter.drawPath(feather);
    QPen nib(scheme.onPrimary, 1.6);
    nib.setCapStyle(Qt::RoundCap);
    painter.setPen(nib);
    painter.drawLine(QPointF(8.5, 15.5), QPointF(5, 19.5));
    painter.restore();
}

// The role is fixed here but the colour is passed at each call, so a button can ask for its icon
// in the current theme and enabled state whenever it paints.
std::function<QIcon(const QColor&)> bookmarkActionIcon(appearance::AppIconRole role) {
    return [role](const QColor& colour) {
        return appearance::AppIcon::icon(role, colour, kBookmarkActionIconSide);
    };
}

QIcon bookmarkReadIcon(const QColor& colour) {
    return appearance::AppIcon::icon(appearance::AppIconRole::openBook, colour, kBookmarkActionIconSide);
}

// A vertical hairline between groups of the bar; presses fall through to the bar.
class BookmarkBarDivider final : public QWidget {
public:
    explicit BookmarkBarDivider(QWidget* parent) : QWidget(parent) {
        // The width is the space on both sides plus the one-pixel line, which paintEvent draws at
        // x = kBookmarkDividerSpace, exactly in the middle.
        setFixedSize(2 * kBookmarkDividerSpace + 1, kBookmarkDividerHeight);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter(this).fillRect(QRect(kBookmarkDividerSpace, 0, 1, height()),
                                appearance::withAlpha(bookmarkBarScheme().outline, 0.8));
    }
};

}  // namespace

// The home tab: our picture and "Home", highlighted while home is the page.
class DesktopHomeTabButton final : public QAbstractButton {
public:
    explicit DesktopHomeTabButton(QWidget* parent) : QAbstractButton(parent) {
        setObjectName(QStringLiteral("desktop-home-tab"));
        setCursor(Qt::PointingHandCursor);
        // A click must not take the keyboard focus from the widget that has it.
        setFocusPolicy(Qt::NoFocus);
        // Hover repaints the button when the pointer enters or leaves; paintEvent relies on that,
        // as it reads underMouse().
        setAttribute(Qt::WA_Hover);
    }

    void setState(const QString& label, bool active) {
        active_ = active;
        setText(label);
        setAccessibleName(label);
        // The size hint depends on the text, so the layout has to ask for it again; update() alone
        // would only repaint at the old width.
        updateGeometry();
        update();
    }

    QSize sizeHint() const override {
        // The text is measured in the font of the active state whichever state is shown, so the
        // tab keeps its width when it is switched.
        const int content = kBookmarkHomePad + kBookmarkAppIconSide + kBookmarkHomeIconGap +
                            QFontMetrics(bookmarkBarFont(font(), true)).horizontalAdvance(text()) +
                            kBookmarkHomePad + 2;
        return {std::clamp(content, kBookmarkHomeMinWidth, kBookmarkHomeMaxWidth), kBookmarkTabHeight};
    }
    // With the minimum equal to the hint, the layout can't squeeze the tab below the width its
    // label was given.
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override {
        const appearance::AppColorScheme& scheme = bookmarkBarScheme();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        paintBookmarkTabBackdrop(painter, rect(), active_, underMouse());
        const QRectF icon(kBookmarkHomePad, (height() - kBookmarkAppIconSide) / 2.0, kBookmarkAppIconSide,
                          kBookmarkAppIconSide);
        paintBookmarkAppIcon(painter, icon);
        const QFont labelFont = bookmarkBarFont(font(), active_);
        const int left = int(icon.right()) + kBookmarkHomeIconGap;
        // As long as sizeHint was not clamped, the box is a little wider than the text: the 2
        // added there and the 2 added here leave 44 pixels for a label of 40. A label beyond the
        // maximum width is elided.
        const QRect box(left, 0, width() - left - kBookmarkHomePad + 2, height());
        painter.setFont(labelFont);
        painter.setPen(active_ ? scheme.onSurface : scheme.onSurfaceVariant);
        painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter,
                         QFontMetrics(labelFont).elidedText(text(), Qt::ElideRight, box.width()));
    }

private:
    bool active_ = false;
};

// A square icon button of the bar, in the bar's icon colour, fainter when disabled.
class DesktopBarActionButton final : public QAbstractButton {
public:
    using Icon = std::function<QIcon(const QColor&)>;

    DesktopBarActionButton(const QString& name, Icon icon, QWidget* parent)
        : QAbstractButton(parent), name_(name), icon_(std::move(icon)) {
        // The name serves as a key as well: refreshActions picks the label by it, and actionButton
        // finds the button by it.
        setObjectName(QStringLiteral("desktop-bar-") + name);
        setFixedSize(kBookmarkActionSide, kBookmarkActionSide);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::NoFocus);
        setAttribute(Qt::WA_Hover);
    }

    const QString& name() const { return name_; }

    // The button draws only an icon, so the tooltip and the accessible name are where its label
    // appears.
    void setLabel(const QString& label) {
        setToolTip(label);
        setAccessibleName(label);
    }

protected:
    void changeEvent(QEvent* event) override {
        QAbstractButton::changeEvent(event);
        // Screen readers hear the state along with the label.
        if (event->type() == QEvent::EnabledChange) {
            setAccessibleDescription(isEnabled() ? QString()
                                                 : l10n::AppLocalizations::of().desktopBarUnavailable());
        }
    }

    void paintEvent(QPaintEvent*) override {
        const appearance::AppColorScheme& scheme = bookmarkBarScheme();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // A disabled button shows no hover backdrop, even with the pointer over it.
        if (isEnabled() && (underMouse() || isDown())) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(appearance::withAlpha(scheme.onSurface, isDown() ? 0.10 : 0.06));
            painter.drawRoundedRect(QRectF(rect()), kBookmarkActionRadius, kBookmarkActionRadius);
        }
        const QColor base = scheme.isDark() ? QColor(Qt::white) : QColor(Qt::black);
        // Disabling multiplies the strength by 0.3: in a dark theme 0.88 becomes 0.264, in a light
        // one 0.74 becomes 0.222.
        const double alpha = (scheme.isDark() ? 0.88 : 0.74) * (isEnabled() ? 1.0 : 0.3);
        const int offset = (kBookmarkActionSide - kBookmarkActionIconSide) / 2;
        icon_(appearance::withAlpha(base, alpha))
            .paint(&painter, QRect(offset, offset, kBookmarkActionIconSide, kBookmarkActionIconSide));
    }

private:
    QString name_;
    Icon icon_;
};

// Minimise, maximise or restore, and close, drawn as the system's caption
// buttons in the theme's brightness.
class DesktopCaptionButton final : public QAbstractButton {
public:
    // A button keeps its kind for life, except the maximise button, which refreshActions switches
    // between maximize and restore.
    enum class Kind { minimize, maximize, restore, close };

    DesktopCaptionButton(const QString& name, Kind kind, QWidget* parent)
        : QAbstractButton(parent), name_(name) {
        setObjectName(QStringLiteral("desktop-caption-") + name);
        setFixedSize(kBookmarkCaptionWidth, DesktopBookmarkBar::kHeight);
        setFocusPolicy(Qt::NoFocus);
        setAttribute(Qt::WA_Hover);
        setKind(kind);
    }

    const QString& name() const { return name_; }
    Kind kind() const { return kind_; }

    // The label is fetched even when the kind stays the same; refreshActions depends on this to
    // renew the texts after a language change.
    void setKind(Kind kind) {
        kind_ = kind;
        const QString label = kind == Kind::minimize   ? l10n::AppLocalizations::of().desktopBarMinimize()
                              : kind == Kind::maximize ? l10n::AppLocalizations::of().desktopBarMaximize()
                              : kind == Kind::restore  ? l10n::AppLocalizations::of().desktopBarRestore()
                                                       : l10n::AppLocalizations::of().desktopClose();
        setToolTip(label);
        setAccessibleName(label);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const appearance::AppColorScheme& scheme = bookmarkBarScheme();
        QPainter painter(this);
        const bool lit = underMouse() || isDown();
        QColor glyph = scheme.isDark() ? QColor(Qt::white) : QColor(Qt::black);
        // Close lights up in the error colour and needs the matching glyph colour on it; the other
        // kinds only get a faint tint of their own glyph colour.
        if (lit && kind_ == Kind::close) {
            painter.fillRect(rect(), isDown() ? appearance::withAlpha(scheme.error, 0.8) : scheme.error);
            glyph = scheme.onError;
        } else if (lit) {
            painter.fillRect(rect(), appearance::withAlpha(glyph, isDown() ? 0.14 : 0.08));
        }
        // One-pixel lines on whole pixels, as the system draws them.
        const int left = (width() - kBookmarkCaptionGlyph) / 2;
        const int top = (height() - kBookmarkCaptionGlyph) / 2;
        // A one-pixel outline covers one pixel more than the size passed to drawRect, so for a
        // glyph of 10 the side is 9 and the square fills pixels 0 to 9.
        const int side = kBookmarkCaptionGlyph - 1;
        painter.setPen(QPen(appearance::withAlpha(glyph, 0.9), 1));
        painter.setBrush(Qt::NoBrush);
        switch (kind_) {
            case Kind::minimize:
                painter.drawLine(left, top + side / 2, left + side, top + side / 2);
                return;
            case Kind::maximize:
                painter.drawRect(left, top, side, side);
                return;
            case Kind::restore:
                // The front square sits two pixels lower and is two smaller; the line after it
                // traces only the part of the back square that shows. With a side of 9, the front
                // is 7 by 7 from (0, 2), and the back runs (2, 2), (2, 0), (9, 0), (9, 7), (7, 7).
                painter.drawRect(left, top + 2, side - 2, side - 2);
                painter.drawPolyline(
                    QPolygon({QPoint(left + 2, top + 2), QPoint(left + 2, top), QPoint(left + side, top),
                              QPoint(left + side, top + side - 2), QPoint(left + side - 2, top + side - 2)}));
                return;
            case Kind::close:
                // Smoothing is switched on for the diagonals only; the straight glyphs above stay
                // sharp without it.
                painter.setRenderHint(QPainter::Antialiasing);
                painter.drawLine(QPointF(left, top), QPointF(left + side + 0.5, top + side + 0.5));
                painter.drawLine(QPointF(left + side + 0.5, top), QPointF(left, top + side + 0.5));
                return;
        }
    }

private:
    QString name_;
    Kind kind_ = Kind::minimize;
};

// Builds the widgets once, in their order from left to right, and connects them. The handlers read
// inputs_ at the time of the click, so setInputs can replace the callbacks without connecting
// anything again.
DesktopBookmarkBar::DesktopBookmarkBar(DesktopBookmarkBarInputs inputs, QWidget* parent)
    : QWidget(parent), inputs_(std::move(inputs)) {
    setObjectName(QStringLiteral("desktop-bookmark-bar"));
    setFixedHeight(kHeight);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 0, 0, 0);
    row->setSpacing(0);

    home_ = new DesktopHomeTabButton(this);
    connect(home_, &QAbstractButton::clicked, this, [this] {
        // The callback is copied before the call because it may lead to setInputs, which replaces
        // inputs_ and would destroy the function while it is running. The other handlers of the
        // bar do the same.
        const auto onHome = inputs_.onHome;
        if (onHome) onHome();
    });
    row->addWidget(home_, 0, Qt::AlignVCenter);
    row->addSpacing(5);

    tabs_ = new DesktopBookmarkTabStrip(this);
    connect(tabs_, &QTabBar::tabMoved, this, &DesktopBookmarkBar::onTabMoved);
    tabs_->setOnClicked([this](const QString& workId) {
        const auto onSelectWork = inputs_.onSelectWork;
        if (onSelectWork) onSelectWork(workId);
    });
    row->addWidget(tabs_, 0, Qt::AlignVCenter);
    // The stretch pushes what follows to the right edge and leaves bare background in between,
    // where the window can be dragged.
    row->addStretch(1);

    // The work buttons and their divider share a container, so refreshActions can show or hide the
    // group with one call.
    workActions_ = new QWidget(this);
    auto* workRow = new QHBoxLayout(workActions_);
    workRow->setContentsMargins(0, 0, 0, 0);
    workRow->setSpacing(0);
    DesktopBarActionButton* read = addActionButton(QStringLiteral("read"), workActions_);
    connect(read, &QAbstractButton::clicked, this, [this, read] {
        const auto onReaderPreview = inputs_.onReaderPreview;
        if (onReaderPreview) onReaderPreview(read);
    });
    connect(addActionButton(QStringLiteral("publish"), workActions_), &QAbstractButton::clicked, this, [this] {
        const auto onPublish = inputs_.onPublish;
        if (onPublish) onPublish();
    });
    connect(addActionButton(QStringLiteral("handoff"), workActions_), &QAbstractButton::clicked, this, [this] {
        const auto onHandOff = inputs_.onHandOff;
        if (onHandOff) onHandOff();
    });
    workRow->addWidget(new BookmarkBarDivider(workActions_), 0, Qt::AlignVCenter);
    row->addWidget(workActions_, 0, Qt::AlignVCenter);

    const auto addPanel = [this, row](const QString& name, DesktopUtilityPanel panel) {
        DesktopBarActionButton* button = addActionButton(name, this);
        // addActionButton places a button only when its parent is not the bar, so buttons directly
        // on the bar are added to the row here.
        row->addWidget(button, 0, Qt::AlignVCenter);
        connect(button, &QAbstractButton::clicked, this, [this, panel] {
            const auto onUtilityPanel = inputs_.onUtilityPanel;
            if (onUtilityPanel) onUtilityPanel(panel);
        });
    };
    addPanel(QStringLiteral("academy"), DesktopUtilityPanel::academy);
    row->addWidget(new BookmarkBarDivider(this), 0, Qt::AlignVCenter);
    addPanel(QStringLiteral("user"), DesktopUtilityPanel::user);
    addPanel(QStringLiteral("settings"), DesktopUtilityPanel::settings);
    row->addWidget(new BookmarkBarDivider(this), 0, Qt::AlignVCenter);

    // The callback is passed as a pointer to a member of the inputs and not as a function, so the
    // handler finds whatever callback is set when the click comes.
    const auto addCaption = [this, row](const QString& name, DesktopCaptionButton::Kind kind,
                                        std::function<void()> DesktopBookmarkBarInputs::*callback) {
        auto* button = new DesktopCaptionButton(name, kind, this);
        row->addWidget(button);
        captions_.append(button);
        connect(button, &QAbstractButton::clicked, this, [this, callback] {
            const auto call = inputs_.*callback;
            if (call) call();
        });
        return button;
    };
    addCaption(QStringLiteral("minimize"), DesktopCaptionButton::Kind::minimize,
               &DesktopBookmarkBarInputs::onMinimize);
    // This button alone is remembered, because its kind depends on the window's state.
    maximize_ = addCaption(QStringLiteral("maximize"), DesktopCaptionButton::Kind::maximize,
                           &DesktopBookmarkBarInputs::onToggleMaximize);
    addCaption(QStringLiteral("close"), DesktopCaptionButton::Kind::close,
               &DesktopBookmarkBarInputs::onCloseWindow);

    // These come last because they use the widgets made above, from the home tab to the caption
    // buttons.
    syncTabs();
    refreshActions();
}

// A new button needs an entry in this table and a branch in refreshActions. A name without an
// entry would get an empty function, and calling that in paintEvent throws.
DesktopBarActionButton* DesktopBookmarkBar::addActionButton(const QString& name, QWidget* parent) {
    static const QHash<QString, DesktopBarActionButton::Icon> icons{
        {QStringLiteral("read"), bookmarkReadIcon},
        {QStringLiteral("publish"), bookmarkActionIcon(appearance::AppIconRole::publish)},
        {QStringLiteral("handoff"), bookmarkActionIcon(appearance::AppIconRole::handOff)},
        {QStringLiteral("academy"), bookmarkActionIcon(appearance::AppIconRole::academy)},
        {QStringLiteral("user"), bookmarkActionIcon(appearance::AppIconRole::person)},
        {QStringLiteral("settings"), bookmarkActionIcon(appearance::AppIconRole::settings)},
    };
    auto* button = new DesktopBarActionButton(name, icons.value(name), parent);
    // A parent other than the bar must already have its layout at this point.
    if (parent != this) parent->layout()->addWidget(button);
    actions_.append(button);
    return button;
}

void DesktopBookmarkBar::setInputs(DesktopBookmarkBarInputs inputs) {
    inputs_ = std::move(inputs);
    syncTabs();
    refreshActions();
}

// Works from left to right, so after step i the tabs 0 to i match the wanted list and leftovers
// gather at the end. With A B C shown and C A D wanted, C moves to the front, A stays, D is
// inserted at 2, and the remaining B is removed by the last loop.
void DesktopBookmarkBar::syncTabs() {
    // Our own moves and inserts are not the author's: no reorder reports for them.
    const QSignalBlocker quiet(tabs_);
    const QList<DesktopWorkTab>& wanted = inputs_.tabs;
    for (int i = 0; i < wanted.size(); ++i) {
        const QString& workId = wanted[i].workId;
        int at = -1;
        // The search starts at i because the earlier positions are settled; a tab placed there
        // must not be moved again.
        for (int j = i; j < tabs_->count() && at < 0; ++j) {
            if (tabs_->tabData(j).toString() == workId) at = j;
        }
        if (at < 0) {
            QAbstractButton* close = tabs_->insertWorkTab(i, workId);
            // The id is captured by value, so the close button still names its own work after the
            // tab has moved or the inputs were replaced.
            connect(close, &QAbstractButton::clicked, this, [this, workId] {
                const auto onCloseWork = inputs_.onCloseWork;
                if (onCloseWork) onCloseWork(workId);
            });
        } else if (at != i) {
            tabs_->moveTab(at, i);
        }
        // Unchanged texts are left alone: a relayout would disturb a drag.
        const QString title = bookmarkTabTitle(wanted[i]);
        if (tabs_->tabText(i) != title) tabs_->setTabText(i, title);
        if (tabs_->tabToolTip(i) != title) tabs_->setTabToolTip(i, title);
        // Set on each pass, for existing tabs too, so that a language change reaches the tooltip.
        tabs_->tabButton(i, QTabBar::RightSide)
            ->setToolTip(l10n::AppLocalizations::of().desktopBarCloseWork());
    }
    while (tabs_->count() > wanted.size()) tabs_->removeTab(tabs_->count() - 1);
    // Without an active work the strip's current index stays where it was; the empty id handed to
    // setState below tells the strip that no work is active.
    if (inputs_.activeWorkId.has_value()) {
        for (int i = 0; i < tabs_->count(); ++i) {
            if (tabs_->tabData(i).toString() == *inputs_.activeWorkId) tabs_->setCurrentIndex(i);
        }
    }
    tabs_->setState(inputs_.activeWorkId, inputs_.saveStatus);
}

void DesktopBookmarkBar::refreshActions() {
    home_->setState(l10n::AppLocalizations::of().desktopBarHome(), inputs_.homeActive);
    // Hiding the container also makes actionButton return null for the buttons in it.
    workActions_->setVisible(inputs_.workActive);
    const bool hasChapter = inputs_.hasChapter;
    for (DesktopBarActionButton* button : std::as_const(actions_)) {
        const QString& name = button->name();
        if (name == u"read") {
            // Only the chapter decides here. Publish and hand-off also need their callback to be
            // set, so they stay disabled when the owner offers none.
            button->setEnabled(hasChapter);
            button->setLabel(hasChapter ? l10n::AppLocalizations::of().desktopBarReaderPreview()
                                        : l10n::AppLocalizations::of().desktopBarPreviewNeedsChapter());
        } else if (name == u"publish") {
            button->setEnabled(hasChapter && inputs_.onPublish);
            button->setLabel(hasChapter ? l10n::AppLocalizations::of().desktopBarPublishSubmit()
                                        : l10n::AppLocalizations::of().desktopBarPublishNeedsChapter());
        } else if (name == u"handoff") {
            button->setEnabled(hasChapter && inputs_.onHandOff);
            button->setLabel(l10n::AppLocalizations::of().desktopBarHandoff());
        } else if (name == u"academy") {
            button->setLabel(l10n::AppLocalizations::of().communityTab());
        } else if (name == u"user") {
            button->setLabel(l10n::AppLocalizations::of().mineTab());
        } else if (name == u"settings") {
            button->setLabel(l10n::AppLocalizations::of().desktopSettings());
        }
    }
    // Every caption is labelled again, for the language may have changed.
    for (DesktopCaptionButton* caption : std::as_const(captions_)) {
        using Kind = DesktopCaptionButton::Kind;
        // The other captions get their own kind back, which changes nothing but the label.
        caption->setKind(caption != maximize_      ? caption->kind()
                         : inputs_.windowMaximized ? Kind::restore
                                                   : Kind::maximize);
    }
}

// Reports the target as a gap in the list before the tab is taken out. With A B C, dragging A to
// the end is a move from 0 to 2 and is reported as 0 and 3; dragging C to the front is reported as
// 2 and 0. The strip already shows the new order, while inputs_.tabs keeps the old one until the
// next setInputs, so an owner that ignores the report gets the old order back on the next sync.
void DesktopBookmarkBar::onTabMoved(int from, int to) {
    tabs_->noteMoved();
    const auto onReorder = inputs_.onReorder;
    if (onReorder) onReorder(from, to > from ? to + 1 : to);
}

QTabBar* DesktopBookmarkBar::workTabs() const { return tabs_; }

QAbstractButton* DesktopBookmarkBar::homeTab() const { return home_; }

QAbstractButton* DesktopBookmarkBar::actionButton(const QString& name) const {
    QAbstractButton* found = nullptr;
    for (DesktopBarActionButton* button : actions_) {
        if (button->name() == name) found = button;
    }
    for (DesktopCaptionButton* caption : captions_) {
        if (caption->name() == name) found = caption;
    }
    // Visibility is judged relative to the bar, so a button is found even while the window is not
    // shown yet, but not while its group is hidden.
    return found != nullptr && found->isVisibleTo(this) ? found : nullptr;
}

QString DesktopBookmarkBar::shownTitle(int tabIndex) const { return tabs_->tabText(tabIndex); }

CloudBackupEditorSaveStatus DesktopBookmarkBar::shownStatus(int tabIndex) const {
    return tabs_->statusAt(tabIndex);
}

// The position is in the bar's own coordinates. childAt gives the innermost child, so workActions_
// itself is returned only in the gaps between its buttons. It passes over the dividers, which are
// transparent for the mouse, so they count as background too.
bool DesktopBookmarkBar::onBackground(const QPoint& position) const {
    const QWidget* child = childAt(position);
    return child == nullptr || child == workActions_;
}

void DesktopBookmarkBar::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The labels are the language's: a switch writes them again.
    if (event->type() == QEvent::LanguageChange) {
        syncTabs();
        refreshActions();
    }
}

// The surface is filled first, then the bottom pixel row is painted over it as the border line.
void DesktopBookmarkBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), cards::cardTheme().chromeSurface());
    painter.fillRect(QRect(0, height() - 1, width(), 1), bookmarkBarScheme().outlineVariant);
}

void DesktopBookmarkBar::mousePressEvent(QMouseEvent* event) {
    // A press that a child ignores is passed up to the bar, so the position has to be checked even
    // though the event arrived here.
    if (event->button() != Qt::LeftButton || !onBackground(event->position().toPoint())) {
        QWidget::mousePressEvent(event);
        return;
    }
    // The window system takes over the drag from here. The handle is null until the native window
    // exists, and then the press is merely accepted.
    if (QWindow* handle = window()->windowHandle()) handle->startSystemMove();
    event->accept();
}

// Qt delivers the second press of a double click here, and its default handler would pass it on to
// mousePressEvent; taking it here keeps it from starting another window move.
void DesktopBookmarkBar::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !onBackground(event->position().toPoint())) {
        QWidget::mouseDoubleClickEvent(event);
        return;
    }
    event->accept();
    const auto onToggleMaximize = inputs_.onToggleMaximize;
    if (onToggleMaximize) onToggleMaximize();
}

DesktopImmersiveExitButton::DesktopImmersiveExitButton(std::function<void()> onPressed, QWidget* parent)
    : QPushButton(parent), onPressed_(std::move(onPressed)) {
    setObjectName(QStringLiteral("desktop-immersive-exit"));
    setText(l10n::AppLocalizations::of().desktopBarExitImmersive());
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_Hover);
    connect(this, &QPushButton::clicked, this, [this] {
        // The copy keeps the function alive while it runs, even if the call leads to this button
        // being destroyed.
        const auto press = onPressed_;
        if (press) press();
    });
}

// Adds up the same paddings, icon side and gap that paintEvent uses, in the same font. The two
// have to change together, because the label is drawn without eliding and would be cut off.
QSize DesktopImmersiveExitButton::sizeHint() const {
    const int label = QFontMetrics(bookmarkBarFont(font(), false)).horizontalAdvance(text());
    return {
        kBookmarkExitPadLeft + kBookmarkExitIconSide + kBookmarkExitIconGap + label + kBookmarkExitPadRight,
        kBookmarkExitHeight};
}

QSize DesktopImmersiveExitButton::minimumSizeHint() const { return sizeHint(); }

void DesktopImmersiveExitButton::paintEvent(QPaintEvent*) {
    const appearance::AppColorScheme& scheme = bookmarkBarScheme();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts the one-pixel outline wholly inside the widget; on the bare
    // rectangle, half of its width would be clipped.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // Half the height as the radius makes the ends full half circles.
    const qreal radius = box.height() / 2;
    painter.setPen(QPen(appearance::withAlpha(scheme.outlineVariant, 0.9), 1));
    painter.setBrush(appearance::withAlpha(scheme.surface, 0.88));
    painter.drawRoundedRect(box, radius, radius);
    // The hover tint goes over the finished shape as a second layer, so the translucent surface
    // and its outline remain visible beneath it.
    if (underMouse() || isDown()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(appearance::withAlpha(scheme.onSurface, isDown() ? 0.10 : 0.05));
        painter.drawRoundedRect(box, radius, radius);
    }
    const QRect icon(kBookmarkExitPadLeft, (height() - kBookmarkExitIconSide) / 2, kBookmarkExitIconSide,
                     kBookmarkExitIconSide);
    appearance::AppIcon::icon(appearance::AppIconRole::exitFullscreen, scheme.onSurface,
                              kBookmarkExitIconSide)
        .paint(&painter, icon);
    const QFont labelFont = bookmarkBarFont(font(), false);
    painter.setFont(labelFont);
    painter.setPen(scheme.onSurface);
    // QRect::right() is the last pixel inside the icon, hence the 1: an icon 16 wide at x = 10 has
    // right() 25, and the gap starts at 26.
    painter.drawText(QRect(icon.right() + 1 + kBookmarkExitIconGap, 0, width(), height()),
                     Qt::AlignLeft | Qt::AlignVCenter, text());
}

}  // namespace quillory::desktop

#include "moc_desktop_bookmark_bar.cpp"
