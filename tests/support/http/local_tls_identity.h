#pragma once
// The local test servers' TLS identity: one self-signed certificate for
// 127.0.0.1 per process, trusted by the process's default TLS configuration
// once made, so product code talks to the servers with its checks on.

#include <openssl/evp.h>
#include <openssl/x509.h>

namespace quillory::test {

struct LocalTlsIdentity {
    X509* certificate = nullptr;
    EVP_PKEY* key = nullptr;
};

// Made on first use, on the calling thread (the test's main thread).
const LocalTlsIdentity& localTlsIdentity();

}  // namespace quillory::test
