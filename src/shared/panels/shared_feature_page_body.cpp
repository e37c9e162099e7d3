#include "shared/panels/shared_feature_page_body.h"

#include <QEvent>
#include <QScrollArea>

#include <algorithm>

namespace quillory::panels {

SharedFeaturePageBody::SharedFeaturePageBody(QWidget* content, int maximumWidth, QWidget* parent)
    : QWidget(parent), content_(content ? content : new QWidget), maximumWidth_(std::max(0, maximumWidth)) {
    setObjectName(QStringLiteral("sharedFeaturePageBody"));
    content_->setParent(this);
    // A resizable scroll area reads the flag from the policy, not from
    // hasHeightForWidth(); without it wrapped text got its one-line minimum.
    QSizePolicy policy(QSizePolicy::Expanding, content_->sizePolicy().verticalPolicy());
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

QRect SharedFeaturePageBody::contentRect(QSize size, int maximumWidth) {
    const int width = std::min(size.width(), maximumWidth);
    return {(size.width() - width) / 2, 0, width, size.height()};
}

QSize SharedFeaturePageBody::sizeHint() const {
    const QSize hint = content_->sizeHint();
    return {std::min(hint.width(), maximumWidth_), hint.height()};
}

QSize SharedFeaturePageBody::minimumSizeHint() const {
    const QSize hint = content_->minimumSizeHint();
    return {std::min(hint.width(), maximumWidth_), hint.height()};
}

bool SharedFeaturePageBody::hasHeightForWidth() const { return content_->hasHeightForWidth(); }

int SharedFeaturePageBody::heightForWidth(int width) const {
    // Content without wrapping keeps the minimum height a scroll area gave it before.
    if (!content_->hasHeightForWidth()) return minimumSizeHint().height();
    return content_->heightForWidth(std::min(width, maximumWidth_));
}

bool SharedFeaturePageBody::event(QEvent* event) {
    // The content is no layout's item: when it asks for another size, the
    // scroll area or layout above learns it through this body.
    if (event->type() == QEvent::LayoutRequest) updateGeometry();
    return QWidget::event(event);
}

void SharedFeaturePageBody::resizeEvent(QResizeEvent*) { content_->setGeometry(contentRect(size(), maximumWidth_)); }

QScrollArea* scrolledFeaturePage(QWidget* content, const QString& objectName) {
    auto* scroll = new QScrollArea;
    scroll->setObjectName(objectName);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    auto* body = new SharedFeaturePageBody(content);
    body->setProperty("appRole", QStringLiteral("page"));
    scroll->setWidget(body);
    return scroll;
}

}  // namespace quillory::panels

#include "moc_shared_feature_page_body.cpp"
