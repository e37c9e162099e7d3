/*
 * Checks the reader body built for one outline node, the list of sections it is made from, and the
 * character profile derived from a node's payload. The widget tests build a body from an outline
 * and read it back through object names, with small helpers that turn the breadcrumb and the chips
 * into string lists. Most of them share the outline from twoLanes(), whose nodes are picked by id.
 * The payload tests write their own bundle rows as text and compare the resulting profile as one
 * joined string.
 */
#include "bond_workspace_fixture.h"

#include "features/story/application/bond_node_profile.h"
#include "features/story/presentation/bond_node_reader_sheet.h"
#include "shared/controls/app_chips.h"
#include "test_registry.h"

#include <QLabel>

namespace quillory::test::bond_workspace {
namespace {

// The work summary stays optional all the way into the outline, because its absence decides
// whether the protagonist gets an "Overview" section.
BondRelationshipOutline outlineOf(const std::optional<QString>& workSummary) {
    return BondRelationshipOutline::fromBundle(twoLanes(), QStringLiteral("The work"), workSummary);
}

// A missing breadcrumb row and a row without titles both give an empty list, so the root can be
// compared like any other node. Labels without text are skipped, and the titles keep the order of
// the labels in the row.
QStringList crumbs(QWidget& body) {
    QStringList titles;
    QWidget* row = body.findChild<QWidget*>(QStringLiteral("bond-reader-breadcrumb"));
    if (!row) return titles;
    for (const QLabel* label : row->findChildren<QLabel*>()) {
        if (!label->text().isEmpty()) titles << label->text();
    }
    return titles;
}

QStringList chips(QWidget& body) {
    QStringList names;
    // The search is recursive and also returns widgets inside the chips, so only names with the
    // reader's prefix are kept. The chip row itself must exist in the body, since the lookup is
    // used directly.
    for (const QWidget* chip : body.findChild<QWidget*>(QStringLiteral("bond-reader-chips"))->findChildren<QWidget*>()) {
        if (chip->objectName().startsWith(u"bond-reader-")) names << chip->objectName();
    }
    return names;
}

QStringList sectionTitles(const std::vector<BondReaderSection>& sections) {
    QStringList titles;
    // An emphasized section gets a trailing "!", so comparing one string list checks titles, order
    // and emphasis together: "Summary!" is emphasized, "Overview" is not.
    for (const BondReaderSection& section : sections) titles << (section.emphasize ? section.title + u'!' : section.title);
    return titles;
}

StoryCharacterProfile profileNamed(const QString& name, const QString& summary) {
    StoryCharacterProfile profile;
    // The block id "c" differs from the ids of the nodes these profiles are shown with.
    profile.characterBlockId = QStringLiteral("c");
    profile.name = name;
    profile.summary = summary;
    return profile;
}

}  // namespace

class BondNodeReaderSheetTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The section titles, the chip text and the empty line are compared in English, so the look
    // has to exist before a body or section list is built.
    void init() { look_.emplace(); }
    void cleanup() { look_.reset(); }

    void theBreadcrumbShowsThePath_data() {
        QTest::addColumn<QString>("node");
        QTest::addColumn<QStringList>("titles");
        QTest::newRow("the root has none") << QStringLiteral("p") << QStringList{};
        // The path runs from the protagonist over the lane to the event itself, so the node's own
        // title is the last crumb.
        QTest::newRow("an event has three")
            << QStringLiteral("a2") << QStringList{QStringLiteral("林远"), QStringLiteral("Su Qing"), QStringLiteral("The quarrel")};
    }
    void theBreadcrumbShowsThePath() {
        QFETCH(QString, node);
        QFETCH(QStringList, titles);
        const BondRelationshipOutline outline = outlineOf(std::nullopt);
        // The body comes back as a bare pointer; the unique_ptr deletes it, and its child widgets
        // with it, at the end of each row.
        std::unique_ptr<QWidget> body(buildBondNodeReaderBody(std::nullopt, *outline.node(node), outline));
        QCOMPARE(body->objectName(), QStringLiteral("bond-reader-content"));
        QCOMPARE(crumbs(*body), titles);
    }

    void aProfileShowsTheCharacterCard_data() {
        QTest::addColumn<QString>("node");
        QTest::addColumn<bool>("titleAbove");
        QTest::newRow("a lane keeps its title") << QStringLiteral("a") << true;
        QTest::newRow("the protagonist shows only the card") << QStringLiteral("p") << false;
    }
    void aProfileShowsTheCharacterCard() {
        QFETCH(QString, node);
        QFETCH(bool, titleAbove);
        const BondRelationshipOutline outline = outlineOf(std::nullopt);
        StoryCharacterProfile profile = profileNamed(QStringLiteral("Su Qing"), QStringLiteral("A calm teacher"));
        profile.gender = QStringLiteral("female");
        profile.tags = {QStringLiteral("calm"), QStringLiteral("blade")};
        std::unique_ptr<QWidget> body(buildBondNodeReaderBody(profile, *outline.node(node), outline));
        QVERIFY(body->findChild<QWidget*>(QStringLiteral("bond-reader-character")) != nullptr);
        QCOMPARE(body->findChild<QLabel*>(QStringLiteral("bond-reader-character-name"))->text(), QStringLiteral("Su Qing"));
        // Compares presence with the expected flag, so the protagonist row also fails if a title
        // shows up above the card.
        QCOMPARE(body->findChild<QLabel*>(QStringLiteral("bond-reader-title")) != nullptr, titleAbove);
    }

    void theSectionsFollowTheLevel_data() {
        QTest::addColumn<QString>("node");
        QTest::addColumn<bool>("withProfile");
        QTest::addColumn<bool>("withWorkSummary");
        QTest::addColumn<QStringList>("titles");
        // The outline has a work summary here, but a lane must not show it: "Overview" belongs to
        // the protagonist.
        QTest::newRow("a lane") << QStringLiteral("a") << false << true
                                << QStringList{QStringLiteral("Relationship type"), QStringLiteral("Current state"),
                                               QStringLiteral("Relationship summary!")};
        QTest::newRow("an event") << QStringLiteral("a1") << false << false
                                  << QStringList{QStringLiteral("Event description!")};
        QTest::newRow("the protagonist with the work's summary")
            << QStringLiteral("p") << false << true << QStringList{QStringLiteral("Summary!"), QStringLiteral("Overview")};
        // The profile brings its own summary, "Own summary", so the "Summary" section is dropped
        // while the work's overview stays.
        QTest::newRow("a profile's summary hides the node's")
            << QStringLiteral("p") << true << true << QStringList{QStringLiteral("Overview")};
        QTest::newRow("no work summary, no overview") << QStringLiteral("p") << false << false
                                                      << QStringList{QStringLiteral("Summary!")};
    }
    void theSectionsFollowTheLevel() {
        QFETCH(QString, node);
        QFETCH(bool, withProfile);
        QFETCH(bool, withWorkSummary);
        QFETCH(QStringList, titles);
        const BondRelationshipOutline outline =
            outlineOf(withWorkSummary ? std::optional<QString>(QStringLiteral("A tale of swords")) : std::nullopt);
        const std::optional<StoryCharacterProfile> profile =
            withProfile ? std::optional(profileNamed(QStringLiteral("林远"), QStringLiteral("Own summary"))) : std::nullopt;
        // Calls the section builder without any widgets, so a failure here points to the choice of
        // sections and not to the layout.
        QCOMPARE(sectionTitles(bondReaderSections(*outline.node(node), outline, profile)), titles);
    }

    void anEmptyEventShowsChipsAndTheEmptyLine() {
        const BondRelationshipOutline outline = outlineOf(std::nullopt);
        // The event b1 has nothing to read, so the empty line takes the place of the sections; the
        // level chip is still there.
        std::unique_ptr<QWidget> body(buildBondNodeReaderBody(std::nullopt, *outline.node(QStringLiteral("b1")), outline));
        QCOMPARE(chips(*body), QStringList{QStringLiteral("bond-reader-level")});
        QCOMPARE(body->findChild<QLabel*>(QStringLiteral("bond-reader-empty"))->text(),
                 QStringLiteral("This node has no content yet."));
        QVERIFY(body->findChild<QWidget*>(QStringLiteral("bond-reader-section")) == nullptr);
    }

    void theChipsFollowTheLevel_data() {
        QTest::addColumn<QString>("node");
        QTest::addColumn<QStringList>("shown");
        // The lists are ordered: the level chip comes first, then the one that fits the node,
        // which is the event count for a lane and the chapter or the origin for an event.
        QTest::newRow("a lane with events") << QStringLiteral("a")
                                            << QStringList{QStringLiteral("bond-reader-level"),
                                                           QStringLiteral("bond-reader-event-count")};
        QTest::newRow("an event with a chapter") << QStringLiteral("a1")
                                                 << QStringList{QStringLiteral("bond-reader-level"),
                                                                QStringLiteral("bond-reader-chapter")};
        QTest::newRow("an AI event") << QStringLiteral("a2")
                                     << QStringList{QStringLiteral("bond-reader-level"), QStringLiteral("bond-reader-origin")};
        QTest::newRow("the protagonist") << QStringLiteral("p") << QStringList{QStringLiteral("bond-reader-level")};
    }
    void theChipsFollowTheLevel() {
        QFETCH(QString, node);
        QFETCH(QStringList, shown);
        const BondRelationshipOutline outline = outlineOf(std::nullopt);
        std::unique_ptr<QWidget> body(buildBondNodeReaderBody(std::nullopt, *outline.node(node), outline));
        QCOMPARE(chips(*body), shown);
    }

    void aLaneWithoutEventsCountsZero() {
        // The twoLanes() lane used above has events, so this test needs a bundle of its own: a
        // protagonist and one lane with empty payloads.
        const BondRelationshipOutline lanes = BondRelationshipOutline::fromBundle(
            bondBundle({QStringLiteral("protagonist p 0 林远|{}"), QStringLiteral("character a 1 Su|{}")}), QString(),
            std::nullopt);
        std::unique_ptr<QWidget> body(buildBondNodeReaderBody(std::nullopt, *lanes.node(QStringLiteral("a")), lanes));
        auto* count = body->findChild<controls::AppPillLabel*>(QStringLiteral("bond-reader-event-count"));
        // The pill must be there even at zero; it is not left out like the chapter or origin chip
        // of an event without one.
        QVERIFY(count != nullptr);
        QCOMPARE(count->text(), QStringLiteral("0 events"));
    }

    void aProfileComesFromThePayload_data() {
        // The profile column is written as id|name|role tier|summary|tags, and an empty string
        // means that no profile is made. An empty blockId likewise stands for no block id.
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("blockId");
        QTest::addColumn<QString>("profile");
        // The payload names lane "a" as the event's character, yet the event gets neither a block
        // id nor a profile.
        QTest::newRow("an event has none") << QStringLiteral(R"(event e 1 Duel|{"characterGraphNodeId":"a"})") << QString()
                                           << QString();
        // The block id is trimmed from " blk " to "blk" and becomes the profile's id in place of
        // the node id "a". With no name or tier in the payload, the title "Su" and the tier
        // "supporting" fill in.
        QTest::newRow("a named block is looked up")
            << QStringLiteral(R"(character a 1 Su|{"characterBlockId":" blk "})") << QStringLiteral("blk")
            << QStringLiteral("blk|Su|supporting||");
        // Without a block id the node id "a" is used. Name and summary are trimmed, and of the
        // tags " x " is kept as "x" while the blank one and the number 3 are dropped. The mention
        // count is not part of the compared string.
        QTest::newRow("a lane from its payload")
            << QStringLiteral(R"(character a 1 Su|{"characterName":" Su Qing ","roleTier":"secondary_lead","summary":" calm ","tags":[" x ","",3],"mentionCount":4.7})")
            << QString() << QStringLiteral("a|Su Qing|secondary_lead|calm|x");
        // The protagonist's tier falls back to "lead", where a lane falls back to "supporting".
        QTest::newRow("the protagonist takes its summary and lead")
            << QStringLiteral(R"(protagonist p 0 林远|{"summary":"Young"})") << QString()
            << QStringLiteral("p|林远|lead|Young|");
        // A value of the wrong type is treated as missing, so the name falls back to the title.
        QTest::newRow("a number is no name") << QStringLiteral(R"(character a 1 Su|{"characterName":7})") << QString()
                                             << QStringLiteral("a|Su|supporting||");
        // A payload that can't be parsed gives the same profile as an empty one; it does not cost
        // the lane its character.
        QTest::newRow("not JSON") << QStringLiteral("character a 1 Su|{oops") << QString()
                                  << QStringLiteral("a|Su|supporting||");
    }
    void aProfileComesFromThePayload() {
        QFETCH(QString, row);
        QFETCH(QString, blockId);
        QFETCH(QString, profile);
        const bool event = row.startsWith(u"event");
        // Builds a complete outline around the tested row: a lane joins the default protagonist,
        // an event also gets a lane "a" to belong to, and a protagonist row replaces the default,
        // so there is just one "p". That makes two, three and one rows.
        QStringList rows{QStringLiteral("protagonist p 0 林远|{\"summary\":\"Young\"}")};
        if (!row.startsWith(u"protagonist")) rows << (event ? QStringLiteral("character a 1 Su|{}") : row);
        if (event) rows << row;
        if (row.startsWith(u"protagonist")) rows = {row};
        const BondRelationshipOutline outline = BondRelationshipOutline::fromBundle(bondBundle(rows), QString(), std::nullopt);
        // The id is the second word of a row, so "character a 1 Su|{}" gives "a".
        const BondOutlineNode& node = *outline.node(event ? QStringLiteral("e") : row.section(u' ', 1, 1));
        QCOMPARE(bondCharacterBlockId(node).value_or(QString()), blockId);
        const std::optional<StoryCharacterProfile> made = bondProfileFromPayload(node, QStringLiteral("w"));
        // Stays empty when no profile is made, which matches the empty expectation of the event
        // row.
        QString shown;
        if (made) {
            shown = QStringList{made->characterBlockId, made->name, storyCharacterRoleTierStorageValue(made->roleTier),
                                made->summary, made->tags.join(u',')}
                        .join(u'|');
            // The work id is not in the payload; it is the "w" passed in by the caller.
            QCOMPARE(made->workId, QStringLiteral("w"));
            QCOMPARE(made->sourceType, QStringLiteral("manual"));
        }
        QCOMPARE(shown, profile);
    }

    void aMadeUpProtagonistHasNoCharacter() {
        const BondRelationshipOutline outline =
            BondRelationshipOutline::fromBundle(bondBundle({}), QStringLiteral("The work"), std::nullopt);
        // A bundle without rows still yields a root, but no character stands behind it. That
        // differs from a protagonist row without a block id, which does get a profile under its
        // node id.
        QVERIFY(!bondProfileFromPayload(outline.root(), QStringLiteral("w")).has_value());
        QVERIFY(!bondCharacterBlockId(outline.root()).has_value());
    }

private:
    std::optional<EnglishProductLook> look_;
};

QUILLORY_TEST_CLASS(BondNodeReaderSheetTest)

}  // namespace quillory::test::bond_workspace

#include "bond_node_reader_sheet_test.moc"
