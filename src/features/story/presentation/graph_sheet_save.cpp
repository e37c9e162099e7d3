/*
 * Runs a write between two saving marks, then done and close, reading the alive flag again after
 * each step during which the sheet may go.
 */
#include "features/story/presentation/graph_sheet_save.h"

namespace quillory::story {

QCoro::Task<void> runGraphSheetSave(GraphSheetSave save, std::function<QCoro::Task<void>()> write) {
    save.mark(true);
    try {
        QCoro::Task<void> writing = write();
        co_await writing;
    } catch (...) {
        if (*save.alive) save.mark(false);
        throw;
    }
    if (!*save.alive) co_return;
    save.mark(false);
    if (save.done) save.done();
    if (*save.alive && save.close) save.close();
}

}  // namespace quillory::story
