/*
 * Builds a self-signed certificate and its key in memory with OpenSSL and returns both as PEM
 * text. Each OpenSSL object sits in a unique_ptr with its own deleter, so a step that fails and
 * throws through require() leaks nothing. The fields must all be set before the signature, which
 * covers them.
 */
#include "support/TestCertificate.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <memory>
#include <stdexcept>

namespace mevo::testing {
namespace {

struct KeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct CertificateFree {
    void operator()(X509* certificate) const { X509_free(certificate); }
};
struct BioFree {
    void operator()(BIO* bio) const { BIO_free(bio); }
};
struct ExtensionFree {
    void operator()(X509_EXTENSION* extension) const { X509_EXTENSION_free(extension); }
};

void require(bool ok, const char* what) {
    if (!ok) throw std::runtime_error(std::string("test certificate: ") + what);
}

template <typename Write>
std::string pem(Write write) {
    const std::unique_ptr<BIO, BioFree> bio(BIO_new(BIO_s_mem()));
    require(bio && write(bio.get()), "PEM");
    char* data = nullptr;
    // The pointer refers to the BIO's own memory, so the text is copied out before the BIO is
    // freed.
    const long length = BIO_get_mem_data(bio.get(), &data);
    return std::string(data, static_cast<std::size_t>(length));
}

}  // namespace

TestCertificate TestCertificate::make() {
    const std::unique_ptr<EVP_PKEY, KeyFree> key(EVP_EC_gen("P-256"));
    require(key != nullptr, "key");
    const std::unique_ptr<X509, CertificateFree> certificate(X509_new());
    require(certificate != nullptr, "certificate");
    X509* cert = certificate.get();
    // The field counts from zero: 2 means X.509 v3, the version that allows extensions.
    require(X509_set_version(cert, 2) == 1, "version");
    require(ASN1_INTEGER_set(X509_get_serialNumber(cert), 1) == 1, "serial");
    // Starts an hour back, so a slightly slow clock does not find the certificate not yet valid.
    require(X509_gmtime_adj(X509_getm_notBefore(cert), -3600) != nullptr, "not before");
    require(X509_gmtime_adj(X509_getm_notAfter(cert), 86400) != nullptr, "not after");
    require(X509_set_pubkey(cert, key.get()) == 1, "public key");
    X509_NAME* name = X509_get_subject_name(cert);
    require(X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1,
                                       0) == 1,
            "name");
    // Issuer and subject are the same name, and the key signs its own certificate: that makes it
    // self-signed.
    require(X509_set_issuer_name(cert, name) == 1, "issuer");
    const std::unique_ptr<X509_EXTENSION, ExtensionFree> altNames(
        X509V3_EXT_conf_nid(nullptr, nullptr, NID_subject_alt_name, "IP:127.0.0.1"));
    // X509_add_ext adds a copy, so altNames still owns and frees its extension.
    require(altNames && X509_add_ext(cert, altNames.get(), -1) == 1, "alternative names");
    // Returns the signature's size on success, not 1, hence the test for more than zero.
    require(X509_sign(cert, key.get(), EVP_sha256()) > 0, "signature");

    TestCertificate made;
    made.certificatePem = pem([cert](BIO* bio) { return PEM_write_bio_X509(bio, cert) == 1; });
    made.privateKeyPem = pem([&key](BIO* bio) {
        return PEM_write_bio_PrivateKey(bio, key.get(), nullptr, nullptr, 0, nullptr, nullptr) == 1;
    });
    return made;
}

}  // namespace mevo::testing
