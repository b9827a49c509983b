#pragma once
// The process clock: a steady millisecond tick for durations and the local wall-clock time for
// stamps. Tests replace it with a fixed clock (TScopedClock) to pin stamped output.
#include <chrono>
#include <cstdint>

namespace verrandel {

// A local calendar time broken into fields, milliseconds included.
struct TDateTimeParts {
    int Year = 0;
    int Month = 0;  // 1..12
    int Day = 0;    // 1..31
    int Hour = 0;   // 0..23
    int Minute = 0;
    int Second = 0;
    int Millisecond = 0;
    bool operator==(const TDateTimeParts&) const = default;
};

class IClock {
public:
    virtual ~IClock() = default;
    // Milliseconds from an arbitrary start; never goes backwards.
    virtual std::int64_t TickCount() const = 0;
    // The current local time.
    virtual TDateTimeParts LocalNow() const = 0;
};

// The clock in use (the system clock unless a test replaced it). The reference stays valid
// until the clock is replaced.
const IClock& Clock();

// Replaces the clock in use; nullptr restores the system clock. Not owned: the caller keeps
// the clock alive while it is installed.
void SetClock(const IClock* clock);

// Local time of a system time point.
TDateTimeParts ToLocalParts(std::chrono::system_clock::time_point time);

// A clock that stands still at a given time until moved; for tests.
class TFixedClock : public IClock {
public:
    explicit TFixedClock(TDateTimeParts now, std::int64_t tick = 0) : FNow(now), FTick(tick) {}
    std::int64_t TickCount() const override { return FTick; }
    TDateTimeParts LocalNow() const override { return FNow; }
    void SetNow(TDateTimeParts now) { FNow = now; }
    void Advance(std::int64_t milliseconds) { FTick += milliseconds; }

private:
    TDateTimeParts FNow;
    std::int64_t FTick;
};

// Installs a clock for the lifetime of the guard, then restores the previous one.
class TScopedClock {
public:
    explicit TScopedClock(const IClock& clock);
    ~TScopedClock();
    TScopedClock(const TScopedClock&) = delete;
    TScopedClock& operator=(const TScopedClock&) = delete;

private:
    const IClock* FPrevious;
};

}  // namespace verrandel
