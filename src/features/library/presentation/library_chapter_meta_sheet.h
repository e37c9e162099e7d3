#pragma once
// The sheet that edits a chapter's title and summary: the title line with its
// save button over the summary. It answers at most once, with the trimmed
// title (never blank) and the trimmed summary (may be empty).

#include "features/story/domain/nouvra_chapter.h"

#include <QCoroTask>
#include <QWidget>

#include <functional>
#include <optional>

class QAbstractButton;
class QLineEdit;
class QPlainTextEdit;

namespace quillory::library {

struct LibraryChapterMetaResult {
    QString title;
    QString summary;

    friend bool operator==(const LibraryChapterMetaResult&, const LibraryChapterMetaResult&) = default;
};

class LibraryChapterMetaSheet final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kMaxTitleLength = 256;

    LibraryChapterMetaSheet(const NouvraChapter& chapter, std::function<void(const LibraryChapterMetaResult&)> onSubmit,
                            QWidget* parent = nullptr);

    QLineEdit* titleField() const { return title_; }
    QPlainTextEdit* summaryField() const { return summary_; }
    QAbstractButton* saveButton() const { return save_; }
    // Nothing while busy or with a blank title; afterwards busy for good.
    void submit();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void updateSaveButton();

    std::function<void(const LibraryChapterMetaResult&)> onSubmit_;
    QLineEdit* title_;
    QPlainTextEdit* summary_;
    QAbstractButton* save_;
    bool busy_ = false;
};

// Opens the sheet titled with the edit action over anchor's window; nothing
// when it is dismissed or anchor goes.
QCoro::Task<std::optional<LibraryChapterMetaResult>> showLibraryChapterMetaSheet(QWidget* anchor,
                                                                                 NouvraChapter chapter);

}  // namespace quillory::library
