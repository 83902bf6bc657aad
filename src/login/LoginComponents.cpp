/*
 * Hands the login scene's five component types to the registry in one call; a new login component
 * has to join this list to be registered here.
 */
#include "login/LoginComponents.h"

#include "login/ForegroundServiceController.h"
#include "login/LoginWebGL.h"
#include "login/MetaGateManager.h"
#include "login/QrCodemaker.h"
#include "login/WalletLinkData.h"

namespace bac::login {

void register_login_components(platform::ComponentRegistry& registry) {
    registry.add<LoginWebGL, QrCodemaker, MetaGateManager, ForegroundServiceController,
                 WalletLinkData>();
}

}  // namespace bac::login
