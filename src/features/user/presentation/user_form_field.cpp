/*
 * Stacks a caption, a line edit and one note label, and decides what that note shows.
 * setErrorText() and setHelperText() store their texts separately and both end in refreshNote(),
 * where an error takes precedence and the helper returns once the error is cleared. setTrailing()
 * and setObscured() change the line edit itself.
 */
#include "features/user/presentation/user_form_field.h"

#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"

#include <QBoxLayout>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QProxyStyle>

#include <algorithm>

namespace quillory::user {
namespace {

// The echo character of obscured account fields, whatever the style's own.
class UserFormBulletEchoStyle final : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        // Only this one hint is replaced; everything else goes to the proxied style.
        if (hint == QStyle::SH_LineEdit_PasswordCharacter) return 0x2022;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

}  // namespace

UserFormField::UserFormField(const QString& label, QWidget* parent) : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto* caption = new QLabel(label, this);
    caption->setProperty("appText", QStringLiteral("bodySmall"));
    column->addWidget(caption);
    input_ = new QLineEdit(this);
    input_->setMinimumHeight(44);
    // The caption is a separate label, so the input is given the same name for assistive tools.
    input_->setAccessibleName(label);
    caption->setBuddy(input_);
    column->addWidget(input_);
    note_ = new QLabel(this);
    note_->setObjectName(QStringLiteral("user-form-field-note"));
    note_->setWordWrap(true);
    QFont small = note_->font();
    small.setPixelSize(12);
    note_->setFont(small);
    note_->hide();
    column->addWidget(note_);
}

QString UserFormField::text() const { return input_->text(); }

void UserFormField::setErrorText(const std::optional<QString>& error) {
    // Pages call this on every keystroke, mostly with an unchanged value, so equal values skip the
    // note's update.
    if (error_ == error) return;
    error_ = error;
    refreshNote();
}

void UserFormField::setHelperText(const std::optional<QString>& helper, int maxLines) {
    helper_ = helper;
    helperLines_ = std::max(1, maxLines);
    refreshNote();
}

// Call at most once per field: the input can hold just one layout. The right text margin is taken
// from the size hint now, so a 60 pixel wide widget reserves 68 and typed text stops before it.
void UserFormField::setTrailing(QWidget* trailing) {
    trailing->setParent(input_);
    auto* row = new QHBoxLayout(input_);
    row->setContentsMargins(0, 0, 4, 0);
    row->addStretch(1);
    row->addWidget(trailing, 0, Qt::AlignVCenter);
    input_->setTextMargins(0, 0, trailing->sizeHint().width() + 8, 0);
}

void UserFormField::setObscured() {
    auto* style = new UserFormBulletEchoStyle;
    // setStyle() does not take ownership, so the input is made the parent and deletes the style
    // with itself.
    style->setParent(input_);
    input_->setStyle(style);
    input_->setEchoMode(QLineEdit::Password);
}

void UserFormField::refreshNote() {
    const appearance::AppColorScheme& scheme = cards::cardTheme().scheme();
    const std::optional<QString>& shown = error_ ? error_ : helper_;
    note_->setVisible(shown.has_value());
    if (!shown) return;
    QPalette palette = note_->palette();
    palette.setColor(QPalette::WindowText, error_ ? scheme.error : scheme.onSurfaceVariant);
    note_->setPalette(palette);
    note_->setText(*shown);
    // An error gets one line whatever the helper's limit. With a line spacing of 15, a two-line
    // helper may be 32 pixels high and an error 17.
    const int lines = error_ ? 1 : helperLines_;
    note_->setMaximumHeight(QFontMetrics(note_->font()).lineSpacing() * lines + 2);
}

}  // namespace quillory::user

#include "moc_user_form_field.cpp"
