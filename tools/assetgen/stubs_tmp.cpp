/*
 * Each function here has an empty body and adds no jobs.
 */
#include "jobs.h"
namespace assetgen {
void addActorJobs(Jobs&, Output&) {}
void addEffectJobs(Jobs&, Output&) {}
void addPreviewJobs(Jobs&, Output&) {}
void addImageJobs(Jobs&, Output&) {}
void addAudioJobs(Jobs&, Output&) {}
}
