/*
 * Drives the character library page against a workspace repository and checks what it shows,
 * stores, pushes and reloads. LibraryRig fills the repository, builds pages on it and records what
 * reaches the page's callbacks. Loading is asynchronous, so tests wait for isLoading to turn false
 * before touching sections or profiles. Reloads are proved by a spy on the loaded signal, attached
 * only after the first load so that it counts later ones alone. Pages from one rig share its
 * preferences, which is how settings that outlive a page are tested.
 */
#include "test_registry.h"

#include "open_panel.h"
#include "product_look.h"
#include "scoped_language.h"
#include "task_runner.h"

#include "../story/workspace/workspace_fixture.h"

#include "core/app_error.h"
#include "core/uncaught_failure.h"
#include "features/library/presentation/library_character_edit_page.h"
#include "features/library/presentation/library_character_library_page.h"
#include "features/library/presentation/library_work_badge.h"
#include "features/settings/presentation/library_work_list_confirm.h"
#include "features/story/data/story_character_store.h"
#include "features/story_bible/presentation/character_detailed_row.h"
#include "features/story_bible/presentation/character_grid_list.h"
#include "features/story_bible/presentation/character_profile_list_model.h"
#include "features/story_bible/presentation/story_character_library_strings.h"
#include "features/story/presentation/story_character_strings.h"
#include "l10n/localized_text.h"
#include "platform/preferences/preference_store.h"
#include "shell/app_navigator.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>

#include <stdexcept>

using namespace quillory;
using library::LibraryCharacterLibraryPage;
using library::LibraryCharacterLibraryViewMode;

namespace character_library_test {

// A test switches history to decide what canPop answers. maybePop runs through pop, so both ways
// back end up in the same counter.
class LibraryNavigator final : public app::AppNavigator {
public:
    bool canPop() const override { return history; }
    bool pop(const QVariant&) override {
        ++pops;
        return true;
    }
    bool maybePop() override { return pop({}); }
    void go(const QString&) override {}

    bool history = true;
    int pops = 0;
};

// One recorded call of the page's go callback, kept whole so that a test can check the route name,
// path values and query separately.
struct Went {
    QString name;
    QHash<QString, QString> path;
    QList<std::pair<QString, QString>> query;
};

// Pages built here capture the rig by pointer in their callbacks, so the rig must outlive them;
// the tests declare it first. Within the rig, space is declared before workspace and is therefore
// destroyed after the rig's hold on the repository is released.
struct LibraryRig {
    LibraryRig() {
        workspace = space.open();
        work = createWork(QStringLiteral("雪夜"));
    }

    library::NouvraWork createWork(const QString& title) {
        library::NouvraWorkDraft draft;
        draft.title = title;
        return test::run(workspace->createWork(draft));
    }

    // Saves one character and returns the id of its stored block. The mention count matters to the
    // tests twice: it orders characters within a tier, and a count above zero makes the page
    // refuse a deletion. Without a workId the character goes to the rig's own work.
    QString store(const QString& name, story::StoryCharacterRoleTier tier, qint64 mentions = 0,
                  std::optional<QString> workId = std::nullopt) {
        story::StoryCharacterDraft draft;
        draft.name = name;
        draft.roleTier = tier;
        draft.summary = name + QStringLiteral(" walks through the snow.");
        draft.mentionCount = mentions;
        const database::StoryBlock block =
            test::run(workspace->storyRepository()->characters().saveCharacter(draft, workId.value_or(work.id)));
        return block.id;
    }

    // Builds and shows a page. The failDeletes flag is read here once, so it has to be set before
    // this call, while pushResult is read at each push and may be changed while the page is open.
    std::unique_ptr<LibraryCharacterLibraryPage> page(bool embedded = false, std::optional<QString> workId = std::nullopt) {
        library::LibraryCharacterLibraryPageInputs inputs;
        inputs.workspace = workspace;
        inputs.embedded = embedded;
        inputs.workId = workId.value_or(work.id);
        inputs.preferences = preferences;
        inputs.navigator = [this]() -> app::AppNavigator* { return &navigator; };
        inputs.pushForResult = [this](QString name, QHash<QString, QString> path) -> QCoro::Task<QVariant> {
            // An entry is the route name, a colon and the character id. A push without an id, as
            // for creating, ends in the bare colon, for example "library-character-create:".
            pushed << name + u':' + path.value(QStringLiteral("characterId"));
            co_return QVariant(pushResult);
        };
        inputs.go = [this](QString name, QHash<QString, QString> path, QList<std::pair<QString, QString>> query) {
            went.push_back({std::move(name), std::move(path), std::move(query)});
        };
        inputs.showMessage = [this](const QString& message) { messages << message; };
        inputs.showError = [this](const QString& message) { errors << message; };
        inputs.preview = [this](QWidget*, const story::StoryCharacterProfile& profile) { previews << profile.name; };
        // The delete input is replaced only on request; otherwise it keeps its default and
        // deletions go through the page's usual path to the repository.
        if (failDeletes) {
            inputs.deleteCharacter = [](QString) -> QCoro::Task<void> {
                // Thrown inside a coroutine, because of the co_return below, so the page meets the
                // failure when it awaits the deletion. A std::runtime_error is used rather than
                // one of the app's own error types.
                throw std::runtime_error("disk is read-only");
                co_return;
            };
        }
        auto shown = std::make_unique<LibraryCharacterLibraryPage>(std::move(inputs));
        shown->resize(900, 700);
        // The page has to be shown for libraryChildShown to work, since a child of a hidden widget
        // never counts as visible.
        shown->show();
        return shown;
    }

    story::test::WorkspaceSpace space;
    std::shared_ptr<story::StoryWorkspaceRepository> workspace;
    // Held by the rig and handed to each page, so what one page writes is there when the next one
    // opens.
    std::shared_ptr<platform::MemoryPreferenceStore> preferences = std::make_shared<platform::MemoryPreferenceStore>();
    library::NouvraWork work;
    LibraryNavigator navigator;
    QStringList pushed;
    bool pushResult = false;
    std::vector<Went> went;
    QStringList messages;
    QStringList errors;
    QStringList previews;
    bool failDeletes = false;
};

// Gives null when the page has no section for the tier, which the tests use to prove that an empty
// tier is left out.
QWidget* librarySection(const QWidget& page, story::StoryCharacterRoleTier tier) {
    return page.findChild<QWidget*>(QStringLiteral("character-library-section-") +
                                    story::storyCharacterRoleTierStorageValue(tier));
}

// The grid and the detailed list carry the same object name, so the widget's type tells which mode
// is showing. Null means that neither exists for this tier.
story_bible::CharacterProfileListModel* librarySectionModel(const QWidget& page, story::StoryCharacterRoleTier tier) {
    const QString name =
        QStringLiteral("character-library-characters-") + story::storyCharacterRoleTierStorageValue(tier);
    if (auto* grid = page.findChild<story_bible::CharacterGridList*>(name)) return grid->profileModel();
    if (auto* list = page.findChild<story_bible::CharacterDetailedListView*>(name)) return list->profileModel();
    return nullptr;
}

// A null model gives an empty list, so a missing section shows up as a failed comparison instead
// of a crash.
QStringList libraryNames(const story_bible::CharacterProfileListModel* model) {
    QStringList shown;
    if (model == nullptr) return shown;
    for (const story::StoryCharacterProfile& profile : model->profiles()) shown << profile.name;
    return shown;
}

// A child that was never built and one that is merely hidden both count as not shown. Use a plain
// findChild where the difference matters.
bool libraryChildShown(const QWidget& page, const QString& name) {
    const QWidget* child = page.findChild<QWidget*>(name);
    return child != nullptr && child->isVisible();
}

// Answers the open delete question with its confirm button.
void answerLibraryDeletion(QWidget& page) {
    app::AppPanelLayer* dialog = test::waitForOpenPanel(page);
    // A failed check leaves only this helper. The failure is recorded, but the calling test
    // carries on with its next line.
    QVERIFY(dialog != nullptr);
    QCOMPARE(dialog->options().contentKey, QStringLiteral("character-library-delete-confirm"));
    QTest::mouseClick(dialog->findChild<QPushButton*>(QString(library::kLibraryConfirmDeleteName)), Qt::LeftButton);
}

}  // namespace character_library_test

using namespace character_library_test;
using story::StoryCharacterRoleTier;

class LibraryCharacterLibraryPageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this once before the first test, so the pages of this class are all built with
    // the product look in place.
    void initTestCase() { test::applyProductLook(); }

    // Nine and Five lead by their counts of 9 and 5. Bo and Al tie at 2, and Al comes first by
    // name although Bo was stored earlier, so the order cannot come from insertion.
    void leadsGoByMentionsThenNameAndEmptyTiersHaveNoSection() {
        // Set before the page is built and kept until the end of the test, because the badge text
        // below is compared in English.
        const test::ScopedLanguage english(QStringLiteral("en"));
        LibraryRig rig;
        rig.store(QStringLiteral("Five"), StoryCharacterRoleTier::lead, 5);
        rig.store(QStringLiteral("Nine"), StoryCharacterRoleTier::lead, 9);
        rig.store(QStringLiteral("Bo"), StoryCharacterRoleTier::lead, 2);
        rig.store(QStringLiteral("Al"), StoryCharacterRoleTier::lead, 2);
        // A count of 0 still earns the tier its section: having a character is what matters, not
        // being mentioned.
        rig.store(QStringLiteral("Maid"), StoryCharacterRoleTier::supporting, 0);
        auto page = rig.page();
        QTRY_VERIFY(page->snapshot().has_value() && !page->isLoading());
        QCOMPARE(libraryNames(librarySectionModel(*page, StoryCharacterRoleTier::lead)),
                 (QStringList{QStringLiteral("Nine"), QStringLiteral("Five"), QStringLiteral("Al"), QStringLiteral("Bo")}));
        QVERIFY(librarySection(*page, StoryCharacterRoleTier::lead) != nullptr);
        QVERIFY(librarySection(*page, StoryCharacterRoleTier::secondaryLead) == nullptr);
        QVERIFY(librarySection(*page, StoryCharacterRoleTier::supporting) != nullptr);
        auto* badge = page->findChild<library::LibraryWorkBadge*>(QStringLiteral("character-library-badge-lead"));
        QVERIFY(badge != nullptr);
        // The badge carries the number of characters in the tier, here the four leads, and not a
        // sum of their mentions.
        QCOMPARE(badge->label(), QStringLiteral("Lead · 4"));
        QVERIFY(!libraryChildShown(*page, QStringLiteral("character-library-empty")));
    }

    // Title and hint are expected in a single label, parted by a blank line, so each row holds
    // them as one string.
    void aWorkWithoutCharacters_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("empty");
        QTest::addColumn<QString>("batch");
        QTest::addColumn<QString>("single");
        QTest::newRow("en") << QStringLiteral("en")
                            << QStringLiteral("No formal characters yet\n\nCreate characters here directly, or "
                                              "generate a batch of drafts first.")
                            << QStringLiteral("Batch Add Characters") << QStringLiteral("Add Character");
        QTest::newRow("zh") << QStringLiteral("zh")
                            << QStringLiteral("还没有正式角色\n\n可以直接在这里新增角色，或用批量新增先生成一组草稿。")
                            << QStringLiteral("批量新增角色") << QStringLiteral("新增角色");
    }

    void aWorkWithoutCharacters() {
        QFETCH(QString, language);
        QFETCH(QString, empty);
        QFETCH(QString, batch);
        QFETCH(QString, single);
        const test::ScopedLanguage scoped(language);
        LibraryRig rig;
        auto page = rig.page();
        QTRY_VERIFY(page->snapshot().has_value() && !page->isLoading());
        QVERIFY(page->noticeVisible());
        QVERIFY(libraryChildShown(*page, QStringLiteral("character-library-notice")));
        QVERIFY(libraryChildShown(*page, QStringLiteral("character-library-empty")));
        // A search without a name takes a label found below the empty widget, so this relies on
        // the message being the label it meets there.
        QCOMPARE(page->findChild<QWidget*>(QStringLiteral("character-library-empty"))->findChild<QLabel*>()->text(), empty);
        QCOMPARE(page->findChild<QPushButton*>(QStringLiteral("character-library-batch-add"))->text(), batch);
        QCOMPARE(page->findChild<QPushButton*>(QStringLiteral("character-library-single-add"))->text(), single);
        QVERIFY(librarySection(*page, StoryCharacterRoleTier::lead) == nullptr);
    }

    // An unknown work is not a load failure. The load finishes with a snapshot whose workExists is
    // false, and the page shows its not-found text in place of the notice.
    void aMissingWorkIsNotFound() {
        const test::ScopedLanguage english(QStringLiteral("en"));
        LibraryRig rig;
        auto page = rig.page(false, QStringLiteral("no-such-work"));
        QTRY_VERIFY(page->snapshot().has_value() && !page->isLoading());
        QVERIFY(!page->snapshot()->workExists);
        QVERIFY(libraryChildShown(*page, QStringLiteral("character-library-work-not-found")));
        QCOMPARE(page->findChild<QWidget*>(QStringLiteral("character-library-work-not-found"))->findChild<QLabel*>()->text(),
                 QStringLiteral("Work not found"));
        QVERIFY(!libraryChildShown(*page, QStringLiteral("character-library-notice")));
    }

    // The first row stores nothing and toggles by hand, so it also covers the default mode. The
    // other two write the preference directly and check how it is read back.
    void theViewModeIsKept_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("toggle");
        QTest::addColumn<bool>("reopenedAsList");
        QTest::newRow("toggled to list") << QString() << true << true;
        QTest::newRow("stored tiles") << QStringLiteral("tiles") << false << false;
        QTest::newRow("stored list") << QStringLiteral("list") << false << true;
    }

    void theViewModeIsKept() {
        QFETCH(QString, stored);
        QFETCH(bool, toggle);
        QFETCH(bool, reopenedAsList);
        const test::ScopedLanguage english(QStringLiteral("en"));
        LibraryRig rig;
        rig.store(QStringLiteral("Nine"), StoryCharacterRoleTier::lead, 9);
        // Without a stored value the key is left unwritten, so the page has to fall back on its
        // default.
        if (!stored.isEmpty()) rig.preferences->writeString(library::kCharacterLibraryViewModeKey.toString(), stored);
        if (toggle) {
            // The block destroys this first page before the next one is built. The mode can then
            // reach the second page only through the preferences.
            auto first = rig.page();
            QTRY_VERIFY(!first->isLoading());
            QCOMPARE(first->viewMode(), LibraryCharacterLibraryViewMode::grid);
            auto* button = first->findChild<QToolButton*>(QStringLiteral("character-library-view-mode"));
            // The tooltip names the mode a click leads to and not the current one: it reads "List"
            // while the grid is showing and "Grid" afterwards.
            QCOMPARE(button->toolTip(), QStringLiteral("List"));
            QTest::mouseClick(button, Qt::LeftButton);
            QCOMPARE(first->viewMode(), LibraryCharacterLibraryViewMode::list);
            QCOMPARE(button->toolTip(), QStringLiteral("Grid"));
        }
        auto page = rig.page();
        QTRY_VERIFY(!page->isLoading());
        QCOMPARE(page->viewMode(),
                 reopenedAsList ? LibraryCharacterLibraryViewMode::list : LibraryCharacterLibraryViewMode::grid);
        // Both views use this name, so only the type asked for in findChild proves which mode was
        // built.
        const QString lead = QStringLiteral("character-library-characters-lead");
        if (reopenedAsList) {
            QVERIFY(page->findChild<story_bible::CharacterDetailedListView*>(lead) != nullptr);
        } else {
            QVERIFY(page->findChild<story_bible::CharacterGridList*>(lead) != nullptr);
        }
    }

    // Closing the notice is remembered for the whole library and not per work. A second work,
    // opened on the same preferences, must start without the notice.
    void closingTheNoticeHidesItOnEveryWork() {
        LibraryRig rig;
        auto page = rig.page();
        QTRY_VERIFY(!page->isLoading());
        QVERIFY(libraryChildShown(*page, QStringLiteral("character-library-notice")));
        // The close button is looked up inside the notice because its name is generic and could
        // also occur elsewhere on the page.
        QTest::mouseClick(page->findChild<QWidget*>(QStringLiteral("character-library-notice"))
                              ->findChild<QToolButton*>(QStringLiteral("noticeClose")),
                          Qt::LeftButton);
        QVERIFY(!page->noticeVisible());
        QVERIFY(!libraryChildShown(*page, QStringLiteral("character-library-notice")));
        const library::NouvraWork other = rig.createWork(QStringLiteral("Other"));
        auto second = rig.page(false, other.id);
        QTRY_VERIFY(!second->isLoading());
        QVERIFY(!second->noticeVisible());
        QVERIFY(!libraryChildShown(*second, QStringLiteral("character-library-notice")));
    }

    void aMentionedCharacterIsKept_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("refused");
        QTest::newRow("en") << QStringLiteral("en")
                            << QStringLiteral("This character is still referenced and cannot be deleted.");
        QTest::newRow("zh") << QStringLiteral("zh") << QStringLiteral("当前角色已在正文中被引用，暂不能删除。");
    }

    // The refusal comes after the user has confirmed, and it is an ordinary message rather than an
    // error. The page must not reload, and the character has to remain both on screen and in the
    // repository.
    void aMentionedCharacterIsKept() {
        QFETCH(QString, language);
        QFETCH(QString, refused);
        const test::ScopedLanguage scoped(language);
        LibraryRig rig;
        rig.store(QStringLiteral("Nine"), StoryCharacterRoleTier::lead, 9);
        auto page = rig.page();
        QTRY_VERIFY(!page->isLoading());
        // Attached after the first load has ended, so a count of zero means that the deletion
        // caused no reload.
        QSignalSpy loads(page.get(), &LibraryCharacterLibraryPage::loaded);
        const story::StoryCharacterProfile nine = page->snapshot()->profiles.front();
        // Started without waiting for the end, because the task can finish only after the question
        // has been answered by the next line.
        spawnReported(page->deleteCharacter(nine), QStringLiteral("test"));
        answerLibraryDeletion(*page);
        QTRY_COMPARE(rig.messages, QStringList{refused});
        QCOMPARE(loads.count(), 0);
        QCOMPARE(libraryNames(librarySectionModel(*page, StoryCharacterRoleTier::lead)), QStringList{QStringLiteral("Nine")});
        // Asks the repository itself, since a page that had not reloaded would still list a
        // character that was already gone.
        QCOMPARE(test::run(rig.workspace->storyRepository()->characters().listCharacterProfiles(rig.work.id)).size(),
                 std::size_t(1));
    }

    // With a mention count of 0 the deletion is allowed. It was the only character, so its section
    // has to vanish and the empty text takes over.
    void aDeletionReloads() {
        const test::ScopedLanguage english(QStringLiteral("en"));
        LibraryRig rig;
        rig.store(QStringLiteral("Quiet"), StoryCharacterRoleTier::secondaryLead, 0);
        auto page = rig.page();
        QTRY_VERIFY(!page->isLoading());
        QVERIFY(librarySection(*page, StoryCharacterRoleTier::secondaryLead) != nullptr);
        const story::StoryCharacterProfile quiet = page->snapshot()->profiles.front();
        spawnReported(page->deleteCharacter(quiet), QStringLiteral("test"));
        answerLibraryDeletion(*page);
        QTRY_COMPARE(rig.messages, QStringList{story_bible::StoryCharacterStrings::of().deleteSuccess(QStringLiteral("Quiet"))});
        // The success message does not prove that the reload is over, so the emptied snapshot is
        // waited for on its own.
        QTRY_VERIFY(!page->isLoading() && page->snapshot()->profiles.empty());
        QVERIFY(librarySection(*page, StoryCharacterRoleTier::secondaryLead) == nullptr);
        QVERIFY(libraryChildShown(*page, QStringLiteral("character-library-empty")));
    }

    void anotherDeleteFailureShowsTheToast() {
        const test::ScopedLanguage english(QStringLiteral("en"));
        LibraryRig rig;
        // Has to come before the page is built, since that is when the failing delete is put in.
        rig.failDeletes = true;
        rig.store(QStringLiteral("Quiet"), StoryCharacterRoleTier::lead, 0);
        auto page = rig.page();
        QTRY_VERIFY(!page->isLoading());
        QSignalSpy loads(page.get(), &LibraryCharacterLibraryPage::loaded);
        spawnReported(page->deleteCharacter(page->snapshot()->profiles.front()), QStringLiteral("test"));
        answerLibraryDeletion(*page);
        QTRY_COMPARE(rig.errors.size(), 1);
        // The exception's text is passed on inside the localized message. It must reach showError
        // alone, with nothing in messages and no reload.
        QCOMPARE(rig.errors.front(), story_bible::StoryCharacterStrings::of().deleteFailed(QStringLiteral("disk is read-only")));
        QVERIFY(rig.messages.isEmpty());
        QCOMPARE(loads.count(), 0);
    }

    void cancellingTheQuestionDeletesNothing() {
        LibraryRig rig;
        rig.store(QStringLiteral("Quiet"), StoryCharacterRoleTier::lead, 0);
        auto page = rig.page();
        QTRY_VERIFY(!page->isLoading());
        spawnReported(page->deleteCharacter(page->snapshot()->profiles.front()), QStringLiteral("test"));
        app::AppPanelLayer* dialog = test::waitForOpenPanel(*page);
        QVERIFY(dialog != nullptr);
        QTest::mouseClick(dialog->findChild<QPushButton*>(QString(library::kLibraryConfirmCancelName)), Qt::LeftButton);
        // The dialog has to be gone before the checks below mean anything; until then the answer
        // could still be on its way.
        QTRY_VERIFY(test::openPanel(*page) == nullptr);
        QVERIFY(rig.messages.isEmpty());
        QCOMPARE(test::run(rig.workspace->storyRepository()->characters().listCharacterProfiles(rig.work.id)).size(),
                 std::size_t(1));
    }

    // The pushed page's result decides whether to load again. Two pushes that return false leave
    // the count at 0, and the third, which returns true, brings it to 1.
    void asARouteTheActionsPushAndReloadOnlyOnTrue() {
        LibraryRig rig;
        const QString id = rig.store(QStringLiteral("Nine"), StoryCharacterRoleTier::lead, 9);
        auto page = rig.page();
        QTRY_VERIFY(!page->isLoading());
        QSignalSpy loads(page.get(), &LibraryCharacterLibraryPage::loaded);
        // These calls can simply be run to their end, unlike the deletions, because the rig's push
        // callback answers at once and no dialog waits for a click.
        test::run(page->openEditPage(page->snapshot()->profiles.front()));
        test::run(page->create(library::LibraryCharacterLibraryCreateAction::single));
        QCOMPARE(loads.count(), 0);
        rig.pushResult = true;
        test::run(page->create(library::LibraryCharacterLibraryCreateAction::batch));
        QCOMPARE(loads.count(), 1);
        QCOMPARE(rig.pushed, (QStringList{QStringLiteral("library-character-edit:") + id,
                                          QStringLiteral("library-character-create:"),
                                          QStringLiteral("library-character-batch-create:")}));
    }

    void aTapPreviewsAndTheRowMenuOffersEditAndDelete() {
        const test::ScopedLanguage english(QStringLiteral("en"));
        LibraryRig rig;
        rig.store(QStringLiteral("Nine"), StoryCharacterRoleTier::lead, 9);
        // Written before the page is built, so it opens in list mode and no toggle is needed.
        rig.preferences->writeString(library::kCharacterLibraryViewModeKey.toString(), QStringLiteral("list"));
        auto page = rig.page();
        QTRY_VERIFY(!page->isLoading());
        auto* list = page->findChild<story_bible::CharacterDetailedListView*>(QStringLiteral("character-library-characters-lead"));
        QVERIFY(list != nullptr);
        // The row has no usable rectangle until the view has been laid out, and a click worked out
        // from an empty one would miss.
        QTRY_VERIFY(list->visualRect(list->model()->index(0, 0)).height() > 0);
        const QRect row = list->visualRect(list->model()->index(0, 0));
        // Clicks a quarter of the row's width left of its centre. In a row 800 pixels wide
        // starting at 0 that is near x 200, within the left half.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.center() - QPoint(row.width() / 4, 0));
        QCOMPARE(rig.previews, QStringList{QStringLiteral("Nine")});
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->menuButtonRect(0).center());
        // Still one preview: a press on the menu button must not count as a tap on the row as
        // well.
        QCOMPARE(rig.previews.size(), 1);
        // The menu can be found here because the click has already returned while the menu is
        // open. A menu that blocked until closed would never let the test get this far.
        QMenu* menu = list->findChild<QMenu*>(QStringLiteral("character-detailed-row-menu"));
        QVERIFY(menu != nullptr);
        QStringList actions;
        for (QAction* action : menu->actions()) actions << action->text();
        QCOMPARE(actions, (QStringList{QStringLiteral("Edit Character"), QStringLiteral("Delete Character")}));
        menu->close();
    }

    // Embedded, the page drops its app bar and view toggle and opens the editors in a dialog over
    // itself. The three parts run in order on one page and share the spy: closing leaves the count
    // at 0, saving raises it to 1, and the add button opens the create form.
    void embeddedTheEditorsOpenInTheDialog() {
        LibraryRig rig;
        rig.store(QStringLiteral("Quiet"), StoryCharacterRoleTier::lead, 0);
        auto page = rig.page(true);
        // Replaces the rig's 900 x 700, so that the dialog size below can be checked against the
        // 1000 x 600 row of theEmbeddedDialogSize.
        page->resize(1000, 600);
        QVERIFY(QTest::qWaitForWindowExposed(page.get()));
        QTRY_VERIFY(!page->isLoading());
        QVERIFY(page->findChild<QWidget*>(QStringLiteral("character-library-app-bar")) == nullptr);
        QVERIFY(page->findChild<QToolButton*>(QStringLiteral("character-library-view-mode")) == nullptr);
        QVERIFY(libraryChildShown(*page, QStringLiteral("character-library-single-add")));
        QSignalSpy loads(page.get(), &LibraryCharacterLibraryPage::loaded);

        // Closed without a save: no reload.
        spawnReported(page->openEditPage(page->snapshot()->profiles.front()), QStringLiteral("test"));
        app::AppPanelLayer* dialog = test::waitForOpenPanel(*page);
        QVERIFY(dialog != nullptr);
        QCOMPARE(dialog->objectName(), QStringLiteral("desktop-character-editor-dialog"));
        QTRY_COMPARE(dialog->card()->size(), QSize(640, 552));
        auto* edit = dialog->findChild<library::LibraryCharacterEditPage*>();
        QVERIFY(edit != nullptr);
        QTest::mouseClick(edit->findChild<QToolButton*>(QStringLiteral("library-character-edit-close")), Qt::LeftButton);
        QTRY_VERIFY(test::openPanel(*page) == nullptr);
        // Gives a reload that had only been queued the chance to run, so that the zero below is
        // not just read too early.
        QCoreApplication::processEvents();
        QCOMPARE(loads.count(), 0);

        // A save: the library loads again.
        spawnReported(page->openEditPage(page->snapshot()->profiles.front()), QStringLiteral("test"));
        // The earlier dialog is finished, so both pointers are fetched anew; the old ones must not
        // be used again.
        QVERIFY((dialog = test::waitForOpenPanel(*page)) != nullptr);
        edit = dialog->findChild<library::LibraryCharacterEditPage*>();
        // The edit page fills its sheet some time after it opens, and saving makes sense only once
        // the sheet exists.
        QTRY_VERIFY(edit->sheet() != nullptr);
        QTest::mouseClick(edit->saveButton(), Qt::LeftButton);
        QTRY_COMPARE(loads.count(), 1);
        // Checked without waiting: by the time the library has loaded again, the dialog must
        // already be closed.
        QVERIFY(test::openPanel(*page) == nullptr);

        // The add button opens the create page there too.
        QTest::mouseClick(page->findChild<QPushButton*>(QStringLiteral("character-library-single-add")), Qt::LeftButton);
        QVERIFY((dialog = test::waitForOpenPanel(*page)) != nullptr);
        QVERIFY(dialog->findChild<QWidget*>(QStringLiteral("library-character-create-page")) != nullptr);
        // Ends the create dialog without a result, so that it is not still open when the page is
        // destroyed.
        dialog->finish(std::nullopt);
    }

    // The last two rows pin the limits. A 300 x 300 window still gets 320 x 320, more than the
    // window itself, and a 1600 x 1200 window gets no more than 640 x 760. In the first row only
    // the width has reached its limit, and the height of 552 follows the window's 600.
    void theEmbeddedDialogSize_data() {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<QSize>("dialog");
        QTest::newRow("1000 x 600") << QSize(1000, 600) << QSize(640, 552);
        QTest::newRow("small") << QSize(300, 300) << QSize(320, 320);
        QTest::newRow("large") << QSize(1600, 1200) << QSize(640, 760);
    }

    void theEmbeddedDialogSize() {
        // The size is computed by a static function from the window size alone, so no page or rig
        // is needed.
        QFETCH(QSize, window);
        QFETCH(QSize, dialog);
        QCOMPARE(LibraryCharacterLibraryPage::embeddedEditorSize(window), dialog);
    }

    // Whether to pop or to go is decided at the moment of the call, so one page can be tested both
    // ways by switching history in between. The load is not awaited, as going back does not depend
    // on it.
    void backWithoutHistoryOpensTheDesignTab() {
        LibraryRig rig;
        auto page = rig.page();
        rig.navigator.history = true;
        page->goBack();
        QCOMPARE(rig.navigator.pops, 1);
        // With history present the page must only pop; going to the work as well would navigate
        // twice.
        QVERIFY(rig.went.empty());
        rig.navigator.history = false;
        page->goBack();
        QCOMPARE(rig.went.size(), std::size_t(1));
        QCOMPARE(rig.went.front().name, QStringLiteral("library-work"));
        QCOMPARE(rig.went.front().path.value(QStringLiteral("workId")), rig.work.id);
        QCOMPARE(rig.went.front().query,
                 (QList<std::pair<QString, QString>>{{QStringLiteral("tab"), QStringLiteral("design")}}));
    }

    void aPullPastTheTopLoadsAgain() {
        LibraryRig rig;
        rig.store(QStringLiteral("Nine"), StoryCharacterRoleTier::lead, 9);
        auto page = rig.page();
        QTRY_VERIFY(!page->isLoading());
        QSignalSpy loads(page.get(), &LibraryCharacterLibraryPage::loaded);
        // The wheel events are sent to the scroll area's viewport, since that is the widget that
        // receives them when a user scrolls.
        QWidget* viewport = page->findChild<QScrollArea*>(QStringLiteral("character-library-scroll"))->viewport();
        const auto turnUp = [viewport] {
            // One upward notch, given as an angle of 120 with no pixel distance. The list is
            // already at its top, so the turn counts as pull: 40 after the first and 80 after the
            // second, which is past the limit.
            QWheelEvent wheel(QPointF(20, 20), viewport->mapToGlobal(QPointF(20, 20)), QPoint(), QPoint(0, 120),
                              Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(viewport, &wheel);
        };
        // One notch is 40 pixels: the second passes 64.
        turnUp();
        // Read at once, since sendEvent has delivered the wheel before it returns. A single notch
        // must not be enough.
        QCOMPARE(loads.size(), 0);
        turnUp();
        QTRY_COMPARE(loads.size(), 1);
        // Loading again replaces the profiles and does not add to them, so the one stored
        // character is still listed once.
        QCOMPARE(page->snapshot()->profiles.size(), std::size_t(1));
    }

    void theSectionModelsPassTheModelTester() {
        LibraryRig rig;
        for (int i = 0; i < 5; ++i) rig.store(QStringLiteral("Lead %1").arg(i), StoryCharacterRoleTier::lead, i);
        rig.store(QStringLiteral("Second"), StoryCharacterRoleTier::secondaryLead, 0);
        auto page = rig.page();
        QTRY_VERIFY(!page->isLoading());
        for (const LibraryCharacterLibraryViewMode mode :
             {LibraryCharacterLibraryViewMode::grid, LibraryCharacterLibraryViewMode::list}) {
            // The page opens as a grid, so the toggle happens only on the second round. The models
            // are looked up again after it, because the sections then use the other kind of view.
            if (page->viewMode() != mode) page->toggleViewMode();
            for (const StoryCharacterRoleTier tier : {StoryCharacterRoleTier::lead, StoryCharacterRoleTier::secondaryLead}) {
                story_bible::CharacterProfileListModel* model = librarySectionModel(*page, tier);
                QVERIFY(model != nullptr);
                // The tester checks the model when it is attached and goes on watching its signals
                // while it lives, so the change below is checked too.
                QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::QtTest);
                // Sets the same profiles again to make the model announce a change. The explicit
                // copy matters: the argument must not refer to the very list that the model is
                // about to replace.
                model->setProfiles(std::vector<story::StoryCharacterProfile>(model->profiles()));
            }
        }
    }

    // Produces one picture per mode, with all three tiers filled, and compares nothing itself. It
    // fails only if the page does not finish loading or a helper reports a failure.
    void screenshotsOfBothModes() {
        const test::ScopedLanguage english(QStringLiteral("en"));
        LibraryRig rig;
        rig.store(QStringLiteral("Lin Qing"), StoryCharacterRoleTier::lead, 12);
        rig.store(QStringLiteral("Su Wan"), StoryCharacterRoleTier::lead, 7);
        rig.store(QStringLiteral("Old Zhou"), StoryCharacterRoleTier::secondaryLead, 3);
        rig.store(QStringLiteral("Innkeeper"), StoryCharacterRoleTier::supporting, 1);
        auto page = rig.page();
        QTRY_VERIFY(!page->isLoading());
        test::saveProductScreenshot(*page, QStringLiteral("library/character-library-grid"));
        page->toggleViewMode();
        // Lets pending layout and paint events run after the toggle, so that the picture shows the
        // list in its settled state.
        QCoreApplication::processEvents();
        test::saveProductScreenshot(*page, QStringLiteral("library/character-library-list"));
    }
};

// The moc output is included below because the Q_OBJECT class is declared in this source file and
// not in a header.
QUILLORY_TEST_CLASS(LibraryCharacterLibraryPageTest)
#include "library_character_library_page_test.moc"
