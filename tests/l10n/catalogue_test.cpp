/*
 * Checks the catalogue of text keys from two sides: its entries against one another, and the keys
 * written in the sources against its entries. The first walks catalogueKeys() and looks up what it
 * finds through findCatalogueKey. The second runs a regular expression over the text of the files
 * under src. That scanner is tried on a fixed sample as well, since one that found nothing would
 * let the source check pass.
 */
#include "test_locations.h"
#include "test_registry.h"

#include "l10n/l10n_catalogue.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

using namespace quillory::l10n;

namespace {

// Keys passed as literals to the look-ups by name.
QStringList literalKeysIn(const QString& source) {
    // Two alternatives, each with its own capture group: textOf or textOfPositional, and textOr.
    // The key must be the first argument, bare, after u or inside QStringLiteral. A literal with a
    // backslash does not match, and neither does a variable.
    static constexpr char kCall[] =
        R"re(\btextOf(?:Positional)?\s*\(\s*(?:QStringLiteral\s*\(\s*|u)?"([^"\\]*)"|\btextOr\s*\(\s*(?:QStringLiteral\s*\(\s*|u)?"([^"\\]*)")re";
    static const QRegularExpression call(QString::fromLatin1(kCall));
    QStringList keys;
    for (const QRegularExpressionMatch& match : call.globalMatch(source)) {
        // Group 1 takes no part in a textOr match, so its key is read from group 2.
        keys << (match.hasCaptured(1) ? match.captured(1) : match.captured(2));
    }
    return keys;
}

}  // namespace

class CatalogueTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void holdsEveryKeyOnce() {
        QSet<QString> keys;
        QSet<QString> members;
        QHash<CatalogueKind, int> counts;
        static const QRegularExpression name(QStringLiteral("^[A-Za-z][A-Za-z0-9]*$"));
        for (const CatalogueKey& entry : catalogueKeys()) {
            const QString key = QString::fromLatin1(entry.key);
            QVERIFY2(!keys.contains(key), entry.key);
            keys.insert(key);
            ++counts[entry.kind];
            const bool isMember = entry.kind == CatalogueKind::accessor || entry.kind == CatalogueKind::screenTemplate;
            // The member name must be filled for accessors and screen templates and empty for the
            // other kinds.
            QCOMPARE(QByteArray(entry.member).isEmpty(), !isMember);
            if (isMember) {
                QVERIFY2(!members.contains(QString::fromLatin1(entry.member)), entry.member);
                members.insert(QString::fromLatin1(entry.member));
            }
            for (const QString& argument : argumentNames(entry)) {
                QVERIFY2(name.match(argument).hasMatch(), entry.key);
            }
            // Compares addresses: the look-up must lead to this very entry, not to an equal one.
            QVERIFY(findCatalogueKey(key) == &entry);
        }
        // Accessors and templates are counted together because both carry member names; with 14
        // templates, 1752 of the 1766 are plain accessors. The counts are exact, so adding or
        // removing a key means changing its kind's number here.
        QCOMPARE(counts[CatalogueKind::accessor] + counts[CatalogueKind::screenTemplate], 1766);
        QCOMPARE(counts[CatalogueKind::screenTemplate], 14);
        QCOMPARE(counts[CatalogueKind::byName], 1729);
        QCOMPARE(counts[CatalogueKind::standBy], 173);
        QCOMPARE(counts[CatalogueKind::built], 15);
        QCOMPARE(counts[CatalogueKind::data], 47);
        QVERIFY(findCatalogueKey(QStringLiteral("noSuchKey")) == nullptr);
    }

    void keepsArgumentsInCallOrder() {
        const CatalogueKey* window = findCatalogueKey(QStringLiteral("desktopWindowDescription"));
        QVERIFY(window != nullptr);
        // The order is part of the contract, because positional look-ups match values to these
        // names by place.
        QCOMPARE(argumentNames(*window),
                 (QStringList{"title", "initialWidth", "initialHeight", "minWidth", "minHeight"}));
        const CatalogueKey* status = findCatalogueKey(QStringLiteral("cashWithdrawSectionTitleStatus"));
        QVERIFY(status != nullptr);
        // A member's name may differ from its key, so one cannot be derived from the other.
        QCOMPARE(QByteArray(status->member), QByteArray("cashWithdrawStatusSectionTitle"));
        const CatalogueKey* footer = findCatalogueKey(QStringLiteral("communityWorksFooter"));
        QVERIFY(footer != nullptr);
        QCOMPARE(footer->kind, CatalogueKind::screenTemplate);
        QCOMPARE(argumentNames(*footer), (QStringList{"total", "shown"}));
    }

    void scannerFindsLiteralKeys() {
        const QString source = QStringLiteral(
            "textOf(QStringLiteral(\"growth.title\"));\n"
            "l10n::textOf( u\"a.b\", args); textOfPositional(\"cloudSpaceWorkDetails\", values);\n"
            "textOr(QStringLiteral(\"rhythmTree.toolbar.addAct\"), {en, zh}); textOf(dynamicKey);");
        // The fifth call in the sample passes a variable and must leave no trace in the list.
        QCOMPARE(literalKeysIn(source),
                 (QStringList{"growth.title", "a.b", "cloudSpaceWorkDetails", "rhythmTree.toolbar.addAct"}));
    }

    void everyLiteralKeyLookedUpByNameIsCatalogued() {
        QStringList unknown;
        QDirIterator files(::quillory::test::sourceFolder() + QStringLiteral("/src"), {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                           QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile file(files.next());
            QVERIFY(file.open(QIODevice::ReadOnly));
            // The scan sees plain text, so a call written inside a comment counts too.
            for (const QString& key : literalKeysIn(QString::fromUtf8(file.readAll()))) {
                // Unknown keys are gathered first, so one run reports them together with their
                // files.
                if (findCatalogueKey(key) == nullptr) {
                    unknown << QStringLiteral("%1 in %2").arg(key, file.fileName());
                }
            }
        }
        QVERIFY2(unknown.isEmpty(), qPrintable(unknown.join(QLatin1Char('\n'))));
    }
};

QUILLORY_TEST_CLASS(CatalogueTest)
#include "catalogue_test.moc"
