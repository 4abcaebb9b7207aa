/*
 * Runs a list of jobs on several threads and supplies the jobs that write tilesets, maps and
 * navigation data. Threads draw job numbers from one shared counter, so a slow job does not hold
 * up the rest. A job that throws does not stop the others; the first exception kept is thrown
 * again once all threads have joined.
 */
#include "jobs.h"

#include <atomic>
#include <exception>
#include <mutex>
#include <thread>

#include "nav_bitsets.h"
#include "output.h"
#include "tmx_writer.h"

namespace assetgen {

void runJobs(const Jobs& jobs, int threads) {
    std::atomic<std::size_t> next{0};
    std::exception_ptr failure;
    std::mutex failureMutex;
    const auto work = [&] {
        for (std::size_t i = next++; i < jobs.size(); i = next++) {
            try {
                jobs[i]();
            } catch (...) {
                const std::lock_guard lock(failureMutex);
                if (!failure) failure = std::current_exception();
            }
        }
    };
    std::vector<std::thread> workers;
    // Starts at 1 because the calling thread works too: 4 means three extra threads, and 0 still
    // runs every job.
    for (int t = 1; t < threads; ++t) workers.emplace_back(work);
    work();
    for (std::thread& worker : workers) worker.join();
    if (failure) std::rethrow_exception(failure);
}

void addMapJobs(Jobs& jobs, Output& out) {
    jobs.push_back([&out] { writeTilesets(out); });
    jobs.push_back([&out] {
        // The map files and the walkable data come from this one set of maps, so they cannot
        // disagree.
        const std::vector<MapData> maps = buildMaps();
        for (const MapData& map : maps)
            out.writeAsset(QStringLiteral("assets/render/map/") + map.fileName, tmxText(map));
        out.writeGenerated(QStringLiteral("nav/walkable_bitsets.cpp"), bitsetsSource(maps));
    });
}

}  // namespace assetgen
