/*
 * Shows one centred bilingual message in place of a page, and writes the route's name to the log
 * only, so the user never sees which route was meant.
 */
#include "app/modular/not_available_page.h"

#include <QDebug>
#include <QLabel>
#include <QVBoxLayout>

namespace quillory::app {

NotAvailablePage::NotAvailablePage(const QString& routeName, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("notAvailablePage"));
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(QStringLiteral("此页面尚未提供\nThis page is not available yet"), this);
    label->setObjectName(QStringLiteral("notAvailableMessage"));
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
    qInfo().noquote() << "[route] not available yet:" << routeName;
}

}  // namespace quillory::app
