#pragma once
// The bar above the desktop chapter editor: the chapter's number label and
// title, which a click turns into an in-place rename field, then the save
// state (a click on it retries a failed save) and the word count. The page
// hands it fresh values whenever anything it shows changes.

#include "shared/appearance/app_color_scheme.h"

#include <QColor>
#include <QCoroTask>
#include <QString>
#include <QWidget>

#include <functional>

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QToolButton;

namespace quillory::cards {
class ElidedLabel;
}

namespace quillory::controls {
class AppBusyIndicator;
}

namespace quillory::editor {
class EditorSaveStatusDot;
}

namespace quillory::chapter_page {

struct DesktopChapterEditorHeaderValues {
    // Shown unchanged; the page puts a placeholder in for a blank title.
    QString title;
    QString numberLabel;
    double leftInset = 0, rightInset = 0;
    qint64 wordCount = 0;
    bool saving = false, dirty = false, failed = false, readOnly = false;
    // True when the chapter was renamed.
    std::function<QCoro::Task<bool>(QString)> rename;
    // Asks the editor to save now.
    std::function<void()> retry;
    // The theme's surface colour.
    QColor background;
    // "en" shows the built-in texts in English, anything else in Chinese.
    QString languageCode;
};

class DesktopChapterEditorHeader : public QWidget {
    Q_OBJECT

public:
    static constexpr int kHeight = 72;
    static constexpr int kTitleMaxLength = 80;

    explicit DesktopChapterEditorHeader(DesktopChapterEditorHeaderValues values, QWidget* parent = nullptr);
    ~DesktopChapterEditorHeader() override;

    // Updates what is shown in place; an open rename keeps what was typed.
    void setValues(DesktopChapterEditorHeaderValues values);
    const DesktopChapterEditorHeaderValues& values() const { return values_; }

    // Opens the rename field with the title selected; ignored when read-only or renaming.
    void beginEdit();
    // Puts the title back and closes the field.
    void cancelEdit();
    // Renames to the trimmed text; a blank one cancels, an unchanged one just closes.
    void commitEdit();

    bool isEditing() const { return editing_; }
    bool isRenaming() const { return renaming_; }

    cards::ElidedLabel* numberLabel() const { return numberLabel_; }
    cards::ElidedLabel* titleLabel() const { return titleLabel_; }
    QWidget* titleEditor() const { return editorBox_; }
    QLineEdit* titleInput() const { return input_; }
    QToolButton* confirmButton() const { return confirm_; }
    QToolButton* cancelButton() const { return cancel_; }
    controls::AppBusyIndicator* renameIndicator() const { return spinner_; }
    // The dot and its text: one clickable unit.
    QWidget* saveStatus() const { return status_; }
    editor::EditorSaveStatusDot* saveStatusDot() const { return dot_; }
    QLabel* saveStatusLabel() const { return statusText_; }
    QLabel* wordCountLabel() const { return wordCount_; }

    static bool usesEnglish(const QString& languageCode);
    static QString saveStatusText(bool saving, bool failed, bool dirty, bool english);
    static QString wordCountText(qint64 count, bool english);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QCoro::Task<void> runRename(std::function<QCoro::Task<bool>(QString)> rename, QString title, int generation);
    void sync();
    void applyScheme();
    void setEditing(bool editing);
    void setRenaming(bool renaming);

    DesktopChapterEditorHeaderValues values_;
    appearance::AppColorScheme scheme_;
    double textScale_ = 0;
    bool editing_ = false;
    bool renaming_ = false;
    int renameGeneration_ = 0;

    QHBoxLayout* row_;
    cards::ElidedLabel* numberLabel_;
    QWidget* titleArea_;
    cards::ElidedLabel* titleLabel_;
    QWidget* editorBox_;
    QLineEdit* input_;
    QToolButton* confirm_;
    QToolButton* cancel_;
    controls::AppBusyIndicator* spinner_;
    QWidget* status_;
    editor::EditorSaveStatusDot* dot_;
    QLabel* statusText_;
    QLabel* wordCount_;
};

}  // namespace quillory::chapter_page
