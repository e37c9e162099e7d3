/*
 * Shows a search field above a list of candidates and hands back the one picked, or the typed text
 * when nothing matches. Each edit of the search resets the highlight and runs refresh(), which
 * filters the candidates, replaces the model's rows and swaps the list with the empty view. The
 * field keeps the keyboard focus, so an event filter on it turns arrow, Enter and Escape presses
 * into highlight moves, a pick or a cancel. The dialog reports only through its picked and
 * cancelled signals; the coroutine at the end opens it in a panel and turns those signals into an
 * optional string.
 */
#include "features/editor/presentation/desktop_typing_candidate_dialog.h"
#include "shared/appearance/app_icon.h"

#include "core/text.h"
#include "shared/appearance/app_color_scheme.h"
#include "shared/controls/floating_result_list.h"
#include "shared/panels/panel_text.h"
#include "shell/app_panel.h"

#include <QAbstractListModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <utility>

namespace quillory::editor {

namespace {

constexpr int kTypingCandidateIconSize = 18;
// 40 with the theme's one-pixel border.
constexpr int kTypingCandidateFieldContentHeight = 38;
constexpr int kTypingCandidateTextPixelSize = 14;
constexpr int kTypingCandidateCategoryPixelSize = 12;
constexpr int kTypingCandidateRowPaddingH = 12;
constexpr int kTypingCandidateRowPaddingV = 7;
constexpr int kTypingCandidateRowLineGap = 2;
constexpr qreal kTypingCandidateRowRadius = 10;
// Both opacities are laid over palette colours when a row is painted, so the row fills follow the
// current theme.
constexpr double kTypingCandidateSelectedOpacity = 0.12;
constexpr double kTypingCandidateHoverOpacity = 0.05;
constexpr int kTypingCandidateCategoryRole = DesktopTypingCandidateDialog::kCategoryRole;

struct TypingCandidateTexts {
    QString title;
    QString hint;
    QString noMatches;
    QString keyHint;

    // Only the marker "@" selects the character wording; every other marker gets the scene tag
    // wording.
    static TypingCandidateTexts of(const QString& marker, bool english) {
        const bool mention = marker == QLatin1String("@");
        if (english) {
            return {mention ? QStringLiteral("Insert character") : QStringLiteral("Insert scene tag"),
                    mention ? QStringLiteral("Search characters") : QStringLiteral("Search scene tags"),
                    QStringLiteral("No matches"), QStringLiteral("↑ ↓ Select · Enter Confirm · Esc Cancel")};
        }
        return {mention ? QStringLiteral("插入人物") : QStringLiteral("插入场景标签"),
                mention ? QStringLiteral("搜索人物") : QStringLiteral("搜索场景标签"), QStringLiteral("没有匹配项"),
                QStringLiteral("↑ ↓ 选择 · Enter 确认 · Esc 取消")};
    }
};

// The typed text is joined on rather than put in through arg(), so a search such as "%1" appears
// exactly as typed.
QString typingCandidateInsertLabel(bool english, const QString& typed) {
    if (english) return QStringLiteral("Insert \"") + typed + u'"';
    return QStringLiteral("直接插入「") + typed + QStringLiteral("」");
}

QIcon typingCandidatePlusIcon(const QColor& colour) {
    return appearance::AppIcon::icon(appearance::AppIconRole::add, colour, kTypingCandidateIconSize);
}

// One dense row: the candidate on one line, its category under it in the muted colour.
class TypingCandidateRowDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Must add up the same paddings, line gap and font heights that paint() uses, or the text is
    // clipped. With font heights of 19 and 16, a row without a category is 2 * 7 + 19 = 33 high,
    // and one with a category is 33 + 2 + 16 = 51.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        int height = 2 * kTypingCandidateRowPaddingV + QFontMetrics(textFont(option)).height();
        if (hasCategory(index)) {
            height += kTypingCandidateRowLineGap + QFontMetrics(categoryFont(option)).height();
        }
        return {option.rect.width(), height};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        const QPalette& palette = option.palette;
        // One pixel less at the top and bottom leaves a two-pixel gap between the fills of
        // neighbouring rows.
        const QRectF box = QRectF(option.rect).adjusted(0, 1, 0, -1);
        // Selection is tested first, so a selected row under the mouse shows only the selected
        // fill.
        if (option.state & QStyle::State_Selected) {
            painter->setPen(Qt::NoPen);
            painter->setBrush(appearance::withAlpha(palette.color(QPalette::Highlight), kTypingCandidateSelectedOpacity));
            painter->drawRoundedRect(box, kTypingCandidateRowRadius, kTypingCandidateRowRadius);
        } else if (option.state & QStyle::State_MouseOver) {
            painter->setPen(Qt::NoPen);
            painter->setBrush(appearance::withAlpha(palette.color(QPalette::Text), kTypingCandidateHoverOpacity));
            painter->drawRoundedRect(box, kTypingCandidateRowRadius, kTypingCandidateRowRadius);
        }
        const QRect inner = option.rect.adjusted(kTypingCandidateRowPaddingH, kTypingCandidateRowPaddingV,
                                                 -kTypingCandidateRowPaddingH, -kTypingCandidateRowPaddingV);
        const QFont text = textFont(option);
        const QFontMetrics textMetrics(text);
        painter->setFont(text);
        painter->setPen(palette.color(QPalette::Text));
        const QRect textLine(inner.left(), inner.top(), inner.width(), textMetrics.height());
        painter->drawText(textLine, Qt::AlignLeft | Qt::AlignVCenter,
                          textMetrics.elidedText(index.data().toString(), Qt::ElideRight, inner.width()));
        if (hasCategory(index)) {
            const QFont category = categoryFont(option);
            const QFontMetrics categoryMetrics(category);
            painter->setFont(category);
            painter->setPen(palette.color(QPalette::PlaceholderText));
            // QRect::bottom() is the last row inside the rectangle, hence the + 1. A text line at
            // top 7 with height 19 has its bottom at 26 - 1 = 25, so the category starts at 25 + 1
            // + 2 = 28.
            const QRect categoryLine(inner.left(), textLine.bottom() + 1 + kTypingCandidateRowLineGap, inner.width(),
                                     categoryMetrics.height());
            painter->drawText(categoryLine, Qt::AlignLeft | Qt::AlignVCenter,
                              categoryMetrics.elidedText(index.data(kTypingCandidateCategoryRole).toString(),
                                                         Qt::ElideRight, inner.width()));
        }
        painter->restore();
    }

private:
    static bool hasCategory(const QModelIndex& index) {
        return !index.data(kTypingCandidateCategoryRole).toString().isEmpty();
    }
    // The selected row is drawn in a heavier weight. Both the metrics for eliding and the drawing
    // take this font, so the cut fits the weight that is shown.
    static QFont textFont(const QStyleOptionViewItem& option) {
        return panels::panelFont(option.font, kTypingCandidateTextPixelSize,
                                 (option.state & QStyle::State_Selected) ? 500 : 400);
    }
    static QFont categoryFont(const QStyleOptionViewItem& option) {
        return panels::panelFont(option.font, kTypingCandidateCategoryPixelSize, 400);
    }
};

}  // namespace

// The filtered candidates with their categories; replaced as a whole when the search changes.
class DesktopTypingCandidateDialog::Rows final : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    // Both lists must have the same length, because data() reads them with one row number. The
    // reset makes views drop their indexes and selection, so the highlight has to be set again
    // afterwards, as refresh() does.
    void replace(QStringList texts, QStringList categories) {
        beginResetModel();
        texts_ = std::move(texts);
        categories_ = std::move(categories);
        endResetModel();
    }

    // The list is flat: a valid parent is a row, and rows have no children.
    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : int(texts_.size()); }

    // An index that is invalid, out of range or from another model gives an empty value, so the
    // at() calls stay within the lists. The tooltip carries the full text, which the delegate may
    // have elided.
    QVariant data(const QModelIndex& index, int role) const override {
        if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
        switch (role) {
        case Qt::DisplayRole:
        case Qt::ToolTipRole:
            return texts_.at(index.row());
        case kTypingCandidateCategoryRole:
            return categories_.at(index.row());
        default:
            return {};
        }
    }

private:
    QStringList texts_;
    QStringList categories_;
};

// The button takes empty_ as its parent, so empty_ has to be initialised before create_, and
// hiding empty_ hides the button too.
DesktopTypingCandidateDialog::DesktopTypingCandidateDialog(QMap<QString, QString> categories, QString marker,
                                                           QStringList candidates, const QString& languageCode,
                                                           QWidget* parent)
    : QWidget(parent),
      categories_(std::move(categories)),
      candidates_(std::move(candidates)),
      english_(languageCode.toLower() == QLatin1String("en")),
      search_(new QLineEdit(this)),
      results_(new QListView(this)),
      rows_(new Rows(this)),
      empty_(new QWidget(this)),
      create_(new QPushButton(empty_)) {
    setObjectName(QStringLiteral("desktop-typing-candidate-dialog"));
    setMaximumSize(kWidth, kHeight);
    const TypingCandidateTexts texts = TypingCandidateTexts::of(marker, english_);
    const QPalette& colours = palette();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);

    auto* title = new QLabel(texts.title, this);
    title->setObjectName(QStringLiteral("desktop-typing-candidate-title"));
    title->setProperty("appText", QStringLiteral("titleMedium"));
    title->setTextFormat(Qt::PlainText);
    layout->addWidget(title);

    search_->setObjectName(QString(kDesktopTypingCandidateSearchName));
    search_->setPlaceholderText(texts.hint);
    search_->addAction(
        appearance::AppIcon::icon(appearance::AppIconRole::search, colours.color(QPalette::PlaceholderText),
                                  kTypingCandidateIconSize),
        QLineEdit::LeadingPosition);
    // Dense: the theme's field look, shorter and with the icon close to the text.
    // The height goes through the sheet: polishing replaces sizes set in code.
    search_->setStyleSheet(QStringLiteral("QLineEdit#%1 { padding: 0 12px 0 4px; min-height: %2px; max-height: %2px; }")
                               .arg(kDesktopTypingCandidateSearchName)
                               .arg(kTypingCandidateFieldContentHeight));
    // The filter sees key presses before the field does; without it the arrow keys would not reach
    // the highlight.
    search_->installEventFilter(this);
    layout->addWidget(search_);

    results_->setObjectName(QString(kDesktopTypingCandidateResultsName));
    results_->setModel(rows_);
    // A view does not take ownership of its delegate, so results_ is passed as the parent to
    // delete it.
    results_->setItemDelegate(new TypingCandidateRowDelegate(results_));
    // The highlight follows the keys; the field keeps the focus and the keys.
    controls::setUpFloatingResultList(*results_, colours);
    // The list and the empty view have the same stretch and refresh() shows one of them at a time,
    // so the visible one takes the whole middle.
    layout->addWidget(results_, 1);

    auto* emptyLayout = new QVBoxLayout(empty_);
    emptyLayout->setContentsMargins(0, 0, 0, 0);
    emptyLayout->setSpacing(8);
    // One part of the spare height goes above and two parts below: of 90 spare pixels, 30 are
    // above, which places the message higher than the centre.
    emptyLayout->addStretch(1);
    auto* noMatches = new QLabel(texts.noMatches, empty_);
    noMatches->setObjectName(QStringLiteral("desktop-typing-candidate-empty"));
    noMatches->setProperty("appText", QStringLiteral("bodyMedium"));
    noMatches->setAlignment(Qt::AlignCenter);
    emptyLayout->addWidget(noMatches);
    create_->setObjectName(QString(kDesktopTypingCandidateCreateName));
    create_->setFlat(true);  // the theme's text button
    // A click on the button leaves the focus in the search field.
    create_->setFocusPolicy(Qt::NoFocus);
    create_->setIcon(typingCandidatePlusIcon(colours.color(QPalette::Highlight)));
    create_->setIconSize(QSize(kTypingCandidateIconSize, kTypingCandidateIconSize));
    // A long search text is cut by the dialog's width rather than widening it.
    create_->setMinimumWidth(1);
    emptyLayout->addWidget(create_, 0, Qt::AlignHCenter);
    emptyLayout->addStretch(2);
    layout->addWidget(empty_, 1);

    auto* keyHint = new QLabel(texts.keyHint, this);
    keyHint->setObjectName(QStringLiteral("desktop-typing-candidate-key-hint"));
    keyHint->setProperty("appText", QStringLiteral("bodySmall"));
    keyHint->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    layout->addWidget(keyHint);

    connect(search_, &QLineEdit::textChanged, this, [this] {
        // Set before refresh(), which ends by showing the highlighted row; a new search thus
        // starts at its first match.
        highlighted_ = 0;
        refresh();
    });
    // Enter presses consumed by the event filter do not reach the field, so one press does not
    // pick twice.
    connect(search_, &QLineEdit::returnPressed, this, &DesktopTypingCandidateDialog::selectCurrent);
    connect(results_, &QListView::clicked, this, &DesktopTypingCandidateDialog::pickRow);
    connect(create_, &QPushButton::clicked, this, [this] { Q_EMIT picked(text::trimmed(search_->text())); });
    setFocusProxy(search_);
    // textChanged has not fired yet, so the first fill of the list needs its own call.
    refresh();
}

DesktopTypingCandidateDialog::~DesktopTypingCandidateDialog() = default;

// Keeps the candidates' order and matches anywhere in the text, ignoring letter case: " An "
// becomes "an" and keeps "Anna" and "Joanne" but not "Ben". A blank search keeps them all.
QStringList DesktopTypingCandidateDialog::filteredOptions() const {
    const QString query = text::trimmed(search_->text()).toLower();
    if (query.isEmpty()) return candidates_;
    QStringList kept;
    for (const QString& candidate : candidates_) {
        if (candidate.toLower().contains(query)) kept.append(candidate);
    }
    return kept;
}

void DesktopTypingCandidateDialog::refresh() {
    filtered_ = filteredOptions();
    // With the highlight at 4 and three rows left, it moves to 2; with no rows it returns to 0.
    if (highlighted_ >= filtered_.size()) highlighted_ = filtered_.isEmpty() ? 0 : int(filtered_.size()) - 1;
    QStringList categories;
    categories.reserve(filtered_.size());
    // A candidate without an entry gets an empty category, which the delegate shows as a one-line
    // row.
    for (const QString& candidate : std::as_const(filtered_)) categories.append(categories_.value(candidate));
    rows_->replace(filtered_, std::move(categories));

    const bool empty = filtered_.isEmpty();
    results_->setVisible(!empty);
    empty_->setVisible(empty);
    const QString typed = text::trimmed(search_->text());
    // With no candidates and a blank search, only the message shows, since there is no text to
    // insert.
    create_->setVisible(empty && !typed.isEmpty());
    create_->setText(typed.isEmpty() ? QString() : typingCandidateInsertLabel(english_, typed));
    // Comes after the rows are replaced, because the model reset clears the selection.
    showHighlight();
}

// The view's selection only mirrors highlighted_, which must be within the filtered rows here.
// ClearAndSelect keeps a single row selected, and scrolling brings it into view.
void DesktopTypingCandidateDialog::showHighlight() {
    if (filtered_.isEmpty()) return;
    const QModelIndex current = rows_->index(highlighted_);
    results_->selectionModel()->setCurrentIndex(current, QItemSelectionModel::ClearAndSelect);
    results_->scrollTo(current);
}

// Stops at both ends instead of wrapping: with three rows, a step down from 2 is clamped from 3
// back to 2. The early return is needed because clamp requires an upper bound not below the lower
// one.
void DesktopTypingCandidateDialog::moveHighlight(int step) {
    if (filtered_.isEmpty()) return;
    highlighted_ = std::clamp(highlighted_ + step, 0, int(filtered_.size()) - 1);
    showHighlight();
}

// A listed row wins over the typed text: with "Anna" highlighted, typing "An" and pressing Enter
// picks "Anna". The typed text is picked only when nothing matches, and a blank one does nothing.
void DesktopTypingCandidateDialog::selectCurrent() {
    if (!filtered_.isEmpty()) {
        Q_EMIT picked(filtered_.at(std::clamp(highlighted_, 0, int(filtered_.size()) - 1)));
        return;
    }
    const QString typed = text::trimmed(search_->text());
    if (!typed.isEmpty()) Q_EMIT picked(typed);
}

void DesktopTypingCandidateDialog::pickRow(const QModelIndex& index) {
    if (index.isValid()) Q_EMIT picked(index.data().toString());
}

void DesktopTypingCandidateDialog::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    search_->setFocus(Qt::OtherFocusReason);
    // A panel may hand the focus to its own first widget after showing; take it back then.
    QTimer::singleShot(0, search_, [field = search_] { field->setFocus(Qt::OtherFocusReason); });
}

bool DesktopTypingCandidateDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched != search_ || event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    // Repeats from a held key are still consumed but do nothing, so holding Down moves one row and
    // an Enter still held from before the dialog opened does not pick.
    const bool fresh = !key->isAutoRepeat();
    switch (key->key()) {
    case Qt::Key_Down:
        if (fresh) moveHighlight(1);
        return true;
    case Qt::Key_Up:
        if (fresh) moveHighlight(-1);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (fresh) selectCurrent();
        return true;
    case Qt::Key_Escape:
        if (fresh) Q_EMIT cancelled();
        return true;
    default:
        return QWidget::eventFilter(watched, event);
    }
}

// The arguments are taken by value because they must outlive the caller's statement while the
// coroutine is suspended. The result is empty when there is no anchor, when the panel gives no
// answer and when the answer is not a string.
QCoro::Task<std::optional<QString>> showDesktopTypingCandidateDialog(QMap<QString, QString> categories,
                                                                     QWidget* anchor, QString marker,
                                                                     QStringList candidates, QString languageCode) {
    const QPointer<QWidget> owner(anchor);
    if (owner.isNull()) co_return std::nullopt;
    app::AppPanelOptions options;
    options.form = app::AppPanelForm::Dialog;
    options.name = QStringLiteral("appPopover");
    options.contentKey = QStringLiteral("desktop-typing-candidate-dialog");
    options.barrierDismissible = true;
    options.contentPadding = QMargins(20, 20, 20, 16);
    // Adds the horizontal padding, 20 + 20, so the content can still reach its full kWidth.
    options.maxWidth = DesktopTypingCandidateDialog::kWidth + options.contentPadding.left() +
                       options.contentPadding.right();
    const std::function<QWidget*(app::AppPanel&)> content =
        [categories, owner, marker, candidates, languageCode](app::AppPanel& panel) -> QWidget* {
        auto* dialog = new DesktopTypingCandidateDialog(categories, marker, candidates, languageCode);
        app::AppPanel* handle = &panel;
        // The dialog is the context object of these connections, so they end with it and the panel
        // pointer is not used through them afterwards.
        QObject::connect(dialog, &DesktopTypingCandidateDialog::picked, dialog,
                         [handle](const QString& text) { handle->close(QVariant(text)); });
        QObject::connect(dialog, &DesktopTypingCandidateDialog::cancelled, dialog, [handle] { handle->dismiss(); });
        // The dialog belongs to the editor that opened it: it goes, unanswered, with it.
        QObject::connect(owner.data(), &QObject::destroyed, dialog, [handle] { handle->dismiss(); });
        return dialog;
    };
    QCoro::Task<std::optional<QVariant>> opening = app::AppPanel::open(owner.data(), std::move(options), content);
    const std::optional<QVariant> answer = co_await opening;
    if (!answer || answer->typeId() != QMetaType::QString) co_return std::nullopt;
    co_return answer->toString();
}

}  // namespace quillory::editor

#include "moc_desktop_typing_candidate_dialog.cpp"
