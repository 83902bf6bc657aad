/*
 * Builds a P-256 key and a certificate signed with that same key, returns both as PEM text and
 * also writes the certificate to a file. The OpenSSL objects sit in owning pointers, so a failed
 * check can throw from the middle without leaking them.
 */
#include "TestCertificate.h"

#include <fstream>
#include <memory>
#include <stdexcept>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

namespace bac::net::test {
namespace {

// The free function is part of the type, so no deleter has to be passed along with the pointer.
template <class T, void (*Free)(T*)>
using Owned = std::unique_ptr<T, decltype([](T* p) { Free(p); })>;

// The data still belongs to the BIO, so it is copied out before the BIO is freed.
std::string bio_text(BIO* bio) {
    char* data = nullptr;
    long n = BIO_get_mem_data(bio, &data);
    return std::string(data, static_cast<std::size_t>(n));
}

void check(bool ok, const char* what) {
    if (!ok) {
        throw std::runtime_error(std::string("test certificate: ") + what);
    }
}

}  // namespace

TestCertificate make_test_certificate(const std::string& san, const std::filesystem::path& dir) {
    Owned<EVP_PKEY, EVP_PKEY_free> key(EVP_EC_gen("P-256"));
    check(key != nullptr, "key");
    Owned<X509, X509_free> cert(X509_new());
    // Versions count from zero: 2 means X.509 v3, the version that allows extensions.
    X509_set_version(cert.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), 1);
    // Valid from an hour ago until a day from now, which tolerates small clock differences.
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 24 * 3600);
    X509_set_pubkey(cert.get(), key.get());
    X509_NAME* name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>("loopback test"), -1, -1, 0);
    // Issuer equals subject, as a self-signed certificate requires.
    X509_set_issuer_name(cert.get(), name);

    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, cert.get(), cert.get(), nullptr, nullptr, 0);
    // CA:TRUE marks the certificate as an authority, so a client can load it as its own CA file.
    for (auto [nid, value] : {std::pair{NID_subject_alt_name, san.c_str()},
                              std::pair{NID_basic_constraints, "critical,CA:TRUE"}}) {
        Owned<X509_EXTENSION, X509_EXTENSION_free> ext(
            X509V3_EXT_conf_nid(nullptr, &ctx, nid, value));
        check(ext != nullptr, "extension");
        X509_add_ext(cert.get(), ext.get(), -1);
    }
    // The signature covers all the fields above, so it comes after them.
    check(X509_sign(cert.get(), key.get(), EVP_sha256()) > 0, "sign");

    TestCertificate out;
    Owned<BIO, BIO_free_all> cert_bio(BIO_new(BIO_s_mem()));
    PEM_write_bio_X509(cert_bio.get(), cert.get());
    out.cert_pem = bio_text(cert_bio.get());
    Owned<BIO, BIO_free_all> key_bio(BIO_new(BIO_s_mem()));
    PEM_write_bio_PrivateKey(key_bio.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr);
    out.key_pem = bio_text(key_bio.get());

    std::filesystem::create_directories(dir);
    out.cert_file = dir / "cert.pem";
    std::ofstream(out.cert_file) << out.cert_pem;
    return out;
}

}  // namespace bac::net::test
