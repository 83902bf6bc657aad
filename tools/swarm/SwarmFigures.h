#pragma once
// The load generator's arithmetic, apart from its sockets: latency percentiles, the spread of a
// table's settlement over its players, and what /proc says about a process (CPU time, memory).

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace bac::swarm {

using Clock = std::chrono::steady_clock;

struct Percentiles {
    size_t count = 0;
    double p50 = 0;
    double p99 = 0;
    double p999 = 0;
    double max = 0;
};

// Nearest-rank percentiles (the smallest value with at least p of the values at or below it);
// all zero for no values. Sorts the values.
Percentiles percentiles_of(std::vector<double>& values);

// The first and the last sight of one coup's result at one table: each player's own bet result
// or the table's winners, whichever reached it first. The coup is told apart by the cards left
// in the shoe at its deal.
struct CoupSpan {
    uint8_t table_no = 0;
    uint16_t coup_key = 0;
    Clock::time_point first{};
    Clock::time_point last{};
};

// Sightings of one group of players (one thread's), kept as one span per coup.
class SettlementLog {
  public:
    void saw(uint8_t table_no, uint16_t coup_key, Clock::time_point at);
    const std::vector<CoupSpan>& spans() const { return spans_; }

  private:
    std::vector<CoupSpan> spans_;
    std::unordered_map<uint32_t, size_t> latest_;
};

// Milliseconds from the first to the last player of a table to see each coup's result, for the
// coups first seen in [from, to); the spans of several logs are merged first. The same table
// and key more than a minute after a coup's first sight is a coup of a later shoe.
std::vector<double> settlement_spreads_ms(std::vector<CoupSpan> spans, Clock::time_point from,
                                          Clock::time_point to);

// From the text of /proc/PID/stat (or /proc/PID/task/TID/stat): user plus system time in clock
// ticks, and the thread's name. Nothing for a text that is not one.
struct ProcStat {
    std::string name;
    uint64_t cpu_ticks = 0;
};
std::optional<ProcStat> parse_proc_stat(std::string_view text);

// A "Key:   1234 kB" line of /proc/PID/status, in kB.
std::optional<uint64_t> parse_status_kb(std::string_view text, std::string_view key);

// The whole file as text; nothing when it cannot be read.
std::optional<std::string> read_text(const std::string& path);

// CPU seconds a process has used so far, and its memory, or nothing when it is gone.
struct ProcessSample {
    double cpu_seconds = 0;
    uint64_t rss_kb = 0;
    uint64_t peak_rss_kb = 0;
};
std::optional<ProcessSample> sample_process(int pid);

// CPU seconds used so far by each thread of this process, by thread id.
struct ThreadSample {
    int tid = 0;
    std::string name;
    double cpu_seconds = 0;
};
std::vector<ThreadSample> sample_own_threads();

}  // namespace bac::swarm
