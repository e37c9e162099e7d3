// The settings document over the local database: one save (all 21 keys in
// one transaction) and one load, from the event loop; one appearance change
// republished to an open two-pane settings page with every contribution of
// the product's modules; and the what's-new history of 100 release notes
// expanded; and a 4K PNG screenshot shrunk and re-encoded for a feedback
// ticket.

#include "bench_support.h"
#include "fresh_product_profile.h"

#include "app/modular/app_module.h"
#include "app/modular/app_service_registry.h"
#include "app/modular/default_app_registry.h"
#include "data/database/app_database.h"
#include "features/settings/application/app_settings_notifier.h"
#include "features/settings/data/database_app_settings_repository.h"
#include "features/settings/domain/app_settings_state.h"
#include "features/settings/presentation/app_settings_page.h"
#include "features/settings/presentation/app_settings_page_services.h"
#include "features/settings/presentation/release_notes_body.h"
#include "features/settings/presentation/settings_changelog_section.h"
#include "features/settings/data/settings_update_service.h"
#include "features/settings/application/settings_feedback_image_preprocessor.h"
#include "shell/app_file_picker.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QCoroTask>
#include <QPushButton>
#include <QScrollArea>
#include <QTimeZone>
#include <QTemporaryDir>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <memory>

using namespace quillory::settings;
using quillory::database::AppDatabase;

namespace {

void SaveAllKeys(benchmark::State& state) {
    state.counters["target_time_ms"] = 300;
    quillory::bench::widgetApplication();
    QTemporaryDir dir;
    auto db = std::make_shared<AppDatabase>(dir.filePath(AppDatabase::fileName()));
    DatabaseAppSettingsRepository repository(db);
    AppSettingsState settings;
    for (auto _ : state) {
        settings.autosaveDelayMillis += 1;
        QCoro::waitFor(repository.save(settings));
    }
}
BENCHMARK(SaveAllKeys)->Unit(benchmark::kMillisecond);

void LoadDocument(benchmark::State& state) {
    state.counters["target_time_ms"] = 300;
    quillory::bench::widgetApplication();
    QTemporaryDir dir;
    auto db = std::make_shared<AppDatabase>(dir.filePath(AppDatabase::fileName()));
    DatabaseAppSettingsRepository repository(db);
    QCoro::waitFor(repository.save(AppSettingsState()));
    for (auto _ : state) {
        AppSettingsState loaded = QCoro::waitFor(repository.load());
        benchmark::DoNotOptimize(loaded);
    }
}
BENCHMARK(LoadDocument)->Unit(benchmark::kMillisecond);

// Each step moves the background's opacity by 0.01; the time runs from the
// change through its store to the end of the page's rebuild.
void RebuildTwoPanePageAfterOpacityStep(benchmark::State& state) {
    state.counters["target_time_ms"] = 300;
    quillory::bench::widgetApplication();
    quillory::test::FreshProductProfile profile;
    const quillory::app::AppRegistry modules = quillory::app::buildDefaultAppRegistry();
    quillory::app::AppRuntime runtime = QCoro::waitFor(modules.bootstrap(profile.bootstrapOptions()));
    {
        AppSettingsPageServices services;
        services.settings = runtime.registry->get<AppSettingsNotifier>();
        services.contributions = runtime.registry->get<quillory::app::AppSettingsContributionRegistry>()->sections;
        QWidget window;
        window.resize(1280, 820);
        auto* page = new AppSettingsPage(services, std::nullopt, &window);
        page->resize(window.size());
        window.show();
        QCoreApplication::processEvents();
        state.counters["sections"] = double(services.contributions.size());
        quillory::appearance::AppAppearanceState appearance = services.settings->value().appearance;
        quillory::appearance::AppBackgroundSpec background =
            appearance.background.value_or(quillory::appearance::AppBackgroundSpec{});
        int step = 0;
        for (auto _ : state) {
            background.opacity = 0.10 + 0.01 * (step++ % 50);
            appearance.background = background;
            QCoro::waitFor(services.settings->updateAppearance(appearance));
            QCoreApplication::processEvents();
        }
    }
    QCoro::waitFor(runtime.dispose());
}
BENCHMARK(RebuildTwoPanePageAfterOpacityStep)->Unit(benchmark::kMillisecond);

// The current note and 100 older ones, each about 2 KB of Markdown with
// headings, bold runs, links and a list.
class BenchReleaseNotes final : public SettingsUpdateService {
public:
    bool isStoreMode() const override { return false; }
    QCoro::Task<std::optional<SettingsUpdateInfo>> checkForUpdate(QString, QString) override { co_return std::nullopt; }
    QCoro::Task<QList<SettingsReleaseNote>> fetchReleaseNotes(QString) override {
        QList<SettingsReleaseNote> notes;
        for (int release = 100; release >= 0; --release) {
            const QString version = QStringLiteral("1.%1.0").arg(release);
            QString markdown;
            for (int part = 0; markdown.size() < 2048; ++part) {
                markdown += QStringLiteral("### Section %1\n\nThe editor keeps **every draft** of chapter %1 and "
                                           "[the manual](https://quillory.test/manual) says how.\n\n"
                                           "- faster saves\n- calmer sync\n* fewer prompts\n\n")
                                .arg(part);
            }
            notes << SettingsReleaseNote{version, markdown,
                                         QDateTime(QDate(2026, 1, 1).addDays(release), QTime(9, 30), QTimeZone::utc())};
        }
        co_return notes;
    }
};

// From the tap on the history button to the laid-out history, the section
// in a resizable scroll area as the about page holds it.
void ExpandHistoryOf100Notes(benchmark::State& state) {
    state.counters["target_time_ms"] = 300;
    quillory::bench::widgetApplication();
    QScrollArea window;
    window.setWidgetResizable(true);
    window.resize(760, 900);
    auto* section = new SettingsChangelogSection(QStringLiteral("1.100.0"), QStringLiteral("100"),
                                                 std::make_shared<BenchReleaseNotes>());
    window.setWidget(section);
    window.show();
    while (section->isLoading()) QCoreApplication::processEvents();
    // The rebuild deletes the replaced widgets later; here they go at once.
    // Events posted while events are handled wait for the next pass: the
    // nested layouts and the scroll area settle over a few passes.
    const auto toggle = [section] {
        section->findChild<QPushButton*>(QStringLiteral("changelog-history-toggle"))->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (int pass = 0; pass < 6; ++pass) QCoreApplication::processEvents();
    };
    for (auto _ : state) {
        toggle();
        state.PauseTiming();
        if (!section->isHistoryExpanded()) state.SkipWithError("the history did not expand");
        toggle();
        state.ResumeTiming();
    }
    state.counters["history"] = double(section->history().size());
}
BENCHMARK(ExpandHistoryOf100Notes)->Unit(benchmark::kMillisecond);

// The share of the expansion that parses and styles the notes, without layout.
void Build100NoteBodies(benchmark::State& state) {
    state.counters["target_time_ms"] = 300;
    quillory::bench::widgetApplication();
    const QList<SettingsReleaseNote> notes = QCoro::waitFor(BenchReleaseNotes().fetchReleaseNotes({}));
    for (auto _ : state) {
        QWidget parent;
        for (const SettingsReleaseNote& note : notes) new ReleaseNotesBody(note.changelog, &parent);
    }
}
BENCHMARK(Build100NoteBodies)->Unit(benchmark::kMillisecond);

// A screen-like 3840x2160 PNG: bands of colour, lines of text and a gradient,
// so it compresses as a real screenshot does.
QByteArray benchScreenshotPng() {
    QImage image(3840, 2160, QImage::Format_ARGB32);
    QPainter painter(&image);
    QLinearGradient sky(0, 0, 3840, 2160);
    sky.setColorAt(0, QColor(246, 240, 230));
    sky.setColorAt(1, QColor(200, 214, 236));
    painter.fillRect(image.rect(), sky);
    QFont font = painter.font();
    font.setPixelSize(28);
    painter.setFont(font);
    for (int row = 0; row < 60; ++row) {
        painter.fillRect(QRect(120, 80 + row * 34, 600, 20), QColor(60 + row * 3, 90, 150));
        painter.drawText(QPoint(800, 100 + row * 34), QStringLiteral("Chapter %1: the lamps of the cloud river").arg(row));
    }
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

void PrepareScreenshot4K(benchmark::State& state) {
    state.counters["target_time_ms"] = 300;
    quillory::bench::widgetApplication();
    const QByteArray png = benchScreenshotPng();
    const quillory::app::PickedFile file{QStringLiteral("Screen Shot.png"), QStringLiteral("/shots/Screen Shot.png"),
                                         png.size(), png};
    const SettingsFeedbackImagePreprocessor preprocessor(800);
    for (auto _ : state) {
        const ProcessedFeedbackScreenshot shot = preprocessor.prepare(file);
        benchmark::DoNotOptimize(shot.bytes.size());
    }
    state.counters["png_kb"] = double(png.size()) / 1024;
}
BENCHMARK(PrepareScreenshot4K)->Unit(benchmark::kMillisecond);

}  // namespace
