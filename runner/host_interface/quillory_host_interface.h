#pragma once
// The contract between the host program and the application library "app.so".
// Both sides are built with the same compiler and Qt, so Qt types may cross it;
// the entry itself is a C symbol so the host can resolve it by name.

#include <cstdint>

class QEvent;
class QWidget;

extern "C" {

// What the host hands the application when it starts it. Every pointer stays
// valid until the engine has been shut down.
struct QuilloryHostInterface {
    std::uint32_t abiVersion;
    // Command-line arguments as UTF-8, without the program path.
    const char* const* arguments;
    std::int32_t argumentCount;
    const char* assetFolder;      // absolute, UTF-8
    const char* unicodeDataPath;  // absolute; the file may not exist
    const char* libraryPath;      // absolute path of the application library
    const char* entryPointName;   // empty: the application's default entry
    // Version record, for instance "6.2.4+600024", and the names beside it.
    const char* versionRecord;
    const char* productName;
    const char* internalName;
    const char* fileName;
    // Size of the view in physical pixels when it is created.
    std::int32_t viewWidth;
    std::int32_t viewHeight;
    void* hostContext;
    // A start-up failure that leaves nothing to show: the host ends with 1.
    void (*reportFatalStartup)(void* hostContext, const char* message);
};

// What the application fills in for the host. All calls run on the UI thread.
struct QuilloryEngineInterface {
    std::uint32_t abiVersion;
    void* engine;
    // The view that fills the main window; null when it could not be made.
    QWidget* (*view)(void* engine);
    // service is null for a capability this build does not provide.
    void (*registerCapability)(void* engine, const char* name, void* service);
    // Called once, after the next frame of the view has been drawn.
    void (*setNextFrameCallback)(void* engine, void (*callback)(void* context), void* context);
    void (*forceRedraw)(void* engine);
    // Offers an event of the main window; true when the application consumed it.
    bool (*offerWindowEvent)(void* engine, QEvent* event);
    void (*reloadSystemFonts)(void* engine);
    // Synchronous: stops timers and background workers, then destroys the view.
    void (*shutdown)(void* engine);
};

// The "deep_links" capability: the arguments of each later start of the
// program, which handed them to this running one instead of opening a second
// window. The application's own start arguments are its initial link.
struct QuilloryDeepLinks {
    void* context;
    // Sets the listener; arguments that arrived before one was set are handed
    // to it at once, in their order. A null listener stops the delivery.
    void (*setListener)(void* context,
                        void (*listener)(void* listenerContext, const char* const* arguments,
                                         std::int32_t argumentCount),
                        void* listenerContext);
};

// Returns false when the engine could not be started.
typedef bool (*QuilloryAppStartFunction)(const QuilloryHostInterface* host,
                                         QuilloryEngineInterface* engine);
}

inline constexpr std::uint32_t kQuilloryHostAbiVersion = 1;
inline constexpr const char* kQuilloryAppStartSymbol = "quillory_app_start";
// Set true on the main window before a close the host requests to end the
// program (a termination signal): the application then exits rather than
// hiding to the tray.
inline constexpr const char* kQuilloryExitCloseProperty = "quilloryExitClose";
