#pragma once
// Moves SQLite's WAL checkpoints off the server's event loop. A checkpoint syncs the database
// file, which on a busy disk takes tens to hundreds of milliseconds; run inside a bet's commit it
// would stall every table and every connection for that long. With automatic checkpoints off on
// the server's connection, a thread of its own with its own connection checkpoints passively
// (never blocking a writer) twice a second.

#include <SQLiteCpp/Database.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace bac::server {

class WalCheckpointer {
  public:
    // Turns off automatic checkpoints on db and starts checkpointing the file at path.
    WalCheckpointer(SQLite::Database& db, std::string path);
    ~WalCheckpointer();
    WalCheckpointer(const WalCheckpointer&) = delete;
    WalCheckpointer& operator=(const WalCheckpointer&) = delete;

  private:
    void run();

    std::string path_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace bac::server
