// The account pages' pictures through the product's own avatar services,
// signed in against the local account server: a library pick and a cropped
// upload on the profile page, and the legacy card's portrait.

#include "booted_user_product.h"
#include "fake_quillory_server.h"
#include "open_panel.h"
#include "product_look.h"
#include "scoped_language.h"
#include "scoped_product_look.h"
#include "task_runner.h"
#include "test_registry.h"

#include "app/app_root_view.h"
#include "app/modular/app_service_registry.h"
#include "app/router/app_router.h"
#include "core/json.h"
#include "features/onboarding/data/onboarding_store.h"
#include "features/story_bible/presentation/story_character_avatar_picker_sheet.h"
#include "features/user/application/user_session_controller.h"
#include "features/user/application/user_session_notifier.h"
#include "shell/app_file_picker.h"
#include "shell/app_panel.h"

#include <QAbstractButton>
#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QListView>
#include <QPainter>
#include <QPointer>
#include <QTest>

using namespace quillory;
using booted_user_product::BootedProduct;
using quillory::test::FakeQuilloryServer;

namespace user_avatar_road_test {

// The fake server finds its queued answers and its recorded requests by method and path, so the
// tests queue and look up with the same constants.
const QString kGet = QStringLiteral("GET");
const QString kPatch = QStringLiteral("PATCH");
const QString kPost = QStringLiteral("POST");
const QString kLegacyCard = QStringLiteral("/migration/ambrel/user-card");

// The system's file dialog, answering the one picture the author picks.
class RoadChosenPicture final : public app::FileDialogs {
public:
    explicit RoadChosenPicture(QString path) : path_(std::move(path)) {}
    // The request is ignored and nothing is awaited, so every call answers the same single path at
    // once. The count lets a test check that one click opened the dialog exactly once.
    QCoro::Task<std::optional<QStringList>> openFiles(app::FileDialogRequest) override {
        ++asked;
        std::optional<QStringList> answer = QStringList{path_};
        co_return answer;
    }
    QCoro::Task<std::optional<QString>> openFolder(QString) override { co_return std::nullopt; }

    int asked = 0;

private:
    QString path_;
};

// A square of the colour with a white head, as the catalogue's SVG cells come.
QByteArray roadCatalogueCell(const char* colour) {
    // The colour goes into the markup as it is, so it must be text that SVG accepts as a fill,
    // such as "#81c784".
    return QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 10 10\"><rect width=\"10\" "
                      "height=\"10\" fill=\"") +
           colour + "\"/><circle cx=\"5\" cy=\"4\" r=\"2\" fill=\"#fff\"/></svg>";
}

// Mira signed in on the product whose account server is the fake, the
// uploads kept by the server's "local" provider, and a 640 x 480 photo on
// disk for the file dialog to answer.
struct AvatarRoad {
    // The answers are queued before the product is built, since the product gets the server on
    // construction and may call it while starting. The stored token r1 is exchanged for r2 and j2,
    // and j2 is the bearer token the upload test later looks for.
    AvatarRoad() {
        server.enqueue(kPost, QStringLiteral("/auth/refresh"),
                       FakeQuilloryServer::authAnswer(QStringLiteral("r2"), QStringLiteral("j2")));
        // Mira has a picture already, so the session's own default-avatar pick
        // never takes the catalogue or profile answers queued for a road.
        server.enqueue(kGet, QStringLiteral("/user/me"),
                       FakeQuilloryServer::userRecord(json::Json{
                           {"id", "u1"}, {"nickname", "Mira"}, {"avatarUrl", "https://cdn.example/mira.png"}}));
        server.keepUploads();
        product = std::make_unique<BootedProduct>(server, QStringLiteral("r1"));
        // The light square is 200 x 200 from (220, 140), so its centre is (320, 240), the centre
        // of the 640 x 480 photo.
        QImage photo(640, 480, QImage::Format_RGB32);
        photo.fill(QColor(0x3a, 0x6e, 0xa5));
        QPainter painter(&photo);
        painter.fillRect(QRect(220, 140, 200, 200), QColor(0xf2, 0xc1, 0x7d));
        // Painting is ended before the image is saved, so the file holds the finished picture and
        // no painter is still active on it.
        painter.end();
        // The photo lies in the profile's home folder, so the product has to exist first. The name
        // face.png comes back in uploadedUrl(), and the two must change together.
        photoPath = QDir(product->profile.homePath()).filePath(QStringLiteral("face.png"));
        photo.save(photoPath, "PNG");
        dialogs = std::make_shared<RoadChosenPicture>(photoPath);
    }
    // The session provider is shared by the whole process and was given a controller taken from
    // this product's registry. The destructor body runs before the members are destroyed, so the
    // provider is disposed while the product still exists.
    ~AvatarRoad() { quillory::user::userSessionProvider().dispose(); }
    AvatarRoad(const AvatarRoad&) = delete;
    AvatarRoad& operator=(const AvatarRoad&) = delete;

    // Running and signed in, past the onboarding, the file dialog answering the photo.
    bool signIn() {
        // The registry is used further down, so the product must be running first. The wait keeps
        // the event loop turning, which lets the start-up work and the server's answers go on
        // meanwhile. A timeout returns false, and the test's QVERIFY reports it.
        if (!QTest::qWaitFor([this] { return product->view->phase() == app::AppRootView::Phase::Running; }, 15000)) {
            return false;
        }
        if (!QTest::qWaitFor([this] { return product->session.state().isAuthenticated(); }, 5000)) return false;
        const std::shared_ptr<app::AppServiceRegistry> registry = product->view->registry();
        // The account pages follow the process-wide session, as in the shipped product.
        quillory::user::userSessionProvider().init(registry->get<quillory::user::UserSessionController>().get());
        registry->get<onboarding::OnboardingStore>()->markCompleted(false);
        // Registered before the tests open a page, so a click on an upload button reaches the fake
        // dialog and not the system's.
        registry->registerSingleton(std::make_shared<app::AppFilePicker>(dialogs));
        return true;
    }

    // Goes to the location and polls up to five seconds for a widget with the page's object name,
    // returning null if none turns up. A page that is found exists but may still be loading, so
    // callers wait separately for the data they need.
    QWidget* open(const char* location, const char* pageName) {
        product->view->router()->go(QString::fromLatin1(location));
        QWidget* page = nullptr;
        const bool shown = QTest::qWaitFor(
            [&] { return (page = product->view->findChild<QWidget*>(QString::fromLatin1(pageName))) != nullptr; },
            5000);
        return shown ? page : nullptr;
    }

    // Looks once, without waiting, through the whole view. The result is null when no button has
    // that object name, so the page has to be open before this is called.
    QAbstractButton* button(const char* name) const {
        return product->view->findChild<QAbstractButton*>(QString::fromLatin1(name));
    }

    // The open sheet once it has faded in.
    app::AppPanelLayer* shownPanel() const {
        // The layer is looked up afresh on each poll, so a panel that opens late is still found.
        // The fade counts as over when neither the layer nor its card carries a graphics effect;
        // clicks and screenshots before that would meet a half-shown sheet.
        app::AppPanelLayer* layer = nullptr;
        const bool faded = QTest::qWaitFor(
            [&] {
                layer = quillory::test::openPanel(*product->view);
                return layer != nullptr && layer->graphicsEffect() == nullptr &&
                       layer->card()->graphicsEffect() == nullptr;
            },
            5000);
        return faded ? layer : nullptr;
    }

    // The crop sheet's confirm, once the picture is decoded.
    bool confirmCrop() {
        // Each step that fails returns false: no panel, no confirm button, a button that stays
        // disabled, or a sheet that stays open. True means the sheet has closed, not that the
        // upload has reached the server, so the tests still wait for the request.
        app::AppPanelLayer* layer = shownPanel();
        if (layer == nullptr) return false;
        auto* confirm = layer->findChild<QAbstractButton*>(QStringLiteral("cropConfirm"));
        if (confirm == nullptr || !QTest::qWaitFor([confirm] { return confirm->isEnabled(); }, 5000)) return false;
        QTest::mouseClick(confirm, Qt::LeftButton);
        return QTest::qWaitFor([this] { return quillory::test::openPanel(*product->view) == nullptr; }, 5000);
    }

    // What the avatar repository kept of the one upload.
    QImage keptUpload() const {
        // Exactly one file must be there. With none or several the result is a null image of size
        // 0 x 0, so the callers' size comparison fails.
        const QDir folder(QDir(product->profile.supportFolder()).filePath(QStringLiteral("nouvra_workspace/avatars")));
        const QFileInfoList files = folder.entryInfoList(QDir::Files);
        return files.size() == 1 ? QImage(files.first().filePath()) : QImage();
    }

    QString uploadedUrl() const { return server.apiBaseUrl() + QStringLiteral("/upload/files/uploads/1-face.png"); }

    // Reads the latest matching request. The result is a null value when nothing was sent or the
    // body is not JSON, so the tests wait for the request count before they read members from it.
    json::Json lastBody(const QString& method, const QString& path) const {
        const QList<FakeQuilloryServer::Request> sent = server.requestsTo(method, path);
        if (sent.isEmpty()) return json::Json();
        return json::parse(QByteArrayView(sent.constLast().body)).value_or(json::Json());
    }

    // Members are destroyed in reverse order, so declaring the server first keeps it alive until
    // the product that talks to it is gone.
    FakeQuilloryServer server;
    std::unique_ptr<BootedProduct> product;
    QString photoPath;
    // Shared with the picker that signIn() registers, so a test can read the count of the same
    // dialog the product asked.
    std::shared_ptr<RoadChosenPicture> dialogs;
};

}  // namespace user_avatar_road_test

using user_avatar_road_test::AvatarRoad;

// Each test builds its own AvatarRoad, so queued answers and recorded requests never pass from one
// test to the next.
class UserAvatarRoadTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void aLibraryPickReachesTheAccountServer() {
        const quillory::test::ScopedProductLook look;
        // The text tables, which the host installs before the product starts.
        const quillory::test::ScopedLanguage texts(QStringLiteral("en"));
        // Declared after the look and the language, so the product is destroyed before either of
        // them is put back.
        AvatarRoad road;
        QVERIFY(road.signIn());
        const char* colours[] = {"#e57373", "#64b5f6", "#81c784", "#ffb74d", "#ba68c8", "#4db6ac", "#f06292", "#a1887f"};
        json::Json items = json::Json::array();
        // Paths count from 0 and ids from 1: the third colour, #81c784, is served at /pics/2.svg,
        // has id 3 and stands in row 2 of the grid. That is the one picked below.
        for (int i = 0; i < int(std::size(colours)); ++i) {
            const QString path = QStringLiteral("/pics/%1.svg").arg(i);
            items.push_back({{"id", i + 1}, {"picture", path.toStdString()}});
            FakeQuilloryServer::Reply cell =
                FakeQuilloryServer::answer(200, user_avatar_road_test::roadCatalogueCell(colours[i]));
            cell.contentType = "image/svg+xml";
            road.server.enqueue(user_avatar_road_test::kGet, path, cell);
        }
        // The parse result is dereferenced without a check, so this literal has to stay valid
        // JSON.
        road.server.enqueue(user_avatar_road_test::kGet, QStringLiteral("/term"),
                            FakeQuilloryServer::dataList(*json::parse(QByteArrayView(
                                R"([{"id":3,"title":"卡通","titleEn":"Cartoon"},{"id":4,"title":"女","titleEn":"Female"}])"))));
        road.server.enqueue(user_avatar_road_test::kGet, QStringLiteral("/avatar"),
                            FakeQuilloryServer::dataList(items, qint64(items.size())));
        // The catalogue lists relative paths, but the account must be sent a full address, so the
        // expected value puts the server's base in front.
        const QString chosen = road.server.apiBaseUrl() + QStringLiteral("/pics/2.svg");
        // Queued before the click that causes the request. The answer repeats the chosen address,
        // which the session is expected to hold at the end.
        road.server.enqueue(user_avatar_road_test::kPatch, QStringLiteral("/user/profile"),
                            FakeQuilloryServer::userRecord(json::Json{
                                {"id", "u1"}, {"nickname", "Mira"}, {"avatarUrl", chosen.toStdString()}}));
        QVERIFY(road.open("/user/profile", "user-profile-page") != nullptr);

        QAbstractButton* library = road.button("user-profile-avatar-library");
        QVERIFY(library != nullptr && library->isVisible());
        QTest::mouseClick(library, Qt::LeftButton);
        app::AppPanelLayer* layer = road.shownPanel();
        QVERIFY(layer != nullptr);
        auto* grid = layer->findChild<QListView*>(QStringLiteral("avatarGrid"));
        QVERIFY(grid != nullptr);
        // The rows arrive from the server after the sheet opens, so the count is polled. It must
        // reach 8 before allShown() means anything, because that check is also true for an empty
        // grid.
        QTRY_COMPARE_WITH_TIMEOUT(grid->model()->rowCount(), int(std::size(colours)), 30000);
        // The grid fills the sheet below the tabs.
        QVERIFY2(grid->height() > layer->card()->height() * 2 / 3,
                 qPrintable(QStringLiteral("%1 of %2").arg(grid->height()).arg(layer->card()->height())));
        // Every cell shows its picture before the picture is taken.
        auto* cells = qobject_cast<story_bible::OnlineAvatarCellDelegate*>(grid->itemDelegate());
        QVERIFY(cells != nullptr);
        // Asks the delegate about each row's address and stops at the first one without a picture.
        const auto allShown = [grid, cells] {
            for (int row = 0; row < grid->model()->rowCount(); ++row) {
                const QModelIndex cell = grid->model()->index(row, 0);
                if (!cells->hasPicture(cell.data(story_bible::OnlineAvatarGridModel::UrlRole).toString())) return false;
            }
            return true;
        };
        QTRY_VERIFY(allShown());
        const QString picture = quillory::test::saveProductScreenshot(*road.product->view, QStringLiteral("user/avatar-picker-sheet"));
        QVERIFY(QFileInfo::exists(picture));

        // visualRect() answers in viewport coordinates, so the click goes to the viewport and not
        // to the grid itself. Row 2 is the picture at /pics/2.svg.
        const QRect cell = grid->visualRect(grid->model()->index(2, 0));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        QTRY_COMPARE(road.server.requestsTo(user_avatar_road_test::kPatch, QStringLiteral("/user/profile")).size(), 1);
        const json::Json sent = road.lastBody(user_avatar_road_test::kPatch, QStringLiteral("/user/profile"));
        QCOMPARE(QString::fromStdString(sent.value("avatarUrl", std::string())), chosen);
        // Only the picture was changed, yet the nickname must travel in the same request.
        QCOMPARE(QString::fromStdString(sent.value("nickname", std::string())), QStringLiteral("Mira"));
        // The request is recorded before its answer has been handled, so the session's picture is
        // polled and not read once.
        QTRY_COMPARE(road.product->session.state().identity->avatarUrl, std::optional<QString>(chosen));
        // A library pick uploads nothing.
        QVERIFY(road.server.requestsTo(user_avatar_road_test::kPost, QStringLiteral("/upload/file")).isEmpty());
    }

    // Follows the upload from the dialog through the crop sheet to the stored file, then to the
    // profile request and the session.
    void aCroppedUploadReachesTheAccountServer() {
        AvatarRoad road;
        QVERIFY(road.signIn());
        road.server.enqueue(user_avatar_road_test::kPatch, QStringLiteral("/user/profile"),
                            FakeQuilloryServer::userRecord(json::Json{
                                {"id", "u1"}, {"nickname", "Mira"}, {"avatarUrl", road.uploadedUrl().toStdString()}}));
        QVERIFY(road.open("/user/profile", "user-profile-page") != nullptr);

        QAbstractButton* upload = road.button("user-profile-avatar-upload");
        QVERIFY(upload != nullptr && upload->isVisible());
        QTest::mouseClick(upload, Qt::LeftButton);
        QVERIFY(road.confirmCrop());
        QCOMPARE(road.dialogs->asked, 1);
        // The profile request carries the address of the uploaded file, so it comes after the
        // upload. Once it is seen, the uploads can be counted without another wait.
        QTRY_COMPARE(road.server.requestsTo(user_avatar_road_test::kPatch, QStringLiteral("/user/profile")).size(), 1);
        const QList<FakeQuilloryServer::Request> uploads =
            road.server.requestsTo(user_avatar_road_test::kPost, QStringLiteral("/upload/file"));
        QCOMPARE(uploads.size(), 1);
        // j2 is the token from the queued refresh answer, so this shows that the upload was made
        // as the signed-in account.
        QCOMPARE(uploads.first().headers.value(QStringLiteral("authorization")), QStringLiteral("Bearer j2"));
        const json::Json sent = road.lastBody(user_avatar_road_test::kPatch, QStringLiteral("/user/profile"));
        QCOMPARE(QString::fromStdString(sent.value("avatarUrl", std::string())), road.uploadedUrl());
        // The square crop of the photo, at the account avatar's size.
        const QImage kept = road.keptUpload();
        QCOMPARE(kept.size(), QSize(200, 200));
        QTRY_COMPARE(road.product->session.state().identity->avatarUrl, std::optional<QString>(road.uploadedUrl()));
    }

    // Unlike the profile page, this card takes two steps: the crop uploads the portrait at once,
    // and the card is patched only when save is clicked.
    void theLegacyCardPortraitIsUploadedAndSaved() {
        AvatarRoad road;
        QVERIFY(road.signIn());
        road.server.enqueue(user_avatar_road_test::kGet, user_avatar_road_test::kLegacyCard,
                            FakeQuilloryServer::legacyCard(json::Json{{"occupation", "Teacher"}}));
        QVERIFY(road.open("/user/legacy-card", "legacy-user-card-page") != nullptr);
        QTRY_COMPARE(road.server.requestsTo(user_avatar_road_test::kGet, user_avatar_road_test::kLegacyCard).size(), 1);

        QAbstractButton* change = road.button("legacy-user-card-image-change");
        QVERIFY(change != nullptr);
        // Shown once the card has loaded.
        QTRY_VERIFY(change->isVisible() && change->isEnabled());
        QTest::mouseClick(change, Qt::LeftButton);
        QVERIFY(road.confirmCrop());
        QTRY_COMPARE(road.server.requestsTo(user_avatar_road_test::kPost, QStringLiteral("/upload/file")).size(), 1);
        QAbstractButton* save = road.button("legacy-user-card-save");
        // The upload being recorded does not mean its answer has arrived, so the test waits until
        // the button can be clicked.
        QTRY_VERIFY(save->isEnabled());
        // A portrait of the card's size.
        QCOMPARE(road.keptUpload().size(), QSize(800, 1200));
        // The card on the server changes with the save.
        QVERIFY(road.server.requestsTo(user_avatar_road_test::kPatch, user_avatar_road_test::kLegacyCard).isEmpty());
        // Queued only after the check that no card request has been sent, and before the click
        // that sends one.
        road.server.enqueue(user_avatar_road_test::kPatch, user_avatar_road_test::kLegacyCard,
                            FakeQuilloryServer::legacyCard(json::Json{
                                {"occupation", "Teacher"}, {"imageUrl", road.uploadedUrl().toStdString()}}));
        QTest::mouseClick(save, Qt::LeftButton);
        QTRY_COMPARE(road.server.requestsTo(user_avatar_road_test::kPatch, user_avatar_road_test::kLegacyCard).size(), 1);
        const json::Json sent = road.lastBody(user_avatar_road_test::kPatch, user_avatar_road_test::kLegacyCard);
        QCOMPARE(QString::fromStdString(sent.value("imageUrl", std::string())), road.uploadedUrl());
    }
};

QUILLORY_TEST_CLASS(UserAvatarRoadTest)
#include "user_avatar_road_test.moc"
