#pragma once
// The sheet in which the author rewrites a rhythm node's title and summary,
// and may fold the node's older free-form text into the summary. It stores
// nothing: it returns the edited pair, or nothing when closed without it.

#include "features/story/application/rhythm_tree_outline.h"

#include <QCoroTask>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QPlainTextEdit;
class QPushButton;

namespace quillory::story {

struct RhythmNodeEditDraft {
    QString title;
    QString summary;
    friend bool operator==(const RhythmNodeEditDraft&, const RhythmNodeEditDraft&) = default;
};

// The summary after merging content into it: the content alone into an empty
// summary, the summary unchanged when it holds the content already, else the
// content after a blank line. Both are trimmed first.
QString mergeRhythmNodeContent(const QString& summary, const QString& content);

class RhythmNodeEditForm final : public QWidget {
    Q_OBJECT

public:
    RhythmNodeEditForm(RhythmTreeOutlineNode node, std::function<void(const RhythmNodeEditDraft&)> onSubmit,
                       QWidget* parent = nullptr);

    // The trimmed title or summary differs from the node's.
    bool isChanged() const;
    bool canSubmit() const;

    void mergeLegacyContent();
    void restore();
    void submit();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refreshSubmit();

    RhythmTreeOutlineNode node_;
    std::function<void(const RhythmNodeEditDraft&)> onSubmit_;
    QPlainTextEdit* title_ = nullptr;
    QPlainTextEdit* summary_ = nullptr;
    QPushButton* submit_ = nullptr;
};

QCoro::Task<std::optional<RhythmNodeEditDraft>> showRhythmNodeEditSheet(QWidget* context, RhythmTreeOutlineNode node);

}  // namespace quillory::story
