/*
 * Checks how characters reach the quick insert menu and how a pick leaves it. Stored characters
 * and the names counted in a chapter are merged into entries, first through the plain function and
 * then through the widget, which loads from a real repository in a temporary directory. A pick
 * goes to a callback, and in the toolbar case on into the editor's document. Loading does not
 * finish within the constructor, so the widget cases poll until it has ended before they touch a
 * row.
 */
#include "test_registry.h"

#include "product_look.h"
#include "task_runner.h"
#include "test_locations.h"

#include "data/database/app_database.h"
#include "features/editor/presentation/novel_toolbar/novel_toolbar_items.h"
#include "features/story/data/chapter_document_file_store.h"
#include "features/story/data/story_character_store.h"
#include "features/story/data/story_repository.h"
#include "features/story_bible/presentation/character_profile_list_model.h"
#include "features/story_bible/presentation/story_character_quick_insert_menu.h"
#include "platform/editor/editor_state.h"
#include "platform/editor/node_types.h"

#include <QDir>
#include <QLabel>
#include <QListView>
#include <QTemporaryDir>
#include <QTest>

using namespace quillory;
using namespace quillory::story_bible;
using story::StoryCharacterProfile;

namespace {

// The id follows from the name, "id-Two" for "Two", so characters with different names never share
// one. The work id is the same "w1" that the entry cases pass in.
StoryCharacterProfile storedCharacter(const QString& name) {
    StoryCharacterProfile profile;
    profile.characterBlockId = QStringLiteral("id-") + name;
    profile.workId = QStringLiteral("w1");
    profile.name = name;
    profile.roleTier = story::StoryCharacterRoleTier::lead;
    return profile;
}

// Keeps order and duplicates, so a comparison checks the sorting as well as who is listed.
QStringList namesOf(const std::vector<StoryCharacterQuickInsertEntry>& entries) {
    QStringList names;
    for (const StoryCharacterQuickInsertEntry& entry : entries) names << entry.profile.name;
    return names;
}

// Counts the closings instead of setting a flag, so a menu that closes twice is noticed too.
class ClosingMenuHost final : public editor::MobileToolbarMenuHost {
public:
    void closeMenu() override { ++closed; }
    int closed = 0;
};

// The member order matters: the directory must exist before the database takes a path in it, and
// the database before the repository. Destruction runs the other way, so the directory goes last.
// Cases declare the store before the menu, which therefore goes first.
struct QuickInsertStore {
    QTemporaryDir dir;
    std::shared_ptr<database::AppDatabase> db =
        std::make_shared<database::AppDatabase>(dir.filePath(database::AppDatabase::fileName()));
    // The root path is worked out once and captured by value, so the file store keeps no reference
    // back to this struct.
    std::shared_ptr<story::StoryRepository> repository = std::make_shared<story::StoryRepository>(
        db, std::make_shared<story::ChapterDocumentFileStore>([root = dir.filePath(QStringLiteral("w"))] { return root; }));
    QString workId;

    QuickInsertStore() { workId = test::run(repository->createWork(story::StoryWorkDraft{.title = "Tide"})).id; }
    // Waits for the save to finish, so a menu built afterwards finds the character.
    void add(const QString& name) {
        test::run(repository->characters().saveCharacter(
            story::StoryCharacterDraft{.name = name, .roleTier = story::StoryCharacterRoleTier::lead}, workId));
    }
};

}  // namespace

class StoryCharacterQuickInsertMenuTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { test::applyProductLook(); }

    // A name with a count but no stored character gets a made-up profile with the id "virtual-"
    // plus the name. A count of 0 creates none, so of A and B only A is left.
    void countedNamesWithoutCharacterBecomeTemporary() {
        const auto entries = storyCharacterQuickInsertEntries({}, {{QStringLiteral("A"), 3}, {QStringLiteral("B"), 0}},
                                                              QStringLiteral("w1"), QStringLiteral("c1"));
        QCOMPARE(entries.size(), std::size_t(1));
        const StoryCharacterProfile& a = entries.front().profile;
        QCOMPARE(a.characterBlockId, QStringLiteral("virtual-A"));
        QCOMPARE(a.roleTier, story::StoryCharacterRoleTier::temporary);
        QCOMPARE(a.summary, QStringLiteral("自动识别的临时角色"));
        QCOMPARE(a.sourceType, QStringLiteral("auto"));
        QCOMPARE(storyCharacterMentionBadge(entries.front().count), std::optional<QString>(QStringLiteral("3")));
    }

    // 99 is the last count shown as it is; from 100 on the badge stays "99+". The empty text
    // stands for no badge.
    void badges_data() {
        QTest::addColumn<qint64>("count");
        QTest::addColumn<QString>("badge");
        QTest::newRow("none") << qint64(0) << QString();
        QTest::newRow("one") << qint64(1) << QStringLiteral("1");
        QTest::newRow("99") << qint64(99) << QStringLiteral("99");
        QTest::newRow("100") << qint64(100) << QStringLiteral("99+");
        QTest::newRow("120") << qint64(120) << QStringLiteral("99+");
    }
    void badges() {
        QFETCH(qint64, count);
        QFETCH(QString, badge);
        QCOMPARE(storyCharacterMentionBadge(count).value_or(QString()), badge);
    }

    // With chapter counts the entries run from the highest count down, whether stored or not: 7,
    // 5, 2 gives Seven, Five, Two, with the temporary Five between two stored characters.
    void chapterCountsOrderStoredAndTemporaryAlike() {
        StoryCharacterProfile own = storedCharacter(QStringLiteral("Own"));
        // Filed under "c1", the chapter id passed below; this is where Own's badge comes from when
        // no counts are handed in.
        own.chapterMentionCounts = {{QStringLiteral("c1"), 120}};
        const auto entries = storyCharacterQuickInsertEntries(
            {storedCharacter(QStringLiteral("Two")), storedCharacter(QStringLiteral("Seven"))},
            {{QStringLiteral("Two"), 2}, {QStringLiteral("Seven"), 7}, {QStringLiteral("Five"), 5}},
            QStringLiteral("w1"), QStringLiteral("c1"));
        QCOMPARE(namesOf(entries), (QStringList{"Seven", "Five", "Two"}));
        // Without chapter counts the loaded order stays and a profile's own count badges it.
        const auto plain = storyCharacterQuickInsertEntries({storedCharacter(QStringLiteral("Z")), own}, {},
                                                            QStringLiteral("w1"), QStringLiteral("c1"));
        // Own has 120 mentions yet stays behind Z, so a profile's own count does not sort the
        // list.
        QCOMPARE(namesOf(plain), (QStringList{"Z", "Own"}));
        QCOMPARE(storyCharacterMentionBadge(plain.back().count), std::optional<QString>(QStringLiteral("99+")));
        QCOMPARE(storyCharacterMentionBadge(plain.front().count), std::nullopt);
    }

    void emptyWorkShowsTheEmptyText() {
        QuickInsertStore store;
        StoryCharacterQuickInsertMenu menu(store.repository, store.workId, QStringLiteral("c1"), {}, {});
        // Polls with the event loop running, so a load still under way can finish.
        QTRY_VERIFY(menu.showsEmptyText());
        QCOMPARE(menu.findChild<QLabel*>(QStringLiteral("character-quick-insert-empty"))->text(),
                 QStringLiteral("No characters to insert yet."));
    }

    // Mira is stored and counted 4 times, while Oren is only a counted name with 1. That puts Mira
    // in row 0 and Oren in row 1, and the click on row 1 shows that a temporary character is
    // reported like a stored one.
    void aTapReportsTheStoredCharacter() {
        QuickInsertStore store;
        store.add(QStringLiteral("Mira"));
        QString picked;
        StoryCharacterQuickInsertMenu menu(
            store.repository, store.workId, QStringLiteral("c1"),
            [&picked](const StoryCharacterProfile& profile) { picked = profile.name; },
            {{QStringLiteral("Mira"), 4}, {QStringLiteral("Oren"), 1}});
        menu.resize(420, 240);
        menu.show();
        QTRY_VERIFY(!menu.isLoading());
        QListView* grid = menu.grid();
        QCOMPARE(grid->objectName(), QStringLiteral("editor-character-quick-insert-menu"));
        QCOMPARE(grid->model()->rowCount(), 2);
        // The menu as the toolbar's menu area shows it.
        QDir().mkpath(test::buildPath(QStringLiteral("screenshots/story_bible")));
        // Saving fails if the folder is missing, hence the mkpath first.
        QVERIFY(menu.grab().save(test::buildPath(QStringLiteral("screenshots/story_bible/character-quick-insert.png"))));
        QCOMPARE(grid->model()->index(0, 0).data(CharacterProfileListModel::BadgeRole).toString(),
                 QStringLiteral("4"));
        // An item view takes its mouse events on the viewport, and visualRect gives coordinates
        // within it.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(1, 0)).center());
        QCOMPARE(picked, QStringLiteral("Oren"));
    }

    // Follows a pick through the whole chain: the toolbar item calls the builder, the menu reports
    // a profile, the builder passes on its name, and the toolbar inserts the text and closes the
    // menu.
    void aPickFromTheToolbarMenuInsertsTheName() {
        QuickInsertStore store;
        store.add(QStringLiteral("Mira"));
        editor::NovelToolbarCallbacks callbacks;
        callbacks.characterMenuBuilder = [&store](editor::EditorState&, editor::MobileToolbarMenuHost&,
                                                  std::function<void(const QString&)> onPicked, QWidget* parent) {
            // The callback is copied into the inner lambda because the menu calls it long after
            // the builder has returned.
            return new StoryCharacterQuickInsertMenu(
                store.repository, store.workId, QStringLiteral("c1"),
                [onPicked](const StoryCharacterProfile& profile) { onPicked(profile.name); }, {}, parent);
        };
        const std::vector<editor::MobileToolbarItem> items =
            editor::buildNovelMobileToolbarItems(false, std::move(callbacks), QStringLiteral("c1"), store.workId);
        const auto item = std::find_if(items.begin(), items.end(), [](const editor::MobileToolbarItem& entry) {
            return entry.id == editor::novel_toolbar_item_ids::character;
        });
        // Leaves the case here if the item is missing, since the iterator is dereferenced further
        // down.
        QVERIFY(item != items.end());
        editor::EditorState state(editor::Document::fromBlocks(
            {editor::Node::text(editor::names::paragraph, editor::TextDelta(QStringLiteral("She waved")))}));
        // "She waved" has 9 characters, so 9 to 9 is a bare caret at the end of the first block.
        state.setSelection(editor::Selection::single({0}, 9, 9));
        ClosingMenuHost host;
        // Parent of the menu, and so its owner. It is declared after the state and the host, so
        // the menu is gone before either of them.
        QWidget area;
        area.resize(420, 260);
        auto* menu = qobject_cast<StoryCharacterQuickInsertMenu*>(item->menu(state, host, &area));
        QVERIFY(menu);
        menu->resize(420, 240);
        area.show();
        QTRY_VERIFY(!menu->isLoading());
        menu->pick(0);
        // The name arrives as a mention with a space on both sides, the first one parting it from
        // "waved".
        QCOMPARE(state.document().nodeAt({0}).plainText(), QStringLiteral("She waved @Mira "));
        QCOMPARE(host.closed, 1);
    }
};

QUILLORY_TEST_CLASS(StoryCharacterQuickInsertMenuTest)

#include "story_character_quick_insert_menu_test.moc"
