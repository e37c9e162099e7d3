// The real application library with a typist inside it, for the host's
// process tests and the stop benchmark. The host loads this in place of
// data/app.so; it loads the real library named by QUILLORY_DRIVEN_LIBRARY,
// starts it with the assets beside that library and hands its engine to the
// host unchanged. After the first frame it works the product's own widgets:
// it visits every open work's tab until that work's chapter editor shows its
// text, goes back to the first tab, types QUILLORY_DRIVER_TEXT at the end of
// that chapter and, once the editor shows it, writes "typed" to the journal
// named by QUILLORY_DRIVER_JOURNAL. QUILLORY_DRIVER_THEN says what follows:
// "close" closes the main window as its close button does, "tray_quit" sends
// the tray menu's Quit, anything else leaves the stop to the test.

#include <quillory_host_interface.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>
#include <QPointer>
#include <QTabBar>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <string>

namespace {

constexpr int kPollMs = 25;
constexpr qint64 kStepLimitMs = 60000;
// Every chapter the tests and the benchmark prepare begins with this.
const QString kOpeningWords = QStringLiteral("Opening line");

void record(const QString& line) {
    QFile file(qEnvironmentVariable("QUILLORY_DRIVER_JOURNAL"));
    if (file.open(QIODevice::Append)) file.write(line.toUtf8() + '\n');
}

bool shown(const QWidget* widget) { return widget != nullptr && widget->isVisible(); }

// The chapter editors shown and loaded with their text: a visible editor
// shell without its loading view, holding the chapter's first words.
QList<QTextEdit*> loadedChapterEditors() {
    QList<QTextEdit*> editors;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        for (QWidget* shell : top->findChildren<QWidget*>(QStringLiteral("chapterEditorShell"))) {
            if (!shown(shell)) continue;
            const QList<QWidget*> loading = shell->findChildren<QWidget*>(QStringLiteral("chapterEditorLoading"));
            if (std::any_of(loading.begin(), loading.end(), shown)) continue;
            for (QTextEdit* edit : shell->findChildren<QTextEdit*>()) {
                if (shown(edit) && edit->inherits("quillory::editor::EditorView") &&
                    edit->toPlainText().contains(kOpeningWords)) {
                    editors << edit;
                }
            }
        }
    }
    return editors;
}

QTabBar* workTabs() {
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (auto* tabs = top->findChild<QTabBar*>(QStringLiteral("desktop-work-tabs")); shown(tabs)) return tabs;
    }
    return nullptr;
}

// Steps run one after another, each polling until its condition holds.
class Typist : public QObject {
public:
    explicit Typist(QWidget* view) : QObject(view), view_(view) {}

    void begin() {
        record(QStringLiteral("frame"));
        waitFor(QStringLiteral("the first chapter editor"),
                [this] {
                    const QList<QTextEdit*> editors = loadedChapterEditors();
                    if (editors.size() != 1) return false;
                    seen_ << editors.first();
                    return true;
                },
                [this] { visitTab(1); });
    }

private:
    // Each further tab until its own editor shows, then back to the first.
    void visitTab(int index) {
        QTabBar* tabs = workTabs();
        const int count = tabs != nullptr ? tabs->count() : 0;
        if (index >= count) {
            if (count > 1) {
                clickTab(0);
                waitFor(QStringLiteral("the first work's editor again"),
                        [this] { return loadedChapterEditors().contains(seen_.first()); }, [this] { type(); });
            } else {
                type();
            }
            return;
        }
        clickTab(index);
        waitFor(QStringLiteral("the editor of tab %1").arg(index),
                [this] {
                    for (QTextEdit* editor : loadedChapterEditors()) {
                        if (!seen_.contains(editor)) {
                            seen_ << editor;
                            return true;
                        }
                    }
                    return false;
                },
                [this, index] { visitTab(index + 1); });
    }

    void clickTab(int index) {
        QTabBar* tabs = workTabs();
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(index).center());
    }

    void type() {
        QPointer<QTextEdit> editor = seen_.first();
        record(QStringLiteral("works visited %1").arg(seen_.size()));
        const QString text = qEnvironmentVariable("QUILLORY_DRIVER_TEXT");
        editor->setFocus();
        QTest::keyClick(editor, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(editor, text);
        waitFor(QStringLiteral("the typed text"), [editor, text] { return editor && editor->toPlainText().contains(text); },
                [this] {
                    record(QStringLiteral("typed"));
                    finish();
                });
    }

    void finish() {
        const QString then = qEnvironmentVariable("QUILLORY_DRIVER_THEN");
        if (then == u"close") {
            record(QStringLiteral("closing the window"));
            view_->window()->close();
        } else if (then == u"tray_quit") {
            quitFromTray();
        }
    }

    // The tray menu's Quit: the item its action carries, through the tray
    // service's own signal (a session without a status area has no menu to click).
    void quitFromTray() {
        QObject* tray = nullptr;
        for (QObject* object : view_->window()->findChildren<QObject*>()) {
            if (object->inherits("quillory::platform::TrayService")) tray = object;
        }
        if (tray == nullptr) {
            record(QStringLiteral("failed: no tray service"));
            return;
        }
        record(QStringLiteral("quitting from the tray"));
        QMetaObject::invokeMethod(tray, "itemChosen", Q_ARG(QString, QStringLiteral("exit")));
    }

    void waitFor(const QString& what, std::function<bool()> ready, std::function<void()> next) {
        QElapsedTimer clock;
        clock.start();
        poll(what, std::move(ready), std::move(next), clock);
    }

    void poll(const QString& what, std::function<bool()> ready, std::function<void()> next, QElapsedTimer clock) {
        if (ready()) {
            next();
            return;
        }
        if (clock.elapsed() > kStepLimitMs) {
            record(QStringLiteral("failed: no %1").arg(what));
            return;
        }
        QTimer::singleShot(kPollMs, this, [this, what, ready = std::move(ready), next = std::move(next), clock] {
            poll(what, ready, next, clock);
        });
    }

    QWidget* view_;
    QList<QPointer<QTextEdit>> seen_;
};

// The one started engine: the real library's, and the host's frame callback.
struct Driven {
    QuilloryEngineInterface real{};
    QuilloryHostInterface host{};
    std::string assetFolder, unicodeDataPath, libraryPath;
    void (*hostFrameCallback)(void*) = nullptr;
    void* hostFrameContext = nullptr;
    bool typistStarted = false;
};

Driven& driven() {
    static Driven instance;
    return instance;
}

void afterFrame(void*) {
    Driven& self = driven();
    if (self.hostFrameCallback != nullptr) self.hostFrameCallback(self.hostFrameContext);
    if (self.typistStarted) return;
    self.typistStarted = true;
    QWidget* view = self.real.view(self.real.engine);
    QTimer::singleShot(0, view, [view] { (new Typist(view))->begin(); });
}

}  // namespace

extern "C" Q_DECL_EXPORT bool quillory_app_start(const QuilloryHostInterface* host, QuilloryEngineInterface* out) {
    const QString libraryPath = qEnvironmentVariable("QUILLORY_DRIVEN_LIBRARY");
    QLibrary library(libraryPath);
    auto start = reinterpret_cast<QuilloryAppStartFunction>(library.resolve(kQuilloryAppStartSymbol));
    if (start == nullptr) {
        record(QStringLiteral("failed: cannot load %1: %2").arg(libraryPath, library.errorString()));
        return false;
    }
    Driven& self = driven();
    const QDir data = QFileInfo(libraryPath).absoluteDir();
    self.assetFolder = data.filePath(QStringLiteral("assets")).toStdString();
    self.unicodeDataPath = data.filePath(QStringLiteral("icudtl.dat")).toStdString();
    self.libraryPath = libraryPath.toStdString();
    self.host = *host;
    self.host.assetFolder = self.assetFolder.c_str();
    self.host.unicodeDataPath = self.unicodeDataPath.c_str();
    self.host.libraryPath = self.libraryPath.c_str();
    if (!start(&self.host, &self.real)) return false;
    *out = self.real;
    out->setNextFrameCallback = [](void* engine, void (*callback)(void*), void* context) {
        driven().hostFrameCallback = callback;
        driven().hostFrameContext = context;
        driven().real.setNextFrameCallback(engine, &afterFrame, nullptr);
    };
    return true;
}
