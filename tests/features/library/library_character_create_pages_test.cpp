/*
 * Drives the page that creates one library character and the page that generates and saves a whole
 * batch, using clicks and coroutine calls against a real temporary workspace. A test builds a
 * CreateRig first and then asks it for a page, whose callbacks write back into the rig: pop
 * results for a routed page, dialogResults for an embedded one, and lists of errors and messages.
 * Assertions read those records together with the profiles stored in the workspace, so both the
 * closing signal and the written data are checked. Flags and scripted replies are set on the rig,
 * and some of them count only if they are set before the page is built.
 */
#include "test_registry.h"

#include "product_look.h"
#include "scoped_language.h"
#include "task_runner.h"

#include "../story/workspace/workspace_fixture.h"
#include "../story_bible/avatar_catalogue_rig.h"

#include "core/app_error.h"
#include "features/library/presentation/library_character_batch_create_page.h"
#include "features/library/presentation/library_character_create_page.h"
#include "features/story/data/story_character_store.h"
#include "features/story_bible/domain/story_character_generator.h"
#include "features/story_bible/presentation/character_tag_input_field.h"
#include "features/story_bible/presentation/story_character_batch_generate_editor.h"
#include "features/story_bible/presentation/story_character_edit_sheet.h"
#include "features/story/presentation/story_character_strings.h"
#include "shared/controls/shared_app_bar_back_button.h"
#include "shell/app_navigator.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

using namespace quillory;
using avatar_catalogue_rig::AvatarRepositoryRig;

namespace character_create_test {

// Records each pop result instead of changing what is on screen, so a page that has "closed" stays
// alive and a test can still read its widgets. An empty results list means the page never asked to
// leave.
class CreateNavigator final : public app::AppNavigator {
public:
    bool canPop() const override { return true; }
    bool pop(const QVariant& result) override {
        results << result;
        return true;
    }
    // Goes through pop with an invalid QVariant, so a plain back step would still leave an entry
    // in results, one that differs from the QVariant(true) of a successful save.
    bool maybePop() override { return pop({}); }
    void go(const QString&) override {}

    QVariantList results;
};

// A work in a real temporary workspace, with the avatar repository over the
// local account server.
struct CreateRig {
    // The workspace has to be open before the work can be created in it, and test::run drives each
    // task to its result so that work.id is ready for the pages.
    CreateRig() {
        workspace = space.open();
        library::NouvraWorkDraft draft;
        draft.title = QStringLiteral("雪夜");
        work = test::run(workspace->createWork(draft));
    }

    // The catalogue answers count lookups with a male and a female category
    // and one picture each.
    void scriptCatalogue(int count) {
        using quillory::test::FakeQuilloryServer;
        // Each pass queues one full avatar lookup: the categories, one avatar entry and the
        // picture it points to. With count 4 the entries get ids 1 to 4 and the pictures run from
        // face-0 to face-3.
        for (int i = 0; i < count; ++i) {
            avatars.server.enqueue(QStringLiteral("GET"), QStringLiteral("/term"),
                                   FakeQuilloryServer::dataList(*json::parse(QByteArrayView(
                                       R"([{"id":1,"title":"男","titleEn":"Male"},{"id":2,"title":"女","titleEn":"Female"}])"))));
            avatars.server.enqueue(
                QStringLiteral("GET"), QStringLiteral("/avatar"),
                FakeQuilloryServer::dataList(json::Json::array({json::Json{
                    {"id", i + 1}, {"picture", json::toUtf8(QStringLiteral("/pics/face-%1.png").arg(i))}}})));
            // The path repeats the one named in the avatar entry above, so following that entry
            // leads to a reply with real image bytes.
            avatars.server.enqueue(QStringLiteral("GET"), QStringLiteral("/pics/face-%1.png").arg(i),
                                   avatar_catalogue_rig::pictureReply(avatar_catalogue_rig::encodedPicture("PNG"),
                                                                      "image/png"));
        }
    }

    // Sets the inputs both pages share. It is a template because the two input structs are
    // separate types that merely have these field names in common.
    template <typename Inputs>
    void fill(Inputs& inputs, bool embedded) {
        inputs.workspace = workspace;
        inputs.workId = work.id;
        // The rig keeps ownership of the repository, so this shared_ptr gets a deleter that does
        // nothing; a normal one would free the object a second time. The page must therefore be
        // destroyed before the rig, which holds in the tests because the rig is declared first.
        inputs.avatars = std::shared_ptr<story_bible::CharacterAvatarRepository>(
            avatars.repository.get(), [](story_bible::CharacterAvatarRepository*) {});
        inputs.embedded = embedded;
        // These callbacks capture the rig by address, so it must neither move nor die while a page
        // exists.
        inputs.navigator = [this]() -> app::AppNavigator* { return &navigator; };
        inputs.closeDialog = [this](bool saved) { dialogResults << saved; };
        inputs.showError = [this](const QString& message) { errors << message; };
        inputs.timers = avatars.timers;
    }

    // Builds and shows the single-character page. The save input is replaced only when failSaves
    // is already set; otherwise it stays at its default, and the character ends up in the rig's
    // workspace.
    std::unique_ptr<library::LibraryCharacterCreatePage> createPage(bool embedded = false) {
        library::LibraryCharacterCreatePageInputs inputs;
        fill(inputs, embedded);
        inputs.showMessage = [this](const QString& message) { messages << message; };
        // Reads proposal at the time of the call, so a test may set it after the page is built. An
        // empty optional stands for an autofill in which nothing was accepted.
        inputs.autofill = [this](QWidget*) -> QCoro::Task<std::optional<story::StoryCharacterDraft>> {
            // A copy: co_return moves from what it is given.
            std::optional<story::StoryCharacterDraft> answer = proposal;
            co_return answer;
        };
        // Looked at once, while the page is being built; changing the flag afterwards has no
        // effect on this page.
        if (failSaves) {
            inputs.save = [](story::StoryCharacterDraft, QString) -> QCoro::Task<QString> {
                throw StateError(QStringLiteral("disk full"));
                // Never reached, but its presence makes the lambda a coroutine. Without it the
                // exception would leave the call itself instead of being held in the task and
                // rethrown when that is awaited.
                co_return QString();
            };
        }
        auto shown = std::make_unique<library::LibraryCharacterCreatePage>(std::move(inputs));
        shown->resize(720, 1000);
        shown->show();
        return shown;
    }

    // Builds and shows the batch page, always with its own save function, which counts the
    // attempts and then writes through the character store.
    std::unique_ptr<library::LibraryCharacterBatchCreatePage> batchPage(bool embedded = false) {
        library::LibraryCharacterBatchCreatePageInputs inputs;
        fill(inputs, embedded);
        // A fixed seed keeps the random choices repeatable from run to run.
        inputs.randomSource = [] { return std::make_unique<story_bible::SeededStoryCharacterRandomSource>(31); };
        inputs.save = [this](std::vector<story::StoryCharacterDraft> drafts, QString workId) -> QCoro::Task<void> {
            // Counted before the failure check, so a failed attempt is included.
            ++saveCalls;
            // Unlike in createPage, the flag is read on each save, so a test can let the first
            // attempt fail and the next succeed on the same page.
            if (failSaves) throw StateError(QStringLiteral("disk full"));
            QCoro::Task<std::vector<database::StoryBlock>> saving =
                workspace->storyRepository()->characters().batchSaveCharacters(std::move(drafts), std::move(workId));
            co_await saving;
        };
        auto shown = std::make_unique<library::LibraryCharacterBatchCreatePage>(std::move(inputs));
        shown->resize(720, 1000);
        shown->show();
        return shown;
    }

    // Reads the profiles back from the workspace rather than from a page, so it shows what was
    // really written.
    std::vector<story::StoryCharacterProfile> stored() {
        return test::run(workspace->storyRepository()->characters().listCharacterProfiles(work.id));
    }

    // Declared first and so destroyed last: members go in reverse order, which keeps the temporary
    // space in place until the repository pointer and the other members are gone.
    story::test::WorkspaceSpace space;
    std::shared_ptr<story::StoryWorkspaceRepository> workspace;
    library::NouvraWork work;
    AvatarRepositoryRig avatars;
    CreateNavigator navigator;
    // Filled through closeDialog, where false means closed without saving. A routed page reports
    // through navigator.results instead.
    QList<bool> dialogResults;
    QStringList errors;
    QStringList messages;
    std::optional<story::StoryCharacterDraft> proposal;
    bool failSaves = false;
    int saveCalls = 0;
};

// A proposal whose values differ from those of an untouched form: lead instead of supporting, and
// batch_generated instead of manual. A field that autofill failed to carry over would therefore
// show up in the comparison. The avatar host lies under a reserved domain that never resolves.
story::StoryCharacterDraft generatedProposal() {
    story::StoryCharacterDraft draft;
    draft.name = QStringLiteral("欧阳彻");
    draft.roleTier = story::StoryCharacterRoleTier::lead;
    draft.gender = QStringLiteral("male");
    draft.avatarUri = QStringLiteral("https://example.invalid/face.png");
    draft.tags = {QStringLiteral("外门弟子"), QStringLiteral("锋利"), QStringLiteral("九曲山")};
    draft.summary = QStringLiteral("外门弟子，锋利，来自九曲山。");
    draft.sourceType = QStringLiteral("batch_generated");
    return draft;
}

}  // namespace character_create_test

using character_create_test::CreateRig;

class LibraryCharacterCreatePagesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this once before the other slots, so the look is in place before the first
    // widget is created.
    void initTestCase() { test::applyProductLook(); }

    // Supplies the rows for the slot of the same name without the suffix; that slot runs once per
    // row.
    void dialogModeClosesWithFalse_data() {
        QTest::addColumn<bool>("batch");
        QTest::newRow("create") << false;
        QTest::newRow("batch create") << true;
    }

    void dialogModeClosesWithFalse() {
        QFETCH(bool, batch);
        CreateRig rig;
        // Four lookups, to match the four drafts a batch page generates.
        rig.scriptCatalogue(4);
        std::unique_ptr<QWidget> page;
        if (batch) {
            page = rig.batchPage(true);
        } else {
            page = rig.createPage(true);
        }
        // Both pages name their widgets by the same scheme, so the batch row looks for
        // library-character-batch-create-close and the other row for
        // library-character-create-close.
        const QString prefix =
            batch ? QStringLiteral("library-character-batch-create") : QStringLiteral("library-character-create");
        QVERIFY(page->findChild<controls::SharedAppBarBackButton*>() == nullptr);
        auto* close = page->findChild<QToolButton*>(prefix + QStringLiteral("-close"));
        QVERIFY(close != nullptr);
        QTest::mouseClick(close, Qt::LeftButton);
        // An embedded page reports through the dialog callback alone; the navigator must stay
        // untouched.
        QCOMPARE(rig.dialogResults, QList<bool>{false});
        QVERIFY(rig.navigator.results.isEmpty());
        QVERIFY(rig.stored().empty());
        // As a route: the back arrow and no close button.
        std::unique_ptr<QWidget> routed;
        if (batch) {
            routed = rig.batchPage(false);
        } else {
            routed = rig.createPage(false);
        }
        QVERIFY(routed->findChild<controls::SharedAppBarBackButton*>() != nullptr);
        QVERIFY(routed->findChild<QToolButton*>(prefix + QStringLiteral("-close")) == nullptr);
    }

    // Enters nothing but a name, so the stored tier and source type show the defaults of the form.
    void aBlankFormCharacterIsStoredAsManual() {
        // Must be in force before the page is built and last until the end, because the button
        // text, the tooltip and the message are compared in Chinese.
        const test::ScopedLanguage chinese(QStringLiteral("zh"));
        CreateRig rig;
        auto page = rig.createPage();
        QCOMPARE(page->createButton()->text(), QStringLiteral("创建角色"));
        QCOMPARE(page->autofillButton()->toolTip(), QStringLiteral("自动填充"));
        page->sheet()->nameField()->setText(QStringLiteral("沈知夏"));
        QTest::mouseClick(page->createButton(), Qt::LeftButton);
        // The click only starts the save, so the result is polled while the event loop runs. The
        // message further down is compared without polling and must have arrived by then.
        QTRY_COMPARE(rig.navigator.results, QVariantList{QVariant(true)});
        const std::vector<story::StoryCharacterProfile> stored = rig.stored();
        QCOMPARE(stored.size(), std::size_t(1));
        QCOMPARE(stored.front().name, QStringLiteral("沈知夏"));
        QCOMPARE(stored.front().sourceType, QStringLiteral("manual"));
        QCOMPARE(stored.front().roleTier, story::StoryCharacterRoleTier::supporting);
        QCOMPARE(rig.messages, QStringList{QStringLiteral("已保存角色“沈知夏”")});
    }

    void autofillReplacesTheEntries() {
        const test::ScopedLanguage english(QStringLiteral("en"));
        CreateRig rig;
        auto page = rig.createPage();
        story_bible::StoryCharacterEditSheet* sheet = page->sheet();
        sheet->nameField()->setText(QStringLiteral("Typed"));
        sheet->summaryField()->setPlainText(QStringLiteral("typed summary"));
        // Nothing accepted: the entries stay.
        test::run(page->openAutofill());
        QCOMPARE(sheet->nameField()->text(), QStringLiteral("Typed"));
        // Set after the page was built; the autofill callback picks it up on the next call.
        rig.proposal = character_create_test::generatedProposal();
        test::run(page->openAutofill());
        QCOMPARE(sheet->nameField()->text(), QStringLiteral("欧阳彻"));
        QCOMPARE(sheet->summaryField()->toPlainText(), QStringLiteral("外门弟子，锋利，来自九曲山。"));
        QCOMPARE(sheet->state().roleTier, story::StoryCharacterRoleTier::lead);
        // The draft carries gender as the text "male"; the sheet holds it as an enum value, and
        // the stored profile is text again.
        QCOMPARE(sheet->state().gender, std::optional<story::StoryCharacterGender>(story::StoryCharacterGender::male));
        QCOMPARE(sheet->state().avatarUri, rig.proposal->avatarUri);
        QCOMPARE(sheet->state().tags, rig.proposal->tags);
        QTest::mouseClick(page->createButton(), Qt::LeftButton);
        QTRY_COMPARE(rig.navigator.results, QVariantList{QVariant(true)});
        const std::vector<story::StoryCharacterProfile> stored = rig.stored();
        QCOMPARE(stored.size(), std::size_t(1));
        // The source type comes from the accepted proposal and replaces the "manual" that a
        // hand-filled form is stored with.
        QCOMPARE(stored.front().sourceType, QStringLiteral("batch_generated"));
        QCOMPARE(stored.front().tags, rig.proposal->tags);
        QCOMPARE(stored.front().gender, std::optional<QString>(QStringLiteral("male")));
        QCOMPARE(rig.messages, QStringList{QStringLiteral("Saved character \"欧阳彻\"")});
    }

    void aBlankNameStaysOnThePage() {
        CreateRig rig;
        auto page = rig.createPage();
        // Spaces rather than an empty string, so a check for emptiness alone would let this name
        // through.
        page->sheet()->nameField()->setText(QStringLiteral("   "));
        QTest::mouseClick(page->createButton(), Qt::LeftButton);
        // There is no condition to poll for when nothing should happen, so the event loop gets 20
        // ms in which an unwanted save could show itself.
        QTest::qWait(20);
        QVERIFY(rig.navigator.results.isEmpty());
        QVERIFY(rig.messages.isEmpty());
        QVERIFY(rig.stored().empty());
    }

    void aFailedCreateShowsWhyAndKeepsTheEntries() {
        const test::ScopedLanguage english(QStringLiteral("en"));
        CreateRig rig;
        // Has to come before createPage, which decides at that moment whether to install the
        // failing save.
        rig.failSaves = true;
        auto page = rig.createPage();
        page->sheet()->nameField()->setText(QStringLiteral("苏晚"));
        QTest::mouseClick(page->createButton(), Qt::LeftButton);
        QTRY_COMPARE(rig.errors.size(), 1);
        // The reason shown is the text of the thrown StateError, wrapped in the localized failure
        // sentence.
        QCOMPARE(rig.errors.front(), story_bible::StoryCharacterStrings::of().saveFailed(QStringLiteral("disk full")));
        QVERIFY(rig.navigator.results.isEmpty());
        QVERIFY(rig.messages.isEmpty());
        // If the submitting state stayed set after the failure, the form would still count as
        // busy.
        QVERIFY(!page->sheet()->state().submitting);
        QCOMPARE(page->sheet()->nameField()->text(), QStringLiteral("苏晚"));
    }

    void saveAllStoresTheGeneratedListWithAvatars() {
        const test::ScopedLanguage english(QStringLiteral("en"));
        CreateRig rig;
        rig.scriptCatalogue(4);
        auto page = rig.batchPage();
        story_bible::StoryCharacterBatchGenerateEditor* editor = page->editor();
        // Generation runs on after the page is shown, and the avatar checks below need its
        // finished drafts.
        QTRY_VERIFY(!editor->isGenerating());
        QCOMPARE(editor->drafts().size(), std::size_t(4));
        for (const story::StoryCharacterDraft& draft : editor->drafts()) {
            QVERIFY(draft.avatarUri.has_value());
            // The address must lie in the rig's avatar folder, which shows that the draft refers
            // to a stored copy and not to the server's picture path.
            QVERIFY2(draft.avatarUri->startsWith(rig.avatars.avatarFolder()), qPrintable(*draft.avatarUri));
        }
        QCOMPARE(page->saveAllButton()->text(), QStringLiteral("Save All"));
        QTest::mouseClick(page->saveAllButton(), Qt::LeftButton);
        QTRY_COMPARE(rig.navigator.results, QVariantList{QVariant(true)});
        const std::vector<story::StoryCharacterProfile> stored = rig.stored();
        QCOMPARE(stored.size(), std::size_t(4));
        QStringList expected;
        // The editor can still be read after the save, because the recording navigator does not
        // destroy the page.
        for (const story::StoryCharacterDraft& draft : editor->drafts()) expected << draft.name;
        QStringList names;
        for (const story::StoryCharacterProfile& profile : stored) {
            names << profile.name;
            QCOMPARE(profile.sourceType, QStringLiteral("batch_generated"));
            QVERIFY(profile.avatarUri.has_value());
        }
        // Both lists are sorted because the order in which the store returns profiles is not part
        // of what is tested.
        std::sort(expected.begin(), expected.end());
        std::sort(names.begin(), names.end());
        QCOMPARE(names, expected);
    }

    void aFailedSaveAllShowsWhyAndStoresOnceLater() {
        const test::ScopedLanguage english(QStringLiteral("en"));
        CreateRig rig;
        rig.failSaves = true;
        auto page = rig.batchPage();
        // Waits for the drafts themselves. No catalogue replies are queued here, and this test
        // makes no claim about avatars.
        QTRY_COMPARE(page->editor()->drafts().size(), std::size_t(4));
        QTest::mouseClick(page->saveAllButton(), Qt::LeftButton);
        QTRY_COMPARE(rig.errors.size(), 1);
        QCOMPARE(rig.errors.front(), story_bible::StoryCharacterStrings::of().saveFailed(QStringLiteral("disk full")));
        QVERIFY(rig.navigator.results.isEmpty());
        QVERIFY(!page->editor()->isSaving());
        // The failed attempt must leave the generated list intact, since the second click saves
        // that same list.
        QCOMPARE(page->editor()->drafts().size(), std::size_t(4));
        rig.failSaves = false;
        QTest::mouseClick(page->saveAllButton(), Qt::LeftButton);
        QTRY_COMPARE(rig.navigator.results, QVariantList{QVariant(true)});
        // One failed attempt plus one successful one. Four stored characters, not eight, show that
        // the first attempt wrote nothing.
        QCOMPARE(rig.saveCalls, 2);
        QCOMPARE(rig.stored().size(), std::size_t(4));
    }

    // Both captures wait for a settled state: scroll bars gone on the first page, generation
    // finished on the second. Otherwise an intermediate layout could end up in the picture.
    void screenshotsOfBothPages() {
        const test::ScopedLanguage english(QStringLiteral("en"));
        CreateRig rig;
        auto create = rig.createPage();
        auto* scroll = create->findChild<QScrollArea*>(QStringLiteral("library-character-create-scroll"));
        // Laid out at the page's width first.
        QTRY_VERIFY(!scroll->horizontalScrollBar()->isVisible() && !scroll->verticalScrollBar()->isVisible());
        test::saveProductScreenshot(*create, QStringLiteral("library/character-create-page"));
        auto batch = rig.batchPage();
        QTRY_VERIFY(!batch->editor()->isGenerating());
        test::saveProductScreenshot(*batch, QStringLiteral("library/character-batch-create-page"));
    }
};

// Registers the class with the test runner. The moc include after it is needed because a Q_OBJECT
// class is defined in a .cpp file.
QUILLORY_TEST_CLASS(LibraryCharacterCreatePagesTest)
#include "library_character_create_pages_test.moc"
