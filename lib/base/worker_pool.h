#pragma once

class QThreadPool;

namespace base {

/// The threads for the application's own background work (decoding, parsing, file digests, speech):
/// pass it to QtConcurrent::run. The toolkit's global pool is left to the toolkit's painting.
QThreadPool& workerPool();

/// Keeps the toolkit's global pool to one thread. The raster painter spreads every tall fill or blend
/// over that pool and waits for it; with a thread per core, each frame wakes and parks a handful of
/// threads dozens of times, which costs the process several times the painting itself. With one, the
/// painting stays nearly serial. Call once at start-up, on the UI thread; the application's own work
/// goes to workerPool(), so that nothing long ever queues in front of a frame's fills.
void limitToolkitPool();

}  // namespace base
