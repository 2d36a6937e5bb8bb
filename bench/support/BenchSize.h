#pragma once

// How big a benchmark's run is. LINTARA_BENCH_SMALL=1 asks every benchmark for one short run at a
// small size: CI runs them so, and a benchmark that no longer runs fails there instead of rotting.
// The figures of such a run mean nothing.
class BenchSize {
public:
    static bool small();
    // full normally, small when the small run is asked for.
    static int pick(int full, int smallSize);
};
