/*
 * Tests the page that edits one stored library character: loading it by block id, saving it,
 * closing it and reporting a failed save. An EditRig opens a temporary workspace, stores a
 * character on request and builds a page whose callbacks record results and errors in the rig. The
 * page loads its character after it is shown, so tests that need the form wait until sheet() is no
 * longer null. Checks then compare the recorded outcome with the form or with the block in the
 * workspace.
 */
#include "test_registry.h"

#include "product_look.h"
#include "scoped_language.h"
#include "task_runner.h"

#include "../story/workspace/workspace_fixture.h"

#include "core/app_error.h"
#include "features/library/presentation/library_character_edit_page.h"
#include "features/story/data/story_block_store.h"
#include "features/story/data/story_character_store.h"
#include "features/story_bible/presentation/story_character_edit_sheet.h"
#include "features/story/presentation/story_character_strings.h"
#include "l10n/localized_text.h"
#include "shell/app_navigator.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace quillory;

namespace character_edit_test {

// Keeps pop results in a list instead of leaving the page, so the form can still be inspected
// after a save.
class EditNavigator final : public app::AppNavigator {
public:
    bool canPop() const override { return true; }
    bool pop(const QVariant& result) override {
        results << result;
        return true;
    }
    bool maybePop() override { return pop({}); }
    void go(const QString&) override {}

    QVariantList results;
};

struct EditRig {
    EditRig() {
        workspace = space.open();
        library::NouvraWorkDraft draft;
        draft.title = QStringLiteral("雪夜");
        work = test::run(workspace->createWork(draft));
    }

    // Stores a character with most of its fields filled and returns the id of its block, which is
    // the characterId that page() expects.
    QString storeCharacter() {
        story::StoryCharacterDraft draft;
        draft.name = QStringLiteral("林青");
        draft.roleTier = story::StoryCharacterRoleTier::lead;
        draft.gender = QStringLiteral("male");
        draft.tags = {QStringLiteral("剑修"), QStringLiteral("复仇线")};
        draft.summary = QStringLiteral("雪夜里推门而入的少年剑客，背着师门的旧案。");
        draft.powerStageName = QStringLiteral("筑基");
        const database::StoryBlock block =
            test::run(workspace->storyRepository()->characters().saveCharacter(draft, work.id));
        return block.id;
    }

    // Builds and shows the edit page. failSaves is read here, so it must be set beforehand;
    // without it the page's default save is used.
    std::unique_ptr<library::LibraryCharacterEditPage> page(const QString& characterId, bool embedded = false) {
        library::LibraryCharacterEditPageInputs inputs;
        inputs.workspace = workspace;
        inputs.workId = work.id;
        inputs.characterId = characterId;
        inputs.embedded = embedded;
        inputs.navigator = [this]() -> app::AppNavigator* { return &navigator; };
        inputs.closeDialog = [this](bool saved) { dialogResults << saved; };
        inputs.showError = [this](const QString& message) { errors << message; };
        if (failSaves) {
            inputs.save = [](story::StoryCharacterDraft, QString) -> QCoro::Task<void> {
                throw StateError(QStringLiteral("disk full"));
                // Unreachable, yet needed to make the lambda a coroutine, so that the exception
                // travels inside the task to whoever awaits it.
                co_return;
            };
        }
        auto shown = std::make_unique<library::LibraryCharacterEditPage>(std::move(inputs));
        shown->resize(720, 900);
        shown->show();
        return shown;
    }

    // Being the first member, it is destroyed last and outlives the repository pointer opened from
    // it.
    story::test::WorkspaceSpace space;
    std::shared_ptr<story::StoryWorkspaceRepository> workspace;
    library::NouvraWork work;
    EditNavigator navigator;
    QList<bool> dialogResults;
    QStringList errors;
    bool failSaves = false;
};

}  // namespace character_edit_test

using character_edit_test::EditRig;

class LibraryCharacterEditPageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { test::applyProductLook(); }

    void anUnknownCharacterIsNotFound() {
        const test::ScopedLanguage english(QStringLiteral("en"));
        EditRig rig;
        auto page = rig.page(QStringLiteral("no-such-block"));
        // A missing character also ends the loading state, so this wait finishes; the null sheet
        // then tells the two outcomes apart.
        QTRY_VERIFY(!page->isLoading());
        QVERIFY(page->sheet() == nullptr);
        auto* title = page->findChild<QLabel*>(QStringLiteral("library-character-edit-title"));
        QCOMPARE(title->text(), QStringLiteral("Edit Character"));
        QWidget* empty = page->findChild<QWidget*>(QStringLiteral("library-character-not-found"));
        QVERIFY(empty != nullptr && empty->isVisible());
        QVERIFY(l10n::textOf(QStringLiteral("i18nCharacterNotFound")) == QStringLiteral("Character not found"));
        // Saving there does nothing.
        QTest::mouseClick(page->saveButton(), Qt::LeftButton);
        QVERIFY(rig.navigator.results.isEmpty());
    }

    void anUnchangedSaveWritesAndClosesWithTrue() {
        EditRig rig;
        const QString id = rig.storeCharacter();
        // Read before the page exists, as the baseline for counting the writes that the save
        // causes.
        const qint64 revision = test::run(rig.workspace->storyRepository()->blocks().getBlock(id))->revision;
        auto page = rig.page(id);
        QTRY_VERIFY(page->sheet() != nullptr);
        QCOMPARE(page->sheet()->nameField()->text(), QStringLiteral("林青"));
        // Runs the save to its end instead of clicking, so the results can be compared at once
        // without polling.
        test::run(page->save());
        QCOMPARE(rig.navigator.results, QVariantList{QVariant(true)});
        const std::optional<database::StoryBlock> saved =
            test::run(rig.workspace->storyRepository()->blocks().getBlock(id));
        // Exactly one step up: an unchanged form is still written, and written only once.
        QCOMPARE(saved->revision, revision + 1);
        const std::optional<story::StoryCharacterProfile> profile =
            test::run(rig.workspace->storyRepository()->characters().getCharacterProfile(id));
        // The test never touches this field, so its survival shows that saving the form does not
        // drop it.
        QCOMPARE(profile->powerStageName, std::optional<QString>(QStringLiteral("筑基")));
    }

    void theEmbeddedCloseButtonGivesFalse() {
        EditRig rig;
        // The close button is used without waiting for the sheet, so it must be there from the
        // start.
        auto page = rig.page(rig.storeCharacter(), true);
        auto* close = page->findChild<QToolButton*>(QStringLiteral("library-character-edit-close"));
        QVERIFY(close != nullptr);
        QTest::mouseClick(close, Qt::LeftButton);
        QCOMPARE(rig.dialogResults, QList<bool>{false});
        QVERIFY(rig.navigator.results.isEmpty());
    }

    void aFailedSaveShowsWhyAndStays() {
        EditRig rig;
        rig.failSaves = true;
        auto page = rig.page(rig.storeCharacter());
        QTRY_VERIFY(page->sheet() != nullptr);
        // Changed from the stored name, so the last check can tell a kept entry from a reloaded
        // one.
        page->sheet()->nameField()->setText(QStringLiteral("林青青"));
        QTest::mouseClick(page->saveButton(), Qt::LeftButton);
        QTRY_COMPARE(rig.errors.size(), 1);
        QCOMPARE(rig.errors.front(), story_bible::StoryCharacterStrings::of().saveFailed(QStringLiteral("disk full")));
        QVERIFY(rig.navigator.results.isEmpty());
        // The failure has to end the submitting state as well as report the reason.
        QVERIFY(!page->sheet()->state().submitting);
        QCOMPARE(page->sheet()->nameField()->text(), QStringLiteral("林青青"));
    }

    void screenshotOfTheEditPage() {
        const test::ScopedLanguage english(QStringLiteral("en"));
        EditRig rig;
        auto page = rig.page(rig.storeCharacter());
        QTRY_VERIFY(page->sheet() != nullptr);
        // Taller than the 900 pixels that page() sets, and done before the capture so the picture
        // has the new size.
        page->resize(720, 1000);
        test::saveProductScreenshot(*page, QStringLiteral("library/character-edit-page"));
    }
};

// Registers the class with the runner; the moc file is included below because the Q_OBJECT class
// is defined in this .cpp.
QUILLORY_TEST_CLASS(LibraryCharacterEditPageTest)
#include "library_character_edit_page_test.moc"
