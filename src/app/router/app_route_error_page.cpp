/*
 * Fills a page with one centred label and builds two of the texts it can show; the label is the
 * sole store of the text and is found again by its object name.
 */
#include "app/router/app_route_error_page.h"

#include "app/router/app_router_texts.h"

#include <QLabel>
#include <QVBoxLayout>

namespace quillory::app {

AppRouteErrorPage::AppRouteErrorPage(const QString& text, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("appRouteErrorPage"));
    setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(text, this);
    label->setObjectName(QStringLiteral("appRouteErrorText"));
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    // The text can carry a requested location, so any markup in it must show as plain characters.
    label->setTextFormat(Qt::PlainText);
    label->setLayoutDirection(Qt::LeftToRight);
    layout->addWidget(label);
}

QString AppRouteErrorPage::text() const {
    // This name must stay equal to the one set in the constructor, since findChild yields null for
    // an unknown name.
    return findChild<QLabel*>(QStringLiteral("appRouteErrorText"))->text();
}

QString AppRouteErrorPage::routeNotFoundText(const AppRouterTexts& texts, const QString& location) {
    return texts.text(QStringLiteral("routeNotFound")) + QStringLiteral(": ") + location;
}

QString AppRouteErrorPage::pageUnavailableText(const AppRouterTexts& texts) {
    return texts.chinese() ? QStringLiteral("页面暂不可用") : QStringLiteral("Page unavailable");
}

}  // namespace quillory::app

#include "moc_app_route_error_page.cpp"
