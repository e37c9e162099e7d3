/*
 * Builds the settings section box, with fill and border both made from the outline colour at
 * different opacities, and a separate title label for use inside panels. The card takes over the
 * trailing view and the body through its params. SharedFeatureSectionCard reuses this constructor
 * with the header always on.
 */
#include "shared/panels/shared_panel_section_card.h"

#include "shared/appearance/app_color_scheme.h"
#include "shared/panels/panel_text.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace quillory::panels {

SharedPanelSectionCard::SharedPanelSectionCard(const SharedPanelSectionCardParams& params, QWidget* parent)
    : PanelBox(kRadius, appearance::withAlpha(params.colors.outline, kFillOpacity),
               appearance::withAlpha(params.colors.outline, kBorderOpacity), parent) {
    setObjectName(QStringLiteral("sharedPanelSectionCard"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    column->setSpacing(0);
    if (params.showHeader) {
        auto* header = new QHBoxLayout;
        header->setContentsMargins(0, 0, 0, 0);
        header->setSpacing(8);
        title_ = panelLabel(params.title, 15, 800, params.colors.text, this);
        title_->setObjectName(QStringLiteral("sectionCardTitle"));
        // The title takes the spare width, which pushes the trailing view to the right edge.
        title_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        header->addWidget(title_, 1);
        if (params.trailing) {
            params.trailing->setParent(this);
            header->addWidget(params.trailing);
        }
        column->addLayout(header);
        column->addSpacing(kHeaderGap);
    } else if (params.trailing) {
        // Without a header the trailing view has no place, yet the card still owns it, so it is
        // deleted once control returns to the event loop. A caller must not keep using the
        // pointer.
        params.trailing->deleteLater();
    }
    if (params.body) {
        params.body->setParent(this);
        column->addWidget(params.body);
    }
    // As tall as the content; extra height stays below it.
    column->addStretch(1);
}

SharedPanelSectionTitle::SharedPanelSectionTitle(const QString& text, const controls::SharedPanelColors& colors,
                                                 QWidget* parent)
    : QLabel(text, parent) {
    setObjectName(QStringLiteral("sharedPanelSectionTitle"));
    // Plain text shows a title such as "<b>A</b>" literally instead of as markup.
    setTextFormat(Qt::PlainText);
    setFont(panelFont(font(), 13, 700));
    // Changes a copy of the current palette, so the other colour roles stay as they are.
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, colors.text);
    setPalette(palette);
}

}  // namespace quillory::panels

#include "moc_shared_panel_section_card.cpp"
