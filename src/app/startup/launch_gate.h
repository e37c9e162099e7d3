#pragma once
// A hold on the first frame: start-up code may hold it while something must
// be ready before anything is drawn, and the root view releases it once it
// has drawn. Nothing holds it today, so the release changes nothing visible.

namespace quillory::app {

class LaunchGate {
public:
    static void hold();
    static void release();
    static bool isHeld();
};

}  // namespace quillory::app
