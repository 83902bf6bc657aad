#pragma once
#include <string>
#include <vector>

#include "platform/UrlOpener.h"

namespace bac::platform {

class RecordingUrlOpener : public UrlOpener {
  public:
    void open_url(const std::string& url) override { urls_.push_back(url); }
    const std::vector<std::string>& urls() const { return urls_; }
    void clear() { urls_.clear(); }

  private:
    std::vector<std::string> urls_;
};

}  // namespace bac::platform
