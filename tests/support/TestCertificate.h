#pragma once

#include <string>

namespace mevo::testing {

// A fresh self-signed certificate for 127.0.0.1 (P-256 key, valid for a day), as PEM text.
// No client trusts it, which is what the tests of TLS verification need.
struct TestCertificate {
    std::string certificatePem;
    std::string privateKeyPem;

    static TestCertificate make();
};

}  // namespace mevo::testing
