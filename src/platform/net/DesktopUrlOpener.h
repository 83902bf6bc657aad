#pragma once
// Web addresses on a desktop: handed to xdg-open when the system has it, otherwise only logged,
// so that a person can copy the address from the log. The headless program only logs.

#include <string>

#include "platform/UrlOpener.h"

namespace bac::net {

class DesktopUrlOpener final : public platform::UrlOpener {
  public:
    // launch false: log only (headless runs, tests).
    explicit DesktopUrlOpener(bool launch = true, std::string program = "xdg-open");
    void open_url(const std::string& url) override;

  private:
    bool launch_;
    std::string program_;
};

}  // namespace bac::net
