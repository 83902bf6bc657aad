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
#include "app/KeyboardPlay.h"
#include "app/LinkSocket.h"
#include "app/SessionReplay.h"
#include "core/BBacaraGame.h"
#include "core/GameConnection.h"
#include "login/WalletLinkData.h"
#include "platform/Clock.h"
#include "platform/ComponentRegistry.h"
#include "platform/Context.h"
#include "platform/FrameLoop.h"
#include "platform/Tweener.h"
#include "platform/headless/HeadlessPlatform.h"
#include "platform/headless/ManualClock.h"
#include "platform/headless/SimulatedAndroidBridge.h"
#include "platform/headless/SoundRecorder.h"
#ifdef BAC_HAS_WINDOW
#include "platform/sdl/InputRouter.h"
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

using namespace bac;

struct Options {
    std::optional<std::string> config_file;
    std::vector<std::string> overrides;
    bool headless = false, control = false, autoplay = false;
    std::string assets = BAC_ASSETS_DIR;
    app::AutoPlayer::Options autoplay_options;
    std::string start_link;
    std::string record_file, replay_file;
};

// The command line into `o`; an exit code when the program ends here (--help, --version, a bad
// option).
std::optional<int> parse_command_line(int argc, char** argv, Options& o) {
    CLI::App cli{"baccarat-client: the baccarat game client"};
    cli.add_option("--config", o.config_file,
                   "settings file (TOML); default config/client.toml when it exists");
    cli.add_option("--set", o.overrides, "override one setting: section.key=value (repeatable)");
    cli.add_flag("--headless", o.headless, "no window and no audio device");
    cli.add_flag("--control", o.control,
                 "JSON commands on standard input, one answer per line on standard output");
    cli.add_option("--assets", o.assets, "folder of the scene files")->capture_default_str();
    cli.add_flag("--autoplay", o.autoplay,
                 "play a short session by itself (log in, enter a table, bet each round), "
                 "printing what each screen shows on standard output");
    cli.add_option("--autoplay-seconds", o.autoplay_options.seconds, "length of that session")
        ->check(CLI::Range(1.0, 86400.0))
        ->capture_default_str();
    cli.add_option("--screenshots", o.autoplay_options.screenshots,
                   "folder where that session saves a screenshot of each new screen (window only)");
    cli.add_option("--link", o.start_link,
                   "start with this baccarat: link; a client that runs already is handed it");
    auto* record = cli.add_option("--record", o.record_file,
                                  "write every message of the game server, with the frame and "
                                  "time it arrived, to this file");
    cli.add_option("--replay", o.replay_file,
                   "play a file of --record back, without a network, on a manual clock; ends "
                   "when it is played out (headless, without --control) or the window closes")
        ->excludes(record);
    cli.set_version_flag("--version", std::string("baccarat-client ") + BAC_VERSION);
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return cli.exit(e);
    }
    return std::nullopt;
}

bool setup_logging(const app::ClientSettings& s) {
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

// The settings file (config/client.toml when none is named and it exists) with the overrides,
// and the log they ask for; nothing when they are bad, which has been said on standard error.
std::optional<app::ClientSettings> load_settings(Options& o) {
    if (!o.config_file) {
        if (std::FILE* f = std::fopen("config/client.toml", "r")) {
            std::fclose(f);
            o.config_file = "config/client.toml";
        }
    }
    auto loaded = app::load_client_settings(o.config_file, o.overrides);
    if (auto* err = std::get_if<std::string>(&loaded)) {
        std::fprintf(stderr, "baccarat-client: %s\n", err->c_str());
        return std::nullopt;
    }
    auto settings = std::get<app::ClientSettings>(loaded);
    if (!setup_logging(settings))
        return std::nullopt;
    return settings;
}

// A link for a client that runs already goes to that one; an exit code when this process ends
// here.
std::optional<int> hand_over_link(const std::string& link_path, const std::string& link) {
    using Handover = app::LinkSocket::Handover;
    if (!app::is_client_link(link)) {
        spdlog::error("--link takes a baccarat: link of at most {} bytes", app::kMaxLinkBytes);
        return 2;
    }
    std::string why;
    switch (app::LinkSocket::hand_over(link_path, link, why)) {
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
    return std::nullopt;
}

net::HttpSettings http_settings(const app::ClientSettings& settings) {
    net::HttpSettings http;
    http.tls = {settings.tls_verify, settings.tls_ca_file};
    http.timeout =
        std::chrono::milliseconds(static_cast<long long>(settings.http_timeout_seconds * 1000));
    return http;
}

platform::AndroidSimulation android_simulation(const app::ClientSettings& settings,
                                               const std::string& start_link) {
    platform::AndroidSimulation sim;
    sim.sdk = settings.kind == platform::PlatformKind::Android ? settings.android_sdk : 0;
    sim.battery_exempt = settings.battery_exempt;
    sim.wallet_app_installed = settings.wallet_app_installed;
    sim.start_link = start_link;
    return sim;
}

// The services of the run and the Context that hands them to the game logic.
struct Services {
    Services(const app::ClientSettings& settings, const Options& o)
        : replaying(!o.replay_file.empty()),
          manual_clock(platform::RealClock().local_ticks()),
          http(http_settings(settings)),
          urls(!o.headless),  // headless: nobody to show a browser to, only logged
          android(android_simulation(settings, o.start_link)) {
        info.kind_value = settings.kind;
        info.version = settings.app_version;
        net::WebSocketSettings ws_settings;
        ws_settings.tls = {settings.tls_verify, settings.tls_ca_file};
        // A replay reads no network and its time comes from the recording.
        context.clock = replaying ? static_cast<platform::Clock*>(&manual_clock) : &clock;
        context.scene = &scene;
        context.tweener = &tweener;
        context.sound = &sound;
        context.http = replaying ? static_cast<platform::HttpClient*>(&no_network) : &http;
        context.qr = &qr;
        context.urls = &urls;
        context.platform = &info;
        context.android = &android;
        context.random = &random;
        context.websocket = net::make_websocket_factory(ws_settings);
        if (replaying)
            context.websocket =
                [](const std::string&) -> std::unique_ptr<platform::WebSocketClient> {
                return std::make_unique<app::ReplaySocket>();
            };
        scene.set_context(&context);
    }
    Services(const Services&) = delete;
    Services& operator=(const Services&) = delete;

    bool replaying;
    platform::RealClock clock;
    platform::ManualClock manual_clock;
    app::OfflineHttpClient no_network;
    platform::Scene scene;
    platform::Tweener tweener;
    platform::SoundRecorder sound;  // no audio device: the calls are only recorded
    net::CurlHttpClient http;
    net::QrCodegenEncoder qr;
    net::DesktopUrlOpener urls;
    platform::HeadlessPlatformInfo info;
    platform::SimulatedAndroidBridge android;
    platform::RandomSource random{platform::RandomSource::system_seed()};
    platform::Context context;
};

#ifdef BAC_HAS_WINDOW
struct WindowParts {
    std::unique_ptr<platform::sdl::Window> window;
    std::unique_ptr<platform::sdl::SdlSound> sound;
};

// The window over the scene and its sound in place of the recorder; false when it cannot open.
bool open_window(Services& s, WindowParts& w, const app::ClientSettings& settings) {
    std::string error;
    w.window = platform::sdl::Window::open(s.scene, {}, error);
    if (!w.window) {
        spdlog::error("{}", error);
        return false;
    }
    w.window->renderer().set_stacking({app::kClientStacking.begin(), app::kClientStacking.end()});
    w.sound = std::make_unique<platform::sdl::SdlSound>(BAC_SOUND_DIR);
    s.context.sound = w.sound.get();
    w.window->on_focus() = [&s](bool focused) { s.android.deliver_focus(focused); };
    if (settings.keyboard)
        w.window->input().on_key = [&s](std::string_view key) { app::play_key(s.scene, key); };
    return true;
}
#endif

// The endpoint settings into the loaded scene and the transport to its controller; the
// controller's connection routine, or nullptr when the scene has none.
core::GameConnection* wire_client(platform::Scene& scene, const app::ClientSettings& settings,
                                  WebGameSocket& transport) {
    auto& links = login::WalletLinkData::Inst(scene);
    links.myinfo.strGCD = settings.gcd;
    links.settings.feed_origin = settings.feed_origin;
    links.settings.download_origin = settings.download_origin;
    links.settings.website_origin = settings.website_origin;
    links.settings.market_origin = settings.market_origin;
    links.settings.wallet = {settings.wallet_origin, settings.qr_wallet_origin,
                             settings.store_page};
    core::BBacaraGame* game = core::BBacaraGame::Inst(scene);
    core::GameConnection* connection = game ? game->node().get<core::GameConnection>() : nullptr;
    if (!game || !connection)
        return nullptr;
    game->m_webInfol.m_strWebProxyAndroid = settings.game_server;
    game->m_webInfol.m_strWebProxy = settings.game_server;
    game->set_transport(&transport);
    return connection;
}

// What the control channel's commands do to the program (the screenshot, which needs the
// window, aside).
app::ControlChannel::Hooks channel_hooks(Services& s, core::GameConnection& connection) {
    app::ControlChannel::Hooks hooks;
    hooks.quit = [&s] { s.info.quit(); };
    hooks.connect = [&connection] { connection.ConnectWebSocket(); };
    hooks.link = [&s](const std::string& url) { s.android.deliver_link(url); };
    hooks.focus = [&s](bool on) { s.android.deliver_focus(on); };
    return hooks;
}

// The client from its scene files to the end of its frame loop; the exit code.
int run(const Options& options, const app::ClientSettings& settings, app::LinkSocket* link_socket) {
    std::unique_ptr<app::SessionReplay> replay;
    std::unique_ptr<app::SessionRecorder> recorder;
    std::string file_error;
    if (!options.replay_file.empty() &&
        !(replay = app::SessionReplay::load(options.replay_file, file_error))) {
        spdlog::error("{}", file_error);
        return 2;
    }
    if (!options.record_file.empty() &&
        !(recorder = app::SessionRecorder::open(options.record_file, file_error))) {
        spdlog::error("{}", file_error);
        return 2;
    }
    Services s(settings, options);
#ifdef BAC_HAS_WINDOW
    WindowParts w;
    if (!options.headless && !open_window(s, w, settings))
        return 1;
#endif
    platform::FrameLoop loop(s.context);
    loop.set_target_fps(60);
    platform::ComponentRegistry registry;
    app::register_client_components(registry);
    if (auto err = app::load_client_scene(registry, s.scene, options.assets)) {
        spdlog::error("{}", *err);
        return 1;
    }
    WebGameSocket transport(settings.scrambler);
    core::GameConnection* connection = wire_client(s.scene, settings, transport);
    if (!connection) {
        spdlog::error("the scene has no game controller on SingletonGame");
        return 1;
    }
    // Frames count from 1, as the recording numbers them.
    std::uint64_t frame = 0;
    if (replay) {
        // Open from the start, as the live session was by the time its first message came.
        transport.set_socket(std::make_unique<app::ReplaySocket>());
        transport.socket()->connect();
        loop.network_hook = [&] { replay->deliver(frame, transport); };
    } else if (recorder) {
        transport.set_observer([&](std::span<const uint8_t> body) { recorder->body(body); });
        loop.network_hook = [&] {
            recorder->frame(frame, s.clock.time());
            transport.update();
            recorder->watch(transport);
        };
    } else {
        loop.network_hook = [&] { transport.update(); };
    }
    // What comes before every frame: its number, and in a replay the recorded time.
    auto next_frame = [&] {
        ++frame;
        if (replay)
            replay->before_frame(frame, s.manual_clock, s.manual_clock.monotonic_seconds());
    };
    // A replay that has played out, or reached damage in its file: the end of a headless run
    // without commands two seconds later, and of any run at once for damage.
    int exit_code = 0;
    double replay_end = -1;
    auto replay_over = [&] {
        if (!replay || !replay->played_out())
            return false;
        if (replay->error()) {
            spdlog::error("replay {}: {}; the replay stops here", replay->file(),
                          replay->error()->describe());
            exit_code = 1;
            return true;
        }
        if (!options.headless || options.control || options.autoplay)
            return false;
        if (replay_end < 0)
            replay_end = s.context.clock->time() + 2;
        return s.context.clock->time() >= replay_end;
    };

    std::unique_ptr<app::ControlChannel> channel;
    std::unique_ptr<app::AutoPlayer> autoplayer;
    if (options.control || options.autoplay) {
        app::ControlChannel::Hooks hooks = channel_hooks(s, *connection);
#ifdef BAC_HAS_WINDOW
        if (w.window)
            hooks.screenshot = [&](const std::string& file, std::string& error) {
                return w.window->save_png(file, error);
            };
#endif
        if (replay)
            hooks.replay = [&] { return replay->status(frame); };
        channel = std::make_unique<app::ControlChannel>(s.scene, std::move(hooks), std::cout);
    }
    if (options.autoplay)
        autoplayer =
            std::make_unique<app::AutoPlayer>(*channel, options.autoplay_options, std::cout);
    // The first frame starts the behaviours: only then is the scene ready for commands.
    next_frame();
    loop.step();
    if (channel && options.control) {
        channel->write_ready(BAC_VERSION);
        channel->start_reading(std::cin);
    }
    spdlog::info("baccarat-client {} running {}; game server {}", BAC_VERSION,
                 options.headless ? "headless" : "in its window", settings.game_server);
#ifdef BAC_HAS_WINDOW
    if (w.window)
        loop.render_hook = [&] { w.window->render(); };
#endif
    loop.run([&] {
        if (replay_over())
            return false;
        if (replay)
            loop.set_paced(!options.headless || replay->played_out());
        next_frame();
        if (link_socket) {
            for (const std::string& url : link_socket->poll(s.context.clock->time())) {
                spdlog::info("link from another process: {}", url);
                s.android.deliver_link(url);
            }
        }
        if (channel && options.control)
            channel->poll(s.context.clock->time());
        if (autoplayer && !autoplayer->step(s.context.clock->time()))
            s.info.quit();
#ifdef BAC_HAS_WINDOW
        if (w.window && !w.window->pump())
            return false;
#endif
        return true;
    });
    // The connection goes before the objects its handlers reach.
    transport.set_socket(nullptr);
    return exit_code;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (auto code = parse_command_line(argc, argv, options))
        return *code;
    const auto loaded = load_settings(options);
    if (!loaded)
        return 2;
    const app::ClientSettings& settings = *loaded;
    const std::string link_path = app::link_socket_path();
    if (!options.start_link.empty())
        if (auto code = hand_over_link(link_path, options.start_link))
            return *code;
#ifndef BAC_HAS_WINDOW
    if (!options.headless) {
        spdlog::error("this build has no window; run with --headless");
        return 2;
    }
#endif
    std::string link_error;
    auto link_socket = app::LinkSocket::listen(link_path, link_error);
    if (!link_socket)
        spdlog::warn("{}", link_error);
    const int code = run(options, settings, link_socket.get());
    // The scene's sockets close on the network thread once the scene is gone: the TLS library's
    // clean-up at exit must not run under them.
    if (!net::wait_for_network_threads(std::chrono::seconds(2)))
        spdlog::warn("the network thread did not end within 2 s of the close");
    return code;
}
