#pragma once
// Adding a chapter from a work's page: the kind, where the genre offers
// special chapters and the work has one already; the title, asked only for a
// body chapter; then the repository, whose refusal of a second preface or
// appendix becomes a message.
//
//     const auto added = co_await runLibraryAddChapterFlow({.repository = workspace, .workId = id, ...});

#include "features/story/domain/nouvra_chapter.h"
#include "features/story/domain/nouvra_genre.h"

#include <QCoroTask>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QWidget;

namespace quillory::story {
class StoryWorkspaceRepository;
}

namespace quillory::library {

struct LibraryAddChapterInputs {
    std::shared_ptr<story::StoryWorkspaceRepository> repository;
    QString workId;
    NouvraGenre genre = NouvraGenre::LongNovel;
    // Where the kind picker opens; the title sheet's context.
    QWidget* anchor = nullptr;
    std::function<void(const QString&)> showMessage;
    // False once the calling page is gone; asked after every wait.
    std::function<bool()> alive;
};

// The new chapter, or none when the author stopped, the repository refused
// or the page went meanwhile. Failures other than the refusal propagate.
QCoro::Task<std::optional<NouvraChapter>> runLibraryAddChapterFlow(LibraryAddChapterInputs inputs);

// A popup menu over the anchor with the kinds in order, each entry named
// "chapter-kind-<storage value>"; none when it is dismissed.
QCoro::Task<std::optional<NouvraChapterKind>> showLibraryChapterKindPicker(QWidget* anchor);

// The title sheet with the suggestion; the trimmed, non-blank title the
// author confirms, or none when the sheet is closed otherwise.
QCoro::Task<std::optional<QString>> showLibraryAddChapterSheet(QWidget* anchor, QString suggestedTitle);

// The picker's labels: the new-chapter text for a body chapter, the default
// titles for the special kinds.
QString libraryChapterKindLabel(NouvraChapterKind kind);
// The title a preface or appendix gets without asking; "" for a body chapter.
QString libraryDefaultSpecialChapterTitle(NouvraChapterKind kind);
// The new-chapter text and one more than the body chapters (special kinds
// are not counted), trimmed.
QString librarySuggestedChapterTitle(const std::vector<NouvraChapter>& chapters);

}  // namespace quillory::library
