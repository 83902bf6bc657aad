#include "server/tables/WalCheckpointer.h"

#include <fmt/format.h>
#include <spdlog/spdlog.h>
#include <sqlite3.h>

#include <chrono>

#include "server/PeerLimits.h"

namespace bac::server {

namespace {
constexpr auto kPeriod = std::chrono::milliseconds(500);
// The passive checkpoints are woken each time the WAL has grown by this share of the limit (so
// four times before it reaches the restart at half), so that a restart finds little left to copy
// and sync.
constexpr std::int64_t kStepsOfLimit = 8;
constexpr int kPassesInARow = 4;
}  // namespace

WalCheckpointer::WalCheckpointer(SQLite::Database& db, std::string path, std::int64_t limit_bytes)
    : db_(db), path_(std::move(path)), limit_(limit_bytes) {
    db_.exec("PRAGMA wal_autocheckpoint=0");
    // Whenever the WAL starts over it is cut back to this, so that one burst does not leave a
    // large file behind for good.
    db_.exec(fmt::format("PRAGMA journal_size_limit={}", limit_));
    page_size_ = db_.execAndGet("PRAGMA page_size").getInt64();
    // After wal_autocheckpoint, which would replace it.
    sqlite3_wal_hook(db_.getHandle(), &WalCheckpointer::on_commit, this);
    thread_ = std::thread([this] { run(); });
}

WalCheckpointer::~WalCheckpointer() {
    sqlite3_wal_hook(db_.getHandle(), nullptr, nullptr);
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

int WalCheckpointer::on_commit(void* self, sqlite3* db, const char*, int pages) {
    auto* me = static_cast<WalCheckpointer*>(self);
    const std::int64_t bytes = static_cast<std::int64_t>(pages) * me->page_size_;
    if (bytes < me->woken_at_) {
        me->woken_at_ = 0;  // the WAL started over
    }
    if (bytes >= me->woken_at_ + me->limit_ / kStepsOfLimit) {
        me->woken_at_ = bytes;
        {
            std::lock_guard lock(me->mutex_);
            me->grown_ = true;
        }
        me->wake_.notify_one();
    }
    if (bytes < me->limit_ / 2) {
        return SQLITE_OK;
    }
    // On the committing connection, as SQLite's own automatic checkpoint does: the passive
    // checkpoints have copied and synced nearly every frame already, so this copies the rest,
    // syncs once and has the next commit write from the file's start again. The file keeps its size
    // (at most journal_size_limit): writing over blocks the file already has costs far less than
    // growing it again from nothing after each checkpoint. Busy (a passive checkpoint is running,
    // or another process reads an old snapshot): the next commit tries again.
    if (sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_RESTART, nullptr, nullptr) ==
        SQLITE_OK) {
        spdlog::debug("WAL started over at {} KiB", bytes / 1024);
    }
    return SQLITE_OK;
}

void WalCheckpointer::checkpoint(SQLite::Database& db) {
    // A pass copies the frames there were when it began; those committed while it synced are
    // left for the next. Once a pass finds nothing new, the next commit starts the WAL over by
    // itself, with no sync on the event loop; while the commits go on, each pass finds only the
    // few that came during the one before, so a few passes in a row usually get there.
    std::int64_t copied = -1;
    for (int pass = 0; pass < kPassesInARow; ++pass) {
        SQLite::Statement q(db, "PRAGMA wal_checkpoint(PASSIVE)");
        if (!q.executeStep() || q.getColumn(0).getInt() != 0 ||
            q.getColumn(1).getInt64() == copied) {
            return;
        }
        copied = q.getColumn(2).getInt64();
    }
}

void WalCheckpointer::run() {
    try {
        SQLite::Database db(path_, SQLite::OPEN_READWRITE);
        db.setBusyTimeout(1000);
        // A full disk fails every checkpoint until it frees: said once per interval, counted.
        EveryInterval failures(std::chrono::seconds(10));
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait_for(lock, kPeriod, [this] { return stopping_ || grown_; });
            if (stopping_) {
                break;
            }
            grown_ = false;
            lock.unlock();
            try {
                checkpoint(db);
            } catch (const std::exception& e) {
                if (auto n = failures.note(std::chrono::steady_clock::now())) {
                    spdlog::warn("WAL checkpoint: {} ({} failed since the last such line)",
                                 e.what(), n);
                }
            }
            lock.lock();
        }
    } catch (const std::exception& e) {
        spdlog::error("WAL checkpoints: cannot open {}: {}", path_, e.what());
    }
}

}  // namespace bac::server
