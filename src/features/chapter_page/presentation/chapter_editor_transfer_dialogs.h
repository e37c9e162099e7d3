#pragma once
// The panels that move text in and out of an open chapter: the import
// dialog (typed or pasted text), the read-only export view with its copy
// button, and the rename sheet. They only ask and show; the chapter editor
// body decides what an answer does to the chapter.
//
//     const std::optional<QString> text = co_await showChapterImportDialog(this, clipboard, notify);

#include <QCoroTask>
#include <QLatin1String>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QPlainTextEdit;
class QPushButton;
class QTextEdit;

namespace quillory::app {
class AppClipboardService;
class AppPanel;
}  // namespace quillory::app

namespace quillory::editor {
class EditorRenameField;
}

namespace quillory::chapter_page {

inline constexpr QLatin1String kChapterImportFieldName{"import-content-field"};
inline constexpr QLatin1String kChapterImportPasteName{"import-from-clipboard"};
inline constexpr QLatin1String kChapterImportConfirmName{"import-confirm"};
inline constexpr QLatin1String kChapterImportCancelName{"import-cancel"};
inline constexpr QLatin1String kChapterExportTextName{"export-text"};
inline constexpr QLatin1String kChapterExportCopyName{"export-copy"};
inline constexpr QLatin1String kChapterExportDoneName{"export-done"};

// The error toast of a failed rename: English for "en" (any case), Chinese
// for every other language code.
QString chapterRenameFailedText(const QString& languageCode, const QString& error);

// A snack bar a panel asks the page to show.
using ChapterTransferNotice = std::function<void(const QString&)>;

// The import dialog's body: the title, the text field (8 to 12 lines, focused
// at once) and the buttons. Cancel closes with nothing; import closes with
// the field's text exactly as it stands, empty included.
class ChapterImportContent final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kMinLines = 8;
    static constexpr int kMaxLines = 12;

    ChapterImportContent(std::shared_ptr<app::AppClipboardService> clipboard, app::AppPanel& panel,
                         QWidget* parent = nullptr);

    QPlainTextEdit* field() const { return field_; }
    // The clipboard's text (its HTML as plain text, when it has HTML) replaces
    // the field's; an empty clipboard leaves the field and asks for a snack bar.
    QCoro::Task<void> pasteFromClipboard();

Q_SIGNALS:
    void snackBarRequested(const QString& text);

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::shared_ptr<app::AppClipboardService> clipboard_;
    QPlainTextEdit* field_;
};

// The export popover's body: the text in a selectable box that scrolls past
// 400 pixels, with copy and done.
class ChapterExportView final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kMaxWidth = 560;
    static constexpr int kMaxTextHeight = 400;
    static constexpr int kTextPadding = 16;
    static constexpr int kCornerRadius = 8;
    static constexpr double kLineHeight = 1.6;

    ChapterExportView(QString text, std::shared_ptr<app::AppClipboardService> clipboard, app::AppPanel& panel,
                      QWidget* parent = nullptr);

    const QString& text() const { return text_; }
    QTextEdit* textBox() const { return box_; }
    // Copies the text (empty for an empty chapter), then asks for the "copied" snack bar.
    QCoro::Task<void> copyToClipboard();

Q_SIGNALS:
    void snackBarRequested(const QString& text);

private:
    QString text_;
    std::shared_ptr<app::AppClipboardService> clipboard_;
    QTextEdit* box_;
};

// The rename sheet's body: the title line and the rename field, which closes
// the sheet with the trimmed new title.
class ChapterRenameContent final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kMaxTitleLength = 256;

    ChapterRenameContent(const QString& currentTitle, app::AppPanel& panel, QWidget* parent = nullptr);

    editor::EditorRenameField* field() const { return field_; }

private:
    editor::EditorRenameField* field_;
};

// The text to import, or nothing when cancelled, dismissed or without anchor.
QCoro::Task<std::optional<QString>> showChapterImportDialog(QPointer<QWidget> anchor,
                                                            std::shared_ptr<app::AppClipboardService> clipboard,
                                                            ChapterTransferNotice notice);
// Completes when the view closes.
QCoro::Task<void> showChapterExportView(QPointer<QWidget> anchor, QString title, QString text,
                                        std::shared_ptr<app::AppClipboardService> clipboard,
                                        ChapterTransferNotice notice);
// The new title (trimmed, not blank), or nothing when dismissed.
QCoro::Task<std::optional<QString>> showChapterRenameSheet(QPointer<QWidget> anchor, QString currentTitle);

}  // namespace quillory::chapter_page
