// Scene files from a folder the user names: whatever the text, loading either builds the scene
// or says why and leaves it alone. Half the inputs go in as node entries beside definitions, so
// that uses, parameters and nesting are reached without the fuzzer finding JSON by itself.

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/ComponentRegistry.h"
#include "platform/Scene.h"
#include "platform/SceneLoader.h"
#include "support/FuzzChecks.h"

namespace {

constexpr const char* kDefinitions = R"({"define": {
  "button": {"params": {"sprite": "btn", "text": null, "width": 0},
             "components": [{"type": "Sprite", "sprite": "$sprite", "width": "$width"},
                            {"type": "Button", "normal_sprite": "$sprite"},
                            {"type": "UIButtonDelegate"}],
             "children": [{"name": "label", "components": [{"type": "Label", "text": "$text"}]}]},
  "ok": {"use": "button", "sprite": "btn_ok", "text": "OK"},
  "pair": {"children": [{"use": "ok", "name": "a"}, {"use": "pair", "name": "b"}]}
}, "nodes": [)";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace bac::platform;
    bac::test::quiet_logs();
    if (size == 0)
        return 0;
    std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (data[0] & 1)
        text = kDefinitions + text + "]}";
    static const ComponentRegistry registry;
    Scene scene;
    auto err = SceneLoader(registry).load_text(scene, text, "fuzz.json");
    if (err)
        bac::test::check(scene.roots().empty() && !err->empty());
    return 0;
}
