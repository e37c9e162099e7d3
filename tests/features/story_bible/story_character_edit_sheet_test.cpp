#include "test_registry.h"

#include "fake_single_shot_timer.h"
#include "product_look.h"
#include "scoped_language.h"
#include "task_runner.h"

#include "features/story_bible/data/character_avatar_repository.h"
#include "features/story_bible/presentation/character_random_avatar.h"
#include "features/story_bible/presentation/character_tag_input_field.h"
#include "features/story/presentation/story_character_avatar.h"
#include "features/story_bible/presentation/story_character_edit_sheet.h"
#include "platform/preferences/preference_store.h"
#include "shared/controls/app_chips.h"

#include <QComboBox>
#include <QCoroSignal>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace quillory;
using namespace quillory::story_bible;
using story::StoryCharacterDraft;
using story::StoryCharacterRoleTier;

namespace sheet_test {

// Holds an answer until the test opens it.
class SheetGate final : public QObject {
    Q_OBJECT

public:
    // The gate keeps no memory of being opened: the signal releases whoever is waiting now, and a
    // wait that starts later needs another open().
    void open() { Q_EMIT opened(); }

Q_SIGNALS:
    void opened();
};

// Block id, power stage and source type are filled so that a test can see them survive a save. The
// avatar is left unset; tests that need one add it.
StoryCharacterDraft storedDraft() {
    StoryCharacterDraft draft;
    draft.characterBlockId = QStringLiteral("block-1");
    draft.name = QStringLiteral("林青");
    draft.roleTier = StoryCharacterRoleTier::lead;
    draft.gender = QStringLiteral("male");
    draft.tags = {QStringLiteral("剑修")};
    draft.summary = QStringLiteral("少年剑客");
    draft.powerStageNodeId = QStringLiteral("stage-3");
    draft.powerStageName = QStringLiteral("筑基");
    draft.sourceType = QStringLiteral("batch_generated");
    return draft;
}

// The form over a repository whose catalogue waits for the gate (or answers
// at once with no categories), with the picker sheets replaced.
struct SheetRig {
    // Without a repository the sheet gets a null avatars pointer, although the rig still builds
    // its own repository.
    explicit SheetRig(StoryCharacterDraft draft = storedDraft(), bool withRepository = true) {
        CharacterAvatarRepositoryServices services;
        // Runs up to the gate when holdCatalogue is set. After the wait it touches nothing of the
        // rig and just returns the empty list.
        services.catalogue.listCategories = [this]() -> QCoro::Task<QList<user::OnlineAvatarCategory>> {
            if (holdCatalogue) {
                SheetGate* waitingOn = &gate;
                co_await qCoro(waitingOn, &SheetGate::opened);
            }
            co_return QList<user::OnlineAvatarCategory>{};
        };
        services.preferences = std::make_shared<platform::MemoryPreferenceStore>();
        // A file where the avatar folder should be: every avatar write fails.
        QFile blocker(folder.filePath(QStringLiteral("avatars")));
        // Opening for writing creates the file, and it stays on disk after blocker closes. The
        // path "avatars/inner" then runs through a plain file, so no such folder can be made.
        blocker.open(QIODevice::WriteOnly);
        services.avatarFolder = folder.filePath(QStringLiteral("avatars/inner"));
        services.ownFolders = {folder.path()};
        // The repository gets a timer of its own. Tests can therefore count and fire the sheet's
        // timers without setting off the repository's.
        services.timers = repositoryTimers;
        repository = std::make_shared<CharacterAvatarRepository>(std::move(services));

        StoryCharacterEditSheetInputs inputs;
        inputs.initialDraft = std::move(draft);
        inputs.strings = StoryCharacterStrings{.isChinese = false};
        if (withRepository) inputs.avatars = repository;
        inputs.onSubmit = [this](StoryCharacterDraft submitted) -> QCoro::Task<void> {
            // Recorded before the wait, so a test can see that the host was called while the
            // submit is still pending.
            submittedDrafts.push_back(submitted);
            if (holdSubmit) {
                SheetGate* waitingOn = &gate;
                co_await qCoro(waitingOn, &SheetGate::opened);
            }
        };
        inputs.showMessage = [this](const QString& message) { messages << message; };
        inputs.timers = timers;
        // Picker and cropper answer at once with fixed bytes, so an upload reaches the
        // repository's write without a dialog.
        inputs.sources.pickImage = [](QWidget*) -> QCoro::Task<std::optional<StoryCharacterAvatarSources::PickedImage>> {
            co_return StoryCharacterAvatarSources::PickedImage{QStringLiteral("face.png"), QByteArray("picked")};
        };
        inputs.sources.crop = [](QWidget*, QByteArray) -> QCoro::Task<std::optional<QByteArray>> {
            co_return QByteArray("cropped");
        };
        sheet = std::make_unique<StoryCharacterEditSheet>(std::move(inputs));
        sheet->resize(480, 900);
        sheet->show();
    }

    QPushButton* button(const char* name) const {
        return sheet->findChild<QPushButton*>(QString::fromLatin1(name));
    }
    // The chip's object name ends in the stored value, for example "character-gender-male".
    QAbstractButton* genderChip(const char* value) const {
        return sheet->findChild<QAbstractButton*>(QStringLiteral("character-gender-") + QString::fromLatin1(value));
    }
    // Runs one submit to its end, so holdSubmit must be off; otherwise the run would wait on a
    // gate that nobody opens. The result is the latest draft the host received. If the sheet
    // refuses to submit, that is an earlier one, or a default draft when there was none.
    StoryCharacterDraft submitOnce() {
        test::run(sheet->submit());
        return submittedDrafts.empty() ? StoryCharacterDraft{} : submittedDrafts.back();
    }

    QTemporaryDir folder;
    SheetGate gate;
    bool holdCatalogue = false;
    bool holdSubmit = false;
    std::shared_ptr<test::FakeSingleShotTimer> timers = std::make_shared<test::FakeSingleShotTimer>();
    std::shared_ptr<test::FakeSingleShotTimer> repositoryTimers = std::make_shared<test::FakeSingleShotTimer>();
    std::shared_ptr<CharacterAvatarRepository> repository;
    std::vector<StoryCharacterDraft> submittedDrafts;
    QStringList messages;
    // Declared last and so destroyed first, while the gate, timers and message list that its
    // callbacks reach through the rig still exist.
    std::unique_ptr<StoryCharacterEditSheet> sheet;
};

}  // namespace sheet_test

using sheet_test::SheetRig;

class StoryCharacterEditSheetTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { test::applyProductLook(); }

    // The tier box has three entries and shows a temporary character as Supporting. Saving reads
    // the tier back from the form, so an untouched save already turns temporary into supporting.
    void aTemporaryCharacterShowsAndSavesAsSupporting() {
        StoryCharacterDraft draft = sheet_test::storedDraft();
        draft.roleTier = StoryCharacterRoleTier::temporary;
        SheetRig rig(draft);
        QCOMPARE(rig.sheet->tierBox()->currentText(), QStringLiteral("Supporting"));
        QCOMPARE(rig.sheet->tierBox()->count(), 3);
        QCOMPARE(rig.submitOnce().roleTier, StoryCharacterRoleTier::supporting);
    }

    void storedTagsOpenNormalised() {
        StoryCharacterDraft draft = sheet_test::storedDraft();
        // "villain" repeats "Villain" apart from case, so the first spelling stays. The full-width
        // letters become "ab", the outer spaces go and the double space shrinks to one, giving "ab
        // c". The last tag has 16 letters and is cut to 12.
        draft.tags = {QStringLiteral("Villain"), QStringLiteral("villain"), QStringLiteral("  ａｂ  c "),
                      QStringLiteral("abcdefghijklmnop")};
        SheetRig rig(draft);
        const QStringList expected{QStringLiteral("Villain"), QStringLiteral("ab c"), QStringLiteral("abcdefghijkl")};
        QCOMPARE(rig.sheet->state().tags, expected);
        QCOMPARE(rig.sheet->tagField()->chipTexts(), expected);
    }

    void genderChipsFollowTheStoredValue_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("selected");
        // Matching ignores outer spaces and case, so " Female" selects the female chip.
        QTest::newRow("padded female") << QStringLiteral(" Female") << QStringLiteral("female");
        QTest::newRow("unknown") << QStringLiteral("dragon") << QString();
    }
    void genderChipsFollowTheStoredValue() {
        QFETCH(QString, stored);
        QFETCH(QString, selected);
        StoryCharacterDraft draft = sheet_test::storedDraft();
        draft.gender = stored;
        SheetRig rig(draft);
        // Checks all three chips, so a second one that is wrongly selected would show up too.
        for (const char* value : {"male", "female", "other"}) {
            QCOMPARE(rig.genderChip(value)->isChecked(), selected == QLatin1String(value));
        }
        if (selected.isEmpty()) {
            // A value without a chip is not carried along: "dragon" is saved as no gender.
            QVERIFY(!rig.submitOnce().gender.has_value());
            return;
        }
        // Tapping the selected chip clears the gender.
        QTest::mouseClick(rig.genderChip("female"), Qt::LeftButton);
        QVERIFY(!rig.genderChip("female")->isChecked());
        QVERIFY(!rig.submitOnce().gender.has_value());
        QTest::mouseClick(rig.genderChip("other"), Qt::LeftButton);
        QCOMPARE(rig.submitOnce().gender, std::optional<QString>(QStringLiteral("other")));
    }

    void theNameIsRequiredAndTrimmed() {
        SheetRig rig;
        rig.sheet->nameField()->setText(QStringLiteral("   "));
        // Called directly and not through submitOnce(), because the point is that the host
        // receives nothing for a name made of spaces.
        test::run(rig.sheet->submit());
        QVERIFY(rig.submittedDrafts.empty());
        rig.sheet->nameField()->setText(QStringLiteral("  苏晚  "));
        rig.sheet->summaryField()->setPlainText(QStringLiteral("  "));
        const StoryCharacterDraft saved = rig.submitOnce();
        QCOMPARE(saved.name, QStringLiteral("苏晚"));
        // A blank summary is saved as an empty string, which is not the same as an absent one.
        QCOMPARE(saved.summary, std::optional<QString>(QString()));
    }

    void twoQuickSubmitsCallTheHostOnce() {
        SheetRig rig;
        rig.holdSubmit = true;
        // A QCoro task starts running when it is called, so the first submit has already reached
        // the host and stands at the gate when the second begins.
        QCoro::Task<void> first = rig.sheet->submit();
        QCoro::Task<void> second = rig.sheet->submit();
        // Being ready at once means that the second call returned without waiting, since a submit
        // was already under way.
        QVERIFY(second.isReady());
        QCOMPARE(rig.submittedDrafts.size(), std::size_t(1));
        QVERIFY(rig.sheet->state().submitting);
        // Opened before the first task is awaited; the other way round the run would never end.
        // Submitting must stay true until the host has answered.
        rig.gate.open();
        test::run(std::move(first));
        QVERIFY(!rig.sheet->state().submitting);
        QCOMPARE(rig.submittedDrafts.size(), std::size_t(1));
    }

    // Covers two kinds of field: block id, power stage and source type, which no test edits
    // through the form, and tier and gender, which pass through controls and must come back the
    // same.
    void untouchedFieldsPassThrough() {
        SheetRig rig;
        const StoryCharacterDraft saved = rig.submitOnce();
        QCOMPARE(saved.characterBlockId, std::optional<QString>(QStringLiteral("block-1")));
        QCOMPARE(saved.powerStageNodeId, std::optional<QString>(QStringLiteral("stage-3")));
        QCOMPARE(saved.powerStageName, std::optional<QString>(QStringLiteral("筑基")));
        QCOMPARE(saved.sourceType, QStringLiteral("batch_generated"));
        QCOMPARE(saved.roleTier, StoryCharacterRoleTier::lead);
        QCOMPARE(saved.gender, std::optional<QString>(QStringLiteral("male")));
    }

    void clearingThenARandomPickThatWaits() {
        StoryCharacterDraft draft = sheet_test::storedDraft();
        draft.avatarUri = QStringLiteral("/nowhere/face.png");
        SheetRig rig(draft);
        QPushButton* clear = rig.button("character-avatar-clear");
        // The button follows the presence of an address, not a readable image, as
        // "/nowhere/face.png" does not have to exist.
        QVERIFY(clear->isEnabled());
        QTest::mouseClick(clear, Qt::LeftButton);
        QVERIFY(!rig.sheet->state().avatarUri.has_value());
        QVERIFY(!clear->isEnabled());
        QVERIFY(!rig.submitOnce().avatarUri.has_value());

        // Set before the click, because the pick asks for the catalogue and would otherwise get
        // its empty answer at once.
        rig.holdCatalogue = true;
        QTest::mouseClick(rig.button("character-avatar-random"), Qt::LeftButton);
        QVERIFY(rig.sheet->state().avatarBusy);
        for (const char* name : {"character-avatar-choose", "character-avatar-upload", "character-avatar-random",
                                 "character-avatar-clear"}) {
            QVERIFY2(!rig.button(name)->isEnabled(), name);
        }
        // The 15-second limit ends the wait with the snack bar.
        QCOMPARE(rig.timers->pending.size(), std::size_t(1));
        QCOMPARE(rig.timers->pending.front().delay, kRandomAvatarLimit);
        // Ends the wait without real time passing. The catalogue is still held at this point, so
        // the limit alone must free the form.
        rig.timers->fireAll();
        QTRY_VERIFY(!rig.sheet->state().avatarBusy);
        QCOMPARE(rig.messages, QStringList{StoryCharacterStrings{}.avatarFetchFailed()});
        QVERIFY(rig.button("character-avatar-random")->isEnabled());
        // Releases a catalogue call that may still be waiting, while the rig is alive.
        rig.gate.open();
    }

    // Clearing just drops the address from the form's state, so it needs no repository; the other
    // three actions do.
    void withoutARepositoryOnlyClearWorks() {
        StoryCharacterDraft draft = sheet_test::storedDraft();
        draft.avatarUri = QStringLiteral("/nowhere/face.png");
        SheetRig rig(draft, false);
        QVERIFY(!rig.button("character-avatar-choose")->isEnabled());
        QVERIFY(!rig.button("character-avatar-upload")->isEnabled());
        QVERIFY(!rig.button("character-avatar-random")->isEnabled());
        QVERIFY(rig.button("character-avatar-clear")->isEnabled());
    }

    void aFailedUploadKeepsTheAvatar() {
        StoryCharacterDraft draft = sheet_test::storedDraft();
        draft.avatarUri = QStringLiteral("/nowhere/face.png");
        SheetRig rig(draft);
        // The click passes through picker and cropper and then fails at the blocked avatar folder.
        // The old address must survive, and the form must not stay busy.
        QTest::mouseClick(rig.button("character-avatar-upload"), Qt::LeftButton);
        QTRY_COMPARE(rig.messages, QStringList{StoryCharacterStrings{}.avatarUploadFailed()});
        QCOMPARE(rig.sheet->state().avatarUri, std::optional<QString>(QStringLiteral("/nowhere/face.png")));
        QVERIFY(!rig.sheet->state().avatarBusy);
    }

    void aRefillDropsWhatTheEarlierFillStarted() {
        SheetRig rig;
        rig.holdCatalogue = true;
        QTest::mouseClick(rig.button("character-avatar-random"), Qt::LeftButton);
        StoryCharacterDraft other = sheet_test::storedDraft();
        other.name = QStringLiteral("苏晚");
        other.avatarUri = QStringLiteral("/kept.png");
        // Refilling while a random pick is waiting must end the busy state at once, not when the
        // old pick finishes.
        rig.sheet->setInitialDraft(other);
        QCOMPARE(rig.sheet->nameField()->text(), QStringLiteral("苏晚"));
        QVERIFY(!rig.sheet->state().avatarBusy);
        rig.timers->fireAll();
        // Gives leftovers of the old pick time to run after its timer fired. That nothing happens
        // cannot be polled for, so a short fixed wait is used before checking that no message came
        // and the new avatar stayed.
        QTest::qWait(20);
        QVERIFY(rig.messages.isEmpty());
        QCOMPARE(rig.sheet->state().avatarUri, std::optional<QString>(QStringLiteral("/kept.png")));
        rig.gate.open();
    }

    void screenshotOfTheForm() {
        StoryCharacterDraft draft = sheet_test::storedDraft();
        draft.tags = {QStringLiteral("剑修"), QStringLiteral("复仇线"), QStringLiteral("少年")};
        const test::ScopedLanguage english(QStringLiteral("en"));
        SheetRig rig(draft);
        // Uses the form's preferred height so that the picture is not cut to the rig's 900 pixels.
        rig.sheet->resize(560, rig.sheet->sizeHint().height());
        test::saveProductScreenshot(*rig.sheet, QStringLiteral("story_bible/character-edit-sheet"));
    }
};

QUILLORY_TEST_CLASS(StoryCharacterEditSheetTest)
#include "story_character_edit_sheet_test.moc"
