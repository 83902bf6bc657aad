// baccarat-client: the game client. The window backend is not part of this build yet, so the
// program runs headless: the same logic, scene and frame loop, without a window or a sound
// device, driven by the control channel.

#include <cstdio>
#include <iostream>
#include <memory>

#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <CLI/CLI.hpp>

#include "app/ClientSettings.h"
#include "app/ControlChannel.h"
#include "core/BBacaraGame.h"
#include "core/CoreComponents.h"
#include "core/GameConnection.h"
#include "login/LoginComponents.h"
#include "login/WalletLinkData.h"
#include "platform/Clock.h"
#include "platform/ComponentRegistry.h"
#include "platform/Context.h"
#include "platform/FrameLoop.h"
#include "platform/SceneLoader.h"
#include "platform/Tweener.h"
#include "platform/headless/HeadlessPlatform.h"
#include "platform/headless/RecordingUrlOpener.h"
#include "platform/headless/SimulatedAndroidBridge.h"
#include "platform/headless/SoundRecorder.h"
#ifdef BAC_HAS_WINDOW
#include "platform/sdl/SdlSound.h"
#include "platform/sdl/Window.h"
#endif
#include "platform/net/BeastWebSocketClient.h"
#include "platform/net/CurlHttpClient.h"
#include "platform/net/QrCodegenEncoder.h"
#include "roads/RoadComponents.h"
#include "table/TableComponents.h"
#include "transport/WebGameSocket.h"
#include "ui/UiComponents.h"

#ifndef BAC_VERSION
#define BAC_VERSION "0.0.0"
#endif
#ifndef BAC_ASSETS_DIR
#define BAC_ASSETS_DIR "assets"
#endif

namespace {

// The panels of the client, in load order.
constexpr const char* kSceneFiles[] = {"popup.json", "login.json", "qr.json", "client.json",
                                       "room.json"};

bool setup_logging(const bac::app::ClientSettings& s) {
    std::vector<spdlog::sink_ptr> sinks{std::make_shared<spdlog::sinks::stderr_color_sink_mt>()};
    if (!s.log_file.empty()) {
        try {
            sinks.push_back(std::make_shared<spdlog::sinks::basic_file_sink_mt>(s.log_file));
        } catch (const spdlog::spdlog_ex& e) {
            std::fprintf(stderr, "baccarat-client: log file %s: %s\n", s.log_file.c_str(),
                         e.what());
            return false;
        }
    }
    auto logger = std::make_shared<spdlog::logger>("client", sinks.begin(), sinks.end());
    logger->set_level(spdlog::level::from_str(s.log_level));
    spdlog::set_default_logger(logger);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App cli{"baccarat-client: the baccarat game client"};
    std::optional<std::string> config_file;
    std::vector<std::string> overrides;
    bool headless = false, control = false;
    std::string assets = BAC_ASSETS_DIR;
    cli.add_option("--config", config_file,
                   "settings file (TOML); default config/client.toml when it exists");
    cli.add_option("--set", overrides, "override one setting: section.key=value (repeatable)");
    cli.add_flag("--headless", headless, "no window and no audio device");
    cli.add_flag("--control", control,
                 "JSON commands on standard input, one answer per line on standard output");
    cli.add_option("--assets", assets, "folder of the scene files")->capture_default_str();
    cli.set_version_flag("--version", std::string("baccarat-client ") + BAC_VERSION);
    CLI11_PARSE(cli, argc, argv);

    if (!config_file) {
        if (std::FILE* f = std::fopen("config/client.toml", "r")) {
            std::fclose(f);
            config_file = "config/client.toml";
        }
    }
    auto loaded = bac::app::load_client_settings(config_file, overrides);
    if (auto* err = std::get_if<std::string>(&loaded)) {
        std::fprintf(stderr, "baccarat-client: %s\n", err->c_str());
        return 2;
    }
    const auto settings = std::get<bac::app::ClientSettings>(loaded);
    if (!setup_logging(settings))
        return 2;
#ifndef BAC_HAS_WINDOW
    if (!headless) {
        spdlog::error("this build has no window; run with --headless");
        return 2;
    }
#endif

    using namespace bac;
    platform::RealClock clock;
    platform::Scene scene;
    platform::Tweener tweener;
    platform::SoundRecorder sound;  // no audio device: the calls are only recorded
    net::HttpSettings http_settings;
    http_settings.tls = {settings.tls_verify, settings.tls_ca_file};
    net::CurlHttpClient http(http_settings);
    net::QrCodegenEncoder qr;
    platform::RecordingUrlOpener urls;  // nobody to show a browser to
    platform::HeadlessPlatformInfo info;
    info.kind_value = settings.kind;
    info.version = settings.app_version;
    platform::AndroidSimulation sim;
    sim.sdk = settings.kind == platform::PlatformKind::Android ? 33 : 0;
    sim.wallet_app_installed = settings.wallet_app_installed;
    platform::SimulatedAndroidBridge android(sim);
    net::WebSocketSettings ws_settings;
    ws_settings.tls = {settings.tls_verify, settings.tls_ca_file};

    platform::Context context;
    context.clock = &clock;
    context.scene = &scene;
    context.tweener = &tweener;
    context.sound = &sound;
    context.http = &http;
    context.qr = &qr;
    context.urls = &urls;
    context.platform = &info;
    context.android = &android;
    context.websocket = net::make_websocket_factory(ws_settings);
    scene.set_context(&context);
#ifdef BAC_HAS_WINDOW
    std::unique_ptr<platform::sdl::Window> window;
    std::unique_ptr<platform::sdl::SdlSound> window_sound;
    if (!headless) {
        std::string error;
        window = platform::sdl::Window::open(scene, {}, error);
        if (!window) {
            spdlog::error("{}", error);
            return 1;
        }
        window_sound = std::make_unique<platform::sdl::SdlSound>(BAC_SOUND_DIR);
        context.sound = window_sound.get();
        window->on_focus() = [&](bool focused) { android.deliver_focus(focused); };
    }
#endif
    platform::FrameLoop loop(context);
    loop.set_target_fps(60);

    platform::ComponentRegistry registry;
    ui::register_ui_components(registry);
    core::register_core_components(registry);
    login::register_login_components(registry);
    roads::register_road_components(registry);
    table::register_table_components(registry);
    platform::SceneLoader loader(registry);
    for (const char* f : kSceneFiles) {
        if (auto err = loader.load_file(scene, assets + "/" + f)) {
            spdlog::error("{}", *err);
            return 1;
        }
    }

    auto& links = login::WalletLinkData::Inst(scene);
    links.myinfo.strGCD = settings.gcd;
    links.settings.feed_origin = settings.feed_origin;
    links.settings.download_origin = settings.download_origin;
    links.settings.website_origin = settings.website_origin;
    links.settings.wallet = {settings.wallet_origin, settings.qr_wallet_origin,
                             settings.store_page};

    WebGameSocket transport(settings.scrambler);
    core::BBacaraGame* game = core::BBacaraGame::Inst(scene);
    core::GameConnection* connection = game ? game->node().get<core::GameConnection>() : nullptr;
    if (!game || !connection) {
        spdlog::error("the scene has no game controller on SingletonGame");
        return 1;
    }
    game->m_webInfol.m_strWebProxyAndroid = settings.game_server;
    game->m_webInfol.m_strWebProxy = settings.game_server;
    game->set_transport(&transport);
    loop.network_hook = [&] { transport.update(); };

    std::unique_ptr<app::ControlChannel> channel;
    if (control) {
        channel = std::make_unique<app::ControlChannel>(
            scene,
            app::ControlChannel::Hooks{[&] { info.quit(); },
                                       [&] { connection->ConnectWebSocket(); }},
            std::cout);
    }
    // The first frame starts the behaviours: only then is the scene ready for commands.
    loop.step();
    if (channel) {
        channel->write_ready(BAC_VERSION);
        channel->start_reading(std::cin);
    }
    spdlog::info("baccarat-client {} running headless; game server {}", BAC_VERSION,
                 settings.game_server);
#ifdef BAC_HAS_WINDOW
    if (window)
        loop.render_hook = [&] { window->render(); };
#endif
    loop.run([&] {
        if (channel)
            channel->poll(clock.time());
#ifdef BAC_HAS_WINDOW
        if (window && !window->pump())
            return false;
#endif
        return true;
    });
    // The connection goes before the objects its handlers reach.
    transport.set_socket(nullptr);
    return 0;
}
