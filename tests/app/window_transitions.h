// The window's state table as rows that both views' tests run: from each
// state, what one user action leads to. The Qt window and the Win32 window
// share the behaviour, so they share the rows.
#pragma once

#include <array>
#include <ostream>

#include <gtest/gtest.h>

#include "app/main_window_logic.h"

namespace vk::test {

enum class Action { GoodLoad, BadLoad, CancelLoad, Optimize, Save, CancelSave };

struct Transition {
    const char* name;
    WindowState from;
    Action action;
    WindowState to;
};
inline void PrintTo(const Transition& t, std::ostream* os) { *os << t.name; }

inline constexpr std::array<Transition, 16> kWindowTransitions{{
    {"StartGoodLoad", WindowState::Start, Action::GoodLoad, WindowState::Loaded},
    {"LoadedGoodLoad", WindowState::Loaded, Action::GoodLoad, WindowState::Loaded},
    {"OptimizedGoodLoad", WindowState::Optimized, Action::GoodLoad, WindowState::Loaded},
    {"FailedGoodLoad", WindowState::Failed, Action::GoodLoad, WindowState::Loaded},
    {"StartBadLoad", WindowState::Start, Action::BadLoad, WindowState::Failed},
    {"LoadedBadLoad", WindowState::Loaded, Action::BadLoad, WindowState::Failed},
    {"OptimizedBadLoad", WindowState::Optimized, Action::BadLoad, WindowState::Failed},
    {"FailedBadLoad", WindowState::Failed, Action::BadLoad, WindowState::Failed},
    {"StartCancelLoad", WindowState::Start, Action::CancelLoad, WindowState::Start},
    {"LoadedCancelLoad", WindowState::Loaded, Action::CancelLoad, WindowState::Loaded},
    {"OptimizedCancelLoad", WindowState::Optimized, Action::CancelLoad, WindowState::Optimized},
    {"FailedCancelLoad", WindowState::Failed, Action::CancelLoad, WindowState::Failed},
    {"LoadedOptimize", WindowState::Loaded, Action::Optimize, WindowState::Optimized},
    {"OptimizedOptimize", WindowState::Optimized, Action::Optimize, WindowState::Optimized},
    {"OptimizedSave", WindowState::Optimized, Action::Save, WindowState::Optimized},
    {"OptimizedCancelSave", WindowState::Optimized, Action::CancelSave, WindowState::Optimized},
}};

// The row's name, for the name of its test.
inline const char* TransitionName(const testing::TestParamInfo<Transition>& row) { return row.param.name; }

}  // namespace vk::test
