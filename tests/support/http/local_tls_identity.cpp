#include "local_tls_identity.h"

#include <openssl/bio.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>
#include <openssl/x509v3.h>

#include <QByteArray>
#include <QSslCertificate>
#include <QSslConfiguration>

#include <stdexcept>

namespace quillory::test {

namespace {

// The certificate is passed as both issuer and subject, as it signs itself. X509_add_ext stores a
// copy, so the extension is freed here.
void addExtension(X509* certificate, int nid, const char* value) {
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, certificate, certificate, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    if (extension == nullptr) throw std::runtime_error("local TLS identity: bad extension");
    X509_add_ext(certificate, extension, -1);
    X509_EXTENSION_free(extension);
}

LocalTlsIdentity makeIdentity() {
    LocalTlsIdentity identity;
    identity.key = EVP_RSA_gen(2048);
    if (identity.key == nullptr) throw std::runtime_error("local TLS identity: no key");
    X509* certificate = X509_new();
    // The field counts from zero: 2 means X.509 v3, the version that allows extensions.
    X509_set_version(certificate, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(certificate), 1);
    X509_gmtime_adj(X509_getm_notBefore(certificate), -3600);
    X509_gmtime_adj(X509_getm_notAfter(certificate), 30L * 24 * 3600);
    X509_set_pubkey(certificate, identity.key);
    // Points into the certificate, which keeps ownership; the entry added through it is already in
    // place when the name is copied as issuer.
    X509_NAME* name = X509_get_subject_name(certificate);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1,
                               -1, 0);
    X509_set_issuer_name(certificate, name);
    addExtension(certificate, NID_basic_constraints, "critical,CA:TRUE");
    addExtension(certificate, NID_subject_alt_name, "IP:127.0.0.1");
    // Signed last, because the signature covers every field and extension set above.
    if (X509_sign(certificate, identity.key, EVP_sha256()) == 0) {
        throw std::runtime_error("local TLS identity: signing failed");
    }
    identity.certificate = certificate;

    BIO* pem = BIO_new(BIO_s_mem());
    PEM_write_bio_X509(pem, certificate);
    char* data = nullptr;
    const long length = BIO_get_mem_data(pem, &data);
    // Copies the bytes, since data points into the buffer that BIO_free releases.
    const QByteArray text(data, int(length));
    BIO_free(pem);
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.addCaCertificate(QSslCertificate(text, QSsl::Pem));
    QSslConfiguration::setDefaultConfiguration(configuration);
    return identity;
}

}  // namespace

const LocalTlsIdentity& localTlsIdentity() {
    // Kept for the whole process: the servers' contexts refer to it.
    static const LocalTlsIdentity identity = makeIdentity();
    return identity;
}

}  // namespace quillory::test
