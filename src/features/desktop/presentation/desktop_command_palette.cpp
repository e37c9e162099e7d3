/*
 * Runs the palette as one awaited call: showDesktopCommandPalette opens a panel, puts a
 * DesktopPaletteBody in it and turns the panel's answer into an entry or nothing. Typing filters
 * the full entry list again and replaces the list model's rows as a whole. The arrow keys move a
 * selection index that the body and the model both hold and that has to stay in step. Choosing and
 * dismissing leave the body as signals, which callbacks turn into closing the panel. Scrolling
 * waits for the next turn of the event loop, because it depends on a finished layout.
 */
#include "features/desktop/presentation/desktop_command_palette.h"

#include "features/desktop/application/desktop_palette_filter.h"
#include "l10n/app_localizations.h"
#include "shared/appearance/app_color_scheme.h"
#include "shared/appearance/app_icon.h"
#include "shared/appearance/app_theme.h"
#include "shared/controls/floating_result_list.h"
#include "shared/panels/panel_text.h"
#include "shell/app_panel.h"

#include <QAbstractListModel>
#include <QEasingCurve>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPointer>
#include <QPropertyAnimation>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <utility>

namespace quillory::desktop {

namespace {

// The card: top centre, this far below the window's top and at least the inset from the other edges.
constexpr int kPaletteTopOffset = 76;
constexpr int kPaletteEdgeInset = 24;
constexpr int kPaletteMaxWidth = 580;
constexpr int kPaletteMaxHeight = 530;
// A lighter dim than a dialog's: the palette is a quick glance over the workspace.
const QColor kPaletteBarrier(0, 0, 0, 0x42);

constexpr int kPaletteScrollMs = 120;
constexpr int kPaletteGlyphSize = 18;
constexpr int kPaletteFieldContentHeight = 38;
constexpr int kPaletteRowIconSize = 24;
constexpr int kPaletteRowPaddingH = 14;
constexpr int kPaletteRowIconGap = 14;
constexpr int kPaletteRowLineGap = 3;
constexpr int kPaletteTitlePixelSize = 15;
constexpr int kPaletteSubtitlePixelSize = 13;
constexpr qreal kPaletteRowRadius = 12;
constexpr double kPaletteSelectedOpacity = 0.28;
constexpr double kPaletteHoverOpacity = 0.05;
// Both private roles count on from kRowKeyRole, so a role added beside that one must not take
// these values.
constexpr int kPaletteSelectedRole = DesktopPaletteBody::kRowKeyRole + 1;
constexpr int kPaletteSubtitleRole = DesktopPaletteBody::kRowKeyRole + 2;

// Falls back to the palette's highlight when no theme is set, so a row can be drawn without one.
QColor paletteSelectedColour(const QPalette& palette) {
    const appearance::AppTheme* theme = appearance::AppTheme::current();
    const QColor base = theme != nullptr ? theme->scheme().primaryContainer : palette.color(QPalette::Highlight);
    return appearance::withAlpha(base, kPaletteSelectedOpacity);
}

// Icon, title on one line, and the subtitle on a second line when there is one; the pair centred in the row.
class PaletteRowDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The same height with or without a subtitle. moveSelection works out scroll positions as row
    // times kRowHeight, so a height that varied here would break its scrolling.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
        return {option.rect.width(), DesktopPaletteBody::kRowHeight};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        const QPalette& palette = option.palette;
        const QRectF box = QRectF(option.rect).adjusted(2, 2, -2, -2);
        // Read from the model's own role and not from the view's selection state, because the
        // arrow keys change the model's index. The selected fill wins over the hover fill when
        // both apply.
        const bool selected = index.data(kPaletteSelectedRole).toBool();
        if (selected || (option.state & QStyle::State_MouseOver)) {
            painter->setPen(Qt::NoPen);
            painter->setBrush(selected ? paletteSelectedColour(palette)
                                       : appearance::withAlpha(palette.color(QPalette::Text), kPaletteHoverOpacity));
            painter->drawRoundedRect(box, kPaletteRowRadius, kPaletteRowRadius);
        }
        const QRect row = option.rect;
        // QRect's centre rounds down, so one is added back: in a row from 0 to 63 the centre is 31
        // and the icon starts at 31 - 12 + 1 = 20, which leaves 20 pixels above and below its 24.
        const QRect iconBox(row.left() + kPaletteRowPaddingH, row.center().y() - kPaletteRowIconSize / 2 + 1,
                            kPaletteRowIconSize, kPaletteRowIconSize);
        index.data(Qt::DecorationRole).value<QIcon>().paint(painter, iconBox);

        const int textLeft = iconBox.right() + 1 + kPaletteRowIconGap;
        const int textWidth = std::max(0, row.right() - kPaletteRowPaddingH - textLeft);
        const QFont titleFont = panels::panelFont(option.font, kPaletteTitlePixelSize, 500);
        const QFontMetrics titleMetrics(titleFont);
        const QString subtitle = index.data(kPaletteSubtitleRole).toString();
        const QFont subtitleFont = panels::panelFont(option.font, kPaletteSubtitlePixelSize, 400);
        const QFontMetrics subtitleMetrics(subtitleFont);
        // A missing subtitle takes its gap with it, so a lone title sits in the middle. A title of
        // 20 pixels and a subtitle of 17 take 40 together and start 12 below the row's top; the
        // title alone starts at 22.
        const int textHeight =
            titleMetrics.height() + (subtitle.isEmpty() ? 0 : kPaletteRowLineGap + subtitleMetrics.height());
        const QRect titleLine(textLeft, row.top() + (row.height() - textHeight) / 2, textWidth, titleMetrics.height());
        painter->setFont(titleFont);
        painter->setPen(palette.color(QPalette::Text));
        painter->drawText(titleLine, Qt::AlignLeft | Qt::AlignVCenter,
                          titleMetrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, textWidth));
        if (!subtitle.isEmpty()) {
            const QRect subtitleLine(textLeft, titleLine.bottom() + 1 + kPaletteRowLineGap, textWidth,
                                     subtitleMetrics.height());
            painter->setFont(subtitleFont);
            painter->setPen(palette.color(QPalette::PlaceholderText));
            painter->drawText(subtitleLine, Qt::AlignLeft | Qt::AlignVCenter,
                              subtitleMetrics.elidedText(subtitle, Qt::ElideRight, textWidth));
        }
        painter->restore();
    }
};

}  // namespace

// The filtered entries and which of them is drawn selected; replaced as a whole when the query changes.
class DesktopPaletteBody::Rows final : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    const std::vector<DesktopPaletteEntry>& entries() const { return entries_; }

    // Entries and selection change inside one reset, so the view does not read a new list with an
    // old selection.
    void replace(std::vector<DesktopPaletteEntry> entries, int selected) {
        beginResetModel();
        entries_ = std::move(entries);
        selected_ = selected;
        endResetModel();
    }

    // Announces the selected role on the old and the new row alone, so the view repaints those
    // without a reset. The row has to lie within the list; moveSelection clamps it first.
    void select(int row) {
        const int previous = std::exchange(selected_, row);
        if (previous == row) return;
        Q_EMIT dataChanged(index(previous), index(previous), {kPaletteSelectedRole});
        Q_EMIT dataChanged(index(row), index(row), {kPaletteSelectedRole});
    }

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : int(entries_.size());
    }

    QVariant data(const QModelIndex& index, int role) const override {
        // Turns away an invalid index, one past the last row or one of another model before it
        // reaches into entries_.
        if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
        const DesktopPaletteEntry& entry = entries_[std::size_t(index.row())];
        switch (role) {
        case Qt::DisplayRole:
        case Qt::ToolTipRole:
            return entry.title;
        case Qt::DecorationRole:
            return entry.icon;
        case kRowKeyRole:
            return QStringLiteral("desktop-command-") + entry.id;
        case kPaletteSelectedRole:
            return index.row() == selected_;
        case kPaletteSubtitleRole:
            return entry.subtitle;
        default:
            return {};
        }
    }

private:
    std::vector<DesktopPaletteEntry> entries_;
    int selected_ = 0;
};

// As tall as its rows, up to the card's limit, so the palette shrinks to a short list.
class DesktopPaletteBody::ResultList final : public QListView {
public:
    using QListView::QListView;

    // Three rows ask for 192 pixels plus the frame; nine would need 576, so the list stops at 530
    // and scrolls. The hint follows the row count, so a change of rows needs an updateGeometry
    // call, as in applyQuery.
    QSize sizeHint() const override {
        const int rows = model() == nullptr ? 0 : model()->rowCount();
        return {kPaletteMaxWidth, std::min(kPaletteMaxHeight, rows * kRowHeight + 2 * frameWidth())};
    }
    // One row at most, so the layout can squeeze the list in a low window.
    QSize minimumSizeHint() const override { return {0, std::min(sizeHint().height(), kRowHeight)}; }

    // The scroll range after a model reset, before the view's own deferred layout runs.
    void settle() { executeDelayedItemsLayout(); }
};

// Members are initialised in the order they are declared: scroll_ drives the scroll bar of
// results_, so results_ has to stay declared before it. The widgets, the model and the animation
// have this body as parent and are destroyed with it.
DesktopPaletteBody::DesktopPaletteBody(std::vector<DesktopPaletteEntry> entries, const QString& hint,
                                       const QString& title, QWidget* parent)
    : QWidget(parent),
      entries_(std::move(entries)),
      search_(new QLineEdit(this)),
      results_(new ResultList(this)),
      rows_(new Rows(this)),
      empty_(new QLabel(l10n::AppLocalizations::of().desktopPaletteEmpty(), this)),
      scroll_(new QPropertyAnimation(results_->verticalScrollBar(), "value", this)) {
    setObjectName(QStringLiteral("desktop-command-palette"));
    const QPalette& colours = palette();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(4, 0, 0, 0);
    header->setSpacing(8);
    auto* heading = new QLabel(title, this);
    heading->setObjectName(QStringLiteral("desktop-command-palette-title"));
    heading->setProperty("appText", QStringLiteral("titleMedium"));
    heading->setTextFormat(Qt::PlainText);
    // Replaces the label's own minimum, which comes from its text, so a long title cannot force
    // the card wider.
    heading->setMinimumWidth(1);
    header->addWidget(heading, 1);
    auto* close = new QToolButton(this);
    close->setObjectName(QStringLiteral("desktop-command-palette-close"));
    close->setAutoRaise(true);
    // A click on the button leaves the keyboard focus in the search field.
    close->setFocusPolicy(Qt::NoFocus);
    close->setIcon(appearance::AppIcon::icon(appearance::AppIconRole::close,
                                             colours.color(QPalette::PlaceholderText), kPaletteGlyphSize));
    close->setIconSize(QSize(kPaletteGlyphSize, kPaletteGlyphSize));
    close->setToolTip(l10n::AppLocalizations::of().desktopClose());
    header->addWidget(close);
    column->addLayout(header);
    column->addSpacing(10);

    search_->setObjectName(QStringLiteral("desktop-command-search"));
    search_->setPlaceholderText(hint);
    search_->addAction(appearance::AppIcon::icon(appearance::AppIconRole::search,
                                                 colours.color(QPalette::PlaceholderText), kPaletteGlyphSize),
                       QLineEdit::LeadingPosition);
    // Dense: the theme's field look, shorter. The height goes through the sheet: polishing replaces sizes set in code.
    search_->setStyleSheet(QStringLiteral("QLineEdit#desktop-command-search { padding: 0 12px 0 4px; "
                                          "min-height: %1px; max-height: %1px; }")
                               .arg(kPaletteFieldContentHeight));
    // Lets eventFilter see the keys before the field does, so the arrows, Enter and Escape steer
    // the palette while typing works as usual.
    search_->installEventFilter(this);
    column->addWidget(search_);
    column->addSpacing(8);

    results_->setObjectName(QStringLiteral("desktop-command-results"));
    results_->setModel(rows_);
    results_->setItemDelegate(new PaletteRowDelegate(results_));
    // The view may measure one row and use that size for the others, which holds because the
    // delegate's height is fixed.
    results_->setUniformItemSizes(true);
    // The selection follows the keys and scrolls by its own animation; the field keeps the focus.
    results_->setAutoScroll(false);
    controls::setUpFloatingResultList(*results_, colours);
    column->addWidget(results_, 1);

    empty_->setObjectName(QStringLiteral("desktop-command-empty"));
    empty_->setProperty("appText", QStringLiteral("bodyMedium"));
    empty_->setAlignment(Qt::AlignCenter);
    empty_->setContentsMargins(0, 16, 0, 16);
    column->addWidget(empty_);

    scroll_->setDuration(kPaletteScrollMs);
    scroll_->setEasingCurve(QEasingCurve::OutCubic);

    connect(close, &QToolButton::clicked, this, &DesktopPaletteBody::dismissRequested);
    connect(search_, &QLineEdit::textChanged, this, [this] {
        // Reset before applyQuery, which hands the clamped selected_ to the model; the other way
        // round the old position would be drawn selected in the new results.
        selected_ = 0;
        applyQuery();
        // After the new rows are laid out.
        QTimer::singleShot(0, this, [this] { scrollResultsTo(0); });
    });
    // Enter is taken by the key handler; a held Enter's repeats submit the field.
    connect(search_, &QLineEdit::returnPressed, this, &DesktopPaletteBody::chooseSelected);
    // A click chooses its own row at once, whatever row the keys have selected.
    connect(results_, &QListView::clicked, this, &DesktopPaletteBody::chooseRow);
    setFocusProxy(search_);
    applyQuery();
}

DesktopPaletteBody::~DesktopPaletteBody() = default;

// Clamps on reading, so the result is a valid index whenever there are rows. The empty case is
// split off because the upper bound would be -1, and clamp needs one that is not below the lower.
int DesktopPaletteBody::selectedIndex() const {
    const int count = rows_->rowCount();
    return count == 0 ? 0 : std::clamp(selected_, 0, count - 1);
}

std::vector<DesktopPaletteEntry> DesktopPaletteBody::filteredEntries() const { return rows_->entries(); }

QListView* DesktopPaletteBody::results() const { return results_; }

// Filters from the full entries_ and not from the rows shown, so deleting a character can bring
// entries back. Either the list or the empty label is shown, never both.
void DesktopPaletteBody::applyQuery() {
    std::vector<DesktopPaletteEntry> kept = filterDesktopPaletteEntries(entries_, search_->text());
    const bool empty = kept.empty();
    const int held = empty ? 0 : std::clamp(selected_, 0, int(kept.size()) - 1);
    rows_->replace(std::move(kept), held);
    results_->setVisible(!empty);
    empty_->setVisible(empty);
    // The number of rows changes the list's size hint; this makes the layout ask for it again, so
    // the card follows the results.
    results_->updateGeometry();
}

// Does not wrap round: with five rows and the last selected, Down clamps 5 to 4, finds no change
// and stops. selected_ and the model's copy are set together, so the row drawn is the row Enter
// chooses.
void DesktopPaletteBody::moveSelection(int delta) {
    const int count = rows_->rowCount();
    if (count == 0) return;
    const int next = std::clamp(selectedIndex() + delta, 0, count - 1);
    if (next == selectedIndex()) return;
    selected_ = next;
    rows_->select(next);
    // Once the frame is laid out: a query typed just before may still resize the list.
    QTimer::singleShot(0, this, [this, next] {
        // Several key presses can queue before these calls run; a call whose row is no longer
        // selected leaves the scrolling to a later one. The query may also have hidden the list in
        // between.
        if (next != selected_ || !results_->isVisible()) return;
        // Brings the scroll bar's range up to date, since the target is clamped to it below.
        results_->settle();
        const QScrollBar* bar = results_->verticalScrollBar();
        const int current = bar->value();
        // Row offsets are compared with the bar's value, so the bar has to count in pixels.
        const int top = next * kRowHeight;
        const int bottom = top + kRowHeight;
        const int viewport = results_->viewport()->height();
        int target = current;
        // Scrolls by the least that brings the row into view. With a viewport of 320 at value 0,
        // row 5 spans 320 to 384, so the target is 64; back at row 0, its top lies above 64 and
        // the target is 0. A row already in view leaves the bar alone.
        if (top < current) {
            target = top;
        } else if (bottom > current + viewport) {
            target = bottom - viewport;
        }
        target = std::clamp(target, bar->minimum(), bar->maximum());
        if (std::abs(target - current) < 1) return;
        // Starts again from where the bar now is, so a key press during a running scroll redirects
        // it without a jump.
        scroll_->stop();
        scroll_->setStartValue(current);
        scroll_->setEndValue(target);
        scroll_->start();
    });
}

// The animation is stopped first, since its next step would overwrite the value set here. Settling
// the layout makes the bar hold the offset to the range of the new rows.
void DesktopPaletteBody::scrollResultsTo(int offset) {
    scroll_->stop();
    results_->settle();
    results_->verticalScrollBar()->setValue(offset);
}

// With no results Enter does nothing and the palette stays open. The signal carries a reference
// into the model's list, so a receiver that keeps the entry has to copy it.
void DesktopPaletteBody::chooseSelected() {
    const std::vector<DesktopPaletteEntry>& shown = rows_->entries();
    if (shown.empty()) return;
    Q_EMIT chosen(shown[std::size_t(selectedIndex())]);
}

void DesktopPaletteBody::chooseRow(const QModelIndex& index) {
    const std::vector<DesktopPaletteEntry>& shown = rows_->entries();
    if (!index.isValid() || index.row() >= int(shown.size())) return;
    Q_EMIT chosen(shown[std::size_t(index.row())]);
}

void DesktopPaletteBody::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    search_->setFocus(Qt::OtherFocusReason);
    // The panel hands the focus to its card after showing; take it back then.
    QTimer::singleShot(0, search_, [field = search_] { field->setFocus(Qt::OtherFocusReason); });
}

bool DesktopPaletteBody::eventFilter(QObject* watched, QEvent* event) {
    if (watched != search_ || event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    // Key-down only: a held key's repeats go to the field.
    if (key->isAutoRepeat()) return QWidget::eventFilter(watched, event);
    // Returning true keeps the key from the field; keys not named here go on to it.
    switch (key->key()) {
    case Qt::Key_Down:
        moveSelection(1);
        return true;
    case Qt::Key_Up:
        moveSelection(-1);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        chooseSelected();
        return true;
    case Qt::Key_Escape:
        Q_EMIT dismissRequested();
        return true;
    default:
        return QWidget::eventFilter(watched, event);
    }
}

// The entries and texts are taken by value, so the coroutine's copies last while it waits. A null
// context ends it at once without opening a panel.
QCoro::Task<std::optional<DesktopPaletteEntry>> showDesktopCommandPalette(QWidget* context,
                                                                          std::vector<DesktopPaletteEntry> entries,
                                                                          QString hint, QString title) {
    const QPointer<QWidget> owner(context);
    if (owner.isNull()) co_return std::nullopt;
    app::AppPanelOptions options;
    options.form = app::AppPanelForm::Dialog;
    options.name = QStringLiteral("appPopover");
    options.contentKey = QStringLiteral("desktop-command-palette");
    options.barrierDismissible = true;
    options.escapeDismisses = true;
    options.barrierColor = kPaletteBarrier;
    options.contentPadding = QMargins(16, 12, 12, 12);
    options.maxWidth = kPaletteMaxWidth;
    if (const appearance::AppTheme* theme = appearance::AppTheme::current()) options.palette = theme->palette();
    // A layer of 1000 by 700 gives a card 580 wide at x 210 with room for 530; a layer 500 wide
    // gives 452 at x 24. Content lower than the room sets the height itself. The clamps keep both
    // sizes from going negative in a tiny window.
    options.placement = [](QSize layer, const std::function<int(int)>& heightForWidth) {
        const int width = std::clamp(layer.width() - 2 * kPaletteEdgeInset, 0, kPaletteMaxWidth);
        const int room = std::clamp(layer.height() - kPaletteTopOffset - kPaletteEdgeInset, 0, kPaletteMaxHeight);
        return QRect((layer.width() - width) / 2, kPaletteTopOffset, width, std::min(room, heightForWidth(width)));
    };
    // std::function needs a copyable callable, so the entries travel behind a shared pointer and
    // are moved out when the content is built. The builder is good for one call: a second would
    // find them moved away.
    auto shared = std::make_shared<std::vector<DesktopPaletteEntry>>(std::move(entries));
    const std::function<QWidget*(app::AppPanel&)> content = [shared, hint, title, owner](app::AppPanel& panel) {
        auto* body = new DesktopPaletteBody(std::move(*shared), hint, title);
        // The connections below have body as their context, so they are cut when it is destroyed
        // and do not use handle after that.
        app::AppPanel* handle = &panel;
        QObject::connect(body, &DesktopPaletteBody::chosen, body, [handle](const DesktopPaletteEntry& entry) {
            handle->close(QVariant::fromValue(entry));
        });
        QObject::connect(body, &DesktopPaletteBody::dismissRequested, body, [handle] { handle->dismiss(); });
        // The palette belongs to the screen that opened it: it goes, unanswered, with it.
        QObject::connect(owner.data(), &QObject::destroyed, body, [handle] { handle->dismiss(); });
        return static_cast<QWidget*>(body);
    };
    QCoro::Task<std::optional<QVariant>> opening = app::AppPanel::open(owner.data(), std::move(options), content);
    const std::optional<QVariant> answer = co_await opening;
    // The owner may have gone during the wait, and the answer may be missing or hold another type;
    // these cases all count as no choice.
    if (owner.isNull() || !answer || answer->metaType() != QMetaType::fromType<DesktopPaletteEntry>()) {
        co_return std::nullopt;
    }
    const DesktopPaletteEntry chosen = answer->value<DesktopPaletteEntry>();
    co_return chosen;
}

}  // namespace quillory::desktop

#include "moc_desktop_command_palette.cpp"
