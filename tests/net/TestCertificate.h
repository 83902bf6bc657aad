#pragma once
// A self-signed certificate made at test time, so no key material lives in the repository.

#include <filesystem>
#include <string>

namespace bac::net::test {

struct TestCertificate {
    std::string cert_pem;
    std::string key_pem;
    std::filesystem::path cert_file;  // the certificate alone, for a client's CA file setting
};

// A certificate whose subject alternative names are exactly `san` ("IP:127.0.0.1" and so on).
TestCertificate make_test_certificate(const std::string& san, const std::filesystem::path& dir);

}  // namespace bac::net::test
