#pragma once
// Enters a character's tags: one deletable chip per tag above a short field
// that turns what is typed into tags at a separator, on Enter or by its add
// button. It keeps no tags of its own: it shows what its owner passes and
// reports each complete new list. At 12 tags the field and the button are
// disabled and the limit message shows in the field and below it.

#include <QStringList>
#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;
class QToolButton;

namespace quillory::controls {
class AppChipRow;
}

namespace quillory::story_bible {

class CharacterTagInputField final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kTagLimit = 12;
    static constexpr int kMaxInputLength = 24;

    struct Texts {
        QString label;
        QString hint;
        QString limitMessage;
    };

    CharacterTagInputField(QStringList tags, std::function<void(const QStringList&)> onChanged, Texts texts,
                           QWidget* parent = nullptr);
    ~CharacterTagInputField() override;

    // The owner's list after it stored a change.
    void setTags(QStringList tags);
    const QStringList& tags() const { return tags_; }
    bool isAtLimit() const { return tags_.size() >= kTagLimit; }

    QLineEdit* field() const { return field_; }
    QToolButton* addButton() const { return add_; }
    QLabel* limitLabel() const { return limit_; }
    // The texts of the shown chips, in order.
    QStringList chipTexts() const;

    // The pieces split at any of , ， 、 ; ； line feed, carriage return, tab.
    static QStringList splitAtSeparators(const QString& text);
    static bool containsSeparator(const QString& text);

private:
    void commitPending();
    void removeTag(const QString& tag);
    void refresh();
    void report(const QStringList& tags);

    QStringList tags_;
    std::function<void(const QStringList&)> onChanged_;
    Texts texts_;
    controls::AppChipRow* chips_ = nullptr;
    QLineEdit* field_ = nullptr;
    QToolButton* add_ = nullptr;
    QLabel* limit_ = nullptr;
};

}  // namespace quillory::story_bible
