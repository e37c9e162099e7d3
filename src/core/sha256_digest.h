#pragma once
// SHA-256 through OpenSSL's libcrypto, which uses the processor's SHA
// instructions: several times faster than QCryptographicHash on large files
// such as downloaded installers.
//
//     Sha256Digest digest;
//     digest.addData(chunk);
//     const QString hex = digest.resultHex();

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <memory>

struct evp_md_ctx_st;

namespace quillory {

class Sha256Digest {
public:
    // Throws AppError when libcrypto cannot start the hash.
    Sha256Digest();

    // Throws AppError when libcrypto refuses the data.
    void addData(QByteArrayView bytes);
    // The digest of everything added so far (32 raw bytes); more data may follow.
    QByteArray result() const;
    // The same as 64 lower-case hex digits.
    QString resultHex() const;

private:
    struct ContextFree {
        void operator()(evp_md_ctx_st* context) const;
    };
    std::unique_ptr<evp_md_ctx_st, ContextFree> context_;
};

}  // namespace quillory
