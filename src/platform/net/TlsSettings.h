#pragma once
// How the network backends check the server's certificate. Verification is on unless a setting
// turns it off; an empty CA file means the system's trust store.

#include <string>

namespace bac::net {

struct TlsSettings {
    bool verify = true;
    std::string ca_file{};  // PEM file of trusted certificates; empty: the system's store
};

}  // namespace bac::net
