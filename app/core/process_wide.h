#pragma once

#include <QtGlobal>

namespace game_settings {

/// Base of a process-wide single instance: the composition root creates it once, with its
/// dependencies, and everyone else reaches it through instance(). A second live instance is a bug.
template <typename T>
class ProcessWide {
public:
    static T& instance() {
        Q_ASSERT_X(current_, "instance", "the process-wide instance has not been created");
        return *current_;
    }
    static bool hasInstance() { return current_ != nullptr; }

protected:
    ProcessWide() {
        Q_ASSERT_X(!current_, "ProcessWide", "a second process-wide instance");
        current_ = static_cast<T*>(this);
    }
    ~ProcessWide() {
        if (current_ == static_cast<T*>(this)) current_ = nullptr;
    }
    ProcessWide(const ProcessWide&) = delete;
    ProcessWide& operator=(const ProcessWide&) = delete;

private:
    static inline T* current_ = nullptr;
};

}  // namespace game_settings
