#include "core/sha256_digest.h"

#include "core/app_error.h"

#include <openssl/evp.h>

#include <new>

namespace quillory {
namespace {

AppError sha256DigestFailure(const char* step) {
    return AppError(QStringLiteral("sha256_failed"), QStringLiteral("sha256 %1 failed").arg(QLatin1String(step)));
}

}  // namespace

void Sha256Digest::ContextFree::operator()(evp_md_ctx_st* context) const {
    EVP_MD_CTX_free(context);
}

Sha256Digest::Sha256Digest() : context_(EVP_MD_CTX_new()) {
    if (!context_) {
        throw std::bad_alloc();
    }
    if (EVP_DigestInit_ex(context_.get(), EVP_sha256(), nullptr) != 1) {
        throw sha256DigestFailure("init");
    }
}

void Sha256Digest::addData(QByteArrayView bytes) {
    if (!bytes.isEmpty() && EVP_DigestUpdate(context_.get(), bytes.data(), static_cast<size_t>(bytes.size())) != 1) {
        throw sha256DigestFailure("update");
    }
}

QByteArray Sha256Digest::result() const {
    // Finished on a copy, so the running hash can take more data.
    const std::unique_ptr<evp_md_ctx_st, ContextFree> copy(EVP_MD_CTX_new());
    if (!copy) {
        throw std::bad_alloc();
    }
    QByteArray digest(EVP_MAX_MD_SIZE, Qt::Uninitialized);
    unsigned int length = 0;
    if (EVP_MD_CTX_copy_ex(copy.get(), context_.get()) != 1 ||
        EVP_DigestFinal_ex(copy.get(), reinterpret_cast<unsigned char*>(digest.data()), &length) != 1) {
        throw sha256DigestFailure("final");
    }
    digest.truncate(static_cast<qsizetype>(length));
    return digest;
}

QString Sha256Digest::resultHex() const {
    return QString::fromLatin1(result().toHex());
}

}  // namespace quillory
