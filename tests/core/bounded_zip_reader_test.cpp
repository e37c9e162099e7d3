/*
 * Builds small ZIP archives in memory, reads them through BoundedZipReader and checks the bytes it
 * gives and the kind of error it refuses with. The refusal table pairs an archive with limits and
 * an entry name; the reader is created and read within one call, so the error may come from either
 * step. A last test reads several times from one reader to show that its total limit is shared by
 * them.
 */
#include "test_registry.h"

#include "core/bounded_zip_reader.h"
#include "legacy_fixtures.h"

#include <QTest>

using namespace quillory;
using quillory::test::legacy::RawZipEntry;
using quillory::test::legacy::rawZip;

// QTest columns need these types known to the meta-type system, and the macro has to stand outside
// any namespace.
Q_DECLARE_METATYPE(quillory::BoundedZipError::Kind)
Q_DECLARE_METATYPE(quillory::BoundedZipLimits)

namespace {

// An empty result means the call succeeded. Exceptions of other types are not caught and fail the
// test.
std::optional<BoundedZipError::Kind> failureOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const BoundedZipError& error) {
        return error.kind();
    }
    return std::nullopt;
}

}  // namespace

class BoundedZipReaderTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void readsStoredAndDeflatedEntries() {
        const QByteArray text(5'000, 'a');
        // The false makes b.txt a stored entry, while a.txt is deflated. The entries are checked
        // by index, so they must keep the order of the archive.
        BoundedZipReader zip(rawZip({{"a.txt", text}, {"b.txt", "stored", false}, {"dir/", {}}}), {});
        QCOMPARE(zip.entries().size(), 3);
        QCOMPARE(zip.read("a.txt"), text);
        QCOMPARE(zip.read("b.txt"), QByteArray("stored"));
        QVERIFY(zip.entries()[2].directory);
        QVERIFY(zip.entries()[0].regularFile());
        QVERIFY(!zip.contains("c.txt"));
    }

    void refusals_data() {
        QTest::addColumn<QByteArray>("archive");
        QTest::addColumn<BoundedZipLimits>("limits");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<BoundedZipError::Kind>("kind");
        const BoundedZipLimits defaults;
        QTest::newRow("not a ZIP") << QByteArray("plain text") << defaults << QString() << BoundedZipError::Kind::unreadable;
        // The limits are, in order, the number of entries, the bytes of one entry and the bytes of
        // all reads. Three entries against two are refused although their sizes are far below the
        // rest.
        QTest::newRow("more entries than the limit") << rawZip({{"a", "1"}, {"b", "2"}, {"c", "3"}}) << BoundedZipLimits{2, 100, 100}
                                                     << QString() << BoundedZipError::Kind::tooManyEntries;
        // 2,000 bytes pass the entry limit of 1,000 but not the total of 10,000, so only the entry
        // limit can refuse here.
        QTest::newRow("an entry past its limit") << rawZip({{"a", QByteArray(2'000, 'x')}}) << BoundedZipLimits{10, 1'000, 10'000}
                                                 << "a" << BoundedZipError::Kind::overLimit;
        // The entry declares 10 bytes and inflates to 50,000. The limit has to hold for the bytes
        // that really come out, since the declared size alone would pass.
        QTest::newRow("a small declared size inflating past the limit")
            << rawZip({RawZipEntry{"a", QByteArray(50'000, 'x'), true, 0100644, std::nullopt, 10u}}) << BoundedZipLimits{10, 1'000, 10'000}
            << "a" << BoundedZipError::Kind::overLimit;
        // Declares 10 bytes but holds 500. Neither is past the default limits, so the mismatch
        // itself is reported, as damage.
        QTest::newRow("a declared size the entry does not fill")
            << rawZip({RawZipEntry{"a", QByteArray(500, 'x'), true, 0100644, std::nullopt, 10u}}) << defaults << "a"
            << BoundedZipError::Kind::damaged;
        QTest::newRow("an unknown method") << rawZip({RawZipEntry{"a", "x", true, 0100644, std::nullopt, std::nullopt, quint16(12)}})
                                           << defaults << "a" << BoundedZipError::Kind::unsupportedEntry;
        QTest::newRow("a missing entry") << rawZip({{"a", "x"}}) << defaults << "b" << BoundedZipError::Kind::missingEntry;
    }
    void refusals() {
        QFETCH(QByteArray, archive);
        QFETCH(BoundedZipLimits, limits);
        QFETCH(QString, entry);
        QFETCH(BoundedZipError::Kind, kind);
        QCOMPARE(failureOf([&] {
                     BoundedZipReader zip(archive, limits);
                     zip.read(entry);
                 }),
                 std::optional<BoundedZipError::Kind>(kind));
    }

    void theTotalCountsOverAllReads() {
        // Each entry's 600 bytes fit the limit of 1,000, but two reads would make 1,200. Reading
        // "a" again is refused as well: the total counts bytes per read, not per entry.
        BoundedZipReader zip(rawZip({{"a", QByteArray(600, 'x')}, {"b", QByteArray(600, 'y')}}), {10, 1'000, 1'000});
        QCOMPARE(zip.read("a").size(), 600);
        QCOMPARE(failureOf([&] { zip.read("b"); }), std::optional<BoundedZipError::Kind>(BoundedZipError::Kind::overLimit));
        QCOMPARE(failureOf([&] { zip.read("a"); }), std::optional<BoundedZipError::Kind>(BoundedZipError::Kind::overLimit));
    }
};

QUILLORY_TEST_CLASS(BoundedZipReaderTest)

#include "bounded_zip_reader_test.moc"
