/*
 * Covers a widget with a centred error text that the mouse can select, and keeps it covered. The
 * constructor fills the area once and installs the view as the area's event filter; from then on a
 * resize of the area gives the view its new size, and an added child sends the view back to the
 * top.
 */
#include "l10n/localization_error_view.h"

#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace quillory::l10n {

LocalizationErrorView::LocalizationErrorView(const QString& errorText, QWidget* area)
    : QWidget(area), text_(new QLabel(errorText, this)) {
    setObjectName(QStringLiteral("localizationErrorView"));
    setAutoFillBackground(true);
    text_->setObjectName(QStringLiteral("localizationErrorText"));
    text_->setWordWrap(true);
    text_->setAlignment(Qt::AlignCenter);
    text_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->addWidget(text_);
    setGeometry(area->rect());
    area->installEventFilter(this);
    raise();
    show();
}

QString LocalizationErrorView::errorText() const { return text_->text(); }

bool LocalizationErrorView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget()) {
        if (event->type() == QEvent::Resize) {
            setGeometry(parentWidget()->rect());
        } else if (event->type() == QEvent::ChildAdded) {
            raise();  // stays above pages added later
        }
    }
    // The base class returns false, so the area still receives the event itself.
    return QWidget::eventFilter(watched, event);
}

}  // namespace quillory::l10n

#include "moc_localization_error_view.cpp"
