#include "platform/headless/ScriptedHttpClient.h"

namespace bac::platform {

void ScriptedHttpClient::respond(const std::string& url, HttpResponse response) {
    responses_[url] = std::move(response);
}

void ScriptedHttpClient::respond_ok(const std::string& url, std::string body) {
    respond(url, HttpResponse{true, 200, std::move(body), {}});
}

void ScriptedHttpClient::respond_status(const std::string& url, long status) {
    respond(url, HttpResponse{
                     status >= 200 && status < 300, status, {}, "HTTP " + std::to_string(status)});
}

void ScriptedHttpClient::enqueue(Request request, Callback done) {
    pending_.emplace_back(request.url, std::move(done));
    requests_.push_back(std::move(request));
}

void ScriptedHttpClient::get(const std::string& url, Callback done) {
    enqueue({"GET", url, {}}, std::move(done));
}

void ScriptedHttpClient::post_form(const std::string& url, const Form& form, Callback done) {
    enqueue({"POST", url, form}, std::move(done));
}

void ScriptedHttpClient::poll() {
    // Only what was pending at the start; a callback's new request completes next time.
    auto batch = std::move(pending_);
    pending_.clear();
    for (auto& [url, done] : batch) {
        auto it = responses_.find(url);
        HttpResponse r = it != responses_.end()
                             ? it->second
                             : HttpResponse{false, 0, {}, "no scripted response"};
        if (done)
            done(r);
    }
}

}  // namespace bac::platform
