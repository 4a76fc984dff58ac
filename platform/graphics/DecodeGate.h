#pragma once
// A counting gate for image decodes: at most a fixed number of holders pass at once, the others
// wait their turn. The shared gate of large decodes bounds the memory that full-size bitmaps
// take while the workers read many icons at once.

#include <condition_variable>
#include <cstdint>
#include <mutex>

class DecodeGate {
  public:
    /// Images with a side longer than this decode through largeImages().
    static constexpr std::uint32_t kLargeSide = 256;
    /// How many large decodes run at once.
    static constexpr unsigned kLargeDecodesAtOnce = 2;

    /// A gate that lets `limit` holders (at least one) through at once.
    explicit DecodeGate(unsigned limit);
    DecodeGate(const DecodeGate&) = delete;
    DecodeGate& operator=(const DecodeGate&) = delete;

    /// The process-wide gate of large decodes.
    static DecodeGate& largeImages();
    /// Whether an image of `width` x `height` pixels decodes through largeImages().
    static bool isLarge(std::uint32_t width, std::uint32_t height) {
        return width > kLargeSide || height > kLargeSide;
    }

    /// Holds a place in the gate from construction (waiting for one) to destruction.
    class Pass {
      public:
        explicit Pass(DecodeGate& gate);
        ~Pass();
        Pass(const Pass&) = delete;
        Pass& operator=(const Pass&) = delete;

      private:
        DecodeGate& gate_;
    };

    /// Holders inside now.
    unsigned inside() const;
    /// The most holders inside at once since the gate was made or resetPeak was called.
    unsigned peak() const;
    void resetPeak();

  private:
    void enter();
    void leave();

    const unsigned limit_;
    mutable std::mutex mutex_;
    std::condition_variable turn_;
    unsigned inside_ = 0;
    unsigned peak_ = 0;
};
