/*
 * Adds eleven component types to the registry it is given in a single variadic call, which has to
 * happen before a scene naming them is loaded.
 */
#include "ui/UiComponents.h"

#include "ui/BSetDlg.h"
#include "ui/BSoundManager.h"
#include "ui/CInstanceMsg.h"
#include "ui/CScroolText.h"
#include "ui/Global.h"
#include "ui/LoadingDelay.h"
#include "ui/PopupBase.h"
#include "ui/PopupMamager.h"
#include "ui/PoupOkCancle.h"

namespace bac::ui {

void register_ui_components(platform::ComponentRegistry& registry) {
    registry.add<PopupBase, PoupOkCancle, PopupMamager, Global, BSoundManager, BSetDlg,
                 CInstanceMsg, CScroolText, CTimeChangeTxt, LoadingDelay, LoadingDelayHJ>();
}

}  // namespace bac::ui
