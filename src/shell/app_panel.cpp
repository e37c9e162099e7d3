/*
 * Shows a panel over a whole window and hands its answer to an awaiting coroutine. AppPanel::open
 * creates an AppPanelLayer as a child of the anchor's window; the layer dims the window, builds a
 * card around the caller's content and watches window, focus and shortcuts. An end comes through
 * finish or the destructor, and finished_ keeps it from being announced twice. PanelOutcome
 * carries the value to the coroutine, which may resume when the layer is already gone. placeCard
 * computes the card's geometry and runs again on window resizes, layout changes and drags.
 */
#include "shell/app_panel.h"

#include "core/app_error.h"

#include <QApplication>
#include <QCoroSignal>
#include <QGraphicsOpacityEffect>
#include <QPropertyAnimation>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

namespace quillory::app {
namespace {

constexpr qreal kCornerRadius = 28;
// The toolkit's usual insets of a dialog from the window's edges.
constexpr int kDialogHorizontalInset = 40;
constexpr int kDialogVerticalInset = 24;
// Black at alpha 0x8A, 138 of 255, so about 54 percent opaque; used when the options name no
// barrier colour.
const QColor kBarrier(0, 0, 0, 0x8A);

// The surface-variant text colour where the palette has one.
QColor mutedText(const QPalette& palette) {
    const QColor placeholder = palette.color(QPalette::PlaceholderText);
    return placeholder.isValid() ? placeholder : palette.color(QPalette::WindowText);
}

class PanelCard final : public QWidget {
public:
    PanelCard(AppPanelForm form, bool bare, QWidget* parent) : QWidget(parent), form_(form), bare_(bare) {
        setAttribute(Qt::WA_StyledBackground, false);
        // The card can hold the focus itself, which it needs when the content has nothing to
        // focus.
        setFocusPolicy(Qt::StrongFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        // A bare card paints nothing and leaves the background to its content.
        if (bare_) return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF area = rect();
        QPainterPath shape;
        if (form_ == AppPanelForm::Dialog) {
            shape.addRoundedRect(area, kCornerRadius, kCornerRadius);
        } else {
            // Rounded top corners only: a rounded rectangle with its lower half squared off.
            shape.addRoundedRect(area, kCornerRadius, kCornerRadius);
            QPainterPath lower;
            // On a card 400 high this covers 200 to 400 and so fills both lower corners.
            lower.addRect(area.adjusted(0, area.height() / 2, 0, 0));
            shape = shape.united(lower);
        }
        painter.fillPath(shape, palette().color(QPalette::Window));
    }

private:
    AppPanelForm form_;
    bool bare_;
};

// One line, cut with an ellipsis when it does not fit.
class ElidedLabel final : public QLabel {
public:
    ElidedLabel(const QString& text, QWidget* parent) : QLabel(parent), full_(text) {
        // QLabel still gets the whole text and takes its size hint from it; only the painting
        // below is cut to the current width.
        setText(text);
        setMinimumWidth(0);
        // Ignored lets the layout make the label narrower than its text, so a long title cannot
        // push the close button out of the header.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    }
    const QString& fullText() const { return full_; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::WindowText));
        painter.setFont(font());
        painter.drawText(rect(), Qt::AlignVCenter | Qt::AlignLeft,
                         fontMetrics().elidedText(full_, Qt::ElideRight, width()));
    }

private:
    QString full_;
};

QIcon closeIcon(const QColor& colour) {
    // 36 pixels at ratio 2 are 18 logical units, the size the close button uses; lines from 5 to
    // 13 leave 5 free on each side.
    QPixmap pixmap(36, 36);
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(colour, 2, Qt::SolidLine, Qt::RoundCap);
    painter.setPen(pen);
    painter.drawLine(QPointF(5, 5), QPointF(13, 13));
    painter.drawLine(QPointF(13, 5), QPointF(5, 13));
    return QIcon(pixmap);
}

// Outlives the layer, so a caller whose window went still hears the end.
class PanelOutcome final : public QObject {
    Q_OBJECT
public:
    std::optional<QVariant> value;
Q_SIGNALS:
    void settled();
};

QFont titleFont(QFont font) {
    font.setPointSizeF(font.pointSizeF() * 1.2);
    font.setWeight(QFont::Bold);
    return font;
}

}  // namespace

void AppPanel::close(QVariant value) {
    // A repeated close is harmless: finish keeps the first value and ignores later ones.
    if (layer_ != nullptr) layer_->finish(std::move(value));
}

bool AppPanel::dismiss() { return layer_ != nullptr && layer_->dismiss(); }

QCoro::Task<std::optional<QVariant>> AppPanel::open(QWidget* anchor, AppPanelOptions options,
                                                    std::function<QWidget*(AppPanel&)> content) {
    // Thrown inside a coroutine, so the caller gets it at co_await and not at the call.
    if (anchor == nullptr) throw StateError(QStringLiteral("A panel needs a widget of the screen it opens over"));
    auto* layer = new AppPanelLayer(anchor->window(), std::move(options), std::move(content));
    // Content may close the panel while it is being built.
    if (layer->isFinished()) co_return layer->result();
    auto outcome = std::make_shared<PanelOutcome>();
    QObject::connect(layer, &AppPanelLayer::finished, outcome.get(), [outcome = outcome.get(), layer] {
        // The value is copied during the signal because the layer may be deleted soon after it.
        // The destructor emits too, while its members still exist, so result() can be read then as
        // well.
        outcome->value = layer->result();
        Q_EMIT outcome->settled();
    });
    co_await qCoro(outcome.get(), &PanelOutcome::settled);
    co_return outcome->value;
}

AppPanelLayer::AppPanelLayer(QWidget* window, AppPanelOptions options, std::function<QWidget*(AppPanel&)> content)
    : QWidget(window), options_(std::move(options)) {
    setObjectName(options_.name);
    setAttribute(Qt::WA_NoSystemBackground);
    // Linked before the content is built, so that the content can already use its panel.
    panel_.layer_ = this;

    card_ = new PanelCard(options_.form, options_.bareCard, this);
    card_->setObjectName(QStringLiteral("appPanelCard"));
    card_->setProperty("contentKey", options_.contentKey);
    // Set before the handle and the header are made, since both take their colours from the card's
    // palette.
    if (options_.palette) card_->setPalette(*options_.palette);
    auto* column = new QVBoxLayout(card_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    if (options_.form == AppPanelForm::BottomSheet && options_.showDragHandle) {
        auto* handle = new QWidget(card_);
        handle->setObjectName(QStringLiteral("appPanelDragHandle"));
        handle->setFixedSize(32, 4);
        // A plain QWidget paints no background of its own without this, and the handle would not
        // show.
        handle->setAutoFillBackground(true);
        QPalette handlePalette = handle->palette();
        handlePalette.setColor(QPalette::Window, mutedText(card_->palette()));
        handle->setPalette(handlePalette);
        column->addSpacing(22);
        column->addWidget(handle, 0, Qt::AlignHCenter);
        column->addSpacing(22);
    }
    // When both title options are set, the header wins and the alert title is left out.
    if (options_.showHeader) {
        auto* header = new QHBoxLayout;
        header->setContentsMargins(20, 8, 8, 4);
        auto* title = new ElidedLabel(options_.title, card_);
        title->setObjectName(QStringLiteral("appPanelTitle"));
        title->setFont(titleFont(title->font()));
        header->addWidget(title, 1);
        auto* close = new QToolButton(card_);
        close->setObjectName(QStringLiteral("appPanelClose"));
        close->setAutoRaise(true);
        close->setIcon(closeIcon(mutedText(card_->palette())));
        close->setIconSize(QSize(18, 18));
        close->setToolTip(QCoreApplication::translate("QPlatformTheme", "Close"));
        // Goes through dismiss, so a guard can refuse the close button as it can Escape or a press
        // on the barrier.
        connect(close, &QToolButton::clicked, this, [this] { dismiss(); });
        header->addWidget(close);
        column->addLayout(header);
    } else if (options_.showAlertTitle) {
        auto* title = new QLabel(options_.title, card_);
        title->setObjectName(QStringLiteral("appPanelTitle"));
        title->setFont(titleFont(title->font()));
        title->setWordWrap(true);
        title->setContentsMargins(24, 24, 24, 0);
        column->addWidget(title);
    }
    // The padding sits on this inner box, so the drag handle and the header keep their own
    // margins.
    auto* box = new QWidget(card_);
    box->setObjectName(QStringLiteral("appPanelContent"));
    auto* boxLayout = new QVBoxLayout(box);
    boxLayout->setContentsMargins(options_.contentPadding);
    if (QWidget* built = content(panel_)) {
        built->setParent(box);
        // Short content sits at the top of a taller panel, unless it is to fill it.
        boxLayout->addWidget(built, 0, options_.contentFillsCard ? Qt::Alignment() : Qt::AlignTop);
    }
    column->addWidget(box, 1);

    // The window is watched for resizes, the card for layout requests and drags; eventFilter tells
    // them apart.
    window->installEventFilter(this);
    card_->installEventFilter(this);
    focusWatch_ =
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { keepFocusInside(now); });
    // The window's own shortcuts rest while the panel is open.
    qApp->installEventFilter(this);
    setGeometry(window->rect());
    show();
    raise();
    // Must come before animateCard, which takes the card's current position as the end of the
    // slide. The layer has its size by now, from which placeCard works.
    placeCard();
    animateCard(true);
    // The card takes the focus first, so that key presses such as Escape reach the layer even if
    // nothing inside can take it.
    card_->setFocus(Qt::OtherFocusReason);
    // The focus chain runs through the whole window; the next widget counts only if it lies inside
    // the card.
    if (QWidget* first = card_->nextInFocusChain(); first != nullptr && card_->isAncestorOf(first)) {
        first->setFocus(Qt::TabFocusReason);
    }
}

AppPanelLayer::~AppPanelLayer() {
    // Comes first, since focus changes while the children are torn down would otherwise call
    // keepFocusInside on a half-destroyed layer.
    disconnect(focusWatch_);
    if (!finished_) {
        // The window went first: the caller hears that nothing was chosen.
        finished_ = true;
        Q_EMIT finished();
    }
}

void AppPanelLayer::finish(std::optional<QVariant> value) {
    if (finished_) return;
    // Set before the signal, because finished can resume the caller, which may close the panel
    // again.
    finished_ = true;
    result_ = std::move(value);
    // A panel closed while it is being built is not visible yet and takes the direct way below.
    if (options_.entrance == AppPanelEntrance::SlideFromRight && options_.entranceMs > 0 && isVisible()) {
        // The panel slides out after the caller has its answer; nothing inside takes input meanwhile.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        card_->setEnabled(false);
        // Repaints without the barrier, as paintEvent draws nothing once finished_ is set.
        update();
        Q_EMIT finished();
        animateCard(false);
        return;
    }
    hide();
    Q_EMIT finished();
    // Deferred, because finish often runs inside a click handler of a button that belongs to this
    // layer.
    deleteLater();
}

// Slides the card in or out, or fades it in. finish passes false for slides only, so a fade has no
// counterpart on closing.
void AppPanelLayer::animateCard(bool in) {
    const int duration = options_.entranceMs;
    if (duration <= 0 || options_.entrance == AppPanelEntrance::None) return;
    if (options_.entrance == AppPanelEntrance::Fade) {
        auto* effect = new QGraphicsOpacityEffect(card_);
        card_->setGraphicsEffect(effect);
        // The animation is a child of the effect and goes when the effect is removed.
        auto* fade = new QPropertyAnimation(effect, "opacity", effect);
        fade->setDuration(duration);
        fade->setStartValue(0.0);
        fade->setEndValue(1.0);
        // The effect goes once the card is fully shown: it would slow every paint.
        connect(fade, &QPropertyAnimation::finished, card_, [card = card_] { card->setGraphicsEffect(nullptr); });
        fade->start(QAbstractAnimation::DeleteWhenStopped);
        return;
    }
    const QPoint home = card_->pos();
    // One card width to the right: a card 400 wide at x 600 in a window of 1000 starts at x 1000,
    // just out of sight.
    const QPoint away = home + QPoint(card_->width(), 0);
    slide_ = new QPropertyAnimation(card_, "pos", this);
    slide_->setDuration(duration);
    slide_->setStartValue(in ? away : home);
    slide_->setEndValue(in ? home : away);
    slide_->setEasingCurve(in ? QEasingCurve::OutCubic : QEasingCurve::InCubic);
    if (!in) {
        // On this path finish returns without deleting the layer, so the end of the slide has to
        // do it.
        connect(slide_, &QPropertyAnimation::finished, this, [this] {
            hide();
            deleteLater();
        });
    }
    card_->move(in ? away : home);
    slide_->start(QAbstractAnimation::DeleteWhenStopped);
}

bool AppPanelLayer::dismiss() {
    if (finished_) return false;
    // The guard is asked for dismissals only; AppPanel::close goes straight to finish. A refusal
    // leaves the panel open and answers false.
    if (panel_.guard_ && !panel_.guard_()) return false;
    finish(std::nullopt);
    return true;
}

void AppPanelLayer::placeCard() {
    // A resize or layout change during the slide out must not pull the card back.
    if (finished_) return;
    const int width = this->width();
    const int height = this->height();
    const double screenHeight = height;
    QLayout* layout = card_->layout();
    // Wrapped text needs more height in a narrower card, so the height is asked for the width in
    // question where the layout supports it.
    const auto desiredFor = [layout](int cardWidth) {
        return layout->hasHeightForWidth() ? layout->totalHeightForWidth(cardWidth) : layout->totalSizeHint().height();
    };
    // A placement function decides alone; the height limits, maxWidth and the insets below do not
    // apply.
    if (options_.placement) {
        const QRect place = options_.placement(size(), desiredFor);
        if (slide_ != nullptr && slide_->state() == QAbstractAnimation::Running) {
            // Mid-slide the card keeps moving, towards its new place.
            card_->resize(place.size());
            slide_->setEndValue(place.topLeft());
            return;
        }
        card_->setGeometry(place);
        return;
    }
    // Fractions are of the layer's height: 0.5 of 800 gives 400. A fixedMaxHeight of 300 then
    // lowers a maximum of 400 to 300.
    int minHeight = options_.minHeightFraction ? int(*options_.minHeightFraction * screenHeight) : 0;
    int maxHeight = options_.maxHeightFraction ? int(*options_.maxHeightFraction * screenHeight) : std::numeric_limits<int>::max();
    if (options_.fixedMaxHeight) maxHeight = std::min(maxHeight, *options_.fixedMaxHeight);

    if (options_.form == AppPanelForm::Dialog) {
        const QMargins insets = options_.dialogInsets.value_or(
            QMargins(kDialogHorizontalInset, kDialogVerticalInset, kDialogHorizontalInset, kDialogVerticalInset));
        // With maxWidth 420 and the default insets, a window 1000 wide gives min(420, 920) = 420,
        // and one 400 wide gives 320. A window narrower than its insets gives 0.
        const int cardWidth = std::max(0, std::min(int(options_.maxWidth), width - insets.left() - insets.right()));
        maxHeight = std::min(maxHeight, height - insets.top() - insets.bottom());
        // The maximum wins over the minimum: a minimum of 400 under a maximum of 300 becomes 300.
        // This also keeps the bounds in order for std::clamp, which is undefined when they are
        // reversed.
        minHeight = std::min(minHeight, maxHeight);
        const int cardHeight = std::clamp(desiredFor(cardWidth), minHeight, std::max(minHeight, maxHeight));
        card_->setGeometry((width - cardWidth) / 2, (height - cardHeight) / 2, cardWidth, cardHeight);
        return;
    }
    maxHeight = std::min(maxHeight, height);
    minHeight = std::min(minHeight, maxHeight);
    const int cardHeight = std::clamp(desiredFor(width), minHeight, std::max(minHeight, maxHeight));
    // A sheet 300 high in a window of 800 sits at y 500; dragged down by 60 it sits at 560 and its
    // lower part leaves the window.
    card_->setGeometry(0, height - cardHeight + dragOffset_, width, cardHeight);
}

void AppPanelLayer::paintEvent(QPaintEvent*) {
    if (finished_) return;
    QPainter painter(this);
    painter.fillRect(rect(), options_.barrierColor.value_or(kBarrier));
}

void AppPanelLayer::mousePressEvent(QMouseEvent* event) {
    // Presses on the card's own children never reach the layer.
    if (!card_->geometry().contains(event->position().toPoint()) && options_.barrierDismissible) dismiss();
    // Accepted even if nothing closes, since an ignored press would travel on to the window
    // beneath.
    event->accept();
}

void AppPanelLayer::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        // Without a setting of its own, Escape follows barrierDismissible. It is accepted either
        // way, so that the window beneath does not act on it.
        if (options_.escapeDismisses.value_or(options_.barrierDismissible)) dismiss();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool AppPanelLayer::eventFilter(QObject* watched, QEvent* event) {
    // Seen through the filter on the application. Returning true swallows the shortcut, returning
    // false lets it run.
    if (event->type() == QEvent::Shortcut && !finished_) {
        if (auto* shortcut = qobject_cast<QShortcut*>(watched)) {
            // Shortcuts of any open panel are that panel's to judge.
            auto* owner = qobject_cast<QWidget*>(shortcut->parent());
            for (QWidget* up = owner; up != nullptr; up = up->parentWidget()) {
                if (qobject_cast<AppPanelLayer*>(up) != nullptr) return false;
            }
            // Holds back shortcuts of the same window outside a panel; those of other windows, or
            // without a widget as parent, still run.
            return owner != nullptr && owner->window() == window();
        }
        return false;
    }
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
        placeCard();
    } else if (watched == card_) {
        switch (event->type()) {
        case QEvent::LayoutRequest:
            // The content has changed its size needs, so the card's height is worked out again.
            placeCard();
            break;
        case QEvent::MouseButtonPress:
            if (options_.form == AppPanelForm::BottomSheet && options_.enableDrag) {
                // Global coordinates, because the card moves under the pointer and local ones
                // would shift with it.
                dragStart_ = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
                return true;
            }
            break;
        case QEvent::MouseMove:
            if (dragStart_) {
                // Only downward movement counts: from a press at y 500, a move to 560 gives 60 and
                // a move to 450 gives 0.
                dragOffset_ = std::max(0, static_cast<QMouseEvent*>(event)->globalPosition().toPoint().y() - dragStart_->y());
                placeCard();
                return true;
            }
            break;
        case QEvent::MouseButtonRelease:
            if (dragStart_) {
                dragStart_.reset();
                // More than a third of the card's height: at 300 high, 100 springs back and 101
                // dismisses.
                const bool farEnough = dragOffset_ > card_->height() / 3;
                // Cleared before dismiss, so that placeCard returns the sheet to its resting place
                // if the guard refuses.
                dragOffset_ = 0;
                if (!farEnough || !dismiss()) placeCard();
                return true;
            }
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

QPushButton* addAppPanelAnswerRow(QVBoxLayout* column, AppPanel& panel, const AppPanelAnswers& answers) {
    // The column must already be installed on a widget, which becomes the buttons' parent and the
    // context of their connections.
    QWidget* owner = column->parentWidget();
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(8);
    buttons->addStretch(1);
    auto* cancel = new QPushButton(answers.cancelText, owner);
    cancel->setObjectName(answers.cancelName);
    cancel->setFlat(true);  // the theme's text button
    auto* confirm = new QPushButton(answers.confirmText, owner);
    confirm->setObjectName(answers.confirmName);
    buttons->addWidget(cancel);
    buttons->addWidget(confirm);
    column->addLayout(buttons);
    AppPanel* handle = &panel;
    // Cancel is an answer of false, distinct from the nullopt of a dismissal, and like confirm it
    // does not ask the guard.
    QObject::connect(cancel, &QPushButton::clicked, owner, [handle] { handle->close(false); });
    QObject::connect(confirm, &QPushButton::clicked, owner, [handle] { handle->close(true); });
    return confirm;
}

bool AppPanelLayer::isTopmost() const {
    const QList<AppPanelLayer*> layers =
        parentWidget()->findChildren<AppPanelLayer*>(QString(), Qt::FindDirectChildrenOnly);
    // Children are listed in stacking order and raise() moves a layer to the end, so the walk
    // starts at the top. Layers that are sliding out or awaiting deletion are passed over.
    for (auto it = layers.crbegin(); it != layers.crend(); ++it) {
        if (!(*it)->isFinished()) return *it == this;
    }
    return false;
}

void AppPanelLayer::keepFocusInside(QWidget* now) {
    // Focus may go to other windows, to nothing, or to a panel above. Without the isTopmost check
    // two open panels would keep taking the focus from each other.
    if (finished_ || now == nullptr || now->window() != window() || isAncestorOf(now) || !isTopmost()) return;
    card_->setFocus(Qt::OtherFocusReason);
}

}  // namespace quillory::app

#include "app_panel.moc"

#include "moc_app_panel.cpp"
