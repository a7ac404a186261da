// The temporary files that an interruption must remove, one per save in
// flight: a fixed table that a signal handler (or Windows's console handler
// thread) walks without a lock or an allocation, while saves on several
// threads come and go.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <mutex>
#include <string>

namespace vk {

template <class Char>
class WatchedFiles {
public:
    // More saves than any batch keeps in flight at once (384: one for each
    // of 256 jobs, 64 being committed and 64 waiting for it); a save beyond
    // them is simply not watched.
    static constexpr std::size_t kSlots = 1024;

    // Watches `name` until forget(name). Returns false when every slot is
    // taken. Any thread; never from the handler.
    bool watch(const std::basic_string<Char>& name) {
        const std::lock_guard lock(mutex_);
        for (std::size_t i = 0; i < kSlots; ++i) {
            int expected = kFree;
            if (!states_[i].compare_exchange_strong(expected, kClaimed)) continue;
            // The handler reads the name only once it is armed.
            names_[i] = name;
            states_[i].store(kArmed);
            return true;
        }
        return false;
    }

    // Ends the watch of `name`, held or not, removed by an interruption or not.
    // Returns whether it was held.
    bool forget(const std::basic_string<Char>& name) {
        const std::lock_guard lock(mutex_);
        const std::size_t i = find(name);
        if (i == kSlots) return false;
        const bool wasHeld = states_[i].load() == kHeld;
        states_[i].store(kFree);
        return wasHeld;
    }

    // While held, `name` is being put in place of its target: an
    // interruption leaves it alone. Returns false when it is not watched (or
    // an interruption has removed it already).
    bool hold(const std::basic_string<Char>& name, bool on) {
        const std::lock_guard lock(mutex_);
        const std::size_t i = find(name);
        if (i == kSlots) return false;
        int expected = on ? kArmed : kHeld;
        return states_[i].compare_exchange_strong(expected, on ? kHeld : kArmed);
    }

    // Signal-safe.
    [[nodiscard]] bool anyHeld() const {
        for (const std::atomic<int>& state : states_) {
            if (state.load() == kHeld) return true;
        }
        return false;
    }

    // Signal-safe: hands each watched file that is not held to `remove` (a
    // null-terminated name) and marks it removed; its save fails from then
    // on, and its forget() frees the slot.
    template <class Remove>
    void removeAll(Remove remove) {
        for (std::size_t i = 0; i < kSlots; ++i) {
            int expected = kArmed;
            if (states_[i].compare_exchange_strong(expected, kRemoved)) remove(names_[i].c_str());
        }
    }

private:
    enum : int { kFree, kClaimed, kArmed, kHeld, kRemoved };

    // The slot that watches `name`, or kSlots; under the lock, so that no
    // name changes meanwhile.
    std::size_t find(const std::basic_string<Char>& name) const {
        for (std::size_t i = 0; i < kSlots; ++i) {
            const int state = states_[i].load();
            if (state != kFree && state != kClaimed && names_[i] == name) return i;
        }
        return kSlots;
    }

    std::mutex mutex_;  // between the threads that save; the handler takes none
    std::array<std::atomic<int>, kSlots> states_{};
    std::array<std::basic_string<Char>, kSlots> names_{};
};

}  // namespace vk
