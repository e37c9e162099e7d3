#pragma once
// Binding the passage selected in the chapter editor as the payoff of one of
// the work's foreshadowing threads that are still only planted: the author
// picks the thread, which is then stored as paid off with the selection as
// its payoff anchor. Paid-off and abandoned threads are never offered.
//
//     ForeshadowingPayoffHooks hooks{.isShown = shown, .pick = pickThread, .showSnackBar = snack,
//                                    .showError = toast, .onAnnotationsChanged = reloadMarks};
//     co_await bindForeshadowingPayoff(story, chapterId, workId, document, selection, hooks);

#include "features/story/domain/foreshadowing_entry.h"
#include "platform/editor/document.h"

#include <nlohmann/json_fwd.hpp>

#include <QCoroTask>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace quillory::story {
class StoryRepository;
}

namespace quillory::chapter_page {

// What the editor page lends the binding.
struct ForeshadowingPayoffHooks {
    // Whether the chapter body is still shown; absent means it always is.
    std::function<bool()> isShown;
    // The thread chosen among the planted ones, or nothing.
    std::function<QCoro::Task<std::optional<story::ForeshadowingEntry>>(std::vector<story::ForeshadowingEntry>)> pick;
    std::function<void(const QString&)> showSnackBar;
    // The payoff could not be saved; the text describes why.
    std::function<void(const QString&)> showError;
    // The page reloads its annotations and foreshadowing marks.
    std::function<void()> onAnnotationsChanged;
};

// A block's payload: the JSON object it holds, or an empty object for any
// other value and for text that is not JSON.
nlohmann::ordered_json decodeForeshadowingPayload(const QString& text);

// A selection that is empty, white space only or spans paragraphs gets the
// "single paragraph" snack bar; threads that cannot be read end it silently;
// a failed save is logged and reported through showError, the thread left
// as it was.
QCoro::Task<void> bindForeshadowingPayoff(std::shared_ptr<story::StoryRepository> story, QString chapterId,
                                          QString workId, editor::Document document,
                                          std::optional<editor::Selection> selection, ForeshadowingPayoffHooks hooks);

}  // namespace quillory::chapter_page
