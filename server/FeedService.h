#pragma once
// The version and notice documents the client reads before it logs in, written from the
// settings in the line-oriented format the client's reader expects.

#include "server/HttpService.h"
#include "server/ServerSettings.h"

namespace bac::server {

std::string version_document(const ServerSettings& settings);
std::string notice_document(const ServerSettings& settings);

// GET /version and GET /notice; anything else is 404 (405 for another method).
HttpReply handle_feed_request(const ServerSettings& settings, const HttpRequest& request);

}  // namespace bac::server
