/*
 * Shows the cover's layers as a bottom row of buttons and opens the add sheet, layer menu and
 * rename dialog that go with them. The controller holds the layers and the current menu; the
 * toolbar keeps only its buttons and a key of what they show, and rebuilds them when the
 * controller emits changed. A tap sets the controller's current menu, while a long press or right
 * click opens the layer menu. Menu and dialog run as coroutines that wait for the panel's answer
 * and then call the controller. Since the user may take any time to answer, they hold the
 * controller through a QPointer and test it again afterwards.
 */
#include "features/cover/presentation/work/cover_layer_toolbar.h"

#include "core/spawn_logged.h"
#include "features/cover/application/cover_designer_controller.h"
#include "features/cover/presentation/work/cover_workbench_blocks.h"
#include "l10n/localized_text.h"
#include "shared/appearance/app_color_scheme.h"
#include "shared/appearance/app_icon.h"
#include "shared/controls/shared_horizontal_scroll.h"
#include "shared/panels/panel_text.h"
#include "shell/app_panel.h"
#include "shell/app_sheet.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyleHints>
#include <QVBoxLayout>

#include <algorithm>

namespace quillory::cover {
namespace {

using appearance::AppIconRole;

constexpr double kToolbarLabelPixelSize = 9.5;
constexpr int kToolbarInset = 8;
constexpr int kToolbarAddSheetHeight = 380;
constexpr int kToolbarAddSheetInset = 12;
constexpr int kToolbarShapeColumns = 5;
constexpr int kToolbarShapeSpacing = 8;
constexpr int kToolbarShapeIconSize = 24;
// Caps the cell side, so two rows need at most 2 * 88 + 8 = 184 of the sheet's 380 pixels.
constexpr int kToolbarShapeMaxSide = 88;
constexpr int kToolbarShapeLabelSize = 10;
// Also a switch: CoverAddItemTile fixes its own size only when built with exactly this icon size,
// so it must stay different from kToolbarShapeIconSize.
constexpr int kToolbarTileIconSize = 28;
constexpr int kToolbarTileLabelSize = 11;
constexpr int kToolbarHeadingPixelSize = 13;
constexpr double kToolbarHighlightTint = 0.12;
// Compared with stored labels, not shown: coverLayerLabel replaces a label that begins with it by
// a localized one, so translating this literal would break the match.
const QString kToolbarFreeLayerPrefix = QStringLiteral("背景元素");

QString toolbarText(const char* key) { return l10n::textOf(QString::fromLatin1(key)); }

// The layer kinds of a free layer's "shape" style: "rect" when absent.
QString toolbarFreeLayerShape(const CoverDesignerLayerEntry& entry) {
    const json::Json& style = layerBase(entry.layer).style;
    if (style.is_object()) {
        const auto found = style.find("shape");
        // A "shape" that is not a string, like a style that is not an object, falls through to
        // "rect" as well.
        if (found != style.end() && found->is_string()) return json::toQString(found->get<std::string>());
    }
    return QStringLiteral("rect");
}

// The shape grid: five square cells a row, spacing 8, following the width.
class CoverToolbarShapeGrid final : public QWidget {
public:
    explicit CoverToolbarShapeGrid(QWidget* parent = nullptr) : QWidget(parent) {
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    }

    // The grid becomes the cell's parent and owner, and the order of the calls is the order on
    // screen. A cell gets its place only in resizeEvent, so add all cells before the grid is
    // shown; setParent would also leave a cell hidden in a grid already visible.
    void addCell(QWidget* cell) {
        cell->setParent(this);
        cells_ << cell;
    }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override {
        // Rounds up: 10 cells give (10 + 4) / 5 = 2 rows, 11 would give 3.
        const int rows = (int(cells_.size()) + kToolbarShapeColumns - 1) / kToolbarShapeColumns;
        // At width 400 a cell is (400 - 32) / 5 = 73 wide, so two rows take 2 * 73 + 8 = 154. The
        // max keeps an empty grid at 0 instead of -8.
        return rows * cellSide(width) + std::max(0, rows - 1) * kToolbarShapeSpacing;
    }
    QSize sizeHint() const override { return {400, heightForWidth(400)}; }

protected:
    void resizeEvent(QResizeEvent*) override {
        // The same cellSide as in heightForWidth, so the last row ends exactly at the height the
        // layout was asked for.
        const int side = cellSide(width());
        for (int index = 0; index < cells_.size(); ++index) {
            const int row = index / kToolbarShapeColumns;
            const int column = index % kToolbarShapeColumns;
            // Index 7 is row 1, column 2; at width 400 it lands at x = 2 * 81 = 162, y = 81. From
            // a width of 472 on the cells stay at 88 and the extra room is left on the right.
            cells_[index]->setGeometry(column * (side + kToolbarShapeSpacing), row * (side + kToolbarShapeSpacing), side, side);
        }
    }

private:
    // Square, and small enough that both rows fit the sheet's height.
    static int cellSide(int width) {
        // Takes the four gaps off before dividing by five; the lower bound of 1 keeps the side
        // positive when the grid is narrower than its gaps.
        return std::clamp((width - (kToolbarShapeColumns - 1) * kToolbarShapeSpacing) / kToolbarShapeColumns, 1,
                          kToolbarShapeMaxSide);
    }

    QList<QWidget*> cells_;
};

QLabel* toolbarSheetHeading(const char* key, const CoverWorkbenchColors& colors, QWidget* parent) {
    return panels::panelLabel(toolbarText(key), kToolbarHeadingPixelSize, 600, colors.onSurface, parent);
}

// Builds the add sheet: two tiles for text and image above a rule, the shape grid below. The click
// handlers keep the panel by reference, so the panel must outlive these buttons; the controller is
// held weakly because it may go while the sheet is open.
QWidget* buildToolbarAddSheet(app::AppPanel& panel, QPointer<CoverDesignerController> owner) {
    const CoverWorkbenchColors colors = CoverWorkbenchColors::current();
    auto* sheet = new QWidget;
    sheet->setObjectName(QStringLiteral("cover-add-sheet"));
    sheet->setFixedHeight(kToolbarAddSheetHeight);
    auto* column = new QVBoxLayout(sheet);
    column->setContentsMargins(kToolbarAddSheetInset, kToolbarAddSheetInset, kToolbarAddSheetInset, kToolbarAddSheetInset);
    column->setSpacing(10);
    // Turns an add action into a click handler that runs it and then closes the panel. With the
    // controller gone the action is skipped, but the sheet still closes.
    const auto choose = [&panel, owner](std::function<void(CoverDesignerController&)> add) {
        return [&panel, owner, add = std::move(add)] {
            if (owner) add(*owner);
            panel.close();
        };
    };
    column->addWidget(toolbarSheetHeading("coverAddBasic", colors, sheet));
    auto* basics = new QHBoxLayout;
    basics->setSpacing(12);
    // Each row pairs a tile with the controller method it calls, so another basic item needs only
    // another row here.
    const struct {
        const char* id;
        AppIconRole icon;
        const char* label;
        void (CoverDesignerController::*add)();
    } tiles[] = {{"text", AppIconRole::textFields, "coverAddText", &CoverDesignerController::addText},
                 {"image", AppIconRole::image, "coverAddImage", &CoverDesignerController::addImage}};
    for (const auto& tile : tiles) {
        auto* button = new CoverAddItemTile(tile.icon, toolbarText(tile.label), kToolbarTileLabelSize, kToolbarTileIconSize, sheet);
        button->setObjectName(QStringLiteral("cover-add-") + QString::fromLatin1(tile.id));
        QObject::connect(button, &QAbstractButton::clicked, button,
                         choose([add = tile.add](CoverDesignerController& c) { (c.*add)(); }));
        basics->addWidget(button);
    }
    basics->addStretch(1);
    column->addLayout(basics);
    auto* rule = new QWidget(sheet);
    rule->setFixedHeight(1);
    // The rule is a plain widget, so its line is nothing but its background: one pixel high,
    // filled with the palette's Window colour.
    rule->setAutoFillBackground(true);
    QPalette rulePalette = rule->palette();
    rulePalette.setColor(QPalette::Window, colors.outlineVariant);
    rule->setPalette(rulePalette);
    column->addWidget(rule);
    column->addWidget(toolbarSheetHeading("coverAddBgElement", colors, sheet));
    auto* grid = new CoverToolbarShapeGrid(sheet);
    for (const CoverShapeDef& shape : coverAddSheetShapes()) {
        // No parent yet, since addCell sets it. The 24 pixel icon leaves the tile without a fixed
        // size, so the grid's setGeometry can make it as large as the cell.
        auto* cell = new CoverAddItemTile(shape.icon, toolbarText(shape.labelKey), kToolbarShapeLabelSize, kToolbarShapeIconSize);
        cell->setObjectName(QStringLiteral("cover-add-shape-") + QString::fromLatin1(shape.id));
        QObject::connect(cell, &QAbstractButton::clicked, cell,
                         choose([id = QString::fromLatin1(shape.id)](CoverDesignerController& c) { c.addBgItem(id); }));
        grid->addCell(cell);
    }
    column->addWidget(grid);
    // Takes up what is left of the fixed sheet height, so the content stays at the top.
    column->addStretch(1);
    return sheet;
}

// Waits for the panel and drops its answer, as the add sheet's handlers have done the work by
// then. The task is taken by value so that it lives in this coroutine's frame until the panel has
// closed.
QCoro::Task<void> awaitToolbarPanel(QCoro::Task<std::optional<QVariant>> showing) { co_await showing; }

// The menu's entries; each closes it with its id.
QWidget* buildToolbarContextMenu(app::AppPanel& panel, bool fixed, bool locked) {
    const CoverWorkbenchColors colors = CoverWorkbenchColors::current();
    auto* menu = new QWidget;
    menu->setObjectName(QStringLiteral("cover-layer-context-menu"));
    auto* column = new QVBoxLayout(menu);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(4);
    // Makes one menu button. An invalid colour, passed as {}, keeps the default icon and text
    // colour; a valid one, as for delete, tints both.
    const auto entry = [&panel, menu](const char* id, AppIconRole icon, const char* label, const QColor& colour) {
        auto* button = new QPushButton(appearance::AppIcon::icon(icon), toolbarText(label), menu);
        button->setObjectName(QStringLiteral("cover-layer-menu-") + QString::fromLatin1(id));
        button->setFlat(true);
        button->setMinimumHeight(44);
        button->setCursor(Qt::PointingHandCursor);
        if (colour.isValid()) {
            button->setIcon(QIcon(appearance::AppIcon::pixmap(icon, 20, colour, button->devicePixelRatioF())));
            QPalette palette = button->palette();
            palette.setColor(QPalette::ButtonText, colour);
            button->setPalette(palette);
        }
        // Closing with the id as the value is the button's only effect; runToolbarContextMenu
        // resumes with that id and acts on it, so every id used here needs a branch there.
        QObject::connect(button, &QPushButton::clicked, button,
                         [&panel, value = QString::fromLatin1(id)] { panel.close(value); });
        return button;
    };
    // A fixed layer gets only "clear-image", locked or not; any other gets rename, the two moves
    // and delete when unlocked, and nothing when locked.
    const bool editable = !fixed && !locked;
    if (editable) {
        column->addWidget(entry("rename", AppIconRole::pencil, "coverActionRename", {}));
        auto* moves = new QHBoxLayout;
        moves->addWidget(entry("move-up", AppIconRole::arrowUp, "coverActionMoveUp", {}));
        moves->addWidget(entry("move-down", AppIconRole::arrowDown, "coverActionMoveDown", {}));
        column->addLayout(moves);
    }
    if (fixed) column->addWidget(entry("clear-image", AppIconRole::hideImage, "coverActionClearImage", {}));
    if (editable) column->addWidget(entry("delete", AppIconRole::trash, "coverActionDelete", colors.error));
    return menu;
}

// Shows the layer menu and carries out the chosen entry. The parameters are values and QPointers,
// not references, because the coroutine goes on after its caller has returned and the caller's
// strings may be gone.
QCoro::Task<void> runToolbarContextMenu(QPointer<QWidget> anchor, QPointer<CoverDesignerController> owner, QString layerId,
                                 QString label) {
    if (!anchor || !owner) co_return;
    // The background and the banner can be emptied, but not renamed, moved or deleted from this
    // menu.
    const bool fixed = layerId == u"background" || layerId == u"banner";
    const bool locked = owner->selectedLocked();
    // A locked selection leaves a layer that is not fixed nothing to offer.
    if (!fixed && locked) co_return;
    app::AppSheetConfig config;
    config.showHeader = false;
    config.showDragHandle = false;
    QCoro::Task<std::optional<QVariant>> showing =
        app::AppSheet::show(app::AppSurfaceContext::of(anchor), config, [fixed, locked](app::AppPanel& panel) {
            return buildToolbarContextMenu(panel, fixed, locked);
        });
    const std::optional<QVariant> chosen = co_await showing;
    // Without a value nothing was chosen. The controller is tested a second time because it may
    // have been destroyed while the menu was open.
    if (!chosen || !owner) co_return;
    const QString value = chosen->toString();
    if (value == u"rename") {
        // Only this branch needs a living widget, to anchor the next dialog; the others work even
        // if the anchor has gone.
        if (anchor) showCoverRenameDialog(anchor, *owner, layerId, label);
    } else if (value == u"move-up") {
        owner->moveSelectedBgItemUp();
    } else if (value == u"move-down") {
        owner->moveSelectedBgItemDown();
    } else if (value == u"delete") {
        owner->deleteSelectedBgItem();
    } else if (value == u"clear-image") {
        // clearSelectedImage takes no layer id, so this layer is made the current one first. For
        // the two fixed layers the menu key is the id itself, as in coverLayerMenu.
        owner->setCurrentMenu(layerId);
        owner->clearSelectedImage();
    }
}

// Asks for a new name and hands it to the controller once confirmed. As in the layer menu,
// everything the coroutine needs after the wait is held by value or weakly.
QCoro::Task<void> runToolbarRenameDialog(QPointer<QWidget> anchor, QPointer<CoverDesignerController> owner, QString layerId,
                                  QString label) {
    if (!anchor) co_return;
    app::AppPanelOptions options;
    options.name = QStringLiteral("cover-rename-dialog");
    options.showAlertTitle = true;
    options.title = toolbarText("coverActionRename");
    options.maxWidth = 420;
    options.contentPadding = QMargins(20, 8, 20, 16);
    // Shared between the field's handler and this coroutine, so the text can still be read after
    // the panel and its field are gone. It starts as the old label, which is what confirming
    // without typing passes on.
    auto typed = std::make_shared<QString>(label);
    QCoro::Task<std::optional<QVariant>> asking =
        app::AppPanel::open(anchor, std::move(options), [label, typed](app::AppPanel& panel) {
            auto* body = new QWidget;
            auto* column = new QVBoxLayout(body);
            column->setContentsMargins(0, 0, 0, 0);
            auto* field = new QLineEdit(label, body);
            field->setObjectName(QStringLiteral("cover-rename-field"));
            QObject::connect(field, &QLineEdit::textChanged, field, [typed](const QString& text) { *typed = text; });
            column->addWidget(field);
            addAppPanelAnswerRow(column, panel,
                                 {toolbarText("coverActionCancel"), QStringLiteral("cover-rename-cancel"),
                                  toolbarText("coverActionConfirm"), QStringLiteral("cover-rename-confirm")});
            // Waits for the event loop, since the field is not yet part of the panel while this
            // builder runs. With the field as context the call is dropped if the field is
            // destroyed first.
            QTimer::singleShot(0, field, [field] { field->setFocus(); });
            return body;
        });
    const std::optional<QVariant> answer = co_await asking;
    // Only an answer that converts to true renames; a dialog closed without an answer changes
    // nothing. The text goes on as typed, an empty one included.
    if (answer && answer->toBool() && owner) owner->renameLayerEntry(layerId, *typed);
}

}  // namespace

// The shapes on offer, in grid order. The id is what addBgItem receives and also ends the cell's
// object name, so it is not display text. Ten entries fill two rows of five; the count is part of
// the return type, and an eleventh would open a third row.
const std::array<CoverShapeDef, 10>& coverAddSheetShapes() {
    static constexpr std::array<CoverShapeDef, 10> shapes = {{
        {"icon", "coverShapeIcon", AppIconRole::starRate},
        {"circle", "coverShapeCircle", AppIconRole::radioUnchecked},
        {"rect", "coverShapeRect", AppIconRole::webAsset},
        {"ellipse", "coverShapeEllipse", AppIconRole::radioChecked},
        {"ring", "coverShapeRing", AppIconRole::radioUnchecked},
        {"arc", "coverShapeArc", AppIconRole::radioChecked},
        {"wedge", "coverShapeWedge", AppIconRole::analytics},
        {"star", "coverShapeStar", AppIconRole::autoAwesome},
        {"line", "coverShapeLine", AppIconRole::remove},
        {"regularPolygon", "coverShapeRegularPolygon", AppIconRole::hub},
    }};
    return shapes;
}

// Picks the icon by id first and by kind only for ids not named here, so a "subtitle" gets its own
// icon whatever its kind.
AppIconRole coverLayerIcon(const CoverDesignerLayerEntry& entry) {
    if (entry.id == u"background") return AppIconRole::wallpaper;
    if (entry.id == u"title") return AppIconRole::textFields;
    if (entry.id == u"author") return AppIconRole::person;
    if (entry.id == u"subtitle") return AppIconRole::shortText;
    if (entry.id == u"banner") return AppIconRole::image;
    switch (entry.kind) {
        case CoverDesignerLayerKind::text:
            return AppIconRole::textFields;
        case CoverDesignerLayerKind::image:
            return AppIconRole::image;
        default:
            return AppIconRole::layers;
    }
}

// Finds the text to show: a localized name for the known ids, a numbered one for free layers whose
// label still has the standard prefix, and otherwise the layer's own label. The table stores keys
// rather than texts, so each call looks the text up anew.
QString coverLayerLabel(const CoverDesignerLayerEntry& entry) {
    static const QHash<QString, const char*> slots = {
        {QStringLiteral("background"), "coverLayerBackground"}, {QStringLiteral("banner"), "coverLayerBanner"},
        {QStringLiteral("title"), "coverLayerTitle"},           {QStringLiteral("subtitle"), "coverLayerSubtitle"},
        {QStringLiteral("author"), "coverLayerAuthor"},         {QStringLiteral("section"), "coverLayerSection"},
        {QStringLiteral("extraPicture"), "coverLayerExtraPicture"}, {QStringLiteral("frame"), "coverLayerFrame"},
        {QStringLiteral("extraFrame"), "coverLayerExtraFrame"}, {QStringLiteral("screenshot"), "coverLayerScreenshot"}};
    if (const auto found = slots.constFind(entry.id); found != slots.cend()) return toolbarText(*found);
    if (entry.id == u"logo") return QStringLiteral("Logo");
    if (entry.bgIndex && entry.label.startsWith(kToolbarFreeLayerPrefix)) {
        // People count from one: bgIndex 2 is shown with the number 3.
        return toolbarText("coverLayerBgElement") + u' ' + QString::number(*entry.bgIndex + 1);
    }
    return entry.label;
}

// Gives the menu key that belongs to a layer: "bg-", shape and index for a free layer, the id for
// the rest. A star with bgIndex 2 gives "bg-star-2", counted from zero unlike its label. The
// toolbar both sets this key on a tap and compares it with the current menu for the highlight, so
// both must use this function.
QString coverLayerMenu(const CoverDesignerLayerEntry& entry) {
    if (entry.id.startsWith(QLatin1String("bgItem:")) && entry.bgIndex) {
        return QStringLiteral("bg-") + toolbarFreeLayerShape(entry) + u'-' + QString::number(*entry.bgIndex);
    }
    return entry.id;
}

CoverToolbarButton::CoverToolbarButton(AppIconRole icon, const QString& label, bool highlighted, QWidget* parent)
    : QAbstractButton(parent), icon_(icon), highlighted_(highlighted) {
    setText(label);
    setToolTip(label);
    setCursor(Qt::PointingHandCursor);
    // Pixel sizes are whole; 9.5 logical pixels are 7.125 points at 96 dpi.
    QFont labelFont = panels::panelFont(font(), 10, highlighted ? 600 : 400);
    // Replaces the whole pixel size given above, while the weight set by panelFont stays.
    labelFont.setPointSizeF(kToolbarLabelPixelSize * 72.0 / 96.0);
    setFont(labelFont);
    hold_.setSingleShot(true);
    hold_.setInterval(QGuiApplication::styleHints()->mousePressAndHoldInterval());
    // Fires when the left button has been held for the platform's press-and-hold time. held_ is
    // set before the signal, so a release that arrives while the receiver runs already counts as
    // the end of a hold; setDown ends the pressed look.
    connect(&hold_, &QTimer::timeout, this, [this] {
        held_ = true;
        setDown(false);
        Q_EMIT longPressed();
    });
}

QSize CoverToolbarButton::sizeHint() const {
    const int labelWidth = fontMetrics().horizontalAdvance(text()) + 12;
    // Labels wider than 84 pixels reach the limit of 96 and are elided when painted. The height is
    // the toolbar's less its inset above and below.
    return {std::clamp(labelWidth, kMinimumWidth, 96), CoverBottomToolbar::kHeight - 2 * kToolbarInset};
}

void CoverToolbarButton::mousePressEvent(QMouseEvent* event) {
    // A right click opens the menu at once and never reaches the base class, so it neither starts
    // the hold timer nor presses the button.
    if (event->button() == Qt::RightButton) {
        event->accept();
        Q_EMIT longPressed();
        return;
    }
    // Clears what an earlier hold may have left: if the panel it opened took the release, the flag
    // would still be set and would swallow this tap.
    held_ = false;
    if (event->button() == Qt::LeftButton) hold_.start();
    QAbstractButton::mousePressEvent(event);
}

void CoverToolbarButton::mouseReleaseEvent(QMouseEvent* event) {
    // Stopped on every release, so a tap shorter than the hold time cannot turn into a long press
    // afterwards.
    hold_.stop();
    if (held_) {
        // The long press was the gesture; no tap follows it.
        held_ = false;
        event->accept();
        return;
    }
    QAbstractButton::mouseReleaseEvent(event);
}

void CoverToolbarButton::paintEvent(QPaintEvent*) {
    // Read on each paint, so a changed colour scheme shows at the next repaint without a rebuild.
    const CoverWorkbenchColors colors = CoverWorkbenchColors::current();
    const QColor ink = highlighted_ ? colors.primary : colors.secondaryText;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (highlighted_) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(appearance::withAlpha(colors.primary, kToolbarHighlightTint));
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 12, 12);
    }
    // Centres icon, gap of 3 and one line of text as a single block.
    const int top = (height() - kIconSize - fontMetrics().height() - 3) / 2;
    painter.drawPixmap((width() - kIconSize) / 2, top,
                       appearance::AppIcon::pixmap(icon_, kIconSize, ink, devicePixelRatioF()));
    painter.setPen(ink);
    const QRect line(2, top + kIconSize + 3, width() - 4, fontMetrics().height());
    painter.drawText(line, Qt::AlignCenter, fontMetrics().elidedText(text(), Qt::ElideRight, line.width()));
}

CoverAddItemTile::CoverAddItemTile(AppIconRole icon, const QString& label, int labelPixelSize, int iconSize,
                                   QWidget* parent)
    : QAbstractButton(parent), icon_(icon), labelPixelSize_(labelPixelSize), iconSize_(iconSize) {
    setText(label);
    setCursor(Qt::PointingHandCursor);
    setFont(panels::panelFont(font(), labelPixelSize_, 400));
    // A basic tile sets its own square size; a shape tile leaves its size to
    // CoverToolbarShapeGrid.
    if (iconSize_ == kToolbarTileIconSize) setFixedSize(kSide, kSide);
}

void CoverAddItemTile::paintEvent(QPaintEvent*) {
    const CoverWorkbenchColors colors = CoverWorkbenchColors::current();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colors.outlineVariant, 1));
    painter.setBrush(underMouse() ? appearance::withAlpha(colors.primary, 0.06) : QColor(Qt::transparent));
    // The half pixel puts the one pixel pen on pixel centres; on whole coordinates it would blur
    // across two pixels.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    // Centres icon, gap of 4 and text as one block: in a 73 pixel cell with a 24 pixel icon and a
    // text height of 14, top is (73 - 24 - 14 - 4) / 2 = 15.
    const int top = (height() - iconSize_ - fontMetrics().height() - 4) / 2;
    painter.drawPixmap((width() - iconSize_) / 2, top,
                       appearance::AppIcon::pixmap(icon_, iconSize_, colors.primary, devicePixelRatioF()));
    painter.setPen(colors.onSurface);
    const QRect line(2, top + iconSize_ + 4, width() - 4, fontMetrics().height());
    painter.drawText(line, Qt::AlignCenter, fontMetrics().elidedText(text(), Qt::ElideRight, line.width()));
}

// Builds the scrolling strip and the add button, then fills the strip once. The controller is kept
// by reference and must outlive the toolbar.
CoverBottomToolbar::CoverBottomToolbar(CoverDesignerController& controller, QWidget* parent)
    : QWidget(parent), controller_(controller) {
    setObjectName(QStringLiteral("cover-bottom-toolbar"));
    setFixedHeight(kHeight);
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(kToolbarInset, kToolbarInset, kToolbarInset, kToolbarInset);
    outer->setSpacing(4);
    auto* scroll = new controls::SharedHorizontalScroll(this);
    // The row is too low for a scroll bar; the wheel and a drag move it.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The band behind shows through.
    scroll->viewport()->setAutoFillBackground(false);
    auto* strip = new QWidget(scroll);
    row_ = new QHBoxLayout(strip);
    row_->setContentsMargins(0, 0, 0, 0);
    row_->setSpacing(2);
    // The two stretches hold the layer buttons between them and so centre a short row; rebuild
    // relies on the first one being item 0.
    row_->addStretch(1);
    row_->addStretch(1);
    strip->setAutoFillBackground(false);
    scroll->setWidget(strip);
    // Lets the strip grow to the viewport's width, without which the stretches would have no room
    // to share.
    scroll->setWidgetResizable(true);
    outer->addWidget(scroll, 1);
    // Placed beside the scroll area rather than in the strip, so it stays in view however far the
    // layers are scrolled.
    auto* add = new CoverToolbarButton(AppIconRole::add, toolbarText("coverActionAdd"), false, this);
    add->setObjectName(QStringLiteral("cover-toolbar-add"));
    connect(add, &QAbstractButton::clicked, this, [this] { showCoverAddSheet(this, controller_); });
    outer->addWidget(add);
    connect(&controller_, &CoverDesignerController::changed, this, &CoverBottomToolbar::rebuild);
    rebuild();
}

// Returns null when no button has that id. The add button shares the name prefix, so "add" finds
// it too, though layerIds does not list it.
CoverToolbarButton* CoverBottomToolbar::button(const QString& layerId) const {
    return findChild<CoverToolbarButton*>(QStringLiteral("cover-toolbar-") + layerId);
}

QStringList CoverBottomToolbar::layerIds() const {
    QStringList ids;
    for (const CoverToolbarButton* button : buttons_) ids << button->objectName().mid(QStringLiteral("cover-toolbar-").size());
    return ids;
}

void CoverBottomToolbar::rebuild() {
    const QList<CoverDesignerLayerEntry>& layers = controller_.toolbarLayers();
    QStringList parts{controller_.currentMenu()};
    // The key joins the current menu with each layer's id, label and menu key: for a current
    // "title" layer labelled "Title" it is "title", a line break, then "title|Title|title".
    for (const CoverDesignerLayerEntry& entry : layers) parts << entry.id + u'|' + coverLayerLabel(entry) + u'|' + coverLayerMenu(entry);
    const QString key = parts.join(u'\n');
    // The controller may report changes that do not touch the row. Replacing the buttons then
    // would be wasted work and would cut off a press or hold in progress.
    if (key == shownKey_) return;
    shownKey_ = key;
    // A button may be inside its own handler, so the old ones go later.
    for (CoverToolbarButton* old : std::as_const(buttons_)) {
        // Until they are deleted the old buttons remain in the layout; hidden, they take no space
        // there.
        old->hide();
        // Without a name the old button can no longer be found by button(), which would otherwise
        // have two matches for one id.
        old->setObjectName(QString());
        old->deleteLater();
    }
    buttons_.clear();
    // Item 0 is the left stretch, so the new buttons go in from 1 on, in the controller's order.
    int at = 1;
    for (const CoverDesignerLayerEntry& entry : layers) {
        const QString label = coverLayerLabel(entry);
        auto* button = new CoverToolbarButton(coverLayerIcon(entry), label,
                                              controller_.currentMenu() == coverLayerMenu(entry));
        button->setObjectName(QStringLiteral("cover-toolbar-") + entry.id);
        // The entry is captured by copy, because the controller's list may have changed by the
        // time of the click.
        connect(button, &QAbstractButton::clicked, this, [this, entry] { pressLayer(entry); });
        connect(button, &CoverToolbarButton::longPressed, this, [this, id = entry.id, label] {
            showCoverLayerContextMenu(this, controller_, id, label);
        });
        row_->insertWidget(at++, button);
        buttons_ << button;
    }
}

// Makes the tapped layer the current one. The entry is the copy held by the button's click
// connection, and rebuild only schedules old buttons for deletion, so it stays valid even if these
// calls emit changed.
void CoverBottomToolbar::pressLayer(const CoverDesignerLayerEntry& entry) {
    if (entry.id == u"banner") controller_.ensureBanner();
    controller_.setCurrentMenu(coverLayerMenu(entry));
}

// Returns without waiting for the user. The builder gets a weak pointer instead of the reference,
// so a controller destroyed while the sheet is open leaves buttons that merely close it.
void showCoverAddSheet(QWidget* anchor, CoverDesignerController& controller) {
    app::AppSheetConfig config;
    config.title = toolbarText("coverActionAdd");
    const QPointer<CoverDesignerController> owner(&controller);
    spawnLogged(awaitToolbarPanel(app::AppSheet::show(app::AppSurfaceContext::of(anchor), config,
                                               [owner](app::AppPanel& panel) { return buildToolbarAddSheet(panel, owner); })),
                QStringLiteral("CoverWorkPage: add sheet failed: "));
}

// Starts the menu and returns once it waits; the id and label are copied into the coroutine, so
// the caller's strings need not last.
void showCoverLayerContextMenu(QWidget* anchor, CoverDesignerController& controller, const QString& layerId,
                               const QString& label) {
    spawnLogged(runToolbarContextMenu(anchor, &controller, layerId, label),
                QStringLiteral("CoverWorkPage: layer menu failed: "));
}

// Starts the rename dialog in the same way. runToolbarContextMenu also calls it, after its own
// menu has returned an answer.
void showCoverRenameDialog(QWidget* anchor, CoverDesignerController& controller, const QString& layerId,
                           const QString& label) {
    spawnLogged(runToolbarRenameDialog(anchor, &controller, layerId, label),
                QStringLiteral("CoverWorkPage: rename failed: "));
}

}  // namespace quillory::cover

#include "moc_cover_layer_toolbar.cpp"
