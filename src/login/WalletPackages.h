#pragma once
// The wallet app's package names on Android: the one the client asks about before it opens a
// link, and the newer build that the QR pop-up also accepts.

namespace bac::login {

inline constexpr const char* kWalletPackage = "com.tovana.zelmora";
inline constexpr const char* kWalletPackageV3 = "com.tovana.zelmora.v3";

}  // namespace bac::login
