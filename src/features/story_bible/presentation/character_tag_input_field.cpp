/*
 * Turns typed text into a proposed tag list and shows the list its owner accepts. A separator,
 * Enter or the add button leads to commitPending, a click on a chip to removeTag; both hand a
 * complete list to report, which calls the owner. The shown tags change only when the owner
 * answers with setTags, which rebuilds the chips and the limit state. The callback may destroy the
 * widget, so code after it must check first.
 */
#include "features/story_bible/presentation/character_tag_input_field.h"

#include "core/text.h"
#include "features/story/data/story_character_profile.h"
#include "shared/appearance/app_color_scheme.h"
#include "shared/appearance/app_icon.h"
#include "shared/controls/app_chips.h"
#include "features/story/presentation/character_avatar_painting.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace quillory::story_bible {
namespace {

// Built once, at first use, since the check runs at every change of the text.
const QRegularExpression& tagSeparators() {
    static const QRegularExpression separators(QStringLiteral("[,\\x{FF0C}\\x{3001};\\x{FF1B}\\n\\r\\t]"));
    return separators;
}

}  // namespace

CharacterTagInputField::CharacterTagInputField(QStringList tags, std::function<void(const QStringList&)> onChanged,
                                               Texts texts, QWidget* parent)
    : QWidget(parent), onChanged_(std::move(onChanged)), texts_(std::move(texts)) {
    setObjectName(QStringLiteral("character-tag-input"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    auto* caption = new QLabel(texts_.label, this);
    caption->setObjectName(QStringLiteral("character-tag-label"));
    QFont captionFont = caption->font();
    captionFont.setBold(true);
    caption->setFont(captionFont);
    column->addWidget(caption);
    chips_ = new controls::AppChipRow(6, this);
    chips_->setObjectName(QStringLiteral("character-tag-chips"));
    column->addWidget(chips_);
    auto* line = new QHBoxLayout();
    line->setSpacing(4);
    field_ = new QLineEdit(this);
    field_->setObjectName(QStringLiteral("character-tag-field"));
    // Limits the whole text of the field, not each tag: a pasted list of several tags shares these
    // 24 characters.
    field_->setMaxLength(kMaxInputLength);
    caption->setBuddy(field_);
    line->addWidget(field_, 1);
    add_ = new QToolButton(this);
    add_->setObjectName(QStringLiteral("character-tag-add"));
    add_->setIcon(appearance::AppIcon::icon(appearance::AppIconRole::add));
    add_->setToolTip(texts_.label);
    add_->setAccessibleName(texts_.label);
    line->addWidget(add_);
    column->addLayout(line);
    limit_ = new QLabel(texts_.limitMessage, this);
    limit_->setObjectName(QStringLiteral("character-tag-limit"));
    QPalette warning = limit_->palette();
    warning.setColor(QPalette::WindowText, currentCharacterScheme().error);
    limit_->setPalette(warning);
    column->addWidget(limit_);

    // Only changes of the committed text: an input method's preedit is no
    // text change, so it never splits a tag.
    connect(field_, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (containsSeparator(text)) commitPending();
    });
    connect(field_, &QLineEdit::returnPressed, this, &CharacterTagInputField::commitPending);
    connect(add_, &QToolButton::clicked, this, &CharacterTagInputField::commitPending);
    // Comes last, because refresh uses the chips, field, button and limit label created above.
    setTags(std::move(tags));
}

CharacterTagInputField::~CharacterTagInputField() = default;

// Nothing is trimmed or dropped here: "red, blue," gives "red", " blue" and an empty piece, which
// commitPending passes on to the normalising.
QStringList CharacterTagInputField::splitAtSeparators(const QString& text) { return text.split(tagSeparators()); }

bool CharacterTagInputField::containsSeparator(const QString& text) { return text.contains(tagSeparators()); }

// Does not call onChanged_, so the owner can call it from within that callback without starting a
// loop.
void CharacterTagInputField::setTags(QStringList tags) {
    tags_ = std::move(tags);
    refresh();
}

QStringList CharacterTagInputField::chipTexts() const {
    QStringList texts;
    for (int i = 0; i < chips_->chipCount(); ++i) {
        if (auto* chip = qobject_cast<controls::AppChip*>(chips_->chipAt(i))) texts << chip->text();
    }
    return texts;
}

// Rebuilds all chips rather than comparing old and new. The loop below ends only because a deleted
// chip leaves the row's count.
void CharacterTagInputField::refresh() {
    while (chips_->chipCount() > 0) delete chips_->chipAt(0);
    for (const QString& tag : tags_) {
        auto* chip = new controls::AppChip(controls::AppChipKind::Action, tag);
        chip->setObjectName(QStringLiteral("character-tag-chip"));
        chip->setIcon(appearance::AppIcon::icon(appearance::AppIconRole::close));
        chip->setAccessibleName(tag);
        // The tag is captured by value, as tags_ may be replaced while the chip exists.
        connect(chip, &controls::AppChip::clicked, this, [this, tag] { removeTag(tag); });
        chips_->addChip(chip);
    }
    chips_->setVisible(!tags_.isEmpty());
    // The limit state is derived afresh each time, so going from 12 tags to 11 enables the field
    // and button again and brings back the hint.
    const bool atLimit = isAtLimit();
    field_->setEnabled(!atLimit);
    add_->setEnabled(!atLimit);
    field_->setPlaceholderText(atLimit ? texts_.limitMessage : texts_.hint);
    limit_->setVisible(atLimit);
}

// Leaves tags_ alone; the owner may call setTags during the callback, or delete this widget, which
// the guarded pointer detects.
void CharacterTagInputField::report(const QStringList& tags) {
    const QPointer<CharacterTagInputField> self(this);
    if (onChanged_) onChanged_(tags);
    if (!self) return;
    // After the owner stored the list; a disabled field at the limit takes no focus.
    if (isVisible() && field_->isEnabled()) field_->setFocus(Qt::OtherFocusReason);
}

// Adds the typed pieces to the present tags and normalises them together. Blank text is left in
// the field and reports nothing.
void CharacterTagInputField::commitPending() {
    const QString text = field_->text();
    if (text::isBlank(text)) return;
    const QStringList normalised = story::normalizeStoryCharacterTags(tags_ + splitAtSeparators(text));
    // Cleared without a second pass through the separator check.
    {
        const QSignalBlocker quiet(field_);
        field_->clear();
    }
    // The field is already empty here, so input that adds nothing vanishes without a report. The
    // sizes are compared too because the joined text alone is ambiguous: one tag "a|b" and the two
    // tags "a" and "b" both join to "a|b".
    if (normalised.size() == tags_.size() && normalised.join(u'|') == tags_.join(u'|')) {
        if (isVisible()) field_->setFocus(Qt::OtherFocusReason);
        return;
    }
    report(normalised);
}

// Works on a copy and removes every equal tag: "a", "b", "a" without "a" leaves "b". The timer has
// this widget as context, so the report is dropped if the widget is gone by then.
void CharacterTagInputField::removeTag(const QString& tag) {
    QStringList remaining = tags_;
    remaining.removeAll(tag);
    // The chip that was pressed goes with the refresh, so the report waits for the click to end.
    QTimer::singleShot(0, this, [this, remaining] { report(remaining); });
}

}  // namespace quillory::story_bible

#include "moc_character_tag_input_field.cpp"
