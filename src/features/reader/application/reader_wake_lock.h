#pragma once
// The reader's hold on the screen's keep-awake state: the screen stays awake
// exactly while the book is read aloud. A change the system refuses leaves
// the state as it was recorded, and says so on the debug console.
//
//     ReaderWakeLock lock(keepAwake);
//     lock.sync(tts.isSpeaking());
//     lock.release();  // when the reader closes

#include <memory>

namespace quillory::platform {
class ScreenKeepAwake;
}

namespace quillory::reader {

class ReaderWakeLock {
public:
    explicit ReaderWakeLock(std::shared_ptr<platform::ScreenKeepAwake> keepAwake);

    // Turns keeping awake on or off when speaking differs from what is held.
    void sync(bool speaking);
    // Lets the screen sleep again when held; afterwards nothing is held,
    // even when the system refused.
    void release();
    bool held() const { return held_; }

private:
    std::shared_ptr<platform::ScreenKeepAwake> keepAwake_;
    bool held_ = false;
};

}  // namespace quillory::reader
