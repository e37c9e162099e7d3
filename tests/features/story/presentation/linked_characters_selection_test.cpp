/*
 * Tests how a LinkedCharactersSelection takes in the characters that an asynchronous read brings.
 * Each read is held behind a gate, so a test decides whether it succeeds, what it brings and in
 * which order several reads end. The checks compare the selection's ids, its characters and the
 * count its field shows, which differ after a failed read. Reads may also be overtaken by later
 * ones or outlive the sheet.
 */
#include "latch.h"
#include "test_registry.h"

#include "features/story/presentation/linked_characters_field.h"
#include "features/story/presentation/linked_characters_selection.h"

#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include <stdexcept>

using namespace quillory;
using story::LinkedCharactersSelection;
using story::StoryCharacterProfile;

namespace linked_characters_test {

using Profiles = std::vector<StoryCharacterProfile>;

// A read that waits for the test, then brings these characters or fails.
struct HeldRead {
    test::Latch gate;
    // Looked at only after the gate opens, as are the ids, so a test may set both once the read is
    // already running.
    bool fails = false;
    QStringList ids;
};

// Takes the shared pointer by value, so the gate and ids live as long as the suspended read.
QCoro::Task<Profiles> heldRead(std::shared_ptr<HeldRead> read) {
    co_await read->gate.wait();
    if (read->fails) throw std::runtime_error("read failed");
    Profiles profiles;
    for (const QString& id : read->ids) profiles.push_back({.characterBlockId = id, .name = id.toUpper()});
    co_return profiles;
}

// Starts a read of the selection; its failure is kept for the test.
struct StartedRead {
    // Both shared members must stay declared before the task, whose initialiser already uses them.
    std::shared_ptr<HeldRead> held = std::make_shared<HeldRead>();
    std::shared_ptr<bool> failed = std::make_shared<bool>(false);
    QCoro::Task<void> watching;

    explicit StartedRead(LinkedCharactersSelection& selection)
        : watching(watch(selection.read(heldRead(held)), failed)) {}

    // The task is taken by value and so lives in this coroutine's frame; the flag is shared for
    // the same reason.
    static QCoro::Task<void> watch(QCoro::Task<void> reading, std::shared_ptr<bool> failed) {
        try {
            co_await reading;
        } catch (const std::runtime_error&) {
            *failed = true;
        }
    }
};

QStringList idsOf(const Profiles& profiles) {
    QStringList ids;
    for (const StoryCharacterProfile& profile : profiles) ids << profile.characterBlockId;
    return ids;
}

}  // namespace linked_characters_test

using namespace linked_characters_test;

class LinkedCharactersSelectionTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The selection starts with id "a". A good read replaces it with "b" and "c"; a failed one
    // keeps "a" as an id but leaves no characters and the selection unknown.
    void aReadEndsKnownOrUnknown_data() {
        QTest::addColumn<bool>("fails");
        QTest::addColumn<bool>("known");
        QTest::addColumn<QStringList>("ids");
        QTest::addColumn<QStringList>("characters");
        QTest::newRow("read") << false << true << QStringList{"b", "c"} << QStringList{"b", "c"};
        // The stored ids stay for the picker; nothing is shown as linked.
        QTest::newRow("failed") << true << false << QStringList{"a"} << QStringList{};
    }
    void aReadEndsKnownOrUnknown() {
        QFETCH(bool, fails);
        QFETCH(bool, known);
        QFETCH(QStringList, ids);
        QFETCH(QStringList, characters);
        // Declared before the selection, so that the selection is destroyed first and the sheet
        // has nothing on the stack left to delete.
        QWidget sheet;
        LinkedCharactersSelection selection(nullptr, QStringLiteral("w"), {QStringLiteral("a")},
                                            QStringLiteral("test"), &sheet);
        // The spy must exist before the read starts, or the first of the two signals would be
        // missed.
        QSignalSpy reading(&selection, &LinkedCharactersSelection::readingChanged);
        StartedRead read(selection);
        QVERIFY(selection.isReading());
        read.held->fails = fails;
        read.held->ids = {QStringLiteral("b"), QStringLiteral("c")};
        read.held->gate.release();
        QTRY_VERIFY(!selection.isReading());
        // One signal for the start of the read and one for its end.
        QCOMPARE(reading.count(), 2);
        QCOMPARE(*read.failed, fails);
        QCOMPARE(selection.isKnown(), known);
        QCOMPARE(selection.ids(), ids);
        QCOMPARE(idsOf(selection.characters()), characters);
        // After the failed read the field shows 0 although one id is kept.
        QCOMPARE(selection.field()->shownCount(), int(characters.size()));
    }

    // The latest read decides, whichever ends first; the earlier one still ends its running.
    void anOvertakenReadIsDropped_data() {
        QTest::addColumn<bool>("latestFirst");
        QTest::newRow("the latest ends first") << true;
        QTest::newRow("the latest ends last") << false;
    }
    void anOvertakenReadIsDropped() {
        QFETCH(bool, latestFirst);
        QWidget sheet;
        LinkedCharactersSelection selection(nullptr, QStringLiteral("w"), {}, QStringLiteral("test"), &sheet);
        StartedRead earlier(selection);
        StartedRead latest(selection);
        earlier.held->ids = {QStringLiteral("old")};
        latest.held->ids = {QStringLiteral("new")};
        (latestFirst ? latest : earlier).held->gate.release();
        // One of the two reads is still held, so the selection counts as reading whichever ended
        // first.
        QVERIFY(selection.isReading());
        (latestFirst ? earlier : latest).held->gate.release();
        QTRY_VERIFY(!selection.isReading());
        // When the latest ends first, "old" arrives after "new" and must not replace it.
        QCOMPARE(selection.ids(), QStringList{"new"});
        QVERIFY(selection.isKnown());
    }

    void removingACharacterDropsItsId() {
        QWidget sheet;
        LinkedCharactersSelection selection(nullptr, QStringLiteral("w"), {}, QStringLiteral("test"), &sheet);
        StartedRead read(selection);
        read.held->ids = {QStringLiteral("a"), QStringLiteral("b")};
        read.held->gate.release();
        QTRY_VERIFY(!selection.isReading());
        // From "a" and "b" only "b" is left, and the ids, the characters and the field must agree
        // on it.
        selection.remove(QStringLiteral("a"));
        QCOMPARE(selection.ids(), QStringList{"b"});
        QCOMPARE(idsOf(selection.characters()), QStringList{"b"});
        QCOMPARE(selection.field()->shownCount(), 1);
    }

    // A read that ends after its sheet closed touches nothing.
    void aReadAfterTheSheetClosedIsDropped() {
        auto sheet = std::make_unique<QWidget>();
        // Made with new and never deleted here: it goes with the sheet passed as its parent.
        auto* selection =
            new LinkedCharactersSelection(nullptr, QStringLiteral("w"), {}, QStringLiteral("test"), sheet.get());
        StartedRead read(*selection);
        // The read is still held at its gate, so it ends only after the selection is gone.
        sheet.reset();
        read.held->ids = {QStringLiteral("a")};
        read.held->gate.release();
        // The late result is dropped without an exception reaching the watcher.
        QVERIFY(!*read.failed);
    }
};

QUILLORY_TEST_CLASS(LinkedCharactersSelectionTest)
#include "linked_characters_selection_test.moc"
