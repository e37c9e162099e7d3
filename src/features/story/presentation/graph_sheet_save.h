#pragma once
// A graph sheet's save: the sheet is marked saving while its write runs and
// unmarked after it, failed or not (a failure goes on to the caller); after a
// write that went through, the sheet's done callback runs and then the sheet
// closes. Nothing reaches the sheet once `alive` says it is gone.
//
//     QCoro::Task<void> saving = runGraphSheetSave({alive_, [this](bool on) { mark(on); }, inputs_.onSaved, close_},
//                                                  [&]() -> QCoro::Task<void> { ... the writes ... });
//     co_await saving;

#include <QCoroTask>

#include <functional>
#include <memory>

namespace quillory::story {

struct GraphSheetSave {
    std::shared_ptr<bool> alive;
    // The sheet's saving mark, and its button's state with it.
    std::function<void(bool saving)> mark;
    // May close the sheet's host.
    std::function<void()> done;
    std::function<void()> close;
};

// Marks the sheet saving, then runs the write; `write` lives until the run ends.
QCoro::Task<void> runGraphSheetSave(GraphSheetSave save, std::function<QCoro::Task<void>()> write);

}  // namespace quillory::story
