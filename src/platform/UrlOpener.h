#pragma once
#include <string>

namespace bac::platform {

// Hands a web address to the system (the browser, or the wallet app that claims it).
class UrlOpener {
  public:
    virtual ~UrlOpener() = default;
    virtual void open_url(const std::string& url) = 0;
};

}  // namespace bac::platform
