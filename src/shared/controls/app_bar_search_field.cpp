/*
 * Sets up a frameless line edit that passes its text on through its own signals and takes the
 * focus on its first showing.
 */
#include "shared/controls/app_bar_search_field.h"

#include "shared/appearance/app_icon.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"

#include <QShowEvent>
#include <QTimer>

namespace quillory::controls {

AppBarSearchField::AppBarSearchField(const QString& hint, QWidget* parent) : QLineEdit(parent) {
    setObjectName(QStringLiteral("appBarSearchField"));
    setPlaceholderText(hint);
    setFrame(false);
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setTextMargins(0, 0, 0, 0);
    // The selector matches the object name set above; the two must change together.
    setStyleSheet(QStringLiteral("QLineEdit#appBarSearchField { border: none; background: transparent; padding: 0; }"));
    // The colour is read once here, so the icon keeps it for the field's life.
    const QColor iconColour = cards::cardTheme().scheme().onSurfaceVariant;
    addAction(appearance::AppIcon::icon(appearance::AppIconRole::search, iconColour, kIconSize),
              QLineEdit::LeadingPosition);
    // textChanged also fires when code sets the text, so changed is not limited to typing.
    connect(this, &QLineEdit::textChanged, this, &AppBarSearchField::changed);
    connect(this, &QLineEdit::returnPressed, this, [this] { Q_EMIT submitted(text()); });
}

void AppBarSearchField::showEvent(QShowEvent* event) {
    QLineEdit::showEvent(event);
    // Later showings leave the focus where it is.
    if (!focusedOnce_) {
        focusedOnce_ = true;
        setFocus(Qt::OtherFocusReason);
    }
}

}  // namespace quillory::controls

#include "moc_app_bar_search_field.cpp"
