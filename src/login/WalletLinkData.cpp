#include "login/WalletLinkData.h"

#include "platform/Node.h"
#include "platform/Scene.h"
#include "platform/SingletonHost.h"

namespace bac::login {

WalletLinkData& WalletLinkData::Inst(platform::Scene& scene) {
    return *platform::cached_or<WalletLinkData>(scene, [&] {
        // A scene file may already carry it; only a host without one gets a fresh component.
        platform::Node* host = scene.find(kHost);
        if (!host)
            host = &scene.create_root(kHost);
        WalletLinkData* d = host->get<WalletLinkData>();
        return d ? d : &host->add<WalletLinkData>();
    });
}

}  // namespace bac::login
