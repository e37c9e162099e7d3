/*
 * Covers the cover settings from stored keys to pixels: how the state is resolved from a
 * preference store, how the page's controls write back, and how the preview draws each spine mode.
 * The page loads its state after it is shown, so tests wait for state().loaded before touching a
 * control. The store is shared between test and page, which lets a test seed it beforehand, make
 * it fail midway, or inspect it afterwards.
 */
#include "test_registry.h"

#include "scoped_language.h"
#include "scoped_product_look.h"
#include "screenshots.h"

#include "features/cover/presentation/settings/cover_settings_page.h"
#include "features/cover/presentation/settings/cover_settings_preview.h"
#include "platform/preferences/preference_store.h"
#include "shared/controls/switch.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QSlider>
#include <QTest>

using namespace quillory;
using namespace quillory::cover;

namespace cover_settings_page_test {

// A store whose writes fail while broken is set, as a full disk would.
class RefusingStore final : public platform::PreferenceStore {
public:
    bool broken = false;
    // Counts attempts, including those that throw, because it goes up before the check on broken.
    // Removals and clears are not counted.
    int writes = 0;
    std::optional<QVariant> value(const QString& key) const override { return memory.value(key); }
    QStringList keys() const override { return memory.keys(); }
    void write(const QString& key, const QVariant& value) override {
        ++writes;
        // Thrown before memory is touched, so a refused write leaves the earlier stored value in
        // place.
        if (broken) throw platform::PreferenceWriteError(QStringLiteral("disk full"));
        memory.write(key, value);
    }
    void remove(const QString& key) override { memory.remove(key); }
    void clear() override { memory.clear(); }
    // Public so that tests can read the stored values directly, past the page.
    platform::MemoryPreferenceStore memory;
};

// Returns before loading has finished. The page has no parent, so the returned pointer is its sole
// owner; a caller that wants to look into the store later must keep its own shared pointer.
std::unique_ptr<CoverSettingsPage> openPage(std::shared_ptr<platform::PreferenceStore> store) {
    auto page = std::make_unique<CoverSettingsPage>(std::move(store), nullptr);
    page->resize(420, 760);
    page->show();
    return page;
}

QString hintOf(const CoverSettingsPage& page, const char* name) {
    // The label is used without a null check, so the name must belong to a label on the page.
    return page.findChild<QLabel*>(QString::fromLatin1(name))->text();
}

}  // namespace cover_settings_page_test

using namespace cover_settings_page_test;

class CoverSettingsPageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // An invalid QVariant stands for a key that is not in the store. A stored left ratio wins over
    // the older flag, even when it is 0.0, so zero must not be read as unset. Without one, a false
    // flag copies the general corner ratio, 0.06, while a true or missing flag gives 0.02.
    void resolvesTheLeftRatio_data() {
        QTest::addColumn<QVariant>("halfCorner");
        QTest::addColumn<QVariant>("leftRatio");
        QTest::addColumn<double>("expected");
        QTest::newRow("older flag false") << QVariant(false) << QVariant() << 0.06;
        QTest::newRow("older flag true") << QVariant(true) << QVariant() << 0.02;
        QTest::newRow("no flag") << QVariant() << QVariant() << 0.02;
        QTest::newRow("stored square, flag false") << QVariant(false) << QVariant(0.0) << 0.0;
        QTest::newRow("stored square, flag true") << QVariant(true) << QVariant(0.0) << 0.0;
    }
    void resolvesTheLeftRatio() {
        QFETCH(QVariant, halfCorner);
        QFETCH(QVariant, leftRatio);
        QFETCH(double, expected);
        platform::MemoryPreferenceStore store;
        // Every row stores 0.06 here, a value unlike the 0.02 default, so the result shows which
        // of the two was taken.
        store.writeDouble(QStringLiteral("cover_cornerRatio"), 0.06);
        if (halfCorner.isValid()) store.write(QStringLiteral("cover_halfCorner"), halfCorner);
        if (leftRatio.isValid()) store.write(QStringLiteral("cover_leftCornerRatio"), leftRatio);
        QCOMPARE(CoverSettingsState::load(store).leftRatio, expected);
    }

    void showsRatiosAsWholePercentages() {
        QCOMPARE(coverCornerRatioHint(0.08), QStringLiteral("8%"));
        QCOMPARE(coverCornerRatioHint(0.0), QStringLiteral("0%"));
    }

    void anEmptyStoreShowsTheDefaults() {
        auto page = openPage(std::make_shared<platform::MemoryPreferenceStore>());
        // Loading must not complete inside the constructor or show(); it needs the event loop,
        // which the retrying check below keeps running.
        QVERIFY(!page->state().loaded);
        QTRY_VERIFY(page->state().loaded);
        QVERIFY(page->findChild<QAbstractButton*>(QStringLiteral("cover-settings-format-png"))->isChecked());
        QVERIFY(page->findChild<QAbstractButton*>(QStringLiteral("cover-settings-spine-gradient"))->isChecked());
        QVERIFY(!page->findChild<controls::Switch*>(QStringLiteral("cover-settings-guides"))->isChecked());
        auto* aspect = page->findChild<QComboBox*>(QStringLiteral("cover-settings-aspect"));
        QCOMPARE(aspect->currentText(), QStringLiteral("3/4"));
        QVERIFY(!aspect->isEnabled());
        // The hints reveal the default ratios: 0.04 is shown as 4% on the right and 0.02 as 2% on
        // the left.
        QCOMPARE(hintOf(*page, "cover-settings-right-ratio-hint"), QStringLiteral("4%"));
        QCOMPARE(hintOf(*page, "cover-settings-left-ratio-hint"), QStringLiteral("2%"));
    }

    void controlsWriteTheirKeys() {
        auto store = std::make_shared<RefusingStore>();
        auto page = openPage(store);
        QTRY_VERIFY(page->state().loaded);
        page->findChild<QAbstractButton*>(QStringLiteral("cover-settings-format-jpeg"))->click();
        page->findChild<QAbstractButton*>(QStringLiteral("cover-settings-spine-solid"))->click();
        page->findChild<controls::Switch*>(QStringLiteral("cover-settings-guides"))->click();
        // The last slider step stands for the largest ratio, 0.08, which the checks below expect
        // both in the store and as 8% in the hint.
        page->findChild<QSlider*>(QStringLiteral("cover-settings-right-ratio"))->setValue(CoverSettingsPage::kSliderSteps);
        QCOMPARE(store->memory.readString(QStringLiteral("cover_pageFormat")), QStringLiteral("jpeg"));
        QCOMPARE(store->memory.readString(QStringLiteral("cover_spineMode")), QStringLiteral("solid"));
        QCOMPARE(store->memory.readBool(QStringLiteral("cover_showGuides")), true);
        const std::optional<QVariant> ratio = store->memory.value(QStringLiteral("cover_cornerRatio"));
        QVERIFY(ratio && ratio->typeId() == QMetaType::Double);
        QCOMPARE(ratio->toDouble(), 0.08);
        QCOMPARE(hintOf(*page, "cover-settings-right-ratio-hint"), QStringLiteral("8%"));
        // The proportion has one value and is never stored.
        QVERIFY(!store->memory.value(QStringLiteral("cover_aspectRatio")));
        // Four controls, four writes: loading the page stores nothing, and one slider move writes
        // once.
        QCOMPARE(store->writes, 4);
    }

    void aFailedWriteKeepsThePreviousValue() {
        auto store = std::make_shared<RefusingStore>();
        auto page = openPage(store);
        QTRY_VERIFY(page->state().loaded);
        // Set only after loading, so the page starts from the defaults that it must later fall
        // back to.
        store->broken = true;
        page->findChild<QAbstractButton*>(QStringLiteral("cover-settings-spine-off"))->click();
        // Position 0 would give a square left corner and a hint of 0%. As the write is refused,
        // state and hint must stay at 0.02 and 2%.
        page->findChild<QSlider*>(QStringLiteral("cover-settings-left-ratio"))->setValue(0);
        QCOMPARE(page->state().spineMode, QStringLiteral("gradient"));
        // The click had picked another button, so the page has to move the check mark back as well
        // as keep its state.
        QVERIFY(page->findChild<QAbstractButton*>(QStringLiteral("cover-settings-spine-gradient"))->isChecked());
        QCOMPARE(page->state().leftRatio, 0.02);
        QCOMPARE(hintOf(*page, "cover-settings-left-ratio-hint"), QStringLiteral("2%"));
    }

    void drawsEverySpineMode_data() {
        QTest::addColumn<QString>("mode");
        QTest::newRow("off") << "off";
        QTest::newRow("gradient") << "gradient";
        QTest::newRow("perspective") << "perspective";
        QTest::newRow("solid") << "solid";
    }
    void drawsEverySpineMode() {
        QFETCH(QString, mode);
        const test::ScopedProductLook look;
        const test::ScopedLanguage chinese(QStringLiteral("zh"));
        auto store = std::make_shared<platform::MemoryPreferenceStore>();
        // Seeded before the page opens, since the page takes its mode from the store when it
        // loads.
        store->writeString(QStringLiteral("cover_spineMode"), mode);
        store->writeDouble(QStringLiteral("cover_cornerRatio"), 0.08);
        auto page = openPage(store);
        QTRY_VERIFY(page->state().loaded);
        auto* preview = page->findChild<CoverSettingsPreview*>();
        QCOMPARE(preview->spineMode(), mode);
        // Grabbing renders the card into an image, so the test judges painted pixels and not just
        // the mode the preview reports.
        const QImage card = page->findChild<QWidget*>(QStringLiteral("cover-settings-preview-card"))->grab().toImage();
        // The left edge darkens only with a strip.
        const QColor edge = card.pixelColor(1, card.height() / 2);
        const QColor middle = card.pixelColor(card.width() / 2, card.height() / 3);
        // The comparison works in both directions: gradient and solid must darken the edge, off
        // and perspective must not. The margin of 8 ignores slight shading. With a middle of 200,
        // an edge of 185 counts as dark and one of 195 does not.
        QCOMPARE(edge.lightness() < middle.lightness() - 8, mode == u"gradient" || mode == u"solid");
        // A failed save fails the test too, so the screenshot path must be writable.
        QVERIFY(page->grab().save(test::screenshotPath(QStringLiteral("cover/settings-") + mode + ".png")));
    }
};

QUILLORY_TEST_CLASS(CoverSettingsPageTest)
#include "cover_settings_page_test.moc"
