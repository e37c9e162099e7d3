/*
 * Keeps one menu widget in a column and swaps it when the controller's current menu calls for
 * another. Each changed signal runs showBlock, which compares blockKey with the key of the block
 * on show. Equal keys leave the widget alone, so editing a layer's values does not rebuild its
 * menu.
 */
#include "features/cover/presentation/designer/cover_property_panel.h"

#include "features/cover/application/cover_designer_controller.h"
#include "features/cover/presentation/designer/menus/cover_layer_menus.h"
#include "features/cover/presentation/designer/menus/cover_text_menu_sheets.h"
#include "l10n/localized_text.h"
#include "shared/panels/panel_text.h"

#include <QLabel>
#include <QVBoxLayout>

namespace quillory::cover {
namespace {

constexpr int kPlaceholderPixelSize = 12;

bool isTextSlot(const QString& menu) {
    return menu == QLatin1String("title") || menu == QLatin1String("author") || menu == QLatin1String("subtitle") ||
           menu == QLatin1String("section");
}

}  // namespace

CoverPropertyPanel::CoverPropertyPanel(CoverMenuServices services, QWidget* parent)
    : QWidget(parent), services_(std::move(services)) {
    setObjectName(QStringLiteral("cover-inline-property-panel"));
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    // The controller must not be null: it is dereferenced without a check here and in the other
    // methods.
    connect(services_.controller, &CoverDesignerController::changed, this, &CoverPropertyPanel::showBlock);
    showBlock();
}

QString CoverPropertyPanel::blockKey() const {
    const CoverDesignerController& controller = *services_.controller;
    QString key = controller.currentMenu();
    // Several free layers can share a menu id, so the kind is added and a change of kind builds a
    // new block. With no layer selected the key ends in "/".
    if (key.startsWith(QLatin1String("bg-"))) {
        const std::optional<CoverDesignerLayerEntry> selected = controller.selectedLayer();
        key += u'/' + (selected ? coverDesignerLayerKindName(selected->kind) : QString());
    }
    return key;
}

void CoverPropertyPanel::showBlock() {
    const QString key = blockKey();
    // content_ turns null by itself if the block is destroyed elsewhere, and then the same key
    // builds a new one.
    if (content_ && key == shownKey_) return;
    shownKey_ = key;
    // The old block may be inside its own click handler (a visibility press), so it goes later.
    if (content_) {
        // Hidden at once, because deleteLater waits for the event loop and both blocks would show
        // until then.
        content_->hide();
        content_->deleteLater();
    }
    const QString menu = services_.controller->currentMenu();
    QWidget* block = nullptr;
    if (menu == QLatin1String("background")) {
        block = new CoverBackgroundMenu(services_, this);
    } else if (menu == QLatin1String("banner")) {
        block = new CoverBannerMenu(services_, this);
    } else if (menu.startsWith(QLatin1String("bg-"))) {
        block = new CoverBgItemMenu(services_, this);
    } else if (isTextSlot(menu)) {
        block = new CoverTextMenu(services_, this);
    } else {
        auto* line = panels::panelLabel(
            l10n::textOf(QStringLiteral("coverWorkPropertyPlaceholder"), {{QStringLiteral("menu"), menu}}),
            kPlaceholderPixelSize, 400, services_.colors.mutedText, this);
        line->setObjectName(QStringLiteral("cover-property-placeholder"));
        line->setMinimumHeight(CoverMenuRow::kHeight);
        block = line;
    }
    column_->addWidget(block);
    // A child created under a parent that is already visible stays hidden until it is shown.
    block->show();
    content_ = block;
}

}  // namespace quillory::cover

#include "moc_cover_property_panel.cpp"
