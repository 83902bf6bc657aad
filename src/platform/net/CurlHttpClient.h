#pragma once
// HTTP(S) client on libcurl. One worker thread runs every transfer through a curl multi handle;
// finished transfers wait until poll() hands them to their callbacks on the caller's thread.
// Destroying the client cancels what is still running; those callbacks never run.

#include <chrono>
#include <cstddef>
#include <memory>

#include "platform/HttpClient.h"
#include "platform/net/TlsSettings.h"

namespace bac::net {

struct HttpSettings {
    TlsSettings tls{};
    // Whole-transfer limit, so that a feed that stops answering never holds up a page.
    std::chrono::milliseconds timeout{10000};
    std::size_t max_body_bytes = 8 * 1024 * 1024;  // a larger body fails the transfer
};

class CurlHttpClient final : public platform::HttpClient {
  public:
    explicit CurlHttpClient(HttpSettings settings = {});
    ~CurlHttpClient() override;
    CurlHttpClient(const CurlHttpClient&) = delete;
    CurlHttpClient& operator=(const CurlHttpClient&) = delete;

    void get(const std::string& url, Callback done) override;
    void post_form(const std::string& url, const Form& form, Callback done) override;
    void poll() override;

  private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace bac::net
