#include "server/tables/WalCheckpointer.h"

#include <spdlog/spdlog.h>

#include <chrono>

namespace bac::server {

namespace {
constexpr auto kPeriod = std::chrono::milliseconds(500);
}

WalCheckpointer::WalCheckpointer(SQLite::Database& db, std::string path) : path_(std::move(path)) {
    db.exec("PRAGMA wal_autocheckpoint=0");
    thread_ = std::thread([this] { run(); });
}

WalCheckpointer::~WalCheckpointer() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void WalCheckpointer::run() {
    try {
        SQLite::Database db(path_, SQLite::OPEN_READWRITE);
        db.setBusyTimeout(1000);
        std::unique_lock lock(mutex_);
        while (!wake_.wait_for(lock, kPeriod, [this] { return stopping_; })) {
            lock.unlock();
            try {
                db.exec("PRAGMA wal_checkpoint(PASSIVE)");
            } catch (const std::exception& e) {
                spdlog::warn("WAL checkpoint: {}", e.what());
            }
            lock.lock();
        }
    } catch (const std::exception& e) {
        spdlog::error("WAL checkpoints: cannot open {}: {}", path_, e.what());
    }
}

}  // namespace bac::server
