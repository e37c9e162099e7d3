// The scan-to-phone hand-off's QR code: encoding a 120-character ticket link
// and painting it at the dialog's 216 logical pixels on a 2x screen.

#include "bench_support.h"

#include "shared/images/qr_code_image.h"

#include <QPainter>
#include <QPixmap>

#include <benchmark/benchmark.h>

namespace {

using namespace quillory;

void BM_EncodeAndPaintTicketQr(benchmark::State& state) {
    bench::widgetApplication();
    const QString link = QStringLiteral("https://www.quillory.app/writing/handoff/") + QString(120 - 41, u'k');
    QImage target(432, 432, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        const QImage code = images::qrCodeImage(link, 432);
        QPainter painter(&target);
        painter.drawImage(0, 0, code);
        benchmark::DoNotOptimize(target.constBits());
    }
    state.counters["link_chars"] = double(link.size());
}
BENCHMARK(BM_EncodeAndPaintTicketQr)->Unit(benchmark::kMillisecond);

}  // namespace
