#pragma once
// The endpoint settings. Only m_strWebProxyAndroid is read: the game server's WebSocket
// address on every platform. The defaults point at a local reference server; the program sets
// the real values from its settings.

#include <string>

namespace bac::session {

class WebInfo {
  public:
    std::string m_strHostWebServerIDCTest = "http://127.0.0.1:14102";
    std::string m_strHostWebServerIDC = "https://127.0.0.1:14203";
    std::string m_strPortWebServerIDCTest = "14102";
    std::string m_webHost = "http";
    std::string m_mainHost = "127.0.0.1:14203";
    std::string m_strWebProxy = "wss://127.0.0.1:14103";
    std::string m_strWebProxyAndroid = "wss://127.0.0.1:14103";
};

}  // namespace bac::session
