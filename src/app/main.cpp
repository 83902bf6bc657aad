// baccarat-client: the game client. It opens its window and sound unless --headless (or a build
// without the window backend), which runs the same logic, scene and frame loop without them.
// The control channel and the automatic player drive it with the same commands.

#include <cstdio>
#include <iostream>
#include <memory>

#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <CLI/CLI.hpp>

#include "app/AutoPlayer.h"
#include "app/ClientScene.h"
#include "app/ClientSettings.h"
#include "app/ControlChannel.h"
#include "app/LinkSocket.h"
#include "core/BBacaraGame.h"
#include "core/GameConnection.h"
#include "login/WalletLinkData.h"
#include "platform/Clock.h"
#include "platform/ComponentRegistry.h"
#include "platform/Context.h"
#include "platform/FrameLoop.h"
#include "platform/Tweener.h"
#include "platform/headless/HeadlessPlatform.h"
#include "platform/headless/SimulatedAndroidBridge.h"
#include "platform/headless/SoundRecorder.h"
#ifdef BAC_HAS_WINDOW
#include "platform/sdl/SceneRenderer.h"
#include "platform/sdl/SdlSound.h"
#include "platform/sdl/Window.h"
#endif
#include "platform/net/BeastWebSocketClient.h"
#include "platform/net/CurlHttpClient.h"
#include "platform/net/DesktopUrlOpener.h"
#include "platform/net/QrCodegenEncoder.h"
#include "transport/WebGameSocket.h"

#ifndef BAC_VERSION
#define BAC_VERSION "0.0.0"
#endif
#ifndef BAC_ASSETS_DIR
#define BAC_ASSETS_DIR "assets"
#endif

namespace {

// The panels of the client, in load order.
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
    bool autoplay = false;
    bac::app::AutoPlayer::Options autoplay_options;
    cli.add_flag("--autoplay", autoplay,
                 "play a short session by itself (log in, enter a table, bet each round), "
                 "printing what each screen shows on standard output");
    cli.add_option("--autoplay-seconds", autoplay_options.seconds, "length of that session")
        ->check(CLI::Range(1.0, 86400.0))
        ->capture_default_str();
    cli.add_option("--screenshots", autoplay_options.screenshots,
                   "folder where that session saves a screenshot of each new screen (window only)");
    std::string start_link;
    cli.add_option("--link", start_link,
                   "start with this baccarat: link; a client that runs already is handed it");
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

    // A link for a client that runs already goes to that one, and this process ends.
    const std::string link_path = bac::app::link_socket_path();
    if (!start_link.empty()) {
        using Handover = bac::app::LinkSocket::Handover;
        if (!bac::app::is_client_link(start_link)) {
            spdlog::error("--link takes a baccarat: link of at most {} bytes",
                          bac::app::kMaxLinkBytes);
            return 2;
        }
        std::string why;
        switch (bac::app::LinkSocket::hand_over(link_path, start_link, why)) {
            case Handover::Delivered:
                spdlog::info("link handed to the running client");
                return 0;
            case Handover::Refused:
                spdlog::error("{}", why);
                return 2;
            case Handover::Failed:
                spdlog::warn("{}; starting with the link", why);
                break;
            case Handover::NoReceiver:
                break;
        }
    }
#ifndef BAC_HAS_WINDOW
    if (!headless) {
        spdlog::error("this build has no window; run with --headless");
        return 2;
    }
#endif
    std::string link_error;
    auto link_socket = bac::app::LinkSocket::listen(link_path, link_error);
    if (!link_socket)
        spdlog::warn("{}", link_error);

    using namespace bac;
    platform::RealClock clock;
    platform::Scene scene;
    platform::Tweener tweener;
    platform::SoundRecorder sound;  // no audio device: the calls are only recorded
    net::HttpSettings http_settings;
    http_settings.tls = {settings.tls_verify, settings.tls_ca_file};
    http_settings.timeout =
        std::chrono::milliseconds(static_cast<long long>(settings.http_timeout_seconds * 1000));
    net::CurlHttpClient http(http_settings);
    net::QrCodegenEncoder qr;
    net::DesktopUrlOpener urls(!headless);  // headless: nobody to show a browser to, only logged
    platform::HeadlessPlatformInfo info;
    info.kind_value = settings.kind;
    info.version = settings.app_version;
    platform::AndroidSimulation sim;
    sim.sdk = settings.kind == platform::PlatformKind::Android ? settings.android_sdk : 0;
    sim.battery_exempt = settings.battery_exempt;
    sim.wallet_app_installed = settings.wallet_app_installed;
    sim.start_link = start_link;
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
    platform::RandomSource random(platform::RandomSource::system_seed());
    context.random = &random;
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
        // The scene files load the pop-ups and the login page first; on screen they lie over
        // the lobby and the table.
        window->renderer().set_stacking(
            {"LobbyList", "PanelSet", "PanelRoom", "PanelLoginPage", "PanelQR", "PanelPopupM"});
        window_sound = std::make_unique<platform::sdl::SdlSound>(BAC_SOUND_DIR);
        context.sound = window_sound.get();
        window->on_focus() = [&](bool focused) { android.deliver_focus(focused); };
    }
#endif
    platform::FrameLoop loop(context);
    loop.set_target_fps(60);

    platform::ComponentRegistry registry;
    app::register_client_components(registry);
    if (auto err = app::load_client_scene(registry, scene, assets)) {
        spdlog::error("{}", *err);
        return 1;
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
    std::unique_ptr<app::AutoPlayer> autoplayer;
    if (control || autoplay) {
        app::ControlChannel::Hooks hooks;
        hooks.quit = [&] { info.quit(); };
        hooks.connect = [&] { connection->ConnectWebSocket(); };
        hooks.link = [&](const std::string& url) { android.deliver_link(url); };
        hooks.focus = [&](bool on) { android.deliver_focus(on); };
#ifdef BAC_HAS_WINDOW
        if (window)
            hooks.screenshot = [&](const std::string& file, std::string& error) {
                return window->save_png(file, error);
            };
#endif
        channel = std::make_unique<app::ControlChannel>(scene, std::move(hooks), std::cout);
    }
    if (autoplay)
        autoplayer = std::make_unique<app::AutoPlayer>(*channel, autoplay_options, std::cout);
    // The first frame starts the behaviours: only then is the scene ready for commands.
    loop.step();
    if (channel && control) {
        channel->write_ready(BAC_VERSION);
        channel->start_reading(std::cin);
    }
    spdlog::info("baccarat-client {} running {}; game server {}", BAC_VERSION,
                 headless ? "headless" : "in its window", settings.game_server);
#ifdef BAC_HAS_WINDOW
    if (window)
        loop.render_hook = [&] { window->render(); };
#endif
    loop.run([&] {
        if (link_socket) {
            for (const std::string& url : link_socket->poll(clock.time())) {
                spdlog::info("link from another process: {}", url);
                android.deliver_link(url);
            }
        }
        if (channel && control)
            channel->poll(clock.time());
        if (autoplayer && !autoplayer->step(clock.time()))
            info.quit();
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
