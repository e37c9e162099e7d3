// A tiny application library for the host's tests. It behaves as the mode in
// QUILLORY_FAKE_APP_MODE says (comma-separated: no_view, no_frame,
// consume_close, defer_close, close_on_frame, fatal_on_redraw) and writes what
// the host did, and the arguments later starts handed over, to a journal, read through fake_app_journal() or the file named
// by QUILLORY_FAKE_APP_JOURNAL. defer_close keeps the window open on the
// first close event, as a save barrier would, and closes it itself later.

#include <quillory_host_interface.h>

#include <QEvent>
#include <QFile>
#include <QStringList>
#include <QTimer>
#include <QWidget>

namespace {

// Lives as long as the library is loaded, so lines such as "shutdown" can be read after the engine
// is gone.
QStringList& journal() {
    static QStringList lines;
    return lines;
}

void record(const QString& line) {
    journal() << line;
    // The file is opened and closed for each line, so another process can read the lines while
    // this one still runs.
    const QString path = qEnvironmentVariable("QUILLORY_FAKE_APP_JOURNAL");
    if (!path.isEmpty()) {
        QFile file(path);
        if (file.open(QIODevice::Append)) {
            file.write(line.toUtf8() + '\n');
        }
    }
}

class ParentWatcher : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The event arrives after the parent has changed, so a null parent means the view was
        // detached, which isn't recorded. The cast holds because the filter is installed on a
        // widget.
        if (event->type() == QEvent::ParentChange && static_cast<QWidget*>(watched)->parentWidget()) {
            record(QStringLiteral("view attached"));
        }
        return false;
    }
};

// The state of one start. The host holds it as an opaque pointer and passes it back with each
// call; shutdown deletes it.
struct FakeEngine {
    QStringList modes;
    QWidget* view = nullptr;
    void (*frameCallback)(void*) = nullptr;
    void* frameContext = nullptr;
    // Kept as a pointer and not copied, so the host's structure must outlive the engine.
    const QuilloryHostInterface* host = nullptr;
    bool closeDeferred = false;
    bool closeReleased = false;
    bool has(const char* mode) const { return modes.contains(QLatin1String(mode)); }
};

FakeEngine& fake(void* engine) { return *static_cast<FakeEngine*>(engine); }

}  // namespace

extern "C" Q_DECL_EXPORT const char* fake_app_journal() {
    // Static so that the returned pointer outlives the call. The next call overwrites the text, so
    // callers copy it first.
    static QByteArray text;
    text = journal().join(QLatin1Char('\n')).toUtf8();
    return text.constData();
}

#ifndef FAKE_APP_WITHOUT_ENTRY
extern "C" Q_DECL_EXPORT bool quillory_app_start(const QuilloryHostInterface* host,
                                                 QuilloryEngineInterface* out) {
    journal().clear();
    auto* engine = new FakeEngine;
    engine->host = host;
    // "no_frame,consume_close" gives two modes; an unset or empty variable gives none, which is
    // the normal behaviour.
    engine->modes = qEnvironmentVariable("QUILLORY_FAKE_APP_MODE").split(QLatin1Char(','), Qt::SkipEmptyParts);
    QStringList arguments;
    for (int i = 0; i < host->argumentCount; ++i) {
        arguments << QString::fromUtf8(host->arguments[i]);
    }
    record(QStringLiteral("start %1 args: %2").arg(host->argumentCount).arg(arguments.join(QLatin1Char('|'))));
    record(QStringLiteral("assets %1").arg(QString::fromUtf8(host->assetFolder)));
    record(QStringLiteral("version %1").arg(QString::fromUtf8(host->versionRecord)));
    // With no_view the start still returns true and view stays null, so it is up to the host to
    // notice.
    if (!engine->has("no_view")) {
        engine->view = new QWidget;
        engine->view->resize(host->viewWidth, host->viewHeight);
        // The watcher is a child of the view and is deleted with it.
        engine->view->installEventFilter(new ParentWatcher(engine->view));
    }

    out->abiVersion = kQuilloryHostAbiVersion;
    out->engine = engine;
    out->view = [](void* e) { return fake(e).view; };
    out->registerCapability = [](void*, const char* name, void* service) {
        record(QStringLiteral("capability %1 %2")
                   .arg(QString::fromUtf8(name), service ? QStringLiteral("present") : QStringLiteral("absent")));
        // Only a present deep link service gets a listener; arguments that a later start hands
        // over then end up in the journal, for example as "handed 2 args: a|b".
        if (service != nullptr && qstrcmp(name, "deep_links") == 0) {
            auto* links = static_cast<QuilloryDeepLinks*>(service);
            links->setListener(
                links->context,
                [](void*, const char* const* arguments, std::int32_t count) {
                    QStringList texts;
                    for (std::int32_t i = 0; i < count; ++i) {
                        texts << QString::fromUtf8(arguments[i]);
                    }
                    record(QStringLiteral("handed %1 args: %2").arg(count).arg(texts.join(QLatin1Char('|'))));
                },
                nullptr);
        }
    };
    // Holds a single callback: a later call replaces the earlier one. Nothing is called until the
    // timer in forceRedraw fires.
    out->setNextFrameCallback = [](void* e, void (*callback)(void*), void* context) {
        fake(e).frameCallback = callback;
        fake(e).frameContext = context;
    };
    out->forceRedraw = [](void* e) {
        record(QStringLiteral("redraw"));
        FakeEngine& self = fake(e);
        if (self.has("fatal_on_redraw")) {
            // Reports only after forceRedraw has returned. The host pointer is copied, so this
            // timer doesn't touch the engine when it fires.
            QTimer::singleShot(0, [host = self.host] {
                host->reportFatalStartup(host->hostContext, "fake failure");
            });
            return;
        }
        if (self.has("no_frame")) {
            return;
        }
        // The view is the timer's context, so deleting it in shutdown cancels the timer, and the
        // captured engine isn't used after it is freed. The frame callback must be set by the time
        // this fires.
        QTimer::singleShot(0, self.view, [&self] {
            record(QStringLiteral("frame"));
            self.frameCallback(self.frameContext);
            if (self.has("close_on_frame")) {
                // Waits one more turn, so the host's frame callback has returned before the close
                // begins.
                QTimer::singleShot(0, self.view, [&self] { self.view->window()->close(); });
            }
        });
    };
    out->offerWindowEvent = [](void* e, QEvent* event) {
        if (event->type() != QEvent::Close) {
            return false;
        }
        FakeEngine& self = fake(e);
        // Written for each close event whatever the mode, so the journal also counts closes that
        // are then refused.
        record(QStringLiteral("close offered"));
        if (self.has("consume_close")) {
            record(QStringLiteral("consumed close"));
            return true;
        }
        // Say closes arrive at 0 and 500 ms: the first starts the timer, the second is only held
        // back. At 1500 ms the fake's own close() comes through here again, finds closeReleased
        // set and goes on to the host's default handling.
        if (self.has("defer_close") && !self.closeReleased) {
            if (!self.closeDeferred) {
                self.closeDeferred = true;
                record(QStringLiteral("close deferred"));
                // Long enough for a test to send another signal meanwhile.
                QTimer::singleShot(1500, self.view, [&self] {
                    // Must be set before close(), which sends its event straight back into this
                    // function; otherwise that close would be held back too.
                    self.closeReleased = true;
                    record(QStringLiteral("close released"));
                    self.view->window()->close();
                });
            }
            return true;
        }
        return false;
    };
    out->reloadSystemFonts = [](void*) { record(QStringLiteral("reload fonts")); };
    out->shutdown = [](void* e) {
        record(QStringLiteral("shutdown"));
        // The view goes first, because its pointer is stored in the engine deleted next. After
        // this the host must use neither.
        delete fake(e).view;
        delete &fake(e);
    };
    return true;
}
#endif
