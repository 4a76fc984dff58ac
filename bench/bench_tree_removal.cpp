// The removal of a large tree against rm -rf on the same generated tree of application bundles.
//
//   bench_tree_removal [--files N] [--quick] [FOLDER]
//
// Generates (inside FOLDER, default $TMPDIR or /tmp) the tree of bench_tree_size, N files
// (default 200,000; 5,000 with --quick), afresh before every removal, so that each one starts
// from a tree in the cache, and times, best of 3: the product's removal of the tree (the entry
// recorded and removed as the removal executors do it, removeRecordedEntry), `rm -rf` of the
// tree, and 8 parallel `rm -rf` over its top-level folders followed by rmdir of the tree (what
// eight cores give a tool that splits the work). Generating is not timed. Printed: the times,
// the ratios to rm -rf and the goal (the removal at most 0.4x rm -rf on a full run).
//
// Exits 1 when a removal leaves anything behind or reports a failure, or (with --quick, where the
// tree is small and the machine may be busy) when the removal takes more than 3x rm -rf; 2 on a
// setup failure.

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

#include "bench/TreeBench.h"
#include "platform/filesystem/EntryRemoval.h"
#include "platform/filesystem/FileEntryRecord.h"
#include "platform/filesystem/NSFileManager.h"

namespace {

bool exists(const std::string& path) {
    struct stat st {};
    return lstat(path.c_str(), &st) == 0;
}

// Best of 3 removals of a freshly generated tree; `ok` turns false when one fails.
double bestRemoval(const bench::TreeOptions& options, const std::string& base, const char* what,
                   const std::function<bool(const std::string& tree)>& remove, bool& ok) {
    double best = 1e300;
    ok = true;
    for (int run = 0; run < 3 && ok; ++run) {
        const std::string tree = base + "/tree";
        if (mkdir(tree.c_str(), 0755) != 0) {
            std::perror("mkdir");
            ok = false;
            break;
        }
        bench::Generator generator(options.files);
        if (!generator.build(tree)) {
            std::perror("generating the tree");
            ok = false;
            break;
        }
        sync();  // the writes of the generator do not land on the timed removal
        auto start = std::chrono::steady_clock::now();
        bool removed = remove(tree);
        std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
        if (!removed || exists(tree)) {
            std::fprintf(stderr, "%s failed or left the tree behind\n", what);
            ok = false;
            NSFileManager::defaultManager()->removeItemAtPath(tree);
            break;
        }
        best = std::min(best, took.count());
        std::printf("  %-20s run %d: %9.1f ms\n", what, run + 1, took.count());
    }
    return best;
}

}  // namespace

int main(int argc, char** argv) {
    bench::TreeOptions options;
    if (!bench::parseTreeOptions(argc, argv, options)) return 2;
    const std::string base = bench::makeTempFolder(options.base, "tree-removal-bench-");
    if (base.empty()) {
        std::perror("mkdtemp");
        return 2;
    }
    std::printf("trees of %llu files in %s, made afresh for each removal\n",
                static_cast<unsigned long long>(options.files), base.c_str());

    bool okOurs = false, okRm = false, okRm8 = false;
    double tOurs = bestRemoval(
        options, base, "removeRecordedEntry",
        [](const std::string& tree) {
            auto record = platform::recordEntryAtPath(tree);
            return record && platform::removeRecordedEntry(*record).status ==
                                 platform::EntryRemovalStatus::kRemoved;
        },
        okOurs);
    double tRm = bestRemoval(
        options, base, "rm -rf",
        [](const std::string& tree) {
            return std::system(("rm -rf " + bench::quoted(tree)).c_str()) == 0;
        },
        okRm);
    double tRm8 = bestRemoval(
        options, base, "8 parallel rm -rf",
        [](const std::string& tree) {
            const std::string command =
                bench::splitCommand("rm -rf", tree, 8) + " && rmdir " + bench::quoted(tree);
            return std::system(command.c_str()) == 0;
        },
        okRm8);

    int status = 0;
    if (!okOurs || !okRm || !okRm8) {
        status = okOurs ? 2 : 1;
    } else {
        std::printf("removeRecordedEntry  %9.1f ms\n", tOurs);
        std::printf("rm -rf               %9.1f ms\n", tRm);
        std::printf("8 parallel rm -rf    %9.1f ms\n", tRm8);
        std::printf("ratio ours/rm %.2f  (goal at most 0.40; 8 parallel rm/rm %.2f)\n", tOurs / tRm,
                    tRm8 / tRm);
        if (options.quick && tOurs > 3 * tRm) {
            std::fprintf(stderr, "TOO SLOW: the removal took %.2fx rm -rf (the limit is 3x)\n",
                         tOurs / tRm);
            status = 1;
        }
    }
    NSFileManager::defaultManager()->removeItemAtPath(base);
    return status;
}
