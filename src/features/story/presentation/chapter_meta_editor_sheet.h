#pragma once
// A small form for a chapter's title and summary. It stores nothing: it
// returns the trimmed pair, or nothing when closed without it.

#include <QCoroTask>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace quillory::story {

struct ChapterMetaEdit {
    QString summary;
    QString title;
    friend bool operator==(const ChapterMetaEdit&, const ChapterMetaEdit&) = default;
};

class ChapterMetaEditorForm final : public QWidget {
    Q_OBJECT

public:
    ChapterMetaEditorForm(const QString& summary, const QString& title,
                          std::function<void(const ChapterMetaEdit&)> onSave, std::function<void()> onCancel,
                          QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void save();

    std::function<void(const ChapterMetaEdit&)> onSave_;
    QLineEdit* title_ = nullptr;
    QPlainTextEdit* summary_ = nullptr;
    QPushButton* ok_ = nullptr;
};

QCoro::Task<std::optional<ChapterMetaEdit>> showChapterMetaEditorSheet(QWidget* context, QString summary,
                                                                       QString title);

}  // namespace quillory::story
