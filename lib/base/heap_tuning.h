#pragma once

namespace base {

/// Makes the C allocator hand large blocks (decoded images, parse buffers) straight back to the
/// system when they are freed. Left alone, glibc raises its mapping threshold after the first
/// large free, so later image-sized blocks come from the arenas and stay resident once freed; and
/// every thread that allocates gets an arena of its own.
/// Call once at start-up, before other threads run; a no-op where the allocator is not glibc.
void returnLargeBlocksToSystem();

/// Hands the free pages inside the C allocator's arenas back to the system. Freed small blocks leave
/// whole pages free in the middle of a heap, which stay resident until trimmed: the trim threshold only
/// gives back the top. Costs a walk over the free lists; call it now and then, after releasing caches.
/// A no-op where the allocator is not glibc.
void returnFreePagesToSystem();

}  // namespace base
