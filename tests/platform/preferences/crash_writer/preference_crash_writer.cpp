// Writes the counter and its payload into one preference file again and
// again until it is killed, reporting each finished write on its own line.
// Arguments: the file path and the file step at which the process kills
// itself (0: wait to be killed from outside).

#include "dying_file_operations.h"
#include "platform/preferences/file_preference_store.h"
#include "preference_payload.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: preference_crash_writer <path> <die-at-step>\n");
        return 2;
    }
    quillory::platform::FilePreferenceStore store(
        QString::fromLocal8Bit(argv[1]), std::make_shared<quillory::test::DyingFileOperations>(std::atol(argv[2])));
    qint64 counter = store.readInt(QStringLiteral("counter")).value_or(0);
    for (;;) {
        ++counter;
        // One write carries both values, so the file always pairs them.
        store.writeStringList(QStringLiteral("pair"), {QString::number(counter), preferencePayload(counter)});
        store.writeInt(QStringLiteral("counter"), counter);
        std::printf("%lld\n", static_cast<long long>(counter));
        std::fflush(stdout);
    }
}
