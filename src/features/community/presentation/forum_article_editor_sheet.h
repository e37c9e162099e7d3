#pragma once
// The one editor of forum articles: the title and content of a draft,
// handed back to the caller, which creates or updates the article. It never
// talks to the server. Lengths are checked on submit only; the fields stop
// at their limits in visible characters. The draft's tags come back as they
// came (the sheet has no tag field). A dismissal that would lose typed text
// asks first; the cancel button closes at once.
//
//     QCoro::Task<std::optional<ForumArticleDraft>> editing =
//         showForumArticleEditorSheet(anchor, draft, /*isEditing*/ false);

#include "features/community/domain/forum_records.h"

#include <QCoroTask>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace quillory::community {

class ForumArticleEditorSheet final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kTitleMaxLength = 50;
    static constexpr int kContentMaxLength = 10000;

    ForumArticleEditorSheet(ForumArticleDraft draft, bool isEditing, QWidget* parent = nullptr);

    // Whether the title or the content differs from the draft's.
    bool isChanged() const;
    // Validates both fields; the edited draft when they pass, else none with the errors shown.
    std::optional<ForumArticleDraft> submit();

Q_SIGNALS:
    void submitted(const quillory::community::ForumArticleDraft& draft);
    void cancelled();

private:
    ForumArticleDraft draft_;
    QLineEdit* title_;
    QPlainTextEdit* content_;
    QLabel* titleHelp_;
    QLabel* titleError_;
    QLabel* titleCounter_;
    QLabel* contentHelp_;
    QLabel* contentError_;
    QLabel* contentCounter_;
};

// Opens the sheet through AppSheet; the edited draft, or none when it is
// dismissed or cancelled.
QCoro::Task<std::optional<ForumArticleDraft>> showForumArticleEditorSheet(QWidget* context, ForumArticleDraft draft,
                                                                          bool isEditing);

}  // namespace quillory::community
