#include "login/LoginComponents.h"

#include "login/ForegroundServiceController.h"
#include "login/LoginWebGL.h"
#include "login/MetaGateManager.h"
#include "login/QrCodemaker.h"
#include "login/WalletLinkData.h"

namespace bac::login {

void register_login_components(platform::ComponentRegistry& registry) {
    registry.add<LoginWebGL>();
    registry.add<QrCodemaker>();
    registry.add<MetaGateManager>();
    registry.add<ForegroundServiceController>();
    registry.add<WalletLinkData>();
}

}  // namespace bac::login
