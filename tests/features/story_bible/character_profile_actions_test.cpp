/*
 * Runs the profile actions through a real popup menu and records, in a string list, what the
 * chosen entries call. A data-driven test builds the menu for four combinations of callbacks and
 * follows it from opening to deletion. A second test keeps one menu open while its callback is
 * replaced and then cleared. The callbacks hold the list by reference, so the list is declared
 * before the actions object and outlives it.
 */
#include "test_registry.h"

#include "scoped_language.h"

#include "features/story_bible/presentation/character_profile_actions.h"

#include <QMenu>
#include <QPointer>
#include <QTest>

using namespace quillory;
using story_bible::CharacterProfileActions;

namespace character_profile_actions_test {

story::StoryCharacterProfile profileNamed(const QString& name) {
    story::StoryCharacterProfile profile;
    profile.name = name;
    return profile;
}

}  // namespace character_profile_actions_test

using namespace character_profile_actions_test;

class CharacterProfileActionsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void theMenuOffersTheActionsSet_data() {
        QTest::addColumn<bool>("edit");
        QTest::addColumn<bool>("remove");
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QString>("lastRuns");
        // The empty entry list also tells the test body to expect no menu at all, so lastRuns is
        // never compared for this row.
        QTest::newRow("none") << false << false << QStringList{} << QString();
        QTest::newRow("edit") << true << false << QStringList{QStringLiteral("Edit Character")}
                              << QStringLiteral("edit Lan");
        QTest::newRow("delete") << false << true << QStringList{QStringLiteral("Delete Character")}
                                << QStringLiteral("delete Lan");
        // Edit comes before delete in the menu, and the test triggers the last entry, hence
        // "delete Lan" here.
        QTest::newRow("both") << true << true
                              << QStringList{QStringLiteral("Edit Character"), QStringLiteral("Delete Character")}
                              << QStringLiteral("delete Lan");
    }

    void theMenuOffersTheActionsSet() {
        QFETCH(bool, edit);
        QFETCH(bool, remove);
        QFETCH(QStringList, entries);
        QFETCH(QString, lastRuns);
        const test::ScopedLanguage english(QStringLiteral("en"));
        QWidget owner;
        QStringList ran;
        CharacterProfileActions actions;
        if (edit) actions.onEdit = [&ran](const story::StoryCharacterProfile& p) { ran << QStringLiteral("edit ") + p.name; };
        if (remove) actions.onDelete = [&ran](const story::StoryCharacterProfile& p) { ran << QStringLiteral("delete ") + p.name; };
        QCOMPARE(actions.any(), edit || remove);

        const QPoint at(40, 60);
        // The guarded pointer turns null once the menu is destroyed, which lets the end of the
        // test check for deletion without touching freed memory.
        QPointer<QMenu> menu = actions.popupMenu(&owner, QStringLiteral("probe-menu"), profileNamed(QStringLiteral("Lan")), at);
        if (entries.isEmpty()) {
            QVERIFY(menu.isNull());
            return;
        }
        QVERIFY(!menu.isNull());
        QCOMPARE(menu->objectName(), QStringLiteral("probe-menu"));
        QCOMPARE(menu->parent(), &owner);
        QStringList shown;
        for (QAction* action : menu->actions()) shown << action->text();
        QCOMPARE(shown, entries);
        // Retried, because a window's position may settle only after events have been processed.
        QTRY_COMPARE(menu->pos(), at);
        menu->actions().constLast()->trigger();
        QCOMPARE(ran, QStringList{lastRuns});
        menu->close();
        // Closing must also delete the menu, possibly in a later event loop pass. Otherwise menus
        // would pile up under the owner until it is destroyed.
        QTRY_VERIFY(menu.isNull());
    }

    // A menu left open runs the action its owner holds when it is chosen.
    void aChosenEntryRunsTheActionSetNow() {
        const test::ScopedLanguage english(QStringLiteral("en"));
        QWidget owner;
        QStringList ran;
        CharacterProfileActions actions;
        actions.onEdit = [&ran](const story::StoryCharacterProfile&) { ran << QStringLiteral("first"); };
        QMenu* menu = actions.popupMenu(&owner, QStringLiteral("probe-menu"), profileNamed(QStringLiteral("Lan")), {});
        QVERIFY(menu != nullptr);
        // Replaced after the menu was built: a copy of the callback taken at that time would still
        // record "first".
        actions.onEdit = [&ran](const story::StoryCharacterProfile& p) { ran << QStringLiteral("second ") + p.name; };
        menu->actions().constFirst()->trigger();
        QCOMPARE(ran, QStringList{QStringLiteral("second Lan")});
        // With the callback gone, the entry still exists but triggering it must do nothing, so the
        // count stays at 1.
        actions.onEdit = nullptr;
        menu->actions().constFirst()->trigger();
        QCOMPARE(ran.size(), 1);
        menu->close();
    }
};

QUILLORY_TEST_CLASS(CharacterProfileActionsTest)

#include "character_profile_actions_test.moc"
