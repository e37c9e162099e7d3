/*
 * Lays out a line edit and a confirm button, and routes both the button and the return key through
 * one submit path. Each text change re-evaluates the button, which is enabled only while the
 * trimmed text is non-empty and nothing has been submitted. The title last given from outside is
 * kept beside the field text, and comparing the two tells whether the author has typed.
 */
#include "features/editor/presentation/editor_rename_field.h"

#include "core/text.h"
#include "shared/appearance/app_icon.h"
#include "shared/appearance/app_theme.h"

#include <QBoxLayout>
#include <QLineEdit>
#include <QPushButton>

namespace quillory::editor {
namespace {

constexpr int kRenameFieldIconSide = 20;

QColor renameFieldIconColor(const QWidget& widget) {
    // Without a current theme the palette stands in. The colour is drawn into the icon once, at
    // construction.
    if (const appearance::AppTheme* theme = appearance::AppTheme::current()) {
        return theme->scheme().onPrimary;
    }
    return widget.palette().color(QPalette::HighlightedText);
}

}  // namespace

EditorRenameField::EditorRenameField(const QString& title, const QString& actionLabel, const QString& hintText,
                                     int maxLength, std::function<void(const QString&)> onSubmitted, QWidget* parent)
    : QWidget(parent),
      title_(title),
      onSubmitted_(std::move(onSubmitted)),
      field_(new QLineEdit(this)),
      confirm_(new QPushButton(this)) {
    setObjectName(QStringLiteral("editorRenameField"));
    field_->setObjectName(QStringLiteral("editorRenameFieldInput"));
    field_->setPlaceholderText(hintText);
    field_->setMaxLength(maxLength);
    confirm_->setObjectName(QStringLiteral("editorRenameFieldConfirm"));
    confirm_->setToolTip(actionLabel);
    confirm_->setAccessibleName(actionLabel);
    confirm_->setIcon(appearance::AppIcon::icon(appearance::AppIconRole::check, renameFieldIconColor(*this),
                                                kRenameFieldIconSide));
    confirm_->setIconSize(QSize(kRenameFieldIconSide, kRenameFieldIconSide));

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(20, 12, 20, 20);
    row->setSpacing(10);
    row->setAlignment(Qt::AlignTop);
    row->addWidget(field_, 1);
    row->addWidget(confirm_);

    connect(field_, &QLineEdit::textChanged, this, &EditorRenameField::updateButton);
    connect(field_, &QLineEdit::returnPressed, this, &EditorRenameField::submit);
    connect(confirm_, &QPushButton::clicked, this, &EditorRenameField::submit);
    showTitle(title);
    setFocusProxy(field_);
}

QString EditorRenameField::text() const { return field_->text(); }

void EditorRenameField::showTitle(const QString& title) {
    field_->setText(title);
    // The length comes from the field, not from the argument, because maxLength may have cut the
    // text.
    field_->setSelection(0, static_cast<int>(field_->text().size()));
    // Needed although textChanged is connected: setText emits nothing when the text stays the
    // same, as with an empty title in a new field.
    updateButton();
}

void EditorRenameField::setTitle(const QString& title) {
    if (title == title_) {
        return;
    }
    // Must be compared before title_ is overwritten, since the old title is the reference for
    // "unedited".
    const bool unedited = field_->text() == title_;
    title_ = title;
    if (unedited) {
        submitted_ = false;
        showTitle(title);
    }
}

void EditorRenameField::submit() {
    const QString trimmed = text::trimmed(field_->text());
    if (submitted_ || trimmed.isEmpty()) {
        return;
    }
    // Set before the callback runs, so a second return press or click arriving during it is
    // ignored.
    submitted_ = true;
    updateButton();
    if (onSubmitted_) {
        onSubmitted_(trimmed);
    }
}

void EditorRenameField::updateButton() {
    confirm_->setEnabled(!submitted_ && !text::trimmed(field_->text()).isEmpty());
}

void EditorRenameField::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    field_->setFocus(Qt::OtherFocusReason);
}

}  // namespace quillory::editor

#include "moc_editor_rename_field.cpp"
