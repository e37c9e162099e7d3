#pragma once
// Keeping the screen from dimming and locking while something plays that the
// user watches or hears without touching the device. This build has no
// system service to ask, so its implementation keeps nothing awake and
// never fails; callers are complete without it.

namespace quillory::platform {

class ScreenKeepAwake {
public:
    virtual ~ScreenKeepAwake() = default;
    // Throws an AppError when the system refuses the change.
    virtual void setEnabled(bool enabled) = 0;
};

class NoopScreenKeepAwake final : public ScreenKeepAwake {
public:
    void setEnabled(bool) override {}
};

}  // namespace quillory::platform
