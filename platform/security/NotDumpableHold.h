#pragma once
// Keeps the process not dumpable (PR_SET_DUMPABLE 0) while a privileged helper runs: no
// unprivileged process can then trace it, read its memory or take its descriptors
// (pidfd_getfd), so the channel to the helper stays the application's alone. The mark is made
// before a helper is started and taken back once the last hold is released (its helper reaped),
// when the process was dumpable before: with no helper and no channel left, nothing privileged
// is within reach. A process that a tracer already holds (one that attached while it was
// dumpable keeps its hold) must start no helper: ok() says so.

namespace platform::detail {

class NotDumpableHold {
  public:
    /// Marks the process not dumpable (holds nest, from any thread).
    NotDumpableHold();
    NotDumpableHold(NotDumpableHold&& other) noexcept : held_(other.held_), ok_(other.ok_) {
        other.held_ = false;
    }
    NotDumpableHold& operator=(NotDumpableHold&&) = delete;
    /// Releases the hold.
    ~NotDumpableHold() { release(); }

    /// Whether the process is not dumpable and no tracer holds it.
    bool ok() const { return ok_; }
    /// Releases the hold now (idempotent); the last one makes a process that was dumpable
    /// dumpable again.
    void release();

  private:
    bool held_ = false;
    bool ok_ = false;
};

}  // namespace platform::detail
