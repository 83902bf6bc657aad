#pragma once
#include "platform/ComponentRegistry.h"

namespace bac::login {

// Makes the login page, the QR pop-up, the link handler, the keep-alive and the wallet-link
// data known to the scene loader.
void register_login_components(platform::ComponentRegistry& registry);

}  // namespace bac::login
