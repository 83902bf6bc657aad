/*
 * Runs GET and form POST transfers on a worker thread and delivers their results on the thread
 * that calls poll(). start() prepares a Transfer and queues it in incoming; run() moves it to
 * active, drives it through the multi handle and stores the response built by finish() in
 * finished. poll() then matches each response to its callback by id. One mutex guards what the
 * threads share, while active belongs to the worker until it has been joined. Unless poll() is
 * called, responses pile up and no callback runs.
 */
#include "platform/net/CurlHttpClient.h"

#include <cstdint>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include <curl/curl.h>
#include <fmt/format.h>
#include <spdlog/spdlog.h>

#include "platform/net/CharsetDecoder.h"

namespace bac::net {
namespace {

constexpr long kMaxRedirects = 5;

// The flag is shared by the whole process, so several clients run the global setup once, and a
// second thread waits until it is done.
void init_curl_once() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// curl holds raw pointers to this object, its error buffer and its form, so it must stay at one
// address while the handle lives. That is why the queues move unique_ptrs and not the Transfer
// itself.
struct Transfer {
    uint64_t id = 0;
    CURL* easy = nullptr;
    std::string body;
    std::size_t max_body = 0;
    bool too_large = false;
    std::string form;  // the POST body; curl reads it in place
    char error[CURL_ERROR_SIZE] = {};

    // The handle must have left the multi handle before this runs; run() and ~Impl both remove it
    // first.
    ~Transfer() {
        if (easy) {
            curl_easy_cleanup(easy);
        }
    }
};

std::size_t on_body(char* data, std::size_t size, std::size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    std::size_t n = size * count;
    // Tested before appending, so body never grows past the limit: with a limit of 10 and 8 bytes
    // held, 2 more fit and 3 end the transfer.
    if (t->body.size() + n > t->max_body) {
        t->too_large = true;
        return 0;  // makes curl end the transfer with CURLE_WRITE_ERROR
    }
    t->body.append(data, n);
    return n;
}

platform::HttpResponse finish(Transfer& t, CURLcode code) {
    platform::HttpResponse r;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &r.status);
    // Comes before the code check, because curl would report this case only as a write error.
    if (t.too_large) {
        r.error = fmt::format("response larger than {} bytes", t.max_body);
        return r;
    }
    if (code != CURLE_OK) {
        // The buffer stays empty when curl has no detail to give; the general text for the code
        // then stands in.
        r.error = t.error[0] ? std::string(t.error) : std::string(curl_easy_strerror(code));
        return r;
    }
    // The string belongs to the easy handle and must not be freed here.
    char* content_type = nullptr;
    curl_easy_getinfo(t.easy, CURLINFO_CONTENT_TYPE, &content_type);
    std::string charset = content_type ? charset_of(content_type) : std::string();
    auto text = decode_to_utf8(t.body, charset);
    if (text) {
        r.body = std::move(*text);
    }
    // The decoded body is kept even with an error status, so a caller can read a 404 page. The
    // status error takes precedence over an unsupported charset.
    if (r.status < 200 || r.status > 299) {
        r.error = fmt::format("HTTP status {}", r.status);
    } else if (!text) {
        r.error = fmt::format("unsupported character set \"{}\"", charset);
    } else {
        r.ok = true;
    }
    return r;
}

}  // namespace

struct CurlHttpClient::Impl {
    explicit Impl(HttpSettings s) : settings(std::move(s)) {
        init_curl_once();
        // The multi handle has to exist before the thread starts, since run() uses it at once.
        multi = curl_multi_init();
        worker = std::thread([this] { run(); });
    }

    ~Impl() {
        {
            std::lock_guard lock(mutex);
            stopping = true;
        }
        // Ends the worker's wait early; otherwise the join could take up to another second.
        curl_multi_wakeup(multi);
        worker.join();
        // With the worker joined, active can be used without the lock. Handles leave the multi
        // handle first, then are cleaned up with their transfers, and the multi handle goes last.
        for (auto& [easy, t] : active) {
            curl_multi_remove_handle(multi, easy);
        }
        active.clear();
        incoming.clear();
        curl_multi_cleanup(multi);
    }

    // Caller's thread: prepares the handle and hands it to the worker.
    void start(const std::string& url, const Form* form, Callback done) {
        auto t = std::make_unique<Transfer>();
        t->id = next_id++;
        t->max_body = settings.max_body_bytes;
        t->easy = curl_easy_init();
        if (!t->easy) {
            platform::HttpResponse r;
            r.error = "cannot create a transfer";
            std::lock_guard lock(mutex);
            // A failure takes the same way as a result, so done is called from poll() and not from
            // inside get() or post_form().
            callbacks.emplace(t->id, std::move(done));
            finished.emplace_back(t->id, std::move(r));
            return;
        }
        CURL* e = t->easy;
        // curl copies string options such as this one, so url need not outlive the call.
        curl_easy_setopt(e, CURLOPT_URL, url.c_str());
        // Keeps curl from using signals for its time-outs, which do not go well with several
        // threads.
        curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(settings.timeout.count()));
        curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(settings.timeout.count()));
        // Addresses come partly from downloaded documents: only web schemes, also on redirects.
        curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(e, CURLOPT_MAXREDIRS, kMaxRedirects);
        curl_easy_setopt(e, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, settings.tls.verify ? 1L : 0L);
        // The value 2 makes curl require that the certificate names the host.
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, settings.tls.verify ? 2L : 0L);
        if (settings.tls.verify && !settings.tls.ca_file.empty()) {
            curl_easy_setopt(e, CURLOPT_CAINFO, settings.tls.ca_file.c_str());
        }
        if (!settings.tls.verify && url.starts_with("https")) {
            spdlog::warn("TLS certificate verification is off: {} is not authenticated", url);
        }
        curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &on_body);
        curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
        curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->error);
        curl_easy_setopt(e, CURLOPT_PRIVATE, t.get());
        if (form) {
            // Setting the fields makes the request a POST, even for an empty form. curl does not
            // copy them, so the text is stored in the Transfer first.
            t->form = encode_form(e, *form);
            curl_easy_setopt(e, CURLOPT_POSTFIELDS, t->form.c_str());
            curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE,
                             static_cast<curl_off_t>(t->form.size()));
        }
        std::lock_guard lock(mutex);
        // Registered under the same lock that queues the transfer, so a finished id is not seen by
        // poll() before its callback is there.
        callbacks.emplace(t->id, std::move(done));
        incoming.push_back(std::move(t));
        curl_multi_wakeup(multi);
    }

    // A key "a b" with value "1&2" followed by "c" with "3" becomes a%20b=1%262&c=3.
    static std::string encode_form(CURL* e, const Form& form) {
        std::string out;
        for (const auto& [key, value] : form) {
            if (!out.empty()) {
                out += '&';
            }
            out += escape(e, key);
            out += '=';
            out += escape(e, value);
        }
        return out;
    }

    static std::string escape(CURL* e, const std::string& s) {
        // A length of 0 makes curl measure the string itself, which still gives an empty result
        // for an empty s.
        char* escaped = curl_easy_escape(e, s.data(), static_cast<int>(s.size()));
        std::string out = escaped ? escaped : "";
        curl_free(escaped);
        return out;
    }

    // Worker thread.
    void run() {
        for (;;) {
            {
                // Held only while taking over the queue, so start() and poll() are not blocked
                // during network work.
                std::lock_guard lock(mutex);
                if (stopping) {
                    return;
                }
                for (auto& t : incoming) {
                    CURL* easy = t->easy;
                    curl_multi_add_handle(multi, easy);
                    active.emplace(easy, std::move(t));
                }
                incoming.clear();
            }
            int running = 0;
            curl_multi_perform(multi, &running);
            int left = 0;
            while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
                if (msg->msg != CURLMSG_DONE) {
                    continue;
                }
                // Copied now, because msg is no longer valid once the handle is removed.
                CURL* easy = msg->easy_handle;
                CURLcode code = msg->data.result;
                auto it = active.find(easy);
                curl_multi_remove_handle(multi, easy);
                if (it == active.end()) {
                    continue;
                }
                // finish() queries the easy handle, so it must run before the erase below destroys
                // it.
                platform::HttpResponse r = finish(*it->second, code);
                uint64_t id = it->second->id;
                active.erase(it);
                std::lock_guard lock(mutex);
                finished.emplace_back(id, std::move(r));
            }
            // Sleeps until a socket or curl timer needs work, a wakeup arrives or a second passes.
            // A wakeup sent just before this call still ends it at once, so newly queued transfers
            // do not wait.
            curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
        }
    }

    HttpSettings settings;
    CURLM* multi = nullptr;

    std::mutex mutex;  // guards incoming, finished, callbacks and stopping
    std::vector<std::unique_ptr<Transfer>> incoming;
    std::vector<std::pair<uint64_t, platform::HttpResponse>> finished;
    // Keyed by Transfer id; an entry stays from start() until poll() takes it out.
    std::unordered_map<uint64_t, Callback> callbacks;
    bool stopping = false;

    uint64_t next_id = 1;                                         // caller's thread only
    std::unordered_map<CURL*, std::unique_ptr<Transfer>> active;  // worker only
    std::thread worker;
};

CurlHttpClient::CurlHttpClient(HttpSettings settings)
    : m_impl(std::make_unique<Impl>(std::move(settings))) {}

CurlHttpClient::~CurlHttpClient() = default;

void CurlHttpClient::get(const std::string& url, Callback done) {
    m_impl->start(url, nullptr, std::move(done));
}

void CurlHttpClient::post_form(const std::string& url, const Form& form, Callback done) {
    m_impl->start(url, &form, std::move(done));
}

void CurlHttpClient::poll() {
    std::vector<std::pair<Callback, platform::HttpResponse>> ready;
    {
        std::lock_guard lock(m_impl->mutex);
        for (auto& [id, response] : m_impl->finished) {
            auto it = m_impl->callbacks.find(id);
            if (it != m_impl->callbacks.end()) {
                ready.emplace_back(std::move(it->second), std::move(response));
                m_impl->callbacks.erase(it);
            }
        }
        // Results that arrive while the callbacks run wait for the next poll().
        m_impl->finished.clear();
    }
    // Outside the lock: a callback may start the next transfer.
    for (auto& [done, response] : ready) {
        // An empty callback is allowed; its response is dropped.
        if (done) {
            done(response);
        }
    }
}

}  // namespace bac::net
