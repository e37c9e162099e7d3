/*
 * Drives the batch draft editor and the autofill view through their own buttons, lists and
 * coroutines, with fake timers and seeded random sources in place of real ones. CatalogueRig
 * supplies an avatar repository whose category lookups can be parked on a HeldAnswer, and
 * EditorRig and AutofillRig take that repository or none and record what the widgets hand back
 * through their callbacks. A test sets the hold or failure flags first, starts the work, then
 * opens the answers in the order it wants to prove. Without a repository there is nothing to wait
 * for, so the drafts are there as soon as the rig is built.
 */
#include "test_registry.h"

#include "fake_single_shot_timer.h"
#include "open_panel.h"
#include "product_look.h"
#include "scoped_language.h"
#include "screenshots.h"
#include "task_runner.h"

#include "core/app_error.h"
#include "features/story_bible/data/character_avatar_repository.h"
#include "features/story_bible/domain/story_character_generator.h"
#include "features/story_bible/presentation/character_draft_list.h"
#include "features/story_bible/presentation/character_generation_controls.h"
#include "features/story_bible/presentation/character_profile_list_model.h"
#include "features/story_bible/presentation/character_random_avatar.h"
#include "features/story_bible/presentation/story_character_autofill_sheet.h"
#include "features/story_bible/presentation/story_character_batch_generate_editor.h"
#include "platform/preferences/preference_store.h"
#include "shell/app_panel.h"

#include <QComboBox>
#include <QCoroSignal>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <deque>

using namespace quillory;
using namespace quillory::story_bible;
using story::StoryCharacterDraft;
using story::StoryCharacterRoleTier;

namespace generation_sheets_test {

// Holds one answer until the test opens it.
class HeldAnswer final : public QObject {
    Q_OBJECT

public:
    // A signal is not remembered: this resumes only a coroutine that is already waiting, and
    // opening too early would leave a later waiter parked.
    void open() { Q_EMIT opened(); }

Q_SIGNALS:
    void opened();
};

// An avatar repository over an in-process catalogue. Held, every lookup
// waits for its own answer, opened by the test in any order.
struct CatalogueRig {
    // The category lambda captures this, so the rig has to stay at one address and outlive the
    // lookups it serves.
    CatalogueRig() {
        CharacterAvatarRepositoryServices services;
        services.catalogue.listCategories = [this]() -> QCoro::Task<QList<user::OnlineAvatarCategory>> {
            ++lookups;
            // The flag is read when a lookup starts, so setting it parks later lookups only, and
            // clearing it does not release those already parked.
            if (hold) {
                auto answer = std::make_shared<HeldAnswer>();
                // The position in the vector is the order of the lookups, and that position is
                // what openHeld takes. Sharing ownership lets the test reach the answer while the
                // coroutine is suspended.
                held.push_back(answer);
                HeldAnswer* waitingOn = answer.get();
                co_await qCoro(waitingOn, &HeldAnswer::opened);
            }
            // These ids come back as the id argument of listPage, which is how a test can tell
            // from a picture's address which category was asked for.
            co_return QList<user::OnlineAvatarCategory>{{1, QStringLiteral("男"), QStringLiteral("Male")},
                                                        {2, QStringLiteral("女"), QStringLiteral("Female")}};
        };
        // Each category has a single picture named after its id, so category 2 can only give
        // catalogue:2/a.png whatever the random seed picks. Page number and page size are ignored.
        services.catalogue.listPage = [](qint64 id, int, int) -> QCoro::Task<user::OnlineAvatarPage> {
            user::OnlineAvatarPage page;
            page.items = {{1, QStringLiteral("catalogue:%1/a.png").arg(id), std::nullopt}};
            page.total = 1;
            co_return page;
        };
        services.preferences = std::make_shared<platform::MemoryPreferenceStore>();
        // The folder lies inside the temporary directory, so it goes away together with the rig.
        services.avatarFolder = folder.filePath(QStringLiteral("avatars"));
        services.ownFolders = {folder.path()};
        // The repository gets a timer object of its own. The timers a view starts are therefore
        // counted apart from it, which applyWaitsForTheFirstProposal relies on.
        services.timers = std::make_shared<test::FakeSingleShotTimer>();
        services.randomSeed = 3;
        repository = std::make_shared<CharacterAvatarRepository>(std::move(services));
    }

    // The checked at() throws when the lookup has not started yet, instead of reading past the
    // end.
    void openHeld(std::size_t index) { held.at(index)->open(); }

    QTemporaryDir folder;
    std::shared_ptr<CharacterAvatarRepository> repository;
    bool hold = false;
    int lookups = 0;
    std::vector<std::shared_ptr<HeldAnswer>> held;
};

// Each call of the returned factory starts a new source from the same seed, so the drafts of a
// test are the same in each run.
std::function<std::unique_ptr<StoryCharacterRandomSource>()> seededSource(quint32 seed) {
    return [seed] { return std::make_unique<SeededStoryCharacterRandomSource>(seed); };
}

struct EditorRig {
    // The member initialisers have run before this body, so timers already exists when it is
    // copied into the inputs. A null repository means drafts without avatars.
    explicit EditorRig(std::shared_ptr<CharacterAvatarRepository> avatars = nullptr, quint32 seed = 17) {
        StoryCharacterBatchGenerateEditorInputs inputs;
        inputs.workId = QStringLiteral("work-1");
        inputs.strings = StoryCharacterStrings{.isChinese = false};
        inputs.avatars = std::move(avatars);
        inputs.timers = timers;
        inputs.randomSource = seededSource(seed);
        // The attempt is recorded before the gate and the failure, so saves counts failed attempts
        // too: one failure and one success leave two entries.
        inputs.save = [this](std::vector<StoryCharacterDraft> drafts, QString workId) -> QCoro::Task<void> {
            saves.push_back(drafts);
            savedInto << workId;
            if (holdSave) {
                HeldAnswer* waitingOn = &saveGate;
                co_await qCoro(waitingOn, &HeldAnswer::opened);
            }
            // Checked after the gate, so a held save takes the value the flag has when the gate
            // opens.
            if (failSave) throw StateError(QStringLiteral("disk full"));
        };
        inputs.onSaved = [this](StoryCharacterBatchGenerateResult result) -> QCoro::Task<void> {
            results.push_back(result.savedCount);
            co_return;
        };
        editor = std::make_unique<StoryCharacterBatchGenerateEditor>(std::move(inputs));
        // A widget has to be shown before isVisible can be true and before clicks reach its
        // buttons as they would for a user.
        editor->resize(640, 900);
        editor->show();
    }

    // Turns the drafts into comparable rows of name and summary, in list order. A missing summary
    // counts as an empty one, and avatars are left out, so a change of picture alone goes
    // unnoticed here.
    QStringList shown() const {
        QStringList rows;
        for (const StoryCharacterDraft& draft : editor->drafts()) rows << draft.name + u'|' + draft.summary.value_or(QString());
        return rows;
    }
    // Qt sends activated only for a choice made by the user, not for setCurrentIndex, so the
    // signal is emitted by hand to stand for a real pick.
    void choose(QComboBox* box, int index) const {
        box->setCurrentIndex(index);
        Q_EMIT box->activated(index);
    }

    std::shared_ptr<test::FakeSingleShotTimer> timers = std::make_shared<test::FakeSingleShotTimer>();
    std::unique_ptr<StoryCharacterBatchGenerateEditor> editor;
    std::vector<std::vector<StoryCharacterDraft>> saves;
    // One count for each save that got as far as onSaved; a failed save leaves no entry.
    std::vector<int> results;
    QStringList savedInto;
    // One gate serves all held saves, so opening it resumes every save that is waiting at that
    // moment.
    HeldAnswer saveGate;
    bool holdSave = false;
    bool failSave = false;
};

struct AutofillRig {
    explicit AutofillRig(std::shared_ptr<CharacterAvatarRepository> avatars = nullptr) {
        StoryCharacterAutofillInputs inputs;
        inputs.avatars = std::move(avatars);
        inputs.timers = timers;
        inputs.randomSource = seededSource(23);
        // Each close adds one entry, including a close without a draft, so the tests can tell a
        // cancelled view from one that has not closed.
        view = std::make_unique<StoryCharacterAutofillView>(
            std::move(inputs), [this](std::optional<StoryCharacterDraft> draft) { closes.push_back(std::move(draft)); });
        view->resize(640, 600);
        view->show();
    }

    std::shared_ptr<test::FakeSingleShotTimer> timers = std::make_shared<test::FakeSingleShotTimer>();
    std::unique_ptr<StoryCharacterAutofillView> view;
    // The vector's size says how often the view closed; an empty optional inside it says that it
    // closed without a draft.
    std::vector<std::optional<StoryCharacterDraft>> closes;
};

}  // namespace generation_sheets_test

using namespace generation_sheets_test;

// Each test builds its own rigs, so no drafts, saves or parked lookups pass from one test to the
// next. Only the look applied in initTestCase is shared.
class CharacterGenerationSheetsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { test::applyProductLook(); }

    void theBatchOpensWithFourDraftsAndFallbackAvatars() {
        EditorRig rig;
        // Checked without waiting: with no repository the first generation finishes while the
        // editor is being built.
        QCOMPARE(rig.editor->drafts().size(), std::size_t(4));
        QCOMPARE(rig.editor->countHeader()->text(), QStringLiteral("4 drafts generated"));
        CharacterProfileListModel* model = rig.editor->draftList()->draftModel();
        QCOMPARE(model->rowCount(), 4);
        for (int row = 0; row < 4; ++row) {
            const StoryCharacterDraft& draft = rig.editor->drafts()[std::size_t(row)];
            QCOMPARE(draft.roleTier, StoryCharacterRoleTier::supporting);
            QCOMPARE(draft.sourceType, QStringLiteral("batch_generated"));
            QVERIFY(!draft.avatarUri.has_value());
            QCOMPARE(model->profileAt(row).name, draft.name);
            // The proposal's tags stay out of the row.
            QVERIFY(model->profileAt(row).tags.isEmpty());
            // An invalid value is how the model reports that a row has no picture.
            QVERIFY(!model->data(model->index(row), CharacterProfileListModel::AvatarPictureRole).isValid());
        }
        QVERIFY(rig.editor->draftList()->isVisible());
        test::renderAt(*rig.editor, 1).save(test::screenshotPath(QStringLiteral("story_bible/batch-editor.png")));
    }

    void theCountStaysWithinOneToTwelve() {
        EditorRig rig;
        CharacterGenerationControlPanel* controls = rig.editor->controls();
        // Three clicks take the count from 4 to 1, and the other two land on a disabled button and
        // must not lower it further.
        for (int i = 0; i < 5; ++i) QTest::mouseClick(controls->minusButton(), Qt::LeftButton);
        QCOMPARE(controls->settings().count, 1);
        QVERIFY(!controls->minusButton()->isEnabled());
        QVERIFY(controls->plusButton()->isEnabled());
        // Eleven clicks take the count from 1 to 12, which leaves four that must have no effect.
        for (int i = 0; i < 15; ++i) QTest::mouseClick(controls->plusButton(), Qt::LeftButton);
        QCOMPARE(controls->settings().count, 12);
        QVERIFY(!controls->plusButton()->isEnabled());
        QTest::mouseClick(controls->generateButton(), Qt::LeftButton);
        QCOMPARE(rig.editor->drafts().size(), std::size_t(12));
        QCOMPARE(rig.editor->countHeader()->text(), QStringLiteral("12 drafts generated"));
    }

    void settingsChangeNothingUntilGenerate() {
        EditorRig rig;
        const QStringList before = rig.shown();
        CharacterGenerationControlPanel* controls = rig.editor->controls();
        // The count goes from 4 to 3 here, yet the list and its header must stay at four until
        // Generate is pressed.
        QTest::mouseClick(controls->minusButton(), Qt::LeftButton);
        // The boxes are set by position, so reordering their entries changes what is tested. After
        // Generate the drafts must be lead and female, with the marker text in the summary.
        rig.choose(controls->tierBox(), 0);
        rig.choose(controls->styleBox(), 4);
        rig.choose(controls->tendencyBox(), 2);
        QCOMPARE(rig.shown(), before);
        QCOMPARE(rig.editor->countHeader()->text(), QStringLiteral("4 drafts generated"));
        QTest::mouseClick(controls->generateButton(), Qt::LeftButton);
        QCOMPARE(rig.editor->drafts().size(), std::size_t(3));
        for (const StoryCharacterDraft& draft : rig.editor->drafts()) {
            QCOMPARE(draft.roleTier, StoryCharacterRoleTier::lead);
            QCOMPARE(draft.gender, std::optional<QString>(QStringLiteral("female")));
            QVERIFY(draft.summary->contains(QStringLiteral("来自")));
        }
    }

    // Both ways of asking for a re-roll run through the same checks.
    void aRerollChangesOnlyItsRow_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("mouse") << QStringLiteral("mouse");
        QTest::newRow("keyboard") << QStringLiteral("keyboard");
    }

    void aRerollChangesOnlyItsRow() {
        QFETCH(QString, how);
        EditorRig rig;
        const QStringList before = rig.shown();
        CharacterDraftListView* list = rig.editor->draftList();
        if (how == u"mouse") {
            // An item view takes its mouse events in the viewport, and the refresh rect is given
            // in the same coordinates.
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->refreshRectOf(1).center());
        } else {
            list->setFocus();
            // The key acts on the current row, so row 1 has to be made current before Return is
            // pressed.
            list->setCurrentIndex(list->model()->index(1, 0));
            QTest::keyClick(list, Qt::Key_Return);
        }
        const QStringList after = rig.shown();
        QCOMPARE(after.size(), 4);
        QCOMPARE(after[0], before[0]);
        // The fixed seed makes this draw repeatable. A change to the seed or to the generator
        // could by chance draw the same row again.
        QVERIFY(after[1] != before[1]);
        QCOMPARE(after[2], before[2]);
        QCOMPARE(after[3], before[3]);
        QCOMPARE(list->draftModel()->profileAt(1).name, rig.editor->drafts()[1].name);
        QCOMPARE(rig.editor->countHeader()->text(), QStringLiteral("4 drafts generated"));
    }

    void aRerollOvertakenByARegenerationIsDropped() {
        // Declared before the editor rig and so destroyed after it, which keeps the lookups'
        // captured state alive as long as the editor.
        CatalogueRig catalogue;
        EditorRig rig(catalogue.repository);
        QTRY_COMPARE(rig.editor->drafts().size(), std::size_t(4));
        for (const StoryCharacterDraft& draft : rig.editor->drafts()) QVERIFY(draft.avatarUri.has_value());
        // Held only now, after the first four lookups have been answered, so the re-roll's lookup
        // gets index 0.
        catalogue.hold = true;
        // A QCoro task starts at once, so the lookup is already parked when this returns. Row 3 is
        // chosen because the regeneration leaves two rows, and a late result would then have no
        // row to go to.
        QCoro::Task<void> reroll = rig.editor->refreshSingleDraft(3);
        for (int i = 0; i < 2; ++i) QTest::mouseClick(rig.editor->controls()->minusButton(), Qt::LeftButton);
        QCoro::Task<void> regeneration = rig.editor->refreshDrafts();
        QVERIFY(rig.editor->isGenerating());
        // One lookup for the re-roll and two for the regeneration, since two clicks on minus took
        // the count from 4 to 2.
        QCOMPARE(catalogue.held.size(), std::size_t(3));
        // The regeneration's two lookups answer first, the re-roll's last.
        catalogue.openHeld(1);
        catalogue.openHeld(2);
        QTRY_VERIFY(regeneration.isReady());
        const QStringList regenerated = rig.shown();
        QCOMPARE(regenerated.size(), 2);
        catalogue.openHeld(0);
        QTRY_VERIFY(reroll.isReady());
        // The late answer must neither replace a row nor add one.
        QCOMPARE(rig.shown(), regenerated);
        QCOMPARE(rig.editor->draftList()->draftModel()->rowCount(), 2);
        QCOMPARE(rig.editor->countHeader()->text(), QStringLiteral("2 drafts generated"));
    }

    void avatarLookupsOfABatchRunTogether() {
        CatalogueRig catalogue;
        // Set before the editor is built, because its constructor already starts the lookups.
        catalogue.hold = true;
        EditorRig rig(catalogue.repository);
        // All four wait at once; answered backwards, the list keeps generation order.
        QCOMPARE(catalogue.held.size(), std::size_t(4));
        QVERIFY(rig.editor->isGenerating());
        for (int i = 3; i >= 0; --i) catalogue.openHeld(std::size_t(i));
        QTRY_VERIFY(!rig.editor->isGenerating());
        QCOMPARE(rig.editor->drafts().size(), std::size_t(4));
        for (const StoryCharacterDraft& draft : rig.editor->drafts()) {
            // The generated gender decides the category: a male draft must carry the picture of
            // category 1, any other that of category 2. A mix-up caused by the reversed answers
            // would show here.
            const QString expected = draft.gender == u"male" ? QStringLiteral("catalogue:1/a.png")
                                                              : QStringLiteral("catalogue:2/a.png");
            QCOMPARE(draft.avatarUri, std::optional<QString>(expected));
        }
    }

    void confirmSaveStoresTheListOnce() {
        CatalogueRig catalogue;
        catalogue.hold = true;
        {
            // Still preparing the first list: nothing to store.
            EditorRig waiting(catalogue.repository);
            QVERIFY(waiting.editor->drafts().empty());
            test::run(waiting.editor->confirmSave());
            QVERIFY(waiting.saves.empty());
            QVERIFY(waiting.results.empty());
        }
        EditorRig rig;
        rig.holdSave = true;
        QCoro::Task<void> first = rig.editor->confirmSave();
        QCoro::Task<void> second = rig.editor->confirmSave();
        // The second call finds a save running and finishes at once, without waiting for the gate.
        QVERIFY(second.isReady());
        QVERIFY(rig.editor->isSaving());
        // The first save is already parked on the gate at this point, so the signal is not lost.
        rig.saveGate.open();
        test::run(std::move(first));
        QCOMPARE(rig.saves.size(), std::size_t(1));
        QCOMPARE(rig.saves.front().size(), std::size_t(4));
        QCOMPARE(rig.savedInto, QStringList{QStringLiteral("work-1")});
        QCOMPARE(rig.results, std::vector<int>{4});
        QVERIFY(!rig.editor->isSaving());
    }

    void aFailedSaveKeepsTheListAndPassesTheError() {
        EditorRig rig;
        rig.failSave = true;
        const QStringList before = rig.shown();
        bool failed = false;
        try {
            // The error thrown inside the save comes out of the awaited task here, so the caller
            // of confirmSave is the one that has to handle it.
            test::run(rig.editor->confirmSave());
        } catch (const StateError& error) {
            failed = QString::fromUtf8(error.what()).contains(QStringLiteral("disk full"));
        }
        QVERIFY(failed);
        QVERIFY(!rig.editor->isSaving());
        QVERIFY(rig.results.empty());
        QCOMPARE(rig.shown(), before);
        // Pressing again stores again.
        rig.failSave = false;
        test::run(rig.editor->confirmSave());
        // The failed attempt and the repeated one, while onSaved ran for the second only.
        QCOMPARE(rig.saves.size(), std::size_t(2));
        QCOMPARE(rig.results, std::vector<int>{4});
    }

    void applyWaitsForTheFirstProposal() {
        CatalogueRig catalogue;
        catalogue.hold = true;
        AutofillRig rig(catalogue.repository);
        QVERIFY(rig.view->isGenerating());
        QVERIFY(!rig.view->applyButton()->isEnabled());
        // The 15-second limit gives a proposal without an avatar.
        QCOMPARE(rig.timers->pending.size(), std::size_t(1));
        // The fake timer does not run by itself, so the limit passes exactly when fireAll is
        // called.
        QCOMPARE(rig.timers->pending.front().delay, kRandomAvatarLimit);
        rig.timers->fireAll();
        QTRY_VERIFY(!rig.view->isGenerating());
        QVERIFY(rig.view->currentDraft().has_value());
        QVERIFY(!rig.view->currentDraft()->avatarUri.has_value());
        QVERIFY(rig.view->applyButton()->isEnabled());
        // While a new one is generating, the previous one can still be applied.
        QCoro::Task<void> again = rig.view->refreshDraft();
        QVERIFY(rig.view->isGenerating());
        QVERIFY(rig.view->applyButton()->isEnabled());
        // Copied, because the view may replace its current draft when the new one arrives.
        const StoryCharacterDraft previous = *rig.view->currentDraft();
        QTest::mouseClick(rig.view->applyButton(), Qt::LeftButton);
        QCOMPARE(rig.closes.size(), std::size_t(1));
        QCOMPARE(rig.closes.front()->name, previous.name);
        QCOMPARE(rig.closes.front()->sourceType, QStringLiteral("batch_generated"));
        // Index 0 belongs to the first lookup, which was given up at the time limit. Opening index
        // 1 lets the refresh finish before the rig is destroyed.
        catalogue.openHeld(1);
        QTRY_VERIFY(again.isReady());
    }

    void cancelGivesNone() {
        AutofillRig rig;
        // Without a repository the proposal is there at once, so the empty answer below comes from
        // cancelling and not from a missing draft.
        QVERIFY(rig.view->currentDraft().has_value());
        QTest::mouseClick(rig.view->cancelButton(), Qt::LeftButton);
        QCOMPARE(rig.closes.size(), std::size_t(1));
        QVERIFY(!rig.closes.front().has_value());
    }

    void theSheetGivesTheProposalOrNone_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("apply") << QStringLiteral("apply");
        QTest::newRow("cancel") << QStringLiteral("cancel");
        QTest::newRow("dismiss") << QStringLiteral("dismiss");
    }

    void theSheetGivesTheProposalOrNone() {
        QFETCH(QString, how);
        const test::ScopedLanguage english(QStringLiteral("en"));
        QWidget window;
        window.resize(1100, 800);
        window.show();
        StoryCharacterAutofillInputs extra;
        extra.timers = std::make_shared<test::FakeSingleShotTimer>();
        extra.randomSource = seededSource(5);
        // The task stays unfinished while the sheet is open and carries the answer once it closes.
        QCoro::Task<std::optional<StoryCharacterDraft>> showing =
            StoryCharacterAutofillSheet::show(nullptr, app::AppSurfaceContext::of(&window), extra);
        app::AppPanelLayer* layer = test::waitForOpenPanel(window);
        QVERIFY(layer != nullptr);
        auto* view = layer->findChild<StoryCharacterAutofillView*>();
        QVERIFY(view != nullptr);
        QTRY_VERIFY(view->applyButton()->isEnabled());
        // Copied before the sheet closes, since the view belongs to the panel and may go with it.
        const StoryCharacterDraft proposed = *view->currentDraft();
        if (how == u"apply") {
            // An effect still set on the layer would be drawn into the screenshot.
            QTRY_VERIFY(layer->graphicsEffect() == nullptr);
            test::renderAt(window, 1).save(test::screenshotPath(QStringLiteral("story_bible/autofill-sheet.png")));
            QTest::mouseClick(view->applyButton(), Qt::LeftButton);
        } else if (how == u"cancel") {
            QTest::mouseClick(view->cancelButton(), Qt::LeftButton);
        } else {
            // Closes the panel without touching the view's buttons, which must count as no answer,
            // just like Cancel.
            layer->dismiss();
        }
        QTRY_VERIFY(showing.isReady());
        const std::optional<StoryCharacterDraft> answer = test::run(std::move(showing));
        if (how == u"apply") {
            QVERIFY(answer.has_value());
            QCOMPARE(answer->name, proposed.name);
            QCOMPARE(answer->summary, proposed.summary);
        } else {
            QVERIFY(!answer.has_value());
        }
    }
};

// The moc include that follows is needed because classes with Q_OBJECT are defined in this source
// file and not in a header.
QUILLORY_TEST_CLASS(CharacterGenerationSheetsTest)
#include "character_generation_sheets_test.moc"
