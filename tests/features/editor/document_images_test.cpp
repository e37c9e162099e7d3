/*
 * Exercises images in the document: aligning, copying the address, replacing, deleting and
 * inserting them, searching for photos online, and the strip that appears on hover. The outside
 * world is replaced by a file dialog with preset answers, a clipboard that records, a fixed clock,
 * a temporary workspace and a local HTTP server. Coroutines are run to their end before the
 * document is checked. Results are read back from the editor state, which the menus and the free
 * functions change.
 */
#include "local_http_server.h"
#include "scoped_product_look.h"
#include "screenshots.h"
#include "task_runner.h"
#include "test_registry.h"

#include "core/clock.h"
#include "features/editor/presentation/document/document_image_action_menu.h"
#include "features/editor/presentation/document/document_image_block.h"
#include "features/editor/presentation/document/document_image_menu.h"
#include "l10n/localized_text.h"
#include "platform/editor/editor_state.h"
#include "platform/editor/node_types.h"
#include "platform/editor/view/editor_view.h"
#include "platform/editor/view/mobile_toolbar_item.h"
#include "shared/images/image_loader.h"
#include "shell/app_clipboard_service.h"
#include "shell/app_file_picker.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QTemporaryDir>
#include <QTest>
#include <QPushButton>
#include <QToolButton>

using namespace quillory;
using namespace quillory::editor;
using quillory::test::LocalHttpServer;

namespace document_images_test {

class DocumentImagesClock final : public Clock {
public:
    qint64 nowMs() const override { return 1700000000000; }
};

// Answers the file dialog with whatever the test stored in files. While files has no value the
// dialog counts as cancelled, which is the state after init().
class ChosenFiles final : public app::FileDialogs {
public:
    QCoro::Task<std::optional<QStringList>> openFiles(app::FileDialogRequest) override { co_return files; }
    QCoro::Task<std::optional<QString>> openFolder(QString) override { co_return std::nullopt; }
    std::optional<QStringList> files;
};

// Keeps the last copied text. No value means that nothing was copied, which is different from
// copying an empty text.
class RecordingClipboard final : public app::AppClipboardService {
public:
    QCoro::Task<std::optional<QString>> readText() override { co_return copied; }
    QCoro::Task<app::AppClipboardContent> readContent() override { co_return app::AppClipboardContent{}; }
    QCoro::Task<void> copyText(QString text) override {
        copied = text;
        co_return;
    }
    std::optional<QString> copied;
};

// The default size is larger than a thumbnail needs but quick to encode; the colour and size can
// be set for the screenshot.
QByteArray encoded(const char* format, QColor colour = Qt::darkCyan, QSize size = QSize(320, 180)) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

Node imageNode(Attributes attributes) { return Node::create(names::image, attributes); }

// Captures by value because the server keeps the handler and calls it long after the arguments of
// this call are gone.
LocalHttpServer::Handler answer(int status, QByteArray body, QByteArray type = "application/json") {
    return [=](const LocalHttpServer::Request&) { return LocalHttpServer::Response{status, body, type}; };
}

// Four results, each with a different gap. The first is complete, with blanks round its small
// address. The second has no regular address and must be dropped. The third lacks the small
// address and the user, the fourth lacks every preview address and the user's name.
constexpr const char* kMixedResults =
    "{\"results\":["
    "    {\"urls\":{\"regular\":\"https://img/1\",\"small\":\" https://img/1s \",\"thumb\":\"https://img/1t\"},\"user\":{\"name\":\"Mei\"}},"
    "    {\"urls\":{\"thumb\":\"https://img/2t\"},\"user\":{\"name\":\"NoRegular\"}},"
    "    {\"urls\":{\"regular\":\"https://img/3\",\"thumb\":\"https://img/3t\"}},"
    "    {\"urls\":{\"regular\":\"https://img/4\"},\"user\":{}}"
    "]}";

}  // namespace document_images_test

using namespace document_images_test;

class DocumentImagesTest : public QObject {
    Q_OBJECT

private:
    // The workspace, the dialogs and the picker are made anew by init() before every test and data
    // row, so files stored by one row cannot change the names that the next one gets.
    std::unique_ptr<QTemporaryDir> workspace_;
    std::shared_ptr<ChosenFiles> dialogs_;
    std::unique_ptr<app::AppFilePicker> picker_;
    RecordingClipboard clipboard_;
    DocumentImagesClock clock_;

    // Hands out plain pointers to this object's members, so it must be called after init(), and
    // the result must not be used once the next init() has replaced the picker and the workspace.
    DocumentImageActionServices actions() {
        return DocumentImageActionServices{picker_.get(), &clipboard_, nullptr, &clock_, workspace_->path()};
    }
    // Writes the file to the top of the workspace, outside editor_covers, so that storedImages()
    // does not count it. The file is closed on return, so a later reader finds all its bytes.
    QString pickedFile(const QByteArray& bytes, const QString& name) {
        QFile file(workspace_->filePath(name));
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        return file.fileName();
    }
    // Empty when the folder does not exist, so it also serves to show that nothing was ever
    // stored.
    QStringList storedImages() const {
        return QDir(workspace_->filePath(QStringLiteral("editor_covers"))).entryList(QDir::Files);
    }

private Q_SLOTS:
    void init() {
        workspace_ = std::make_unique<QTemporaryDir>();
        dialogs_ = std::make_shared<ChosenFiles>();
        picker_ = std::make_unique<app::AppFilePicker>(dialogs_);
        // The clipboard is a member that outlives a single test, so its content has to be cleared
        // by hand.
        clipboard_.copied.reset();
    }

    void bothMenusShowTheAlignment_data() {
        QTest::addColumn<QString>("align");
        QTest::addColumn<QString>("shown");
        // An image without the attribute is shown as centred, though the document does not say so.
        QTest::newRow("absent") << QString() << "center";
        QTest::newRow("left") << "left" << "left";
        QTest::newRow("right") << "right" << "right";
    }
    void bothMenusShowTheAlignment() {
        QFETCH(QString, align);
        QFETCH(QString, shown);
        Attributes attributes{{names::url, "https://example.com/a.png"}};
        // with() returns a changed copy, hence the assignment.
        if (!align.isEmpty()) attributes = attributes.with(names::align, align.toStdString());
        EditorState state(Document::fromBlocks({imageNode(attributes), Node::paragraph()}));
        const Node image = state.document().nodeAt({0});
        QCOMPARE(documentImageAlignment(image), shown);

        // The two menus find their image differently: the strip by the node's key, the other by
        // the selection. Both must mark the same button, and no other, as the loop checks for all
        // three.
        DocumentImageActionMenu strip(state, actions());
        strip.setImage(image.key());
        DocumentImageMenu menu(state, Selection::collapsed({0}, 0), DocumentImageMenuServices{actions()});
        for (const QString& value : {QStringLiteral("left"), QStringLiteral("center"), QStringLiteral("right")}) {
            const QString suffix = value == QLatin1String("center") ? QStringLiteral("Center") : value == QLatin1String("left") ? QStringLiteral("Left") : QStringLiteral("Right");
            QCOMPARE(strip.findChild<QToolButton*>(QStringLiteral("documentImageAlign") + suffix)->property("selected").toBool(), value == shown);
            QCOMPARE(menu.findChild<QToolButton*>(QStringLiteral("documentImageMenuAlign") + suffix)->isChecked(), value == shown);
        }
    }

    // Width, height and address must survive a click on an alignment button. The comparison covers
    // the complete set of attributes, so a lost or an additional one fails too.
    void alignChangesOnlyAlign() {
        EditorState state(Document::fromBlocks(
            {imageNode({{names::url, "https://example.com/a.png"}, {names::width, 240}, {names::height, 120}})}));
        DocumentImageActionMenu strip(state, actions());
        strip.setImage(state.document().nodeAt({0}).key());
        QTest::mouseClick(strip.findChild<QToolButton*>(QStringLiteral("documentImageAlignRight")), Qt::LeftButton);
        const Attributes expected{{names::url, "https://example.com/a.png"}, {names::width, 240}, {names::height, 120},
                                  {names::align, "right"}};
        QCOMPARE(state.document().nodeAt({0}).attributes(), expected);
        QVERIFY(strip.findChild<QToolButton*>(QStringLiteral("documentImageAlignRight"))->property("selected").toBool());
    }

    void copySource_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("copied");
        QTest::newRow("address") << "https://example.com/a.png" << true;
        QTest::newRow("blank") << "   " << false;
        // A null string stands for an image without an address attribute; the row above has the
        // attribute but only blanks in it.
        QTest::newRow("absent") << QString() << false;
    }
    void copySource() {
        QFETCH(QString, url);
        QFETCH(bool, copied);
        Attributes attributes;
        if (!url.isNull()) attributes = attributes.with(names::url, url.toStdString());
        EditorState state(Document::fromBlocks({imageNode(attributes)}));
        // The returned flag and the clipboard must agree: on false nothing may have been written,
        // so the user's earlier clipboard content stays.
        QCOMPARE(test::run(copyDocumentImageSource(&state, state.document().nodeAt({0}).key(), actions())), copied);
        QCOMPARE(clipboard_.copied.has_value(), copied);
        if (copied) QCOMPARE(*clipboard_.copied, url);
    }

    void replaceStoresThePickedFile() {
        EditorState state(Document::fromBlocks({imageNode({{names::url, "https://example.com/old.png"}})}));
        // Taken once and used for the cancelled replacement, the real one and the deletion. The
        // block therefore has to keep its key when its address changes.
        const quint64 key = state.document().nodeAt({0}).key();
        // Cancelled: nothing changes.
        QVERIFY(!test::run(replaceDocumentImageWithLocal(&state, key, actions())));
        QCOMPARE(state.document().nodeAt({0}).attributes().text(names::url), QStringLiteral("https://example.com/old.png"));
        QVERIFY(storedImages().isEmpty());

        const QByteArray jpeg = encoded("JPEG");
        dialogs_->files = QStringList{pickedFile(jpeg, QStringLiteral("photo.jpg"))};
        QVERIFY(test::run(replaceDocumentImageWithLocal(&state, key, actions())));
        const QString url = state.document().nodeAt({0}).attributes().text(names::url);
        // The clock's 1700000000000 ms become 1700000000000000 in the name, and the extension is
        // .png although a JPEG was picked.
        QCOMPARE(url, QDir(workspace_->path()).filePath(QStringLiteral("editor_covers/cover_1700000000000000.png")));
        QFile stored(url);
        QVERIFY(stored.open(QIODevice::ReadOnly));
        QCOMPARE(stored.readAll(), jpeg);

        // Delete removes the block; the file stays.
        deleteDocumentImage(state, key);
        // The image was the only block, and deleting it leaves a document with no blocks at all.
        QCOMPARE(state.document().blockCount(), 0);
        QVERIFY(QFile::exists(url));
    }

    void insertImageBlock_data() {
        QTest::addColumn<QString>("caretText");
        QTest::addColumn<bool>("range");
        QTest::addColumn<QStringList>("types");
        // The empty paragraph gives way to the image. A new paragraph follows it, and "tail" stays
        // last.
        QTest::newRow("empty paragraph") << QString() << false << QStringList{"image", "paragraph", "paragraph"};
        QTest::newRow("after text") << "Hello" << false << QStringList{"paragraph", "image", "paragraph", "paragraph"};
        // A selected range is refused, and the document keeps its two paragraphs.
        QTest::newRow("range") << "Hello" << true << QStringList{"paragraph", "paragraph"};
    }
    void insertImageBlock() {
        QFETCH(QString, caretText);
        QFETCH(bool, range);
        QFETCH(QStringList, types);
        EditorState state(Document::fromBlocks({Node::paragraph(caretText), Node::paragraph(QStringLiteral("tail"))}));
        // The caret goes to the end of the text, 5 for "Hello" and 0 for the empty paragraph.
        state.setSelection(range ? Selection::single({0}, 0, 2) : Selection::collapsed({0}, int(caretText.size())));
        // Counted after the selection is set, so that the difference measured at the end belongs
        // to the insertion alone.
        const int undoBefore = state.undoManager().undoCount();
        QCOMPARE(insertDocumentImageBlock(state, QStringLiteral("https://example.com/a.png")), !range);
        QStringList shown;
        for (int i = 0; i < state.document().blockCount(); ++i) shown << state.document().nodeAt({i}).type();
        QCOMPARE(shown, types);
        if (range) return;
        // Without text the image takes the place of block 0; after "Hello" it becomes block 1.
        const int image = caretText.isEmpty() ? 0 : 1;
        // Width and height are present with null values, not absent, and the alignment is written
        // out as "center".
        QCOMPARE(state.document().nodeAt({image}).attributes(),
                 (Attributes{{names::url, "https://example.com/a.png"}, {names::align, "center"},
                             {names::width, nullptr}, {names::height, nullptr}}));
        // The caret moves to the new empty paragraph below the image, where typing can continue.
        QCOMPARE(*state.selection(), Selection::collapsed({image + 1}, 0));
        QCOMPARE(state.document().nodeAt({image + 1}).plainText(), QString());
        if (!caretText.isEmpty()) QCOMPARE(state.document().nodeAt({0}).plainText(), caretText);
        // Image and paragraph form one undo step, so a single undo takes back both.
        QCOMPARE(state.undoManager().undoCount(), undoBefore + 1);
    }

    void webAddressCheck_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("https") << "  https://example.com/a.png " << true;
        QTest::newRow("http") << "http://example.com/a.png" << true;
        QTest::newRow("ftp") << "ftp://example.com/a.png" << false;
        QTest::newRow("no host") << "https:///a.png" << false;
        QTest::newRow("empty") << "  " << false;
        QTest::newRow("words") << "not an address" << false;
    }
    void webAddressCheck() {
        QFETCH(QString, text);
        QFETCH(bool, accepted);
        QCOMPARE(isDocumentImageWebAddress(text), accepted);
        EditorState state(Document::fromBlocks({Node::paragraph()}));
        state.setSelection(Selection::collapsed({0}, 0));
        // The same texts also go through the menu, to show that the field follows the check: an
        // accepted address becomes an image, a refused one leaves the paragraph and sets an error.
        DocumentImageMenu menu(state, state.selection(), DocumentImageMenuServices{actions()});
        menu.setSource(DocumentImageMenu::Source::Url);
        menu.findChild<QLineEdit*>(QStringLiteral("documentImageUrlField"))->setText(text);
        QTest::mouseClick(menu.findChild<QPushButton*>(QStringLiteral("documentImageUrlDone")), Qt::LeftButton);
        QCOMPARE(state.document().nodeAt({0}).type(), accepted ? names::image : names::paragraph);
        QCOMPARE(menu.errorText().has_value(), !accepted);
        // Blanks around the address are accepted but not stored.
        if (accepted) QCOMPARE(state.document().nodeAt({0}).attributes().text(names::url), text.trimmed());
        // Another source clears the error; the typed address stays.
        menu.setSource(DocumentImageMenu::Source::Unsplash);
        menu.setSource(DocumentImageMenu::Source::Url);
        QVERIFY(!menu.errorText());
        // The field keeps the text exactly as it was typed, outer blanks included.
        QCOMPARE(menu.findChild<QLineEdit*>(QStringLiteral("documentImageUrlField"))->text(), text);
    }

    // Follows one menu through a chain of searches and inserts. The steps build on each other: the
    // results and request counts checked later depend on the searches before them, so the order
    // matters.
    void photoSearchAndInsert() {
        LocalHttpServer server;
        // The search handler captures the body and the status by reference, so changing them below
        // changes the next reply without a new route.
        QByteArray searchBody = kMixedResults;
        int searchStatus = 200;
        server.route(QStringLiteral("GET"), QStringLiteral("/search/photos"), [&](const LocalHttpServer::Request&) {
            return LocalHttpServer::Response{searchStatus, searchBody, "application/json"};
        });
        server.route(QStringLiteral("GET"), QStringLiteral("/photo.png"), answer(200, encoded("PNG"), "image/png"));
        server.route(QStringLiteral("GET"), QStringLiteral("/page.html"), answer(200, "<html></html>", "text/html"));
        server.route(QStringLiteral("GET"), QStringLiteral("/gone.png"), answer(404, "", "text/plain"));
        QNetworkAccessManager network;
        // Both base addresses lead to the local server, so no request leaves the machine.
        platform::OnlinePhotoSearchClient photos(network, {}, {server.baseUrl(), server.baseUrl()});
        QString key;
        EditorState state(Document::fromBlocks({Node::paragraph()}));
        state.setSelection(Selection::collapsed({0}, 0));
        // The key is fetched through a function and not copied, so the key set further down takes
        // effect in a menu that already exists.
        DocumentImageMenu menu(state, state.selection(),
                               DocumentImageMenuServices{actions(), &photos, nullptr, [&key] { return key; }});
        menu.setSource(DocumentImageMenu::Source::Unsplash);
        auto* field = menu.findChild<QLineEdit*>(QStringLiteral("documentImageSearchField"));

        // Without a key nothing is sent.
        field->setText(QStringLiteral("sea"));
        test::run(menu.searchPhotos());
        QVERIFY(server.requests().isEmpty());
        QCOMPARE(*menu.errorText(), l10n::textOf(QStringLiteral("coverWorkSearchKeyMissing"), {{QStringLiteral("provider"), QStringLiteral("Unsplash")}}));

        key = QStringLiteral("0123abcd");
        test::run(menu.searchPhotos());
        // The first request overall, which shows that the search without a key did not reach the
        // server.
        QCOMPARE(server.requests().size(), 1);
        QCOMPARE(server.requests()[0].target,
                 QStringLiteral("/search/photos?client_id=0123abcd&query=sea&order_by=popular&page=1&per_page=18"));
        // Three of the four results remain. The small address is trimmed and preferred to the
        // thumb, the thumb fills in when small is missing, and with neither the preview is empty.
        // Without a user's name the credit is "Unsplash".
        QCOMPARE(menu.results(),
                 (QList<platform::EditorPhotoResult>{{"https://img/1", "https://img/1s", "Mei"},
                                                      {"https://img/3", "https://img/3t", "Unsplash"},
                                                      {"https://img/4", "", "Unsplash"}}));
        QVERIFY(!menu.errorText());

        // A refusal keeps the earlier results.
        searchStatus = 401;
        test::run(menu.searchPhotos());
        QCOMPARE(menu.results().size(), 3);
        QCOMPARE(*menu.errorText(), QStringLiteral("Unsplash 401"));
        // The message label may show only when there are no results. With three still listed, the
        // error must not cover them.
        QVERIFY(!menu.findChild<QLabel*>(QStringLiteral("documentImageResultsMessage"))->isVisibleTo(&menu) ||
                menu.results().isEmpty());

        // Blanks only: results cleared, nothing sent.
        field->setText(QStringLiteral("   "));
        test::run(menu.searchPhotos());
        QVERIFY(menu.results().isEmpty());
        // Still the two requests made with the key, the good one and the refused one.
        QCOMPARE(server.requests().size(), 2);

        // Invalid JSON with no results shows the error's text.
        searchStatus = 200;
        searchBody = "{not json";
        field->setText(QStringLiteral("sea"));
        test::run(menu.searchPhotos());
        // The blank search had emptied the list, so there are no earlier results to keep and the
        // message label shows the error.
        QVERIFY(menu.results().isEmpty());
        QCOMPARE(*menu.errorText(), QStringLiteral("Unsplash sent a reply that is not a JSON object"));
        QCOMPARE(menu.findChild<QLabel*>(QStringLiteral("documentImageResultsMessage"))->text(), *menu.errorText());

        // A download that is no picture writes nothing; a failed one says so.
        test::run(menu.insertPhoto({server.baseUrl().toString() + QStringLiteral("/page.html"), {}, {}}));
        // The server answered 200, so it is the content that keeps the page from being stored. The
        // document stays unchanged as well.
        QVERIFY(storedImages().isEmpty());
        QCOMPARE(state.document().nodeAt({0}).type(), names::paragraph);
        test::run(menu.insertPhoto({server.baseUrl().toString() + QStringLiteral("/gone.png"), {}, {}}));
        QCOMPARE(*menu.errorText(), QStringLiteral("Download failed (404)"));
        // The address of the running insertion is cleared after a failure too, or the menu would
        // go on showing a download that has ended.
        QVERIFY(!menu.insertingUrl());

        test::run(menu.insertPhoto({server.baseUrl().toString() + QStringLiteral("/photo.png"), {}, {}}));
        // The first possible name is still free, so neither failed download has left a file
        // behind.
        QCOMPARE(storedImages(), QStringList{QStringLiteral("cover_1700000000000000.png")});
        QCOMPARE(state.document().nodeAt({0}).type(), names::image);
        QVERIFY(state.document().nodeAt({0}).attributes().text(names::url).endsWith(QStringLiteral("cover_1700000000000000.png")));
    }

    void localSourceInsertsThePickedImage() {
        EditorState state(Document::fromBlocks({Node::paragraph()}));
        state.setSelection(Selection::collapsed({0}, 0));
        DocumentImageMenu menu(state, state.selection(), DocumentImageMenuServices{actions()});
        // No file is chosen yet, so this run counts as cancelled. The same menu must still work
        // for the second run, at the original selection.
        test::run(menu.insertLocalImage());
        QCOMPARE(state.document().blockCount(), 1);
        dialogs_->files = QStringList{pickedFile(encoded("PNG"), QStringLiteral("mine.png"))};
        test::run(menu.insertLocalImage());
        QCOMPARE(state.document().nodeAt({0}).type(), names::image);
        QCOMPARE(*state.selection(), Selection::collapsed({1}, 0));
    }

    void hoverStripScreenshot() {
        test::ScopedProductLook look;
        const QString picture = pickedFile(encoded("PNG", QColor(0x4f, 0x7c, 0x8a), QSize(480, 270)), QStringLiteral("view.png"));
        QNetworkAccessManager network;
        images::ImageLoader loader(network, {workspace_->path()}, QString());
        // The image asks for a width of 360 while the file is 480 wide, so the drawn size shows
        // whether the attribute is respected.
        EditorState state(Document::fromBlocks({Node::paragraph(QStringLiteral("A chapter with a picture.")),
                                                imageNode({{names::url, picture.toStdString()}, {names::width, 360}}),
                                                Node::paragraph(QStringLiteral("Text after the picture."))}));
        EditorView view(state);
        const auto builders = buildDocumentBlockComponentBuilders(loader);
        // The builders are shared under their base type. The concrete one is needed for
        // pictureRect() and for the hover controller, and the same instance is registered with the
        // view, so all three work with one set of image data.
        auto images = std::dynamic_pointer_cast<DocumentImageBlockComponentBuilder>(builders.at(names::image));
        view.setBlockComponent(names::image, images);
        DocumentImageHoverController hover(view, images, actions());
        view.resize(640, 480);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        // Loading ends in the event loop, and the geometry below means nothing until the picture
        // is there.
        QTRY_VERIFY(loader.cached(picture).has_value());
        // The block takes the picture's size once the view lays it out again.
        const auto pictureShown = [&] {
            // nodeRect is optional and is read here for block 1, the image between the two
            // paragraphs. It is asked again on every poll, because the layout changes once the
            // picture has arrived.
            const QRectF block = *view.selectionGeometry().nodeRect({1});
            return images->pictureRect(state.document().nodeAt({1}), view.editorStyle(), block).width() > 300;
        };
        QTRY_VERIFY(pictureShown());
        const QRectF block = *view.selectionGeometry().nodeRect({1});
        const QRectF shown = images->pictureRect(state.document().nodeAt({1}), view.editorStyle(), block);
        // Half a pixel of slack allows for rounding of the 360 asked for.
        QVERIFY(shown.width() <= 360.5);
        // The image has no alignment attribute, so it has to sit near the middle of its block.
        QVERIFY(qAbs(shown.center().x() - block.center().x()) < 30);
        hover.hoverAt(shown.center());
        QVERIFY(hover.menu()->isVisible());
        // QRect::right() is left + width - 1, so 1 is added to get the true edge: a menu at 100
        // with width 50 has right() 149 and ends at 150. The strip sits 10 pixels inside the
        // picture's right edge, and likewise below its top.
        QCOMPARE(hover.menu()->geometry().right() + 1, qRound(shown.right()) - 10);
        QCOMPARE(hover.menu()->geometry().top(), qRound(shown.top()) + 10);
        QVERIFY(view.grab().save(test::screenshotPath(QStringLiteral("editor/document-image-hover-menu.png"))));
        QCOMPARE(view.mirrorViolationCount(), 0);
        // A point in the corner of the view, outside the picture, must hide the strip again.
        hover.hoverAt(QPointF(2, 2));
        QVERIFY(!hover.menu()->isVisible());
    }
};

QUILLORY_TEST_CLASS(DocumentImagesTest)
#include "document_images_test.moc"
