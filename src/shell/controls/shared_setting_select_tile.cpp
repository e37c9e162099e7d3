/*
 * Draws a setting row with its label, its value and an expand icon, and lets the user choose
 * another value. A left click, Space, Return or Enter starts pick, which awaits the picker and
 * emits changed with the answer. The tile does not store that answer: the row shows it only after
 * a call to setValue.
 */
#include "shell/controls/shared_setting_select_tile.h"

#include "shared/appearance/app_icon.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>

namespace quillory::controls {

SharedSettingSelectTile::SharedSettingSelectTile(const QString& label, std::optional<QVariant> value,
                                                 QVariantList options, SharedSettingNamer name, QWidget* parent)
    : QFrame(parent), label_(label), options_(std::move(options)), name_(std::move(name)) {
    setObjectName(QStringLiteral("sharedSettingSelectTile"));
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    const appearance::AppColorScheme& scheme = cards::cardTheme().scheme();
    // The object name in the selector keeps the border and background off the child labels, since
    // a QLabel is a QFrame too.
    setStyleSheet(QStringLiteral("QFrame#sharedSettingSelectTile { background: %1; border: 1px solid %2;"
                                 " border-radius: %3px; }")
                      .arg(appearance::colorName(scheme.surfaceContainerLow), appearance::colorName(scheme.outlineVariant))
                      .arg(kRadius));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(14, 12, 10, 12);
    layout->setSpacing(8);
    auto* labelText = new QLabel(label, this);
    labelText->setObjectName(QStringLiteral("sharedSettingSelectTileLabel"));
    labelText->setStyleSheet(QStringLiteral("color: %1; background: transparent; border: none;")
                                 .arg(appearance::colorName(scheme.onSurface)));
    valueLabel_ = new QLabel(this);
    valueLabel_->setObjectName(QStringLiteral("sharedSettingSelectTileValue"));
    valueLabel_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    valueLabel_->setStyleSheet(QStringLiteral("color: %1; background: transparent; border: none;")
                                   .arg(appearance::colorName(scheme.onSurfaceVariant)));
    auto* expand = new QLabel(this);
    expand->setStyleSheet(QStringLiteral("background: transparent; border: none;"));
    expand->setPixmap(
        appearance::AppIcon::icon(appearance::AppIconRole::expandMore, scheme.onSurfaceVariant, kIconSize)
            .pixmap(kIconSize, kIconSize));
    layout->addWidget(labelText);
    layout->addStretch(1);
    layout->addWidget(valueLabel_);
    layout->addWidget(expand);
    // Comes last because it writes to valueLabel_, which must exist by then.
    setValue(std::move(value));
}

void SharedSettingSelectTile::setValue(std::optional<QVariant> value) {
    value_ = std::move(value);
    valueLabel_->setText(valueText());
}

// An empty value shows a dash without a call to name_, so the namer never has to deal with a
// missing value.
QString SharedSettingSelectTile::valueText() const { return value_ ? name_(*value_) : QStringLiteral("—"); }

QCoro::Task<> SharedSettingSelectTile::pick() {
    if (picking_) {  // a second tap while the list is open
        co_return;
    }
    picking_ = true;
    // The tile can be destroyed while the list is open, and the coroutine still resumes
    // afterwards. After the wait, members are therefore reached only through self, once it is
    // known not to be null.
    QPointer<SharedSettingSelectTile> self(this);
    // The picker takes its arguments by value, so a setValue during the wait does not move the
    // check mark in the open list.
    QCoro::Task<std::optional<QVariant>> picker = showSharedSettingPicker(this, name_, options_, value_, label_);
    const std::optional<QVariant> chosen = co_await std::move(picker);
    if (self.isNull()) {
        co_return;
    }
    // Cleared before the signal, so that a slot connected to changed can already start another
    // pick.
    self->picking_ = false;
    // Choosing the option already shown is reported as well; a dismissed list, or a tile hidden
    // meanwhile, reports nothing.
    if (chosen && self->isVisible()) {
        Q_EMIT self->changed(*chosen);
    }
}

void SharedSettingSelectTile::mouseReleaseEvent(QMouseEvent* event) {
    // Testing the position lets the user cancel a click by dragging off the tile before letting
    // go.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        // The task is not awaited: a QCoro coroutine runs on after its Task object is dropped.
        pick();
        return;
    }
    QFrame::mouseReleaseEvent(event);
}

void SharedSettingSelectTile::keyPressEvent(QKeyEvent* event) {
    // Return is the main key and Enter the one on the keypad. Repeats of a held key end at the
    // picking_ test while the list is open.
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        pick();
        return;
    }
    QFrame::keyPressEvent(event);
}

}  // namespace quillory::controls

#include "moc_shared_setting_select_tile.cpp"
