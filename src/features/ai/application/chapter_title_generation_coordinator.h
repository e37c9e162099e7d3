#pragma once
// The two steps of a chapter title run. prepare gathers the chapter's own
// material (its title, summary, body, the beat over it and the titles just
// before it) into a draft without asking the AI; generate sends the prompt
// ("generateChapterTitle", reasoning off) once, in the book's language, and
// records the candidates as a proposed suggestion. The caller owns the
// gateway client.

#include "features/ai/domain/chapter_title_generation.h"

#include <QCoroTask>
#include <QString>

#include <optional>
#include <vector>

namespace quillory::database {
struct StoryChapter;
}

namespace quillory::story {
class StoryRepository;
}

namespace quillory::ai {

class AiPromptConfigStore;
class BackendAiService;
class ChapterTitleSuggestionService;
struct RhythmHierarchy;

class ChapterTitleGenerationCoordinator {
public:
    static inline const QString kAction = QStringLiteral("generateChapterTitle");

    ChapterTitleGenerationCoordinator(story::StoryRepository& repository, const AiPromptConfigStore& store,
                                      BackendAiService& ai, ChapterTitleSuggestionService& suggestions)
        : repository_(repository), store_(store), ai_(ai), suggestions_(suggestions) {}

    // Reads only. A missing chapter and storage failures propagate; an
    // unreadable rhythm tree only leaves the theme out.
    QCoro::Task<ChapterTitleGenerationDraft> prepare(QString chapterId, QString workId);
    // Fails with ChapterTitleFormatError before any request when the
    // preflight does not pass, and with ChapterTitleNoUsableCandidatesError
    // when the reply held no usable title.
    QCoro::Task<ChapterTitleGenerationRunResult> generate(ChapterTitleGenerationDraft draft,
                                                          ChapterTitleGenerationPreferences preferences,
                                                          QString userHint);

    // The first `limit` UTF-16 units and "..." when longer; a cut that would
    // split a surrogate pair keeps one unit fewer.
    static QString truncateChars(const QString& text, qsizetype limit);
    // Whole up to 1,000 units, else the first 300, "\n……\n" and the last 700.
    static QString buildChapterExcerpt(const QString& body);
    // "第…章" at the start of the trimmed title; empty without one.
    static QString extractChapterNumberPrefix(const QString& title);
    // The trimmed title without a leading "第…章" and the space after it.
    static QString stripChapterNumber(const QString& title);
    static QStringList collectPreviousChapterTitles(const QString& chapterId,
                                                    const std::vector<database::StoryChapter>& chapters, int count);
    struct ThemeContext {
        QString text;
        QString beatTitle;
    };
    static std::optional<ThemeContext> buildThemeContext(int chapterNumber,
                                                         const std::vector<database::StoryChapter>& chapters,
                                                         const std::optional<RhythmHierarchy>& hierarchy,
                                                         WritingOutputLanguage language = WritingOutputLanguage::chinese);

private:
    QCoro::Task<std::optional<RhythmHierarchy>> loadRhythmHierarchy(QString workId);
    QCoro::Task<QString> requestText(QList<ChatMessage> messages, double temperature);

    story::StoryRepository& repository_;
    const AiPromptConfigStore& store_;
    BackendAiService& ai_;
    ChapterTitleSuggestionService& suggestions_;
};

}  // namespace quillory::ai
