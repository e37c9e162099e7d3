/*
 * Checks the invite poster and the card that shares it: which theme a code gets, what the poster
 * shows, whether the painted QR code still matches its link, and how a share ends when the sheet
 * is unavailable or the save fails. Card tests build a CardRig first, adjust its services, and
 * then build the card from them and give it content. A share runs from the captured picture to the
 * scripted share service, falls back to the gallery when that answers Unavailable, and ends with a
 * snack text and the shared signal. The last test saves pictures of the card in two languages.
 */
#include "test_registry.h"

#include "scoped_language.h"
#include "scoped_product_look.h"
#include "screenshots.h"
#include "test_locations.h"

#include "features/invite/domain/invite_share_poster_theme.h"
#include "features/invite/presentation/invite_qr_card.h"
#include "features/invite/presentation/invite_share_poster.h"
#include "l10n/app_localizations.h"
#include "local_http_server.h"
#include "platform/photos/picture_gallery_saver.h"
#include "shared/images/image_loader.h"
#include "shell/app_share_service.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTransform>

#include <QCoroSignal>

#include <cmath>

using namespace quillory;
using namespace quillory::invite;

namespace invite_qr_card_test {

// Shares as told; counts the calls and what they carried.
class ScriptedPosterShare final : public app::AppShareService {
public:
    // The payload comes by value, so it lives in the coroutine's own frame and outlasts the wait
    // below. The call is counted and its files are noted before that wait, so a test can read both
    // while the share is still held.
    QCoro::Task<app::ShareResult> share(app::SharePayload payload) override {
        ++calls;
        // A payload without files is recorded as an empty list, so files describes the latest call
        // and keeps nothing from an earlier one.
        files = payload.filePaths.value_or(QStringList());
        // Held until the test lets the share sheet answer.
        if (held) co_await qCoro(&gate, &QTimer::timeout);
        // Read after the wait, so a test may still change the result while the share is held.
        co_return result;
    }
    bool supportsWeChatSessionShare() const override { return false; }
    QCoro::Task<std::optional<app::ShareResult>> shareToWeChatSession(app::SharePayload) override {
        co_return std::nullopt;
    }
    QCoro::Task<bool> showInFileManager(QStringList) override { co_return false; }
    // With this default a share that succeeds in capturing falls through to the gallery, which
    // both share tests depend on.
    app::ShareResult result = app::ShareResult::Unavailable;
    bool held = false;
    // Its timeout releases a held share. A signal is not remembered, so a timeout that fires
    // before share() is waiting does not release it.
    QTimer gate;
    int calls = 0;
    QStringList files;
};

// Refuses each save by returning a map, not by throwing. The error text "full" stays out of the
// snack: the failed-save test expects the card's own failure text alone.
class FailingGallery final : public platform::PictureGallerySaver {
public:
    QCoro::Task<QVariantMap> saveFile(QString) override {
        co_return QVariantMap{{QStringLiteral("isSuccess"), false}, {QStringLiteral("errorMessage"), QStringLiteral("full")}};
    }
};

// Leaves the inviter label and avatar address at their defaults, so a test that needs them sets
// them itself. An empty code gives a link that ends in "invite=", and the poster then hides its
// code line.
InvitePosterContent contentFor(const QString& code, InviteSharePosterType type = InviteSharePosterType::friendInvite) {
    InvitePosterContent content;
    content.link = QStringLiteral("https://quillory.example/invite/entry?invite=") + code;
    content.inviteCode = code;
    content.appTitle = QStringLiteral("Quillory 墨笺");
    content.type = type;
    content.title = QStringLiteral("Quillory");
    content.subtitle = QStringLiteral("Smart novel and e-book writing tool");
    content.codeLabel = QStringLiteral("Invite code · ");
    return content;
}

// Folders and services for one card. The snack lambda holds this, so the rig must stay where it
// was built and outlive the card; the tests declare it before the card, which is therefore
// destroyed first.
struct CardRig {
    CardRig() {
        services.share = share;
        // The pictures folder lies inside the temporary directory, so a save stays out of the
        // user's own pictures and goes when the rig does.
        services.gallery = std::make_shared<platform::PicturesFolderGallerySaver>(dir.filePath(QStringLiteral("Pictures")));
        services.snack = [this](const QString& text) { snacks << text; };
        // Named here but not created; a test that wants files there beforehand makes the folder
        // itself.
        services.pictureFolder = dir.filePath(QStringLiteral("cache/invite-posters"));
        services.assetFolder = quillory::test::builtAssetFolder();
    }
    InviteQrCardTexts texts() const {
        return {QStringLiteral("Generate a QR share image with your invite code."), QStringLiteral("Share QR code"),
                QStringLiteral("Write with Quillory"), QStringLiteral("Failed to generate QR code. Please try again."),
                QStringLiteral("Copy invite code"), QStringLiteral("Copy download link")};
    }

    // Declared first and so destroyed last: the directory is removed after the services that point
    // into it have been released.
    QTemporaryDir dir;
    // Kept by its concrete type so that tests can script it and read its counters. Its initializer
    // runs before the constructor body, which copies the pointer into services.
    std::shared_ptr<ScriptedPosterShare> share = std::make_shared<ScriptedPosterShare>();
    InviteQrCardServices services;
    QStringList snacks;
};

}  // namespace invite_qr_card_test

using namespace invite_qr_card_test;

// Qt Test runs the private slots in order of declaration, after initTestCase. A slot whose name
// ends in _data fills the table for its namesake, which then runs once for each row.
class InviteQrCardTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Moves QStandardPaths to its test locations, so code that asks for the user's folders does
    // not touch the real ones.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // The blank-padded "  abc " must give the same index as "ABC", 0, so blanks around a code and
    // its letter case do not change the poster's look. An empty code is valid too and gives 0.
    void aCodeWearsItsTheme_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("index");
        QTest::newRow("empty") << "" << 0;
        QTest::newRow("A") << "A" << 1;
        QTest::newRow("abc in blanks") << "  abc " << 0;
        QTest::newRow("ABC") << "ABC" << 0;
        QTest::newRow("ABC234") << "ABC234" << 2;
    }
    void aCodeWearsItsTheme() {
        QFETCH(QString, code);
        QFETCH(int, index);
        QCOMPARE(resolveInviteSharePosterThemeIndex(code), index);
    }

    // The background depends on type and code together: community with ABC234 (index 2) gives the
    // paper mountains, a friend invite with no code (index 0) the ink morning.
    void thePosterShowsWhatItIsGiven() {
        InviteSharePoster poster(quillory::test::builtAssetFolder());
        poster.setContent(contentFor(QStringLiteral("ABC234"), InviteSharePosterType::community));
        QCOMPARE(poster.backgroundAsset(), QStringLiteral("assets/images/invite_posters/community_paper_mountains.webp"));
        QVERIFY(poster.showsCodeLine());
        InvitePosterContent empty = contentFor(QString());
        empty.inviterLabel = QStringLiteral("Invited by Mira");
        // An address of blanks counts as no avatar, even with an inviter label set.
        empty.avatarUrl = QStringLiteral("   ");
        poster.setContent(empty);
        QCOMPARE(poster.backgroundAsset(), QStringLiteral("assets/images/invite_posters/friend_ink_morning.webp"));
        QVERIFY(!poster.showsCodeLine());
        QVERIFY(!poster.showsAvatar());
        empty.avatarUrl = QStringLiteral("https://cdn.example/a.png");
        poster.setContent(empty);
        // The avatar's place shows as soon as there is an address, before a picture has arrived;
        // hasAvatarPicture() answers for the picture itself.
        QVERIFY(poster.showsAvatar());
    }

    void theInvitersPictureFillsItsCircle() {
        QImage face(40, 40, QImage::Format_RGB32);
        face.fill(Qt::darkRed);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        face.save(&buffer, "PNG");
        quillory::test::LocalHttpServer server;
        // The lambda copies png at this point, so the image has to be encoded into the buffer
        // before the route is set.
        server.route(QStringLiteral("GET"), QStringLiteral("/face.png"),
                     [png](const quillory::test::LocalHttpServer::Request&) {
                         return quillory::test::LocalHttpServer::Response{200, png, "image/png"};
                     });
        // Declared before the rig, so it is destroyed after the card and the image loader that use
        // it.
        QNetworkAccessManager network;
        CardRig rig;
        rig.services.images = std::make_shared<images::ImageLoader>(network, QStringList(), QString());
        InviteQrCard card(rig.services);
        InvitePosterContent content = contentFor(QStringLiteral("K7Q2"));
        content.inviterLabel = QStringLiteral("Invited by Mira");
        content.avatarUrl = server.baseUrl().toString() + QStringLiteral("/face.png");
        card.setContent(
            content, rig.texts(), [] {}, [] {});
        // The picture comes over HTTP while the event loop runs, so the check is retried until it
        // holds or times out.
        QTRY_VERIFY(card.poster()->hasAvatarPicture());
    }

    void theCapturedCodeIsTheLinksCode() {
        CardRig rig;
        InviteQrCard card(rig.services);
        card.setContent(contentFor(QStringLiteral("K7Q2")), rig.texts(), [] {}, [] {});
        card.resize(360, 600);
        // The card has to be laid out before a capture; without that, sharing ends in the failure
        // text, as a later test shows.
        card.show();
        QVERIFY(QTest::qWaitForWindowExposed(&card));
        const InviteSharePoster& poster = *card.poster();
        const QImage captured = poster.capture(3);
        // 360 by 450 points at a scale of 3.
        QCOMPARE(captured.size(), QSize(1080, 1350));
        // Worked out afresh from the link, so the pixels are compared with the link's code and not
        // with the poster's own record of it.
        const std::optional<images::QrModules> expected = images::qrCodeModules(poster.content().link);
        QVERIFY(expected.has_value());
        QCOMPARE(poster.qrModules()->width, expected->width);
        // The capture is 360 points wide whatever the poster's width on screen, with the poster
        // centred in it. For a poster 320 wide, left is -20, and the transform takes x = 0 to 3 *
        // (0 + 20) = pixel 60. The later translated() moves the square from poster points to
        // capture points by the same shift.
        const qreal left = (poster.width() - 360) / 2.0;
        const QRectF area = poster.qrSquare(QTransform::fromScale(3, 3).translate(-left, 0)).translated(-left, 0);
        const qreal module = area.width() / expected->width;
        QVERIFY(module * 3 >= 3);
        for (int y = 0; y < expected->width; ++y) {
            for (int x = 0; x < expected->width; ++x) {
                // Sampling the middle keeps clear of the neighbours. With modules of 3 pixels the
                // first centre lies 1.5 pixels in and rounds to 2, still inside that module's
                // pixels 0 to 2.
                const QPointF centre = area.topLeft() + QPointF((x + 0.5) * module, (y + 0.5) * module);
                const QColor seen = captured.pixelColor((centre * 3).toPoint());
                QVERIFY2((qGray(seen.rgb()) < 128) == expected->isDark(x, y), qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
            }
        }
    }

    void aLinkOfThreeHundredCharactersKeepsThreePixelsAModule() {
        InviteSharePoster poster(quillory::test::builtAssetFolder());
        InvitePosterContent content = contentFor(QStringLiteral("K7Q2"));
        content.link += QStringLiteral("&from=");
        // The link is 55 characters long by now, 49 with the code and 6 for "&from=", so 245 fill
        // characters bring it to 300.
        content.link += QString(300 - content.link.size(), u'x');
        QCOMPARE(content.link.size(), 300);
        poster.setContent(content);
        poster.resize(InviteSharePoster::kMaxWidth, poster.heightForWidth(InviteSharePoster::kMaxWidth));
        QVERIFY(poster.qrModules().has_value());
        // qrSquare() answers in poster points, so its width is multiplied by the scale before it
        // is divided among the modules.
        const qreal pixels = poster.qrSquare(QTransform::fromScale(3, 3)).width() * 3 / poster.qrModules()->width;
        QVERIFY2(pixels >= 3, qPrintable(QString::number(pixels)));
    }

    // At the smallest width a 305-character link's modules come to 1.38 pixels: each is painted
    // a whole pixel from a whole-pixel corner, all alike, as the product's own QR picture is.
    void theModulesAreWholeDevicePixels_data() {
        QTest::addColumn<qreal>("ratio");
        QTest::addColumn<qreal>("offset");
        QTest::newRow("one pixel a point") << 1.0 << 0.0;
        QTest::newRow("a fractional offset") << 1.0 << 0.4;
        QTest::newRow("a scale of one and a half") << 1.5 << 0.0;
        QTest::newRow("the capture's scale") << 3.0 << 0.25;
    }

    void theModulesAreWholeDevicePixels() {
        QFETCH(qreal, ratio);
        QFETCH(qreal, offset);
        InviteSharePoster poster(quillory::test::builtAssetFolder());
        InvitePosterContent content = contentFor(QStringLiteral("K7Q2"));
        content.link += QStringLiteral("&from=");
        content.link += QString(305 - content.link.size(), u'x');
        poster.setContent(content);
        poster.resize(300, poster.heightForWidth(300));
        QVERIFY(poster.qrModules().has_value());
        // Scales after shifting: a point p lands at ratio * (p + offset). In the last row the
        // poster's origin falls on device pixel 0.75, so a square that ignored the transform would
        // start between pixels.
        const QTransform toDevice = QTransform::fromScale(ratio, ratio).translate(offset, offset);
        const QRectF square = toDevice.mapRect(poster.qrSquare(toDevice));
        const qreal module = square.width() / poster.qrModules()->width;
        QCOMPARE(module, std::round(module));
        QVERIFY(module >= 1);
        QCOMPARE(square.left(), std::round(square.left()));
        QCOMPARE(square.top(), std::round(square.top()));
        // Rounding to device pixels may push the square slightly past its area, so one point on
        // each side is allowed.
        QVERIFY(poster.qrArea().contains(poster.qrSquare(toDevice).adjusted(1, 1, -1, -1)));
    }

    void anUnavailableShareKeepsThePictureInThePictures() {
        // The snack's "Poster saved to " is compared as English text.
        const quillory::test::ScopedLanguage scoped(QStringLiteral("en"));
        CardRig rig;
        InviteQrCard card(rig.services);
        card.setContent(contentFor(QStringLiteral("K7Q2")), rig.texts(), [] {}, [] {});
        card.show();
        QVERIFY(QTest::qWaitForWindowExposed(&card));
        // Listed before the share and compared again at the end, to show that the card adds no
        // picture to the system's temporary folder.
        const QStringList before = QDir::temp().entryList({QStringLiteral("invite_qr_*")}, QDir::Files);
        // An earlier share's picture of two days ago goes at this share; one of an hour ago stays.
        QVERIFY(QDir().mkpath(rig.services.pictureFolder));
        const QDir folder(rig.services.pictureFolder);
        const std::pair<const char*, int> earlier[] = {{"invite_qr_old.png", -48 * 3600},
                                                       {"invite_qr_recent.png", -3600}};
        for (const auto& [name, age] : earlier) {
            QFile file(folder.filePath(QLatin1String(name)));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("png");
            // Bytes still buffered would be written on close and renew the modification time set
            // next.
            QVERIFY(file.flush());
            QVERIFY(file.setFileTime(QDateTime::currentDateTimeUtc().addSecs(age),
                                     QFileDevice::FileModificationTime));
        }
        rig.share->held = true;
        rig.share->gate.setSingleShot(true);
        QSignalSpy shared(&card, &InviteQrCard::shared);
        QTest::mouseClick(card.findChild<QPushButton*>(QStringLiteral("invite-qr-share")), Qt::LeftButton);
        // A second press while the first runs finds the button disabled.
        QVERIFY(card.isBusy());
        QVERIFY(!card.findChild<QPushButton*>(QStringLiteral("invite-qr-share"))->isEnabled());
        // Calls the card directly, past the disabled button, so the card's own busy check has to
        // turn it away; calls must stay at 1.
        card.shareImage();
        // Fires once the event loop runs, which happens inside the wait below.
        rig.share->gate.start(0);
        QVERIFY(shared.wait());
        QCOMPARE(rig.share->calls, 1);
        QVERIFY(!folder.exists(QStringLiteral("invite_qr_old.png")));
        QVERIFY(folder.exists(QStringLiteral("invite_qr_recent.png")));
        QCOMPARE(rig.share->files.size(), 1);
        QVERIFY(rig.share->files.first().startsWith(rig.services.pictureFolder));
        // Neither the group nor others may read the folder with the shared pictures; the masked
        // bits must come out empty.
        QCOMPARE(QFile::permissions(rig.services.pictureFolder) & (QFileDevice::ReadOther | QFileDevice::ReadGroup),
                 QFileDevice::Permissions());
        const QStringList kept = QDir(rig.dir.filePath(QStringLiteral("Pictures"))).entryList(QDir::Files);
        // Also guards the first() calls below, since a failed comparison leaves the test.
        QCOMPARE(kept.size(), 1);
        QCOMPARE(rig.snacks.size(), 1);
        QCOMPARE(rig.snacks.first(), QStringLiteral("Poster saved to ") +
                                         QDir::toNativeSeparators(rig.dir.filePath(QStringLiteral("Pictures/")) + kept.first()));
        QVERIFY(QImage(rig.dir.filePath(QStringLiteral("Pictures/")) + kept.first()).size() == QSize(1080, 1350));
        QCOMPARE(QDir::temp().entryList({QStringLiteral("invite_qr_*")}, QDir::Files), before);
        QVERIFY(card.findChild<QPushButton*>(QStringLiteral("invite-qr-share"))->isEnabled());
    }

    // The two rows fail at different points, one in the gallery after the share is unavailable and
    // one at the capture because the card was never shown. Both must end alike: one signal, one
    // text and a usable share button.
    void aFailedSaveSaysSoAndFreesTheButtons_data() {
        QTest::addColumn<bool>("laidOut");
        QTest::newRow("the gallery refuses") << true;
        QTest::newRow("nothing laid out to capture") << false;
    }
    void aFailedSaveSaysSoAndFreesTheButtons() {
        QFETCH(bool, laidOut);
        CardRig rig;
        rig.services.gallery = std::make_shared<FailingGallery>();
        InviteQrCard card(rig.services);
        card.setContent(contentFor(QStringLiteral("K7Q2")), rig.texts(), {}, [] {});
        if (laidOut) {
            card.show();
            QVERIFY(QTest::qWaitForWindowExposed(&card));
        }
        QSignalSpy shared(&card, &InviteQrCard::shared);
        card.shareImage();
        // Compares the count and does not wait for a new signal, because a share that fails early
        // may have emitted it before shareImage() returned.
        QTRY_COMPARE(shared.size(), 1);
        QCOMPARE(rig.snacks, QStringList{QStringLiteral("Failed to generate QR code. Please try again.")});
        QVERIFY(card.findChild<QPushButton*>(QStringLiteral("invite-qr-share"))->isEnabled());
        // Without a copy-code action its button stays off.
        QVERIFY(!card.findChild<QToolButton*>(QStringLiteral("invite-qr-copy-code"))->isEnabled());
        QVERIFY(card.findChild<QToolButton*>(QStringLiteral("invite-qr-copy-link"))->isEnabled());
    }

    void screenshots_data() {
        QTest::addColumn<QString>("language");
        QTest::newRow("en") << "en";
        QTest::newRow("zh") << "zh";
    }
    void screenshots() {
        QFETCH(QString, language);
        const quillory::test::ScopedLanguage scoped(language);
        const quillory::test::ScopedProductLook look;
        const bool zh = language == u"zh";
        // One picture to take; an inviter of nullopt leaves the poster without an inviter label.
        struct Shot {
            const char* name;
            QString code;
            InviteSharePosterType type;
            QString title;
            QString subtitle;
            std::optional<QString> inviter;
        };
        // The first three codes are ones from the theme table, with indexes 1, 2 and 0, so the
        // pictures cover different backgrounds.
        const Shot shots[] = {
            {"personal", QStringLiteral("A"), InviteSharePosterType::friendInvite, QStringLiteral("Quillory"),
             zh ? QStringLiteral("智能小说电子书创作工具") : QStringLiteral("Smart novel and e-book writing tool"),
             zh ? QStringLiteral("邀请人：林舟") : QStringLiteral("Invited by Lin Zhou")},
            {"academy", QStringLiteral("ABC234"), InviteSharePosterType::community,
             zh ? QStringLiteral("「雾港书院」邀请你加入") : QStringLiteral("Join “Harbour Fog Academy”"),
             zh ? QStringLiteral("和同频写作者一起创作、交流、发现灵感。")
                : QStringLiteral("Create, exchange ideas, and find inspiration with fellow writers."),
             zh ? QStringLiteral("邀请人：林舟") : QStringLiteral("Invited by Lin Zhou")},
            {"entity", QStringLiteral("ABC"), InviteSharePosterType::friendInvite, QStringLiteral("雾港旧事"),
             zh ? QStringLiteral("一座港城守着它的秘密") : QStringLiteral("A harbour town keeps its secrets."),
             std::nullopt},
            {"night", QStringLiteral("K2"), InviteSharePosterType::friendInvite, QStringLiteral("Quillory"),
             zh ? QStringLiteral("智能小说电子书创作工具") : QStringLiteral("Smart novel and e-book writing tool"),
             std::nullopt},
        };
        for (const Shot& shot : shots) {
            CardRig rig;
            InviteQrCard card(rig.services);
            InvitePosterContent content = contentFor(shot.code, shot.type);
            content.title = shot.title;
            content.subtitle = shot.subtitle;
            content.inviterLabel = shot.inviter;
            content.codeLabel = zh ? QStringLiteral("邀请码 · ") : QStringLiteral("Invite code · ");
            InviteQrCardTexts texts = rig.texts();
            texts.shareLabel = zh ? QStringLiteral("分享二维码") : QStringLiteral("Share QR code");
            if (zh)
                texts.description =
                    QStringLiteral("生成含邀请码的二维码分享图，好友扫码即可进入应用完成注册。");
            const bool personal = qstrcmp(shot.name, "personal") == 0;
            // The rig has no image loader set, so this address makes the poster keep a place for
            // the avatar and the picture is handed over below.
            if (personal) content.avatarUrl = QStringLiteral("https://cdn.example/lin.png");
            card.setContent(content, texts, [] {}, [] {});
            if (personal) {
                // The inviter's picture as it arrives from the loader.
                QImage face(64, 64, QImage::Format_ARGB32);
                face.fill(QColor(0xFFE9C9A8));
                QPainter paint(&face);
                paint.setPen(Qt::NoPen);
                paint.setBrush(QColor(0xFF8A5A44));
                paint.drawEllipse(QRectF(18, 10, 28, 28));
                // Reaches down to y = 86 in an image 64 high, so the lower part is cut off and it
                // reads as shoulders below the head.
                paint.drawEllipse(QRectF(6, 42, 52, 44));
                paint.end();
                card.poster()->setAvatar(face);
            }
            // Taken after the content is set, so the height fits this shot's texts and language.
            card.resize(380, card.sizeHint().height());
            card.show();
            QTest::qWait(20);
            // The name joins shot and language, as in qr-card-academy-zh, so the eight pictures do
            // not overwrite each other.
            quillory::test::saveProductScreenshot(card, QStringLiteral("invite/qr-card-%1-%2").arg(QLatin1String(shot.name), language));
        }
    }
};

// The moc include that follows is needed because a Q_OBJECT class is defined in this .cpp; without
// it the meta-object through which Qt Test finds the slots would be undefined.
QUILLORY_TEST_CLASS(InviteQrCardTest)
#include "invite_qr_card_test.moc"
