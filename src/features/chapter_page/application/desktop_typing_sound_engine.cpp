/*
 * Loads the key sound of the wanted style into the player and plays it, with at most one load
 * running at a time. play goes through prepare, which returns at once, joins a matching pending
 * run or starts runPreparation, and that run calls load. Each new request raises generation_, and
 * a run whose number is no longer current does not load or does not mark its style ready.
 * Coroutines can outlive the engine, so they hold a copy of alive_ and check it after an await
 * before touching members.
 */
#include "features/chapter_page/application/desktop_typing_sound_engine.h"

#include "core/app_error.h"
#include "core/shared_completion.h"
#include "core/spawn_logged.h"

#include <QCoroTimer>
#include <QDebug>

#include <chrono>

#include <exception>
#include <utility>

namespace quillory::desktop {

namespace {

void typingSoundEngineLog(const QString& text) {
    qWarning().noquote() << text;
}

}  // namespace

DesktopTypingSoundEngine::DesktopTypingSoundEngine(TypingSoundPlayer& player, AssetKeyOf assetKeyOf)
    : player_(player), assetKeyOf_(std::move(assetKeyOf)) {}

DesktopTypingSoundEngine::~DesktopTypingSoundEngine() {
    *alive_ = false;
}

// The volume counts only for a load started here; a caller that joins a pending run or finds the
// style ready does not change it.
QCoro::Task<void> DesktopTypingSoundEngine::prepare(settings::EditorKeySoundStyle style, double volume) {
    if (ready_ == style) {
        // A pending load of another style would replace what is wanted now.
        if (pending_) ++generation_;
        co_return;
    }
    std::shared_ptr<SharedCompletion> done;
    // A pending run whose generation was overtaken will skip its load, so joining it would leave
    // the style unloaded.
    if (pending_ && pending_->style == style && pending_->generation == generation_) {
        done = pending_->done;
    } else {
        const int generation = ++generation_;
        // The new run waits for the one before it, which keeps loads in the order they were asked
        // for.
        std::shared_ptr<SharedCompletion> previous = pending_ ? pending_->done : nullptr;
        done = std::make_shared<SharedCompletion>();
        // Recorded before the run starts: it may settle before returning.
        pending_ = Pending{done, style, generation};
        spawnLogged(runPreparation(std::move(previous), style, volume, generation, done),
                    QStringLiteral("[AUDIO-DIAG] prepare error: "));
    }
    co_await done->wait();
}

QCoro::Task<void> DesktopTypingSoundEngine::runPreparation(std::shared_ptr<SharedCompletion> previous,
                                                           settings::EditorKeySoundStyle style, double volume,
                                                           int generation,
                                                           std::shared_ptr<SharedCompletion> done) {
    const std::shared_ptr<bool> alive = alive_;
    if (previous) {
        try {
            co_await previous->wait();
        } catch (...) {
            // An earlier preparation's failure does not stop this one.
        }
    } else {
        // The load starts on the next turn of the event loop, so style
        // changes made within one turn load only the last.
        QCoro::Task<> nextTurn = QCoro::sleepFor(std::chrono::milliseconds(0));
        co_await std::move(nextTurn);
    }
    // With two styles asked for in one turn, the first run holds 1 while generation_ is 2 and
    // skips its load; the second waits for it and then loads.
    if (*alive && generation_ == generation) {
        QCoro::Task<void> loading = load(style, volume, generation);
        co_await std::move(loading);
    }
    // Compared with this run's own number, as a newer request may have put its own record there
    // already.
    if (*alive && pending_ && pending_->generation == generation) pending_.reset();
    // Reached by skipped runs too, so waiters always resume; being resumed does not mean that the
    // style is ready.
    done->finish();
}

QCoro::Task<void> DesktopTypingSoundEngine::load(settings::EditorKeySoundStyle style, double volume,
                                                 int generation) {
    const std::shared_ptr<bool> alive = alive_;
    // Cleared before the player is touched, so no style counts as ready while its sound is being
    // replaced.
    ready_.reset();
    std::exception_ptr failure;
    try {
        QCoro::Task<void> preparing = player_.prepare(assetKeyOf_(style), volume);
        co_await std::move(preparing);
    } catch (...) {
        // Kept for later so that the alive check comes first on success and on failure alike.
        failure = std::current_exception();
    }
    if (!*alive) co_return;
    if (failure) {
        typingSoundEngineLog(QStringLiteral("[AUDIO-DIAG] load error: ") + describeException(failure).text);
        if (generation_ == generation) ready_.reset();
        co_return;
    }
    // When a newer request came in during the load, nothing is marked ready and that request's run
    // loads its own style.
    if (generation_ == generation) ready_ = style;
}

// Failures end in the log and do not reach the caller, so a sound problem cannot disturb typing.
QCoro::Task<void> DesktopTypingSoundEngine::play(settings::EditorKeySoundStyle style, double volume) {
    const std::shared_ptr<bool> alive = alive_;
    std::exception_ptr failure;
    try {
        QCoro::Task<void> preparing = prepare(style, volume);
        co_await std::move(preparing);
        // A newer style was chosen meanwhile: this key stays silent.
        if (!*alive || ready_ != style) co_return;
        if (!player_.play(volume)) {
            typingSoundEngineLog(QStringLiteral("[AUDIO-DIAG] sound effect rejected typing sound"));
        }
    } catch (...) {
        failure = std::current_exception();
    }
    // Uses no member, so it also works if the engine is gone by now.
    if (failure) typingSoundEngineLog(QStringLiteral("[AUDIO-DIAG] play error: ") + describeException(failure).text);
}

}  // namespace quillory::desktop
