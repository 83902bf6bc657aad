#include "login/WalletLinkData.h"

#include "platform/Node.h"
#include "platform/Scene.h"
#include "platform/SingletonHost.h"

namespace bac::login {

WalletLinkData& WalletLinkData::Inst(platform::Scene& scene) {
    auto& instance = platform::host_component_cache<WalletLinkData>(scene);
    if (WalletLinkData* d = instance.get())
        return *d;
    // A scene file may already carry it; only a host without one gets a fresh component.
    if (platform::Node* host = scene.find(kHost))
        if (auto* d = host->get<WalletLinkData>()) {
            instance = platform::Ref<WalletLinkData>(d);
            return *d;
        }
    return *platform::find_or_create_host_component<WalletLinkData>(scene, kHost);
}

}  // namespace bac::login
