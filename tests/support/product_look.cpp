#include "product_look.h"

#include "screenshots.h"
#include "test_locations.h"

#include "features/settings/domain/app_settings_state.h"
#include "shared/appearance/app_theme.h"
#include "shared/appearance/fonts/app_font_catalog.h"
#include "shared/appearance/fonts/runtime_font_loader.h"
#include "shared/assets/app_asset_store.h"
#include "task_runner.h"

#include <QAbstractAnimation>
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QHash>
#include <QList>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>

#include <cmath>

namespace quillory::test {
namespace {

// The bundled fonts, loaded once per test process as the product loads them.
appearance::RuntimeFontLoader& productFontLoader() {
    static assets::FolderAppAssetStore assets(::quillory::test::builtAssetFolder());
    static appearance::AppFontCatalog catalog(assets);
    static appearance::RuntimeFontLoader loader(catalog, assets);
    return loader;
}

// Waits for the window's entrances and fades to end, so a picture or a
// contrast reading never catches a panel half faded in on a slow machine.
// Endless animations (spinners, cursors, a busy bar's own style animation,
// whose duration is endless while its loop count is one) are not waited for.
void waitForFiniteAnimations(QWidget& widget) {
    QWidget* window = widget.window();
    [[maybe_unused]] const bool settled = QTest::qWaitFor(
        [window] {
            for (const QAbstractAnimation* animation : window->findChildren<QAbstractAnimation*>()) {
                if (animation->state() == QAbstractAnimation::Running && animation->totalDuration() >= 0) {
                    return false;
                }
            }
            return true;
        },
        5000);
}

// Where every shown widget of the window stands.
QList<QRect> shownGeometries(QWidget& window) {
    QList<QRect> geometries;
    for (const QWidget* child : window.findChildren<QWidget*>()) {
        geometries.append(child->isVisibleTo(&window) ? child->geometry() : QRect());
    }
    return geometries;
}

// Delivers posted layouts, queued calls and zero-time timers until a pass
// moves nothing. One change posts the next: a list just rebuilt is resized by
// its scroll area, whose range change shows the scroll bar by a queued call,
// which narrows the list again. A single pass left a picture of the list at
// its old height, its last part cut.
void settleLayouts(QWidget& widget) {
    QWidget& window = *widget.window();
    constexpr int kMostPasses = 8;
    QList<QRect> before = shownGeometries(window);
    for (int pass = 0; pass < kMostPasses; ++pass) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents();
        QList<QRect> after = shownGeometries(window);
        if (after == before) return;
        before = std::move(after);
    }
}

double channelLuminance(int value) {
    const double c = value / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double relativeLuminance(const QColor& colour) {
    return 0.2126 * channelLuminance(colour.red()) + 0.7152 * channelLuminance(colour.green()) +
           0.0722 * channelLuminance(colour.blue());
}

QRect textBoxOf(QAbstractButton& button) {
    QStyleOptionButton option;
    option.initFrom(&button);
    option.text = button.text();
    QStyle::SubElement element = QStyle::SE_PushButtonContents;
    if (qobject_cast<QCheckBox*>(&button) != nullptr) {
        element = QStyle::SE_CheckBoxContents;
    } else if (qobject_cast<QRadioButton*>(&button) != nullptr) {
        element = QStyle::SE_RadioButtonContents;
    } else if (qobject_cast<QPushButton*>(&button) == nullptr) {
        return button.rect();
    }
    const QRect box = button.style()->subElementRect(element, &option, &button);
    return box.isValid() ? box.intersected(button.rect()) : button.rect();
}

}  // namespace

appearance::AppAppearanceState productAppearance(const QString& presetId) {
    appearance::AppAppearanceState state = settings::AppSettingsState::defaultAppearance();
    state.presetId = presetId;
    return state;
}

void applyProductLook(const appearance::AppAppearanceState& appearance) {
    auto* application = qobject_cast<QApplication*>(QCoreApplication::instance());
    Q_ASSERT(application != nullptr);
    if (appearance.fontFamilyId) {
        run(productFontLoader().ensureFamily(appearance.fontFamilyId));
    }
    appearance::AppTheme::fromAppearance(appearance).applyTo(*application);
}

void applyProductLook(const QString& presetId) { applyProductLook(productAppearance(presetId)); }

void applyProductLook() { applyProductLook(settings::AppSettingsState::defaultAppearance()); }

QImage renderAt(QWidget& widget, qreal devicePixelRatio) {
    widget.ensurePolished();
    QImage picture((QSizeF(widget.size()) * devicePixelRatio).toSize(), QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(devicePixelRatio);
    picture.fill(widget.palette().color(QPalette::Window));
    widget.render(&picture);
    return picture;
}

void settleForPicture(QWidget& widget) {
    // What the last changes queued may start an entrance, so it runs first.
    settleLayouts(widget);
    waitForFiniteAnimations(widget);
    settleLayouts(widget);
}

QString saveProductScreenshot(QWidget& widget, const QString& name) {
    settleForPicture(widget);
    const QString path = screenshotPath(name + QStringLiteral(".png"));
    renderAt(widget, 1).save(path);
    renderAt(widget, 2).save(screenshotPath(name + QStringLiteral("@2x.png")));
    return path;
}

double contrastRatio(const QColor& a, const QColor& b) {
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

double strongestContrast(const QImage& picture) {
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    QHash<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) ++counts[line[x]];
    }
    if (counts.isEmpty()) return 1.0;
    QRgb background = counts.constBegin().key();
    for (auto it = counts.constBegin(); it != counts.constEnd(); ++it) {
        if (it.value() > counts.value(background)) background = it.key();
    }
    double strongest = 1.0;
    for (auto it = counts.constBegin(); it != counts.constEnd(); ++it) {
        strongest = std::max(strongest, contrastRatio(QColor(background), QColor(it.key())));
    }
    return strongest;
}

namespace {

// The button's text box cut out of its whole window drawn once. A part of the
// window drawn alone leaves a faded-in panel's children as they were before the
// fade (a graphics effect draws its widget for the part from what it kept), so
// a shown button read as blank.
double textContrastIn(const QImage& window, QAbstractButton& button) {
    const QRect box = textBoxOf(button).translated(button.mapTo(button.window(), QPoint(0, 0)));
    const qreal ratio = window.devicePixelRatio();
    return strongestContrast(
        window.copy(QRect((QPointF(box.topLeft()) * ratio).toPoint(), (QSizeF(box.size()) * ratio).toSize())));
}

}  // namespace

double buttonTextContrast(QAbstractButton& button) {
    return textContrastIn(button.window()->grab().toImage(), button);
}

QStringList illegibleButtons(QWidget& root, double minimumRatio) {
    waitForFiniteAnimations(root);
    // A part just built may still wait for its layout or its show: each is
    // placed and shown before a button's text is looked for where it stands.
    settleLayouts(root);
    QStringList problems;
    QHash<QWidget*, QImage> windows;
    const QList<QAbstractButton*> buttons = root.findChildren<QAbstractButton*>();
    for (QAbstractButton* button : buttons) {
        // Hidden, scrolled away or on a slide outside the view: nobody sees it now.
        // Disabled buttons are dimmed on purpose and, as inactive controls, not held to a ratio.
        if (!button->isVisibleTo(&root) || !button->isEnabled() || button->visibleRegion().isEmpty() || button->text().trimmed().isEmpty()) {
            continue;
        }
        // Under a modal layer's barrier it is dimmed on purpose, like a disabled one.
        QWidget* window = button->window();
        if (QWidget* top = window->childAt(button->mapTo(window, button->rect().center()));
            top != nullptr && top != button && !button->isAncestorOf(top)) {
            continue;
        }
        // Only its edge shows above the scroll edge: its text is not on screen to read.
        if (button->width() > 0 && button->height() > 0 && !button->visibleRegion().intersects(textBoxOf(*button))) {
            continue;
        }
        const QString name = button->objectName().isEmpty() ? button->text() : button->objectName();
        if (button->width() <= 0 || button->height() <= 0) {
            problems << QStringLiteral("%1: drawn at zero size").arg(name);
            continue;
        }
        auto drawn = windows.find(window);
        if (drawn == windows.end()) drawn = windows.insert(window, window->grab().toImage());
        const double ratio = textContrastIn(*drawn, *button);
        if (ratio < minimumRatio) {
            problems << QStringLiteral("%1: text contrast %2 below %3").arg(name).arg(ratio, 0, 'f', 2).arg(minimumRatio);
        }
    }
    return problems;
}

}  // namespace quillory::test
