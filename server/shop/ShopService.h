#pragma once
// What every connection's shop desk shares: the catalogue, the shop's store and the wall clock
// that bought skins expire by (a test sets its own).

#include <chrono>
#include <cstdint>
#include <functional>
#include <vector>

#include "server/shop/Catalogue.h"
#include "server/shop/ShopStore.h"

namespace bac::server {

class ShopService {
  public:
    using WallClock = std::function<int64_t()>;  // Unix seconds

    static int64_t system_now() {
        return std::chrono::duration_cast<std::chrono::seconds>(
                   std::chrono::system_clock::now().time_since_epoch())
            .count();
    }

    ShopService(std::vector<Goods> goods, AccountStore& accounts, WallClock clock = system_now)
        : goods_(std::move(goods)), store_(accounts), clock_(std::move(clock)) {}

    const std::vector<Goods>& goods() const { return goods_; }
    ShopStore& store() { return store_; }
    int64_t now() const { return clock_(); }

  private:
    std::vector<Goods> goods_;
    ShopStore store_;
    WallClock clock_;
};

}  // namespace bac::server
