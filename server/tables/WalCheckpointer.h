#pragma once
// Moves SQLite's WAL checkpoints off the server's event loop and keeps the WAL file bounded. A
// checkpoint syncs the database file, which on a busy disk takes tens to hundreds of
// milliseconds; run inside a bet's commit it would stall every table and every connection for
// that long. With automatic checkpoints off on the server's connection, a thread of its own with
// its own connection checkpoints passively (never blocking a writer) twice a second, and each time
// the WAL has grown by a step since.
//
// One passive pass never lets the WAL start over while commits keep coming: each one finds new
// frames past those it copied, and the file grows for as long as the writes go on (one peer
// betting and undoing grew it by 200 MB/s). So once a commit leaves half the limit in the WAL,
// that commit's connection runs a restarting checkpoint: it copies what the passive ones have
// not, syncs, and the next commit writes from the file's start again. The WAL stays under the
// limit; a writer that fast waits for a sync now and then. Woken by the WAL's growth, the
// passive checkpoints run a few passes in a row, so that the WAL mostly starts over by itself
// and a restart on the event loop finds little left to copy and sync: before, every restart
// copied and synced half the limit there (about 10 ms, three to four times a second, at 4,000
// betting players).

#include <SQLiteCpp/Database.h>

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

namespace bac::server {

class WalCheckpointer {
  public:
    // Turns off automatic checkpoints on db, which must outlive this, and starts checkpointing
    // the file at path, keeping its WAL under limit_bytes.
    WalCheckpointer(SQLite::Database& db, std::string path, std::int64_t limit_bytes);
    ~WalCheckpointer();
    WalCheckpointer(const WalCheckpointer&) = delete;
    WalCheckpointer& operator=(const WalCheckpointer&) = delete;

  private:
    static int on_commit(void* self, struct sqlite3*, const char*, int pages);
    void run();
    static void checkpoint(SQLite::Database& db);

    SQLite::Database& db_;
    std::string path_;
    std::int64_t limit_;
    std::int64_t page_size_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    bool grown_ = false;  // the WAL grew by a step: checkpoint now
    // The WAL's size when the checkpoints were last woken; only the commit hook touches it.
    std::int64_t woken_at_ = 0;
    std::thread thread_;
};

}  // namespace bac::server
