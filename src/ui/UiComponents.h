#pragma once
#include "platform/ComponentRegistry.h"

namespace bac::ui {

// Makes the pop-up components known to the scene loader.
void register_ui_components(platform::ComponentRegistry& registry);

}  // namespace bac::ui
