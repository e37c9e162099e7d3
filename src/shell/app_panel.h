#pragma once
// The one modal panel that sheets and popovers are shown in: a layer over
// the caller's window with a barrier and a card, centred as a dialog or
// anchored at the bottom as a sheet. The content closes the panel with a
// value; dismissals (barrier, Escape, the header's close button, a drag
// down) ask the content's close guard first, so content can refuse. While
// it is open, focus stays inside and the window's own shortcuts rest.

#include <QCoroTask>
#include <QMargins>
#include <QColor>
#include <QPalette>
#include <QPointer>
#include <QRect>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QPushButton;
class QPropertyAnimation;
class QVBoxLayout;

namespace quillory::app {

enum class AppPanelForm { Dialog, BottomSheet };

// How the card comes in and goes out.
enum class AppPanelEntrance { None, Fade, SlideFromRight };

// Where a custom card stands: given the layer's size and the card's height for a width.
using AppPanelPlacement = std::function<QRect(QSize layer, const std::function<int(int width)>& heightForWidth)>;

struct AppPanelOptions {
    AppPanelForm form = AppPanelForm::Dialog;
    QString name;  // object name of the layer: "appSheet" or "appPopover"
    // A header row with the title and a close button.
    bool showHeader = false;
    // A dialog title without a close button (alert style).
    bool showAlertTitle = false;
    QString title;
    double maxWidth = 640;  // dialog form only
    std::optional<double> minHeightFraction;
    std::optional<double> maxHeightFraction;
    // A height limit measured once when the panel opens.
    std::optional<int> fixedMaxHeight;
    bool barrierDismissible = true;
    bool showDragHandle = false;  // bottom sheet only
    bool enableDrag = false;      // bottom sheet only
    QMargins contentPadding;
    QString contentKey;
    // The card's colours, inherited by the content; the window's when none.
    std::optional<QPalette> palette;
    // The dialog's distance from the window's edges; the toolkit's usual insets when none.
    std::optional<QMargins> dialogInsets;
    // A card placed by the caller in place of the form's place.
    AppPanelPlacement placement;
    // The dim behind the card; the usual one when none.
    std::optional<QColor> barrierColor;
    // Escape closes as the barrier does when none.
    std::optional<bool> escapeDismisses;
    // The card paints no background: the content draws its own frame.
    bool bareCard = false;
    // The content fills the card rather than sitting at its top (cards of a fixed place).
    bool contentFillsCard = false;
    AppPanelEntrance entrance = AppPanelEntrance::None;
    int entranceMs = 0;
};

class AppPanelLayer;

// The content's handle on its panel.
class AppPanel {
public:
    // Closes with a value, without asking the guard.
    void close(QVariant value = {});
    // Closes with no value when the guard agrees; true when it closed.
    bool dismiss();
    // Asked before every dismissal; false keeps the panel open.
    void setCloseGuard(std::function<bool()> guard) { guard_ = std::move(guard); }

    // Shows the content built by content and completes with the value it
    // closes with, or nothing when it is dismissed or its window goes.
    static QCoro::Task<std::optional<QVariant>> open(QWidget* anchor, AppPanelOptions options,
                                                     std::function<QWidget*(AppPanel&)> content);

private:
    friend class AppPanelLayer;
    AppPanelLayer* layer_ = nullptr;
    std::function<bool()> guard_;
};

// The texts and object names of a question's two answers.
struct AppPanelAnswers {
    QString cancelText;
    QString cancelName;
    QString confirmText;
    QString confirmName;
};

// Adds the row of a flat cancel and a filled confirm button to the foot of
// column; they close panel with false and true. Returns the confirm button,
// for questions that hold it until something is acknowledged.
QPushButton* addAppPanelAnswerRow(QVBoxLayout* column, AppPanel& panel, const AppPanelAnswers& answers);

// The layer widget; exposed for tests that find it by its object name.
class AppPanelLayer final : public QWidget {
    Q_OBJECT
public:
    AppPanelLayer(QWidget* window, AppPanelOptions options, std::function<QWidget*(AppPanel&)> content);
    ~AppPanelLayer() override;

    const AppPanelOptions& options() const { return options_; }
    QWidget* card() const { return card_; }
    const std::optional<QVariant>& result() const { return result_; }
    bool isFinished() const { return finished_; }
    void finish(std::optional<QVariant> value);
    bool dismiss();

Q_SIGNALS:
    void finished();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void placeCard();
    bool isTopmost() const;
    void keepFocusInside(QWidget* now);
    void animateCard(bool in);

    AppPanelOptions options_;
    AppPanel panel_;
    QWidget* card_ = nullptr;
    int dragOffset_ = 0;
    std::optional<QPoint> dragStart_;
    QPointer<QPropertyAnimation> slide_;
    std::optional<QVariant> result_;
    bool finished_ = false;
    // Cut in the destructor: the children's teardown moves the focus.
    QMetaObject::Connection focusWatch_;
};

}  // namespace quillory::app
