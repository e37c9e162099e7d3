#pragma once
// A temporary map of a long book without an outline: the chapter summaries
// walked window by window, each window's region told by the model with the
// previous region carried into its request. Each result is keyed by a
// fingerprint of its input and of every window before it, so a resumed run
// asks only for the windows it has not paid for yet.
//
//     BookRegionNavigationService navigation(gateway);
//     const auto windows = co_await navigation.generate(chapters, cache,
//         [&](const BookRegionNavigation& made) { return storeItem(made); });

#include "features/ai/domain/book_region_navigation.h"
#include "features/ai/domain/book_region_window_planner.h"
#include "features/ai/domain/writing_output_language.h"

#include <QCoroTask>
#include <QHash>
#include <QString>

#include <functional>
#include <vector>

namespace quillory::ai {

class BackendAiService;

class BookRegionNavigationService {
public:
    using NewNavigation = std::function<QCoro::Task<void>(const BookRegionNavigation&)>;

    // A planned window with the carried previous region stays near 5,000
    // estimated tokens; the check guards the request all the same.
    static constexpr int kInputTokenLimit = 6'000;

    explicit BookRegionNavigationService(BackendAiService& gateway, int inputTokenLimit = kInputTokenLimit)
        : gateway_(gateway), inputTokenLimit_(inputTokenLimit) {}

    // One navigation per planned window, in order. `onNew` is awaited with
    // each generated one before the next window; cached ones are not passed
    // to it. Planning failures, an input over the budget and a reply without
    // a summary fail as StateError; gateway errors pass through unchanged.
    QCoro::Task<std::vector<BookRegionNavigation>> generate(std::vector<BookRegionChapter> chapters,
                                                            QHash<QString, BookRegionNavigation> cache,
                                                            NewNavigation onNew);

    // "F-L-<FNV-1a of the window's source text, hexadecimal>"; the first
    // window's previous fingerprint is "".
    static QString fingerprintFor(const BookRegionWindow& window, const QString& previousFingerprint);

    // Both in the book's language, read from the chapter summaries by generate().
    static QString systemPrompt(WritingOutputLanguage language = WritingOutputLanguage::chinese);
    // The user message; `previous` is null for the first window.
    static QString userPrompt(const BookRegionWindow& window, const BookRegionWindow* previousWindow,
                              const BookRegionNavigation* previous,
                              WritingOutputLanguage language = WritingOutputLanguage::chinese);

private:
    QCoro::Task<BookRegionNavigation> request(const BookRegionWindow& window, const BookRegionWindow* previousWindow,
                                              const BookRegionNavigation* previous, QString fingerprint,
                                              WritingOutputLanguage language);

    BackendAiService& gateway_;
    int inputTokenLimit_;
    BookRegionWindowPlanner planner_;
};

}  // namespace quillory::ai
