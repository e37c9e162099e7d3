#pragma once
// A hold on the first frame: start-up code may hold it while something must
// be ready before anything is drawn, and the launch controller releases it
// once the root view has drawn. Nothing holds it today, so the release
// changes nothing visible.

namespace quillory::app {

class LaunchGate {
public:
    static void hold();
    static void release();
    static bool isHeld();
};

}  // namespace quillory::app
