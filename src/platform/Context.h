#pragma once
// The one way the game logic reaches the services of the run. The program (or a test) fills
// every field before the first frame; the logic never makes its own.

#include "platform/AndroidBridge.h"
#include "platform/Clock.h"
#include "platform/HttpClient.h"
#include "platform/PlatformInfo.h"
#include "platform/QrEncoder.h"
#include "platform/RandomSource.h"
#include "platform/Scene.h"
#include "platform/SoundOut.h"
#include "platform/Tweener.h"
#include "platform/UrlOpener.h"
#include "platform/WebSocketClient.h"

namespace bac::platform {

struct Context {
    Clock* clock = nullptr;
    Scene* scene = nullptr;
    Tweener* tweener = nullptr;
    SoundOut* sound = nullptr;
    HttpClient* http = nullptr;
    QrEncoder* qr = nullptr;
    UrlOpener* urls = nullptr;
    PlatformInfo* platform = nullptr;
    AndroidBridge* android = nullptr;
    RandomSource* random = nullptr;
    WebSocketFactory websocket;

    // The kind of platform the client runs on; the desktop when no platform was given.
    PlatformKind kind() const { return platform ? platform->kind() : PlatformKind::Desktop; }
};

}  // namespace bac::platform
