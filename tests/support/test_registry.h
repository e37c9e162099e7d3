#pragma once
// Several Qt Test classes share one executable per feature folder: each test
// file registers its class here and the shared main runs them all.

#include <QObject>

#include <functional>
#include <memory>

namespace quillory::test {

using TestFactory = std::function<std::unique_ptr<QObject>()>;

int registerTestClass(const char* name, TestFactory factory);

}  // namespace quillory::test

#define QUILLORY_TEST_CLASS(Class)                                                   \
    namespace {                                                                      \
    [[maybe_unused]] const int Class##Registration = ::quillory::test::registerTestClass( \
        #Class, [] { return std::unique_ptr<QObject>(std::make_unique<Class>()); }); \
    }
