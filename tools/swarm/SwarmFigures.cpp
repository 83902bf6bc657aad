/*
 * Turns what the load generator observes into figures, and keeps reading files apart from parsing
 * their text. Settlement sightings are gathered per log, then merged across logs by the same
 * table-and-key id and the same time limit, so both steps agree on what one coup is. The process
 * and thread samplers read /proc and share one parser for stat lines. Text that cannot be read or
 * parsed gives an empty optional, or is left out of the thread list.
 */
#include "tools/swarm/SwarmFigures.h"

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unordered_map>

namespace bac::swarm {

namespace {

// Expects ascending values and at least one of them, since the clamp needs an upper bound of 1 or
// more. For 200 values, p = 0.99 gives rank 198, index 197; p = 0.999 gives 199.8, rounded up to
// rank 200, the largest value.
double rank(const std::vector<double>& sorted, double p) {
    const auto n = static_cast<double>(sorted.size());
    // Less a hair, so that a product a rounding step above a whole rank does not skip to the next.
    const auto r = static_cast<size_t>(std::ceil(p * n - 1e-9));
    return sorted[std::clamp<size_t>(r, 1, sorted.size()) - 1];
}

// Accepts only text that is a decimal number from end to end: an empty string, a sign, trailing
// characters as in "12a", or a value beyond 64 bits all give nothing.
std::optional<uint64_t> to_u64(std::string_view s) {
    uint64_t v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size()) {
        return std::nullopt;
    }
    return v;
}

// The tick rate is asked for once and kept. If sysconf fails, 100 per second is assumed, so 250
// ticks become 2.5 s.
double ticks_to_seconds(uint64_t ticks) {
    static const long per_second = sysconf(_SC_CLK_TCK);
    return static_cast<double>(ticks) / static_cast<double>(per_second > 0 ? per_second : 100);
}

}  // namespace

Percentiles percentiles_of(std::vector<double>& values) {
    Percentiles p;
    p.count = values.size();
    if (values.empty()) {
        return p;
    }
    std::sort(values.begin(), values.end());
    p.p50 = rank(values, 0.50);
    p.p99 = rank(values, 0.99);
    p.p999 = rank(values, 0.999);
    p.max = values.back();
    return p;
}

namespace {

// A shoe holds about eighty coups of at least a few seconds each, so the same cards-left count
// comes back at a table only minutes later.
constexpr auto kSameCoup = std::chrono::seconds(60);

// The table number sits above the 16 bits of the key, so two different pairs cannot share an id:
// table 3 with key 200 gives 3 * 65536 + 200 = 196808.
uint32_t coup_id(uint8_t table_no, uint16_t coup_key) {
    return (uint32_t{table_no} << 16) | coup_key;
}

}  // namespace

void SettlementLog::saw(uint8_t table_no, uint16_t coup_key, Clock::time_point at) {
    const uint32_t id = coup_id(table_no, coup_key);
    auto it = latest_.find(id);
    // The age is measured from the span's first sight, not its last, so repeated sightings cannot
    // keep an old span open. A time earlier than the first gives a negative age, joins the span
    // and moves its start back.
    if (it != latest_.end() && at - spans_[it->second].first <= kSameCoup) {
        CoupSpan& span = spans_[it->second];
        span.first = std::min(span.first, at);
        span.last = std::max(span.last, at);
        return;
    }
    // The map holds an index, which stays valid when the vector grows. An older span with the same
    // id stays in the vector and merely stops being extended.
    latest_[id] = spans_.size();
    spans_.push_back({table_no, coup_key, at, at});
}

std::vector<double> settlement_spreads_ms(std::vector<CoupSpan> spans, Clock::time_point from,
                                          Clock::time_point to) {
    // With spans in order of first sight, the one that opens a coup already has its earliest time,
    // so merging only has to extend the end. Spans of 0 to 2 s and 1 to 3 s become 0 to 3 s, a
    // spread of 3000 ms.
    std::sort(spans.begin(), spans.end(),
              [](const CoupSpan& a, const CoupSpan& b) { return a.first < b.first; });
    std::vector<CoupSpan> coups;
    std::unordered_map<uint32_t, size_t> open;
    for (const auto& s : spans) {
        const uint32_t id = coup_id(s.table_no, s.coup_key);
        auto it = open.find(id);
        if (it == open.end() || s.first - coups[it->second].first > kSameCoup) {
            open[id] = coups.size();
            coups.push_back(s);
        } else {
            coups[it->second].last = std::max(coups[it->second].last, s.last);
        }
    }
    std::vector<double> spreads;
    for (const auto& c : coups) {
        // The window is applied after merging, so a coup counts by its earliest sight in any log,
        // and adjoining windows do not count it twice.
        if (c.first >= from && c.first < to) {
            spreads.push_back(std::chrono::duration<double, std::milli>(c.last - c.first).count());
        }
    }
    return spreads;
}

std::optional<ProcStat> parse_proc_stat(std::string_view text) {
    // The name may hold spaces and parentheses itself: it ends at the last ')'.
    const auto open = text.find('(');
    const auto close = text.rfind(')');
    if (open == std::string_view::npos || close == std::string_view::npos || close < open) {
        return std::nullopt;
    }
    ProcStat st;
    st.name = std::string(text.substr(open + 1, close - open - 1));
    // After the name: state, ppid, pgrp, session, tty, tpgid, flags, minflt, cminflt, majflt,
    // cmajflt, utime, stime.
    std::vector<std::string_view> fields;
    std::string_view rest = text.substr(close + 1);
    while (fields.size() < 13) {
        const auto start = rest.find_first_not_of(' ');
        if (start == std::string_view::npos) {
            return std::nullopt;
        }
        rest.remove_prefix(start);
        const auto end = std::min(rest.find_first_of(" \n"), rest.size());
        fields.push_back(rest.substr(0, end));
        rest.remove_prefix(end);
    }
    // With the state as field 0, utime is field 11 and stime field 12; the loop above returns
    // early if the text has fewer than 13 fields.
    auto user = to_u64(fields[11]);
    auto system = to_u64(fields[12]);
    if (!user || !system) {
        return std::nullopt;
    }
    st.cpu_ticks = *user + *system;
    return st;
}

std::optional<uint64_t> parse_status_kb(std::string_view text, std::string_view key) {
    size_t at = 0;
    while (at < text.size()) {
        const auto end = std::min(text.find('\n', at), text.size());
        std::string_view line = text.substr(at, end - at);
        at = end + 1;
        // The colon must follow the key directly, so a longer key that begins the same way does
        // not match. The length test comes first and keeps the index inside the line.
        if (line.size() <= key.size() || line.substr(0, key.size()) != key ||
            line[key.size()] != ':') {
            continue;
        }
        line.remove_prefix(key.size() + 1);
        const auto first = line.find_first_not_of(" \t");
        if (first == std::string_view::npos) {
            return std::nullopt;
        }
        line.remove_prefix(first);
        const auto space = line.find(' ');
        if (space == std::string_view::npos || line.substr(space + 1) != "kB") {
            return std::nullopt;
        }
        return to_u64(line.substr(0, space));
    }
    return std::nullopt;
}

std::optional<std::string> read_text(const std::string& path) {
    std::ifstream in(path);
    if (!in) {
        return std::nullopt;
    }
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

std::optional<ProcessSample> sample_process(int pid) {
    const std::string dir = "/proc/" + std::to_string(pid);
    auto stat_text = read_text(dir + "/stat");
    auto status_text = read_text(dir + "/status");
    if (!stat_text || !status_text) {
        return std::nullopt;
    }
    auto st = parse_proc_stat(*stat_text);
    if (!st) {
        return std::nullopt;
    }
    ProcessSample s;
    s.cpu_seconds = ticks_to_seconds(st->cpu_ticks);
    // A missing memory line counts as 0 and keeps the sample, whereas an unreadable stat text
    // discards it.
    s.rss_kb = parse_status_kb(*status_text, "VmRSS").value_or(0);
    s.peak_rss_kb = parse_status_kb(*status_text, "VmHWM").value_or(0);
    return s;
}

std::vector<ThreadSample> sample_own_threads() {
    std::vector<ThreadSample> out;
    std::error_code ec;
    // If the directory cannot be opened, the error code takes the failure and the list comes back
    // empty.
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task", ec)) {
        auto tid = to_u64(entry.path().filename().string());
        auto text = read_text(entry.path().string() + "/stat");
        if (!tid || !text) {
            continue;  // a thread that ended meanwhile
        }
        if (auto st = parse_proc_stat(*text)) {
            out.push_back({static_cast<int>(*tid), st->name, ticks_to_seconds(st->cpu_ticks)});
        }
    }
    return out;
}

}  // namespace bac::swarm
