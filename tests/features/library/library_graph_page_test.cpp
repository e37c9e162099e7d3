#include "test_registry.h"

#include "scoped_language.h"

#include "../story/workspace/workspace_fixture.h"

#include "features/library/presentation/library_graph_detail_body.h"
#include "features/library/presentation/library_graph_page.h"
#include "features/library/presentation/library_graph_picture.h"
#include "features/story/data/story_design_graph_seeds.h"
#include "features/story/data/story_graph_store.h"
#include "features/story/data/story_repository.h"
#include "platform/preferences/preference_store.h"

#include <QImage>
#include <QLabel>
#include <QTest>
#include <QToolButton>

using namespace quillory;
using namespace quillory::library;
using quillory::story::test::WorkspaceSpace;
using quillory::test::run;

namespace graph_page_test {

struct GraphSpace {
    WorkspaceSpace space;
    std::shared_ptr<story::StoryWorkspaceRepository> workspace{space.open()};
    QString workId;
    QStringList pushed;
    QStringList messages;

    GraphSpace() {
        NouvraWorkDraft draft;
        draft.title = QStringLiteral("The Lamp-Keeper");
        workId = run(workspace->createWork(draft)).id;
    }
    std::unique_ptr<LibraryGraphPage> page(const QString& graphId, bool embedded = false,
                                           const std::function<void(LibraryGraphPageInputs&)>& adjust = {}) {
        LibraryGraphPageInputs inputs;
        inputs.repository = workspace->storyRepository();
        inputs.preferences = std::make_shared<platform::MemoryPreferenceStore>();
        inputs.workId = workId;
        inputs.graphId = graphId;
        inputs.embedded = embedded;
        if (embedded) inputs.title = QStringLiteral("Panel");
        inputs.pop = [] { return false; };
        inputs.push = [this](const QString& name, const QHash<QString, QString>&, const LibraryWorkRouteQuery& query) {
            pushed << name + (query.isEmpty() ? QString() : QStringLiteral("?") + query.front().first + QStringLiteral("=") + query.front().second);
        };
        inputs.showMessage = [this](const QString& text) {
            messages << text;
            return app::ToastHandle();
        };
        if (adjust) adjust(inputs);
        auto made = std::make_unique<LibraryGraphPage>(std::move(inputs));
        made->resize(1000, 700);
        made->show();
        return made;
    }
};

}  // namespace graph_page_test

using namespace graph_page_test;

class LibraryGraphPageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { texts_.emplace(QStringLiteral("en")); }
    void cleanup() { texts_.reset(); }

    void namesThePictureFile_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("expected");
        QTest::newRow("blank") << QStringLiteral("  ") << QStringLiteral("graph_7.png");
        QTest::newRow("separators") << QStringLiteral(" Act 1: Fog/Road ") << QStringLiteral("Act_1__Fog_Road_7.png");
        QTest::newRow("control") << QStringLiteral("a\tb\x01") << QStringLiteral("a_b__7.png");
    }
    void namesThePictureFile() {
        QFETCH(QString, title);
        QFETCH(QString, expected);
        QCOMPARE(graphPictureFileName(title, 7), expected);
    }

    void titlesByKind_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("expected");
        QTest::newRow("outline") << QStringLiteral("rhythm_tree") << QStringLiteral("Mine") << QStringLiteral("Story outline");
        QTest::newRow("faction stored") << QStringLiteral("faction") << QStringLiteral("Houses") << QStringLiteral("Houses");
        QTest::newRow("faction blank") << QStringLiteral("faction") << QString() << QStringLiteral("Design Maps");
        QTest::newRow("world blank") << QStringLiteral("world") << QString() << QStringLiteral("Worldview");
    }
    void titlesByKind() {
        QFETCH(QString, kind);
        QFETCH(QString, stored);
        QFETCH(QString, expected);
        QCOMPARE(resolveGraphPageTitle(kind, stored), expected);
    }

    void unknownGraphShowsNotFound() {
        GraphSpace space;
        auto page = space.page(QStringLiteral("missing"));
        QTRY_COMPARE(page->body()->shown(), LibraryGraphDetailBody::Shown::notFound);
    }

    void outlineShowsTheWorkspaceAndExportsAtTwiceItsSize() {
        GraphSpace space;
        story::StoryDesignGraphSeeds seeds(space.workspace->database(), *space.workspace->storyRepository());
        const database::StoryGraph graph = run(seeds.createEmptyRhythmGraph(space.workId));
        auto page = space.page(graph.id);
        QTRY_COMPARE(page->body()->shown(), LibraryGraphDetailBody::Shown::rhythmOutline);
        QCOMPARE(page->titleText(), QStringLiteral("Story outline"));
        QCOMPARE(page->menuIds(), (QStringList{QStringLiteral("export_png"), QStringLiteral("display_settings")}));
        const QImage picture = QImage::fromData(page->body()->capturePng(), "PNG");
        QCOMPARE(picture.size(), page->body()->rhythmWorkspace()->size() * 2);
    }

    void otherKindShowsThePlaceholder() {
        GraphSpace space;
        const database::StoryGraph graph = run(space.workspace->storyRepository()->graphs().createManualGraph(
            QStringLiteral("power"), QStringLiteral("Ranks"), space.workId));
        auto page = space.page(graph.id);
        QTRY_COMPARE(page->body()->shown(), LibraryGraphDetailBody::Shown::placeholder);
        QCOMPARE(page->titleText(), QStringLiteral("Ranks"));
        // There is no graph to picture: exporting does nothing and says nothing.
        QVERIFY(page->body()->capturePng().isEmpty());
        run(page->exportPng());
        QCOMPARE(space.messages, QStringList());
    }

    // A first load that cannot read the graph's rows, or has no store to read,
    // shows the failed state instead of waiting for ever.
    void aFailedFirstLoadShowsTheFailedState_data() {
        QTest::addColumn<QString>("breaking");
        QTest::newRow("blocks") << QStringLiteral("ALTER TABLE story_blocks RENAME TO story_blocks_gone");
        QTest::newRow("work") << QStringLiteral("ALTER TABLE story_works RENAME TO story_works_gone");
        QTest::newRow("no repository") << QString();
    }
    void aFailedFirstLoadShowsTheFailedState() {
        QFETCH(QString, breaking);
        GraphSpace space;
        story::StoryDesignGraphSeeds seeds(space.workspace->database(), *space.workspace->storyRepository());
        const database::StoryGraph graph = run(seeds.createEmptyRhythmGraph(space.workId));
        if (!breaking.isEmpty()) space.space.sql(breaking);
        auto page = space.page(graph.id, false, [&breaking](LibraryGraphPageInputs& inputs) {
            if (breaking.isEmpty()) inputs.repository.reset();
        });
        QTRY_COMPARE(page->body()->shown(), LibraryGraphDetailBody::Shown::failed);
        auto* failed = page->findChild<QLabel*>(QStringLiteral("library-graph-failed"));
        QVERIFY(failed && failed->isVisible() && !failed->text().isEmpty());
        QVERIFY(!page->body()->rhythmWorkspace());
    }

    void backWithNothingToPopOpensTheDesignTab() {
        GraphSpace space;
        auto page = space.page(QStringLiteral("missing"));
        auto* back = page->findChild<QWidget*>(QStringLiteral("library-graph-back"));
        QVERIFY(back != nullptr);
        QTest::mouseClick(back, Qt::LeftButton);
        QCOMPARE(space.pushed, QStringList{QStringLiteral("library-work?tab=design")});
    }

    void embeddedHasThePanelTitleAndCloseLast() {
        GraphSpace space;
        auto page = space.page(QStringLiteral("missing"), true);
        QVERIFY(page->findChild<QWidget*>(QStringLiteral("library-graph-back")) == nullptr);
        QCOMPARE(page->titleText(), QStringLiteral("Panel"));
        const QList<QToolButton*> buttons = page->findChildren<QToolButton*>();
        QVERIFY(!buttons.isEmpty());
        QCOMPARE(buttons.back()->objectName(), QStringLiteral("desktop-graph-panel-close"));
    }

private:
    std::optional<test::ScopedLanguage> texts_;
};

QUILLORY_TEST_CLASS(LibraryGraphPageTest)
#include "library_graph_page_test.moc"
