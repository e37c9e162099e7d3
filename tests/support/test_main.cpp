// Runs every test class of the executable. The first argument "-class Name"
// picks one class; the remaining arguments go to Qt Test.

#include "test_registry.h"

#include <QApplication>
#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

namespace quillory::test {
namespace {

std::vector<std::pair<const char*, TestFactory>>& registeredClasses() {
    static std::vector<std::pair<const char*, TestFactory>> classes;
    return classes;
}

}  // namespace

int registerTestClass(const char* name, TestFactory factory) {
    registeredClasses().emplace_back(name, std::move(factory));
    return static_cast<int>(registeredClasses().size());
}

}  // namespace quillory::test

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // Each run has a home of its own, so two runs of one suite at once, or a
    // run after a killed one, never meet in the standard folders' files.
    const QTemporaryDir home(QDir::tempPath() + QStringLiteral("/quillory-test-home-XXXXXX"));
    if (home.isValid()) qputenv("HOME", QFile::encodeName(home.path()));
    QStandardPaths::setTestModeEnabled(true);
    QApplication application(argc, argv);

    const char* only = nullptr;
    std::vector<char*> qtArguments{argv[0]};
    // Qt Test's crash handler runs gdb for a stack trace, which can hang until
    // the suite's time runs out and hides the crash; CTest turns it off so a
    // crash is reported as one.
    static char noCrashHandler[] = "-nocrashhandler";
    if (!qEnvironmentVariableIsEmpty("QTEST_DISABLE_STACKTRACE")) qtArguments.push_back(noCrashHandler);
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-class") == 0 && i + 1 < argc) {
            only = argv[++i];
        } else {
            qtArguments.push_back(argv[i]);
        }
    }

    int failures = 0;
    for (const auto& [name, factory] : quillory::test::registeredClasses()) {
        if (only != nullptr && std::strcmp(only, name) != 0) {
            continue;
        }
        std::unique_ptr<QObject> testObject = factory();
        failures += QTest::qExec(testObject.get(), static_cast<int>(qtArguments.size()),
                                 qtArguments.data());
    }
    return failures == 0 ? 0 : 1;
}
