/*
 * Checks the avatars and person cards built by the shared factories: which initials, icon or
 * picture they show, how large they are, and whether they take taps. One image loader, made before
 * the first test, serves the tests that look for pictures; loads finish later on the event loop,
 * so those results are waited for. The last test puts several cards on one page for a screenshot
 * and a legibility check.
 */
#include "product_look.h"
#include "scoped_product_look.h"
#include "test_registry.h"

#include "shared/cards/community_avatar.h"
#include "shared/cards/elided_label.h"
#include "shared/cards/person_cards.h"
#include "shared/cards/user_avatar.h"
#include "shared/images/image_loader.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

using namespace quillory::cards;

class PersonCardsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this once before the other tests. The loader is built here and not with the
    // members, so that the folder is known to exist before its path is used.
    void initTestCase() {
        QVERIFY(folder_.isValid());
        loader_ = std::make_unique<quillory::images::ImageLoader>(network_, QStringList{folder_.path()}, QString());
    }

    void theCommunityAvatarsFallback_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<double>("radius");
        QTest::addColumn<QString>("initials");
        QTest::addColumn<int>("font");
        QTest::newRow("radius 10") << QStringLiteral("星河书院") << 10.0 << QStringLiteral("星") << 9;
        // Radius 16 and 17 stand on either side of a limit: the same name gives one initial at 16
        // and two at 17. The font grows more slowly than the circle, from 14 at radius 17 to 16 at
        // radius 32.
        QTest::newRow("radius 16") << QStringLiteral("Ada Lovelace") << 16.0 << QStringLiteral("A") << 13;
        QTest::newRow("radius 17") << QStringLiteral("Ada Lovelace") << 17.0 << QStringLiteral("Ad") << 14;
        // The thumb and its skin tone are two code points but one visible character, so two
        // initials here mean the whole emoji and the character after it. Counting code units would
        // cut the emoji apart.
        QTest::newRow("radius 32") << QStringLiteral("\U0001F44D\U0001F3FD林") << 32.0
                                   << QStringLiteral("\U0001F44D\U0001F3FD林") << 16;
        QTest::newRow("empty name") << QString() << 32.0 << QString() << 16;
    }
    void theCommunityAvatarsFallback() {
        QFETCH(QString, name);
        QFETCH(double, radius);
        QFETCH(QString, initials);
        QFETCH(int, font);
        QCOMPARE(communityAvatarInitials(name, radius), initials);
        QCOMPARE(communityAvatarFontPixelSize(radius), font);
        CommunityAvatar avatar(name, QString(), radius, loader_.get());
        // The widget is a square of twice the radius, so radius 17 gives 34 by 34.
        QCOMPARE(avatar.size(), QSize(int(radius * 2), int(radius * 2)));
        QVERIFY(avatar.showsFallback());
        QVERIFY(!avatar.showsPicture());
    }

    void fallbackWithoutPicture_data() {
        QTest::addColumn<QString>("address");
        QTest::newRow("spaces") << QStringLiteral("   ");
        QTest::newRow("ftp is a missing local path") << QStringLiteral("ftp://example.org/a.png");
        QTest::newRow("missing file") << QStringLiteral("/no/such/avatar.png");
    }
    void fallbackWithoutPicture() {
        QFETCH(QString, address);
        UserAvatar* avatar = createUserCircleAvatar(QStringLiteral("林"), address, 20, std::nullopt, loader_.get());
        // The factory gives back a plain pointer and no parent is set, so the test takes
        // ownership.
        std::unique_ptr<UserAvatar> owner(avatar);
        // Checked at once, without running the event loop: for these addresses the fallback shows
        // from the start. Radius 20 then gives the 40 by 40 size below.
        QVERIFY(avatar->showsFallback());
        QVERIFY(!avatar->showsPicture());
        QCOMPARE(avatar->size(), QSize(40, 40));
        QVERIFY(!buildLocalFileAvatar(address, new QWidget, 40, loader_.get()));
    }

    void localFiles() {
        // The file exists and is named like an image, so it differs from a missing path: the
        // failure appears only when its contents are read.
        const QString notPicture = folder_.filePath(QStringLiteral("avatar.png"));
        QFile file(notPicture);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not a picture");
        // Closed first, so that the bytes are on disk before the loader opens the file.
        file.close();
        // The spy is set before the avatar is made, so it cannot miss the signal.
        QSignalSpy settled(loader_.get(), &quillory::images::ImageLoader::loadSettled);
        std::unique_ptr<UserAvatar> broken(createUserCircleAvatar(QStringLiteral("a"), notPicture, 20, std::nullopt,
                                                                  loader_.get()));
        // The signal comes for a failed load as well. Without this wait the fallback check could
        // pass merely because nothing had been read yet.
        QTRY_COMPARE(settled.count(), 1);
        QVERIFY(broken->showsFallback());

        const QString picture = folder_.filePath(QStringLiteral("real.png"));
        QImage image(4, 4, QImage::Format_ARGB32);
        image.fill(Qt::red);
        QVERIFY(image.save(picture));
        std::unique_ptr<UserAvatar> good(
            createUserCircleAvatar(QStringLiteral("a"), picture, 20, std::nullopt, loader_.get()));
        // The picture replaces the fallback only after its load ends, hence the retrying check.
        // The two are never expected together.
        QTRY_VERIFY(good->showsPicture());
        QVERIFY(!good->showsFallback());
    }

    void initials_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("circle");
        QTest::addColumn<QString>("profile");
        QTest::newRow("empty") << QString() << "?" << "?";
        // The two widgets differ here: the circle avatar skips the leading space and shows the
        // first visible character, while the profile card takes the space itself.
        QTest::newRow("leading space") << QStringLiteral(" 林墨") << QStringLiteral("林") << QStringLiteral(" ");
        QTest::newRow("emoji") << QString::fromUtf8("👍🏽 x") << QString::fromUtf8("👍🏽") << QString::fromUtf8("👍🏽");
    }
    void initials() {
        QFETCH(QString, name);
        QFETCH(QString, circle);
        QFETCH(QString, profile);
        std::unique_ptr<UserAvatar> avatar(createUserCircleAvatar(name, QString(), 20, std::nullopt, nullptr));
        QCOMPARE(avatar->findChild<AvatarInitialCircle*>()->initial(), circle);
        std::unique_ptr<QWidget> card(createSharedAuthorProfileCard({name, QString(), QString(), QString(), {}, {}}, nullptr));
        QCOMPARE(card->findChild<AvatarInitialCircle*>()->initial(), profile);
    }

    // A name is given as well, so the icon has to take precedence over an initial that could have
    // been shown.
    void iconWinsOverName() {
        const QIcon icon = QApplication::style()->standardIcon(QStyle::SP_FileIcon);
        std::unique_ptr<UserAvatar> avatar(createUserCircleAvatar(QStringLiteral("名"), QString(), 18, icon, nullptr));
        QVERIFY(avatar->findChild<AvatarInitialCircle*>()->showsIcon());
    }

    void gridCellHidesBlankSubtitleAndTaps() {
        int taps = 0;
        std::unique_ptr<QWidget> cell(
            createSharedUserGridCell({QStringLiteral("林"), QString(), QStringLiteral("   "), 26, [&] { ++taps; }, nullptr},
                                     nullptr));
        // A subtitle made only of spaces creates no label at all, so it takes up no room in the
        // layout.
        QVERIFY(!cell->findChild<ElidedLabel*>(QStringLiteral("subtitle")));
        cell->resize(120, 172);
        cell->show();
        // The click lands near the cell's corner, away from the picture and the text, so the whole
        // cell must respond to taps.
        QTest::mouseClick(cell.get(), Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(taps, 1);
    }

    void screenshot() {
        // Declared before the page, so the look is in force while the cards are built and is
        // undone only after they are destroyed.
        const quillory::test::ScopedProductLook look;
        QWidget page;
        page.setAutoFillBackground(true);
        auto* column = new QVBoxLayout(&page);
        // The layout gives each card to the page as its child, so the page deletes them all when
        // the test ends.
        column->addWidget(createSharedUserTile({QStringLiteral("评论"), std::nullopt, 18, nullptr, {}}));
        column->addWidget(createSharedUserGridCell({QStringLiteral("林墨"), QString(), QStringLiteral("12 作品 · 30 粉丝"), 26, {}, nullptr},
                                                   nullptr));
        column->addWidget(createSharedAuthorProfileCard(
            {QStringLiteral("沈舟"), QString(), QStringLiteral("2026-12-01 加入"), QStringLiteral("已生效"),
             QApplication::style()->standardIcon(QStyle::SP_DialogApplyButton), {}},
            nullptr));
        page.resize(360, 360);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        // The helper returns the path it saved to, and the file's existence is what shows that the
        // capture worked.
        QVERIFY(QFileInfo::exists(
            quillory::test::saveProductScreenshot(page, QStringLiteral("cards/person_cards"))));
        const QStringList illegible = quillory::test::illegibleButtons(page);
        // The entries found are joined into the failure message, one to a line, so a failing run
        // names them.
        QVERIFY2(illegible.isEmpty(), qPrintable(illegible.join(u'\n')));
    }

private:
    // Members are destroyed in reverse order, so the loader goes first, before the network manager
    // and the folder it was built with. Keep it declared last.
    QTemporaryDir folder_;
    QNetworkAccessManager network_;
    std::unique_ptr<quillory::images::ImageLoader> loader_;
};

// The class is declared in a source file, so the code moc generates for Q_OBJECT is included right
// after the registration.
QUILLORY_TEST_CLASS(PersonCardsTest)
#include "person_cards_test.moc"
