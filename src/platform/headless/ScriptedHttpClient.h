#pragma once
// An HTTP client with canned responses by URL. Requests complete on the next poll(), as real
// transfers complete on a later frame; a URL without a response gets a failed transfer.

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "platform/HttpClient.h"

namespace bac::platform {

class ScriptedHttpClient : public HttpClient {
  public:
    struct Request {
        std::string method;  // "GET" or "POST"
        std::string url;
        Form form;
    };

    // Every later request of this URL gets this response.
    void respond(const std::string& url, HttpResponse response);
    void respond_ok(const std::string& url, std::string body);
    void respond_status(const std::string& url, long status);

    void get(const std::string& url, Callback done) override;
    void post_form(const std::string& url, const Form& form, Callback done) override;
    void poll() override;

    const std::vector<Request>& requests() const { return requests_; }
    std::size_t pending() const { return pending_.size(); }

  private:
    void enqueue(Request request, Callback done);

    std::map<std::string, HttpResponse> responses_;
    std::vector<Request> requests_;
    std::deque<std::pair<std::string, Callback>> pending_;
};

}  // namespace bac::platform
