/*
 * Builds typed errors and turns caught ones into text by rethrowing the stored pointer and
 * matching its type. A null pointer is answered first, since it must not be rethrown.
 */
#include "core/app_error.h"

namespace quillory {

// Reads the member message_, as the parameter is already moved from; this relies on message_ being
// declared before what_. The stored bytes keep the pointer from what() valid.
AppError::AppError(QString code, QString message)
    : code_(std::move(code)), message_(std::move(message)), what_(message_.toUtf8()) {}

}  // namespace quillory

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

namespace quillory {
namespace {

QString demangledName(const std::type_info* type) {
    if (type == nullptr) {
        return QStringLiteral("unknown");
    }
    int status = 0;
    // The demangler allocates with malloc, hence free as the deleter.
    const std::unique_ptr<char, decltype(&std::free)> name(
        abi::__cxa_demangle(type->name(), nullptr, nullptr, &status), &std::free);
    return status == 0 && name ? QString::fromUtf8(name.get()) : QString::fromUtf8(type->name());
}

}  // namespace

ExceptionDescription describeException(const std::exception_ptr& error) {
    if (!error) {
        return {QStringLiteral("no error"), QStringLiteral("none")};
    }
    try {
        std::rethrow_exception(error);
    } catch (const AppError& appError) {
        // typeid on a polymorphic reference gives the runtime type, so a StateError is named as
        // such here.
        return {appError.message(), demangledName(&typeid(appError))};
    } catch (const std::exception& exception) {
        return {QString::fromUtf8(exception.what()), demangledName(&typeid(exception))};
    } catch (...) {
        return {QStringLiteral("unknown error"), demangledName(abi::__cxa_current_exception_type())};
    }
}

QString failureText(const std::exception_ptr& error) {
    if (!error) {
        return QStringLiteral("no error");
    }
    try {
        std::rethrow_exception(error);
    } catch (const StateError& stateError) {
        return QStringLiteral("Bad state: ") + stateError.message();
    } catch (const AppError& appError) {
        return appError.message();
    } catch (const std::exception& exception) {
        return QString::fromUtf8(exception.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

}  // namespace quillory
