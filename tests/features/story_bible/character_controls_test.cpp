/*
 * Builds the character avatars, chips, tag field and rows as real widgets and checks their texts,
 * sizes, pixels and callbacks. The avatars get their pictures through one shared
 * CharacterAvatarPictures, which initTestCase equips with a file reader and an image loader before
 * the first avatar is painted. Pictures arrive some time after the widget is shown, so the tests
 * wait until the fallback letters are gone before they look at a pixel. The last slot lays the
 * controls out together and saves a screenshot.
 */
#include "solid_png.h"
#include "test_registry.h"

#include "local_http_server.h"
#include "product_look.h"

#include "features/story/presentation/character_avatar_pictures.h"
#include "features/story/presentation/character_chips.h"
#include "features/story_bible/presentation/character_detailed_row.h"
#include "features/story_bible/presentation/character_grid_list.h"
#include "features/story_bible/presentation/character_list_items.h"
#include "features/story_bible/presentation/character_tag_input_field.h"
#include "features/story/presentation/story_character_avatar.h"
#include "features/story/presentation/story_character_visuals.h"
#include "shared/appearance/app_color_scheme.h"
#include "shared/appearance/app_theme.h"
#include "shared/images/image_loader.h"

#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QInputMethodEvent>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <QUrl>

using namespace quillory;
using namespace quillory::story_bible;
using story::StoryCharacterProfile;

namespace {

// One rectangle fills the whole picture, so its centre has the given colour at any scale. The text
// starts as a QByteArray because two plain C strings can't be joined with a plus sign.
QByteArray controlsSvg(const char* colour) {
    return QByteArray("<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'><rect width='10' "
                      "height='10' fill='") +
           colour + "'/></svg>";
}

// Each profile gets the same id, c1, and the lead tier. A test that puts several characters side
// by side has to give the others their own ids.
StoryCharacterProfile controlsProfile(const QString& name, std::optional<QString> avatar = std::nullopt) {
    StoryCharacterProfile profile;
    profile.characterBlockId = QStringLiteral("c1");
    profile.name = name;
    profile.roleTier = story::StoryCharacterRoleTier::lead;
    profile.avatarUri = std::move(avatar);
    return profile;
}

// Stands in as the reader for local avatars and accepts any path, so the pictures can lie in a
// temporary folder. A file that can't be opened gives no value, while an empty file gives an empty
// array.
std::optional<QByteArray> readPlainFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    return file.readAll();
}

// Reads the middle of the avatar's square and not of the whole widget, because a badge takes up
// room outside the square. Grabbing renders the widget anew, so the result shows its present
// state.
QRgb centreOf(StoryCharacterAvatar& avatar) {
    const QImage picture = avatar.grab().toImage();
    const QRect square = avatar.squareRect();
    return picture.pixelColor(square.center()).rgb();
}

}  // namespace

class CharacterControlsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs once before all other slots. The reader and the loader are set on a shared object and
    // stay in place for every test, so a slot that changed them would affect those after it.
    void initTestCase() {
        test::applyProductLook();
        CharacterAvatarPictures::shared().setLocalReader(readPlainFile);
        loader_ = std::make_shared<images::ImageLoader>(network_, QStringList{}, QString());
        CharacterAvatarPictures::shared().setImageLoader(loader_);
    }

    // The fallback is the first character of the trimmed name and the one right after it. For Li
    // Lei that is L and i, not the initials of both words. A name of nothing but blanks, the wide
    // U+3000 included, gives a question mark.
    void fallbackLetters_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("initial");
        QTest::addColumn<QString>("second");
        QTest::newRow("blanks") << QStringLiteral("  \u3000 ") << QStringLiteral("?") << QString();
        QTest::newRow("latin") << QStringLiteral("Li Lei") << QStringLiteral("L") << QStringLiteral("i");
        QTest::newRow("one character") << QStringLiteral("林") << QStringLiteral("林") << QString();
        QTest::newRow("spaces around") << QStringLiteral("  林青 ") << QStringLiteral("林") << QStringLiteral("青");
        // Three emoji joined by U+200D look like one character but take eight UTF-16 units. The
        // fallback must keep them together, and x is then the second character.
        const QString family = QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467");
        QTest::newRow("joined emoji") << family + QStringLiteral("x") << family << QStringLiteral("x");
    }
    void fallbackLetters() {
        QFETCH(QString, name);
        QFETCH(QString, initial);
        QFETCH(QString, second);
        QCOMPARE(StoryCharacterVisuals::buildFallback(name), (StoryCharacterAvatarFallback{initial, second}));
    }

    // Each scheme colour is set to a different value, so a tier that takes the wrong one is
    // noticed. The secondary lead uses tertiary and the supporting tier uses secondary.
    void tierColoursComeFromTheScheme() {
        appearance::AppColorScheme scheme;
        scheme.primary = Qt::red;
        scheme.secondary = Qt::green;
        scheme.tertiary = Qt::blue;
        scheme.outline = Qt::gray;
        using story::StoryCharacterRoleTier;
        QCOMPARE(StoryCharacterVisuals::tierColor(scheme, StoryCharacterRoleTier::lead), QColor(Qt::red));
        QCOMPARE(StoryCharacterVisuals::tierColor(scheme, StoryCharacterRoleTier::secondaryLead), QColor(Qt::blue));
        QCOMPARE(StoryCharacterVisuals::tierColor(scheme, StoryCharacterRoleTier::supporting), QColor(Qt::green));
        QCOMPARE(StoryCharacterVisuals::tierColor(scheme, StoryCharacterRoleTier::temporary), QColor(Qt::gray));
        // A default QColor is invalid. The secondary lead then falls back to the secondary colour,
        // so it shares green with the supporting tier.
        scheme.tertiary = QColor();
        QCOMPARE(StoryCharacterVisuals::tierColor(scheme, StoryCharacterRoleTier::secondaryLead), QColor(Qt::green));
        const StoryCharacterCardDecoration box =
            StoryCharacterGraphTokens::compactDecoration(scheme, StoryCharacterRoleTier::lead);
        QCOMPARE(box.border, QColor(Qt::red));
        // QColor stores alpha as an integer, so 0.08 does not come back exactly. Rounding to whole
        // percent makes the comparison steady.
        QCOMPARE(qRound(box.fill.alphaF() * 100), 8);
        QCOMPARE(box.radius, 14.0);
        StoryCharacterProfile profile = controlsProfile(QStringLiteral("a"));
        // Five tags are one more than the labels allow, so the count below shows the cut at four.
        profile.tags = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"),
                        QStringLiteral("5")};
        // A stage name of blanks counts as none, and a real one is trimmed before it is shown.
        profile.powerStageName = QStringLiteral("  ");
        QCOMPARE(StoryCharacterVisuals::compactLabels(profile).size(), 4);
        QVERIFY(!StoryCharacterVisuals::powerStageName(profile).has_value());
        profile.powerStageName = QStringLiteral(" 筑基 ");
        QCOMPARE(StoryCharacterVisuals::powerStageName(profile), std::optional<QString>(QStringLiteral("筑基")));
    }

    // The kind is a key that the test turns into an address. Each source has its own colour, green
    // for the local file, blue for the PNG from the server and red for the SVG, so the pixel tells
    // which one was drawn. Rows that show no picture leave the colour at 0, and it is not
    // compared.
    void avatarResolution_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QRgb>("colour");
        QTest::newRow("empty") << QStringLiteral("empty") << false << QRgb(0);
        QTest::newRow("local png") << QStringLiteral("local") << true << QColor(0x20, 0xC0, 0x40).rgb();
        QTest::newRow("web png") << QStringLiteral("web.png") << true << QColor(0x30, 0x40, 0xD0).rgb();
        QTest::newRow("web SVG in capitals") << QStringLiteral("web.SVG") << true << QColor(0xFF, 0x00, 0x00).rgb();
        // A query after the suffix makes it a raster address: PNG bytes there decode as one.
        QTest::newRow("svg with a query") << QStringLiteral("web.svg?x=1") << true << QColor(0x30, 0x40, 0xD0).rgb();
        QTest::newRow("data uri") << QStringLiteral("data") << false << QRgb(0);
        QTest::newRow("missing file") << QStringLiteral("missing") << false << QRgb(0);
    }
    void avatarResolution() {
        QFETCH(QString, kind);
        QFETCH(bool, shown);
        QFETCH(QRgb, colour);
        QTemporaryDir dir;
        test::LocalHttpServer server;
        // One route answers every web row. Paths that end in .png and targets with ?x=1 get the
        // blue PNG, and the rest get the red SVG, so /a.SVG is served as SVG and /a.svg?x=1 as
        // PNG.
        server.routePrefix(QStringLiteral("GET"), QStringLiteral("/"), [](const test::LocalHttpServer::Request& r) {
            test::LocalHttpServer::Response reply;
            // No kept connection for the server's end to wait out.
            reply.headers.insert("Connection", "close");
            if (r.path.endsWith(QStringLiteral(".png")) || r.target.contains(QStringLiteral("?x=1"))) {
                reply.body = test::solidPng(QColor(0x30, 0x40, 0xD0), QSize(40, 40));
                reply.contentType = "image/png";
            } else {
                reply.body = controlsSvg("#ff0000");
                reply.contentType = "image/svg+xml";
            }
            return reply;
        });
        std::optional<QString> address;
        const QString local = dir.filePath(QStringLiteral("face.png"));
        if (kind == u"local") {
            QFile file(local);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(test::solidPng(QColor(0x20, 0xC0, 0x40), QSize(40, 40)));
            file.close();
            address = local;
        } else if (kind.startsWith(u"web")) {
            // Cutting the first three letters off the kind leaves the suffix, so web.svg?x=1
            // becomes /a.svg?x=1. The slash at the end of the base address is removed first, or
            // the path would start with two.
            address = server.baseUrl().toString(QUrl::StripTrailingSlash) + QStringLiteral("/a") + kind.mid(3);
        } else if (kind == u"data") {
            // The data holds a valid PNG, so the fallback in this row is due to the kind of
            // address and not to a broken picture.
            address = QStringLiteral("data:image/png;base64,") + QString::fromLatin1(test::solidPng(Qt::red, QSize(40, 40)).toBase64());
        } else if (kind == u"missing") {
            address = dir.filePath(QStringLiteral("gone.png"));
        }
        // The badge text is made of blanks, which has to count as no badge.
        StoryCharacterAvatar avatar(controlsProfile(QStringLiteral("林青"), address), 48, QStringLiteral("  "));
        avatar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&avatar));
        QVERIFY(!avatar.showsBadge());
        if (!shown) {
            // Whatever was asked for has settled by the time a second paint asks again.
            QTest::qWait(200);
            avatar.repaint();
            QVERIFY(avatar.showsFallback());
            return;
        }
        // Loading goes on in the event loop, so the test keeps it running until the letters give
        // way, for five seconds at most.
        QTRY_VERIFY_WITH_TIMEOUT(!avatar.showsFallback(), 5000);
        QCOMPARE(centreOf(avatar), colour);
        if (kind == u"local") {
            // The bytes first read stay in use after the file changes.
            QFile file(local);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(test::solidPng(Qt::black, QSize(40, 40)));
            file.close();
            // The second avatar has the same address but another size, 60 in place of 48. It must
            // therefore draw the bytes read earlier at a new size, and black would mean that the
            // file was read again.
            StoryCharacterAvatar again(controlsProfile(QStringLiteral("林青"), address), 60);
            again.show();
            QTRY_VERIFY_WITH_TIMEOUT(!again.showsFallback(), 5000);
            QCOMPARE(centreOf(again), colour);
        }
    }

    // The size given to the constructor is the side of the square. A badge makes the widget wider
    // than that and moves the square down, so code that places an avatar can't take 48 for its
    // full width.
    void aBadgeSitsOutsideTheSquare() {
        StoryCharacterAvatar avatar(controlsProfile(QStringLiteral("林青")), 48, QStringLiteral("3"));
        QVERIFY(avatar.showsBadge());
        QVERIFY(avatar.width() > 48 && avatar.squareRect().top() > 0);
    }

    // A separator or the Return key turns the typed text into a tag. The field reports the whole
    // new list each time, and the callback hands it back through setTags, so the chips and the
    // reported list can be compared.
    void tagFieldCommitsAtSeparators() {
        QStringList reported;
        int reports = 0;
        CharacterTagInputField* field = nullptr;
        CharacterTagInputField owner(
            {}, [&](const QStringList& tags) {
                reported = tags;
                ++reports;
                field->setTags(tags);
            },
            {QStringLiteral("Tags"), QStringLiteral("hint"), QStringLiteral("limit")});
        // The callback reaches the field through this pointer, which can't be set until the
        // constructor is done. It has to be set before the first tag is committed, as the callback
        // would otherwise follow a null pointer.
        field = &owner;
        owner.show();
        QTest::keyClicks(owner.field(), QStringLiteral("a"));
        // Typed as an input method commits it.
        owner.field()->insert(QStringLiteral("，"));
        QCOMPARE(reported, QStringList{QStringLiteral("a")});
        QTest::keyClicks(owner.field(), QStringLiteral("b"));
        QTest::keyClick(owner.field(), Qt::Key_Return);
        QCOMPARE(reported, (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
        QVERIFY(owner.field()->text().isEmpty());
        QCOMPARE(owner.chipTexts(), reported);
        // An existing tag clears the field and reports nothing.
        QTest::keyClicks(owner.field(), QStringLiteral("A"));
        QTest::keyClick(owner.field(), Qt::Key_Return);
        // Tags are compared without regard to case, so A is the same as the existing a. The count
        // stays at 2, one report for a and one for b.
        QCOMPARE(reports, 2);
        QVERIFY(owner.field()->text().isEmpty());
        // An input method's composition is no text yet: a separator in it
        // splits nothing until it is committed.
        QInputMethodEvent composing(QStringLiteral("c，d"), {});
        // QLineEdit keeps composed text apart from its real text, so the separator between c and d
        // must not count yet.
        QCoreApplication::sendEvent(owner.field(), &composing);
        QCOMPARE(reports, 2);
        QInputMethodEvent committed;
        // Committing replaces the composition, so d is gone. The separator at the end of the
        // committed text then makes c a tag without another key press.
        committed.setCommitString(QStringLiteral("c，"));
        QCoreApplication::sendEvent(owner.field(), &committed);
        QCOMPARE(reported, (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
    }

    // With twelve tags the input and its button are off, and the limit text appears both as the
    // placeholder and in its own label. Removing one tag must undo all of this.
    void tagFieldStopsAtTheLimit() {
        QStringList twelve;
        for (int i = 0; i < 12; ++i) twelve << QStringLiteral("t%1").arg(i);
        CharacterTagInputField* field = nullptr;
        CharacterTagInputField owner(
            twelve, [&](const QStringList& tags) { field->setTags(tags); },
            {QStringLiteral("Tags"), QStringLiteral("hint"), QStringLiteral("Up to 12")});
        field = &owner;
        // A label inside a window that is not shown does not count as visible, so the check on the
        // limit label depends on this call.
        owner.show();
        QVERIFY(!owner.field()->isEnabled());
        QVERIFY(!owner.addButton()->isEnabled());
        QCOMPARE(owner.field()->placeholderText(), QStringLiteral("Up to 12"));
        QVERIFY(owner.limitLabel()->isVisible());
        QCOMPARE(owner.limitLabel()->text(), QStringLiteral("Up to 12"));
        auto* chip = owner.findChild<QAbstractButton*>(QStringLiteral("character-tag-chip"));
        QVERIFY(chip != nullptr);
        // A click on a chip removes its tag. Which chip was found does not matter, as just the
        // number of tags left is checked.
        QTest::mouseClick(chip, Qt::LeftButton);
        QTRY_COMPARE(owner.tags().size(), 11);
        QVERIFY(owner.field()->isEnabled());
        QVERIFY(owner.addButton()->isEnabled());
        QVERIFY(!owner.limitLabel()->isVisible());
    }

    // The maximum counts the tags and not the chips. Of 14 tags the first 12 are shown, t0 to t11,
    // and one more chip reads +2 for the rest, which makes 13 texts.
    void tagChipsShowAtMostTheMaximum() {
        QStringList tags;
        for (int i = 0; i < 14; ++i) tags << QStringLiteral("t%1").arg(i);
        CharacterTagChips chips(tags, 12);
        const QStringList shown = chips.chipTexts();
        QCOMPARE(shown.size(), 13);
        QCOMPARE(shown.constLast(), QStringLiteral("+2"));
        QCOMPARE(shown.at(11), QStringLiteral("t11"));
        CharacterTagChips none({}, 12);
        // Without tags the widget asks for no space at all, so it leaves no empty strip of its own
        // in a layout.
        QCOMPARE(none.sizeHint(), QSize(0, 0));
        QCOMPARE(none.heightForWidth(300), 0);
    }

    // The height depends on the width and the summary. The first row is measured before the
    // summary is set and serves as the height without one.
    void aDetailedRowTapsAndGrowsWithItsSummary() {
        StoryCharacterProfile profile = controlsProfile(QStringLiteral("林青"));
        int taps = 0;
        CharacterDetailedListItem row(profile, nullptr, [&taps] { ++taps; }, true, 48);
        const int bare = row.heightForWidth(360);
        profile.summary = QStringLiteral("雪夜里推门而入的少年剑客，背着师门的旧案。").repeated(6);
        CharacterDetailedListItem longer(profile, nullptr, {}, true, 48);
        // Three summary lines at most.
        QVERIFY(longer.heightForWidth(360) > bare);
        // The repeated summary is too long for three lines at either width. Both are cut at the
        // same number of lines, so the narrower row is no taller.
        QCOMPARE(longer.heightForWidth(360), longer.heightForWidth(200));
        // The row gets the height it asked for, and the click lands in its middle. The tap has to
        // work there, on the row itself and not just on some button.
        row.resize(360, bare);
        row.show();
        QTest::mouseClick(&row, Qt::LeftButton);
        QCOMPARE(taps, 1);
    }

    // Shows one character of each of the four tiers, among them one whose name is blank, so the
    // question mark appears too. This slot makes no comparisons itself.
    void screenshotOfTheControls() {
        QWidget host;
        host.setAutoFillBackground(true);
        auto* column = new QVBoxLayout(&host);
        column->setContentsMargins(16, 16, 16, 16);
        auto* avatars = new QHBoxLayout();
        StoryCharacterProfile lead = controlsProfile(QStringLiteral("林青"));
        lead.tags = {QStringLiteral("剑修"), QStringLiteral("复仇线"), QStringLiteral("少年"), QStringLiteral("雪夜"),
                     QStringLiteral("旧案")};
        lead.powerStageName = QStringLiteral("筑基");
        lead.summary = QStringLiteral("雪夜里推门而入的少年剑客，背着师门的旧案，一路向北追查当年的真相。");
        StoryCharacterProfile second = controlsProfile(QStringLiteral("Marek Vollen"));
        // The four profiles go into one grid further down, so each needs an id of its own in place
        // of the shared c1.
        second.characterBlockId = QStringLiteral("c2");
        second.roleTier = story::StoryCharacterRoleTier::secondaryLead;
        StoryCharacterProfile third = controlsProfile(QStringLiteral("苏晚"));
        third.characterBlockId = QStringLiteral("c3");
        third.roleTier = story::StoryCharacterRoleTier::supporting;
        StoryCharacterProfile blank = controlsProfile(QStringLiteral("  "));
        blank.characterBlockId = QStringLiteral("c4");
        blank.roleTier = story::StoryCharacterRoleTier::temporary;
        // The widgets get the host as their parent, so Qt deletes them together with it at the end
        // of the function.
        avatars->addWidget(new StoryCharacterAvatar(lead, 64, QStringLiteral("3"), std::nullopt, &host));
        avatars->addWidget(new StoryCharacterAvatar(second, 64, &host));
        avatars->addWidget(new CharacterMiniGridItem(third, QStringLiteral("新"), {}, 56, std::nullopt, &host));
        avatars->addWidget(new StoryCharacterAvatar(blank, 64, &host));
        avatars->addStretch();
        column->addLayout(avatars);
        auto* meta = new QHBoxLayout();
        meta->addWidget(new CharacterMetaChip(QStringLiteral("AI generated"), Qt::white, QColor(0x5A, 0x67, 0xD8), &host));
        meta->addStretch();
        column->addLayout(meta);
        QStringList many;
        // Fourteen tags against a maximum of 12 bring the chip with the rest, +2, into the
        // picture.
        for (int i = 0; i < 14; ++i) many << QStringLiteral("标签%1").arg(i + 1);
        column->addWidget(new CharacterTagChips(many, 12, &host));
        column->addWidget(new CharacterDetailedListItem(lead, nullptr, {}, true, 48, &host));
        column->addWidget(new CharacterDetailedListItem(second, nullptr, {}, false, 48, &host));
        column->addWidget(new CharacterGridList({lead, second, third, blank}, 52, {}, &host));
        column->addStretch();
        // A fixed size keeps the dimensions of the picture independent of what the layout would
        // ask for.
        host.resize(520, 760);
        test::saveProductScreenshot(host, QStringLiteral("story_bible/character-controls"));
    }

private:
    // Members are destroyed in reverse order, so with the manager declared first, this object
    // gives up its share of the loader before the manager goes.
    QNetworkAccessManager network_;
    std::shared_ptr<images::ImageLoader> loader_;
};

QUILLORY_TEST_CLASS(CharacterControlsTest)
#include "character_controls_test.moc"
