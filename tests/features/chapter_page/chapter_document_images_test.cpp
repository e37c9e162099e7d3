/*
 * Follows a picture into a document chapter from end to end, with real files and a shown editor
 * window. DocumentSpace builds that window on an EditorSpace, and ChosenPicture takes the place of
 * the system's file dialog. One test inserts through the toolbar or the slash menu and tracks the
 * picture to the editor_covers folder, then, at the flush, to the chapter's own assets folder and
 * back through a reopening. The other gets its picture from a photo search answered by a local
 * HTTP server. Autosave is off here, so the stored markdown changes when a test flushes.
 */
#include "test_registry.h"

#include "chapter_editor_fixture.h"
#include "local_http_server.h"

#include "features/chapter_page/presentation/chapter_editor_content.h"
#include "features/story/data/editor_local_cover_image.h"
#include "features/editor/presentation/document/document_image_menu.h"
#include "features/editor/presentation/editor_shell.h"
#include "l10n/localized_text.h"
#include "platform/editor/node_types.h"
#include "platform/editor/view/editor_view.h"
#include "platform/editor/view/floating_toolbar.h"
#include "platform/editor/view/slash_command_menu.h"
#include "platform/photos/online_photo_search.h"
#include "shell/app_panel.h"
#include "shared/images/image_loader.h"
#include "shell/app_file_picker.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

using namespace quillory;
using namespace quillory::chapter_page_test;
using chapter_page::ChapterEditorContent;

namespace chapter_document_images_test {

// Answers an open request at once with the value path has at that moment, so a test must set path
// before it triggers the insertion. A folder request gets no folder.
class ChosenPicture final : public app::FileDialogs {
public:
    QCoro::Task<std::optional<QStringList>> openFiles(app::FileDialogRequest) override {
        co_return QStringList{path};
    }
    QCoro::Task<std::optional<QString>> openFolder(QString) override { co_return std::nullopt; }
    QString path;
};

// Encodes a 6 by 4 picture in memory. The tests call this again to check a copied file byte for
// byte, which relies on the encoder giving the same bytes for the same image.
QByteArray pictureBytes() {
    QImage image(6, 4, QImage::Format_ARGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A failed QVERIFY returns from this helper alone: the test is marked as failed, but its caller
// runs on.
void writePictureFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A document chapter open on the desktop with a file dialog that answers one path.
struct DocumentSpace {
    // Member order matters. The loader's initializer reads space.dir and network, so both come
    // first, and destruction runs in reverse, so content goes before the window, the dialogs, the
    // loader and the space it uses.
    EditorSpace space;
    QNetworkAccessManager network;
    std::shared_ptr<images::ImageLoader> loader =
        std::make_shared<images::ImageLoader>(network, QStringList{space.dir.path()}, QString());
    std::shared_ptr<ChosenPicture> dialogs = std::make_shared<ChosenPicture>();
    // Set before open: the image entry then opens the image menu.
    std::shared_ptr<platform::OnlinePhotoSearchClient> photoSearch;
    QWidget window;
    std::unique_ptr<ChapterEditorContent> content;

    void open(const QString& chapterId) {
        chapter_page::LibraryChapterEditorBody body;
        body.repository = space.workspace;
        body.chapterId = chapterId;
        body.sessions = space.sessions;
        // Without autosave the chapter's file stays as it was until a test flushes, so no timed
        // save can come between the insertion and the checks.
        body.autosaveEnabled = false;
        body.editorConfig.profile = editor::EditorProfile::document;
        body.imageLoader = loader;
        body.filePicker = std::make_shared<app::AppFilePicker>(dialogs);
        body.photoSearch = photoSearch;
        body.timers = chapter_page::ChapterEditorTimers{.debounce = &space.time, .delays = &space.time,
                                                        .clock = &space.time.clock};
        content = std::make_unique<ChapterEditorContent>(body, &window);
        window.resize(900, 600);
        content->resize(900, 600);
        window.show();
        content->show();
        content->attach();
        // The shell does not exist as soon as attach returns; it appears once the chapter has
        // loaded. state() and view() dereference what the load creates, so they may be used only
        // after this wait.
        QVERIFY(QTest::qWaitFor([this] { return content->shell() != nullptr; }, 20000));
    }
    editor::EditorState& state() { return *content->state().editorState(); }
    editor::EditorView& view() { return content->shell()->view(); }
};

}  // namespace chapter_document_images_test

using namespace chapter_document_images_test;

class ChapterDocumentImagesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // An empty refusal means the picture must land. Otherwise it is the key of the localized
    // message the user must see. The two routes are spread over the accepted and the refused
    // files.
    void aPictureFromTheDesktopLandsInTheChapter_data() {
        QTest::addColumn<QString>("through");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("toolbar, png") << "toolbar" << "png" << "";
        QTest::newRow("slash menu, png") << "slash" << "png" << "";
        QTest::newRow("toolbar, over the cap") << "toolbar" << "large" << "editorImageTooLarge";
        QTest::newRow("slash menu, symbolic link") << "slash" << "link" << "editorImageLinkRefused";
    }
    void aPictureFromTheDesktopLandsInTheChapter() {
        QFETCH(QString, through);
        QFETCH(QString, file);
        QFETCH(QString, refusal);
        DocumentSpace s;
        const QString id = s.space.addChapter(QStringLiteral("一"), QStringLiteral("Opening line"));
        // The canonical form resolves links in the temp folder's own path, so the row with a
        // symbolic link is the one case where the chosen path contains a link.
        const QString outside = QFileInfo(s.space.dir.path()).canonicalFilePath() + QStringLiteral("/outside");
        QVERIFY(QDir().mkpath(outside));
        s.dialogs->path = outside + QStringLiteral("/picture.png");
        if (file == u"large") {
            // Padding a real PNG with as many zero bytes as the cap allows puts the file over the
            // cap by the length of the PNG itself, while its header still reads as a picture.
            writePictureFile(s.dialogs->path, pictureBytes() + QByteArray(editor::kEditorLocalImageMaxBytes, '\0'));
        } else if (file == u"link") {
            writePictureFile(outside + QStringLiteral("/real.png"), pictureBytes());
            QVERIFY(QFile::link(outside + QStringLiteral("/real.png"), s.dialogs->path));
        } else {
            writePictureFile(s.dialogs->path, pictureBytes());
        }
        s.open(id);
        QSignalSpy errors(s.content.get(), &ChapterEditorContent::errorRequested);

        s.view().setFocus();
        if (through == u"toolbar") {
            // Offsets 0 to 7 select the word "Opening". The later check that the paragraph still
            // reads "Opening line" thus shows that inserting a picture does not replace the
            // selected text.
            s.state().setSelection(editor::Selection::single({0}, 0, 7));
            QToolButton* button = nullptr;
            QTRY_VERIFY((button = s.content->shell()->toolbar().findChild<QToolButton*>(
                             QStringLiteral("documentImageInsertButton"))) != nullptr);
            button->click();
        } else {
            // Offset 12 is the end of "Opening line" (7 letters, a space, 4 letters), so the slash
            // is typed after the text.
            s.state().setSelection(editor::Selection::collapsed({0}, 12));
            QTest::keyClick(&s.view(), '/');
            auto* menu = s.view().findChild<editor::SlashCommandMenu*>(QStringLiteral("chapterEditorSlashMenu"));
            QVERIFY(menu != nullptr && menu->isVisible());
            // The letters narrow the open menu to one entry, which Return then picks. The slash
            // and the letters must be gone from the paragraph afterwards, as the comparison with
            // "Opening line" checks.
            QTest::keyClicks(&s.view(), QStringLiteral("image"));
            QCOMPARE(menu->visibleNames(), QStringList{l10n::textOf(QStringLiteral("editorImageInsert"))});
            QTest::keyClick(&s.view(), Qt::Key_Return);
        }

        // A refusal must leave no trace: one error with the expected text, still a single block in
        // the document, and no file in editor_covers, whether that folder is absent or merely
        // empty.
        if (!refusal.isEmpty()) {
            QTRY_COMPARE(errors.size(), 1);
            QCOMPARE(errors.front().front().toString(), l10n::textOf(refusal));
            QCOMPARE(s.state().document().root().childCount(), 1);
            QVERIFY(!QFileInfo::exists(s.space.root + QStringLiteral("/editor_covers")) ||
                    QDir(s.space.root + QStringLiteral("/editor_covers")).isEmpty());
            return;
        }
        // The insertion finishes some time after the click or key press, so the type of the second
        // block is polled.
        QTRY_COMPARE(s.state().document().nodeAt({1}).type(), editor::names::image);
        QCOMPARE(s.state().document().nodeAt({0}).delta().plainText(), QStringLiteral("Opening line"));
        const QString picture = s.state().document().nodeAt({1}).attributes().text(editor::names::url);
        QVERIFY2(picture.contains(QStringLiteral("/editor_covers/cover_")), qPrintable(picture));
        QTRY_VERIFY(s.loader->cached(picture).has_value());
        QVERIFY(errors.isEmpty());

        // Until now the block points into editor_covers. The flush copies the picture into the
        // chapter's assets and writes the copy's path into the markdown.
        run(s.content->state().flushPendingSave());
        const QString stored = s.space.stored(id);
        // Captures the target of a markdown image: for ![a](/x/b.png) the group holds /x/b.png.
        const QRegularExpressionMatch match = QRegularExpression(QStringLiteral(R"(!\[[^\]]*\]\(([^)]+)\))")).match(stored);
        QVERIFY2(match.hasMatch(), qPrintable(stored));
        const QString assets = s.space.root + QStringLiteral("/works/w/chapter_assets/") + id + u'/';
        QVERIFY2(match.captured(1).startsWith(assets), qPrintable(stored));
        QFile copy(match.captured(1));
        QVERIFY(copy.open(QIODevice::ReadOnly));
        QCOMPARE(copy.readAll(), pictureBytes());

        // Reopened, the chapter shows the copy.
        s.content.reset();
        s.open(id);
        QCOMPARE(s.state().document().nodeAt({1}).type(), editor::names::image);
        QTRY_VERIFY(s.loader->cached(match.captured(1)).has_value());
    }

    void withAPhotoSearchTheEntryOpensTheImageMenu() {
        test::LocalHttpServer server;
        const QString photo = server.baseUrl().toString() + QStringLiteral("/photo.png");
        // The result list is assembled at run time because the photo's address contains the base
        // address of the server started for this test.
        const QByteArray found = QByteArrayLiteral(R"({"results":[{"urls":{"regular":")") + photo.toUtf8() +
                                 QByteArrayLiteral(R"("},"user":{"name":"Mei"}}]})");
        server.route(QStringLiteral("GET"), QStringLiteral("/search/photos"), [found](const test::LocalHttpServer::Request&) {
            return test::LocalHttpServer::Response{200, found, "application/json"};
        });
        server.route(QStringLiteral("GET"), QStringLiteral("/photo.png"), [](const test::LocalHttpServer::Request&) {
            return test::LocalHttpServer::Response{200, pictureBytes(), "image/png"};
        });
        DocumentSpace s;
        // Search and picture requests both go to the local server, and the client starts with
        // empty keys, so a key seen in a request can only have come from the later setKeys call.
        s.photoSearch = std::make_shared<platform::OnlinePhotoSearchClient>(
            s.network, platform::PhotoServiceKeys{}, platform::PhotoServiceEndpoints{server.baseUrl(), server.baseUrl()});
        const QString id = s.space.addChapter(QStringLiteral("一"), QStringLiteral("Opening line"));
        s.open(id);
        s.view().setFocus();
        s.state().setSelection(editor::Selection::collapsed({0}, 12));
        QToolButton* button = nullptr;
        QTRY_VERIFY((button = s.content->shell()->toolbar().findChild<QToolButton*>(
                         QStringLiteral("documentImageInsertButton"))) != nullptr);
        button->click();
        editor::DocumentImageMenu* menu = nullptr;
        QTRY_VERIFY((menu = s.window.findChild<editor::DocumentImageMenu*>()) != nullptr);

        // The key is the setting's value when the search runs.
        s.photoSearch->setKeys({QStringLiteral("key-from-settings"), {}});
        menu->setSource(editor::DocumentImageMenu::Source::Unsplash);
        menu->findChild<QLineEdit*>(QStringLiteral("documentImageSearchField"))->setText(QStringLiteral("harbour"));
        run(menu->searchPhotos());
        // Typing may have searched already, and tiles load their pictures; every search carries the key.
        int searches = 0;
        // The server also logs the requests for /photo.png, which carry no query, so they are
        // skipped before the search address is checked.
        for (const auto& request : server.requests()) {
            if (!request.target.startsWith(QStringLiteral("/search/photos"))) continue;
            ++searches;
            QVERIFY2(request.target.startsWith(QStringLiteral("/search/photos?client_id=key-from-settings&query=harbour&")),
                     qPrintable(request.target));
        }
        QVERIFY(searches > 0);
        QCOMPARE(menu->results().size(), 1);

        // run waits for the whole insertion, so the new block can be compared at once, without
        // polling.
        run(menu->insertPhoto(menu->results().front()));
        QCOMPARE(s.state().document().nodeAt({1}).type(), editor::names::image);
        QVERIFY(s.state().document().nodeAt({1}).attributes().text(editor::names::url).contains(
            QStringLiteral("/editor_covers/cover_")));
        // The insertion closes the menu.
        QTRY_VERIFY(s.window.findChild<editor::DocumentImageMenu*>() == nullptr);
        QCOMPARE(s.state().document().nodeAt({0}).delta().plainText(), QStringLiteral("Opening line"));
    }
};

QUILLORY_TEST_CLASS(ChapterDocumentImagesTest)
#include "chapter_document_images_test.moc"
