/*
 * Holds the process-wide clock as an atomic pointer that falls back to a static system clock when
 * it is null. SetClock and TScopedClock swap the pointer, and Clock() reads it on each call, so a
 * reference kept across a swap points at the old clock. ToLocalParts converts a system time point
 * to local fields.
 */
#include "platform/UClock.h"

#include <atomic>
#include <ctime>

namespace verrandel {
namespace {

class TSystemClock : public IClock {
public:
    std::int64_t TickCount() const override {
        // steady_clock never goes back, so ticks measure durations correctly even when the wall
        // clock is changed.
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
    TDateTimeParts LocalNow() const override { return ToLocalParts(std::chrono::system_clock::now()); }
};

const TSystemClock kSystemClock;
std::atomic<const IClock*> GClock{nullptr};

}  // namespace

const IClock& Clock() {
    const IClock* clock = GClock.load();
    return clock != nullptr ? *clock : kSystemClock;
}

void SetClock(const IClock* clock) {
    GClock.store(clock);
}

TDateTimeParts ToLocalParts(std::chrono::system_clock::time_point time) {
    const auto sinceEpoch = time.time_since_epoch();
    // floor, unlike truncation, keeps the millisecond remainder non-negative before the epoch:
    // -0.3 s gives -1 s and 700 ms.
    const auto seconds = std::chrono::floor<std::chrono::seconds>(sinceEpoch);
    const std::time_t t = static_cast<std::time_t>(seconds.count());
    std::tm local{};
    ::localtime_r(&t, &local);
    TDateTimeParts parts;
    parts.Year = local.tm_year + 1900;
    parts.Month = local.tm_mon + 1;
    parts.Day = local.tm_mday;
    parts.Hour = local.tm_hour;
    parts.Minute = local.tm_min;
    parts.Second = local.tm_sec;
    parts.Millisecond =
        static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(sinceEpoch - seconds).count());
    return parts;
}

// The raw pointer is saved, not Clock()'s result, so a null (the system clock) is restored as
// null. Nested guards restore correctly when destroyed in reverse order.
TScopedClock::TScopedClock(const IClock& clock) : FPrevious(GClock.load()) {
    SetClock(&clock);
}

TScopedClock::~TScopedClock() {
    SetClock(FPrevious);
}

}  // namespace verrandel
