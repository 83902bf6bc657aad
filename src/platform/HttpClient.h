#pragma once
// Plain HTTP(S) transfers for the feeds and the wallet service. Transfers run off the main
// thread; their completion is handed back on the main thread by poll(), which the frame loop
// calls once per frame, so game logic never sees another thread.

#include <functional>
#include <map>
#include <string>

namespace bac::platform {

struct HttpResponse {
    bool ok = false;    // transport succeeded and the status is 2xx
    long status = 0;    // HTTP status, 0 when no response arrived
    std::string body;   // UTF-8 text (converted when the response named another charset)
    std::string error;  // why it failed, for the log
};

class HttpClient {
  public:
    using Callback = std::function<void(const HttpResponse&)>;
    using Form = std::map<std::string, std::string>;

    virtual ~HttpClient() = default;
    virtual void get(const std::string& url, Callback done) = 0;
    virtual void post_form(const std::string& url, const Form& form, Callback done) = 0;
    // Runs the callbacks of finished transfers; called on the main thread once per frame.
    virtual void poll() = 0;
};

}  // namespace bac::platform
