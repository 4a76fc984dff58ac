// Catches large icon decodes that run more than two at once (4 MiB each, and the PNG reader's
// buffers: peak memory grew with the workers), small ones held back by the gate meant for the
// large, and a gate that loses a holder or keeps one out once a place is free.
#include "platform/graphics/DecodeGate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/graphics/NSImage.h"
#include "support/FileFixtures.h"
#include "support/ImageFixtures.h"

namespace {

using namespace std::chrono_literals;

/// Runs `work(i)` for i in [0, count) on `threads` threads at once.
template <typename Work>
void onThreads(int threads, int count, Work work) {
    std::atomic<int> next{0};
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t)
        pool.emplace_back([&] {
            for (int i = next++; i < count; i = next++)
                work(i);
        });
    for (auto& thread : pool)
        thread.join();
}

TEST(DecodeGateTest, SlowDecodesPassAtMostTheLimitAtOnce) {
    for (unsigned limit : {1u, 2u, 3u}) {
        SCOPED_TRACE(limit);
        DecodeGate gate(limit);
        std::atomic<int> inside{0}, most{0}, done{0};
        onThreads(8, 24, [&](int) {
            DecodeGate::Pass pass(gate);
            const int now = ++inside;
            int seen = most.load();
            while (now > seen && !most.compare_exchange_weak(seen, now)) {
            }
            std::this_thread::sleep_for(5ms);  // a slow decode
            --inside;
            ++done;
        });
        EXPECT_EQ(done, 24) << "every decode had its turn";
        EXPECT_EQ(most, static_cast<int>(limit));
        EXPECT_EQ(gate.peak(), limit);
        EXPECT_EQ(gate.inside(), 0u);
    }
}

TEST(DecodeGateTest, IconMembersOverTwoHundredFiftySixPixelsDecodeTwoAtATime) {
    fixtures::TempDir dir;
    const auto be32 = [](std::size_t v) {
        return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
    };
    struct Case {
        std::uint32_t side;
        bool gated;
    } cases[] = {{1024, true}, {257, true}, {256, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.side);
        // Icon files as current bundles ship them: one PNG member of `side` pixels.
        const std::string png = fixtures::blackPngBytes(c.side, c.side);
        const std::string member = "ic10" + be32(png.size() + 8) + png;
        const std::string icns = "icns" + be32(member.size() + 8) + member;
        std::vector<Ref<NSImage>> icons;
        for (int i = 0; i < 24; ++i) {
            auto icon = NSImage::initWithContentsOfFile(
                dir.write(std::to_string(c.side) + "-" + std::to_string(i) + ".icns", icns));
            icon->setSize(NSMakeSize(32, 32));
            icons.push_back(icon);
        }
        DecodeGate& gate = DecodeGate::largeImages();
        gate.resetPeak();
        std::atomic<int> valid{0};
        onThreads(8, 24, [&](int i) { valid += icons[static_cast<std::size_t>(i)]->isValid(); });
        EXPECT_EQ(valid, 24);
        EXPECT_LE(gate.peak(), DecodeGate::kLargeDecodesAtOnce);
        EXPECT_EQ(gate.peak() > 0, c.gated);
        for (const auto& icon : icons)
            EXPECT_EQ(icon->keptPixelSize(), (NSSize{32, 32})) << "the full member was let go";
    }
}

}  // namespace
