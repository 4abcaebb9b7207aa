#pragma once

#include <functional>
#include <vector>

namespace assetgen {

class Output;

/// Independent pieces of generation; each writes its own files, so they may run in any order.
using Jobs = std::vector<std::function<void()>>;

/// Runs the jobs on `threads` worker threads; rethrows the first failure.
void runJobs(const Jobs& jobs, int threads);

void addMapJobs(Jobs& jobs, Output& out);
void addActorJobs(Jobs& jobs, Output& out);
void addEffectJobs(Jobs& jobs, Output& out);
void addPreviewJobs(Jobs& jobs, Output& out);
void addImageJobs(Jobs& jobs, Output& out);
void addAudioJobs(Jobs& jobs, Output& out);

}  // namespace assetgen
