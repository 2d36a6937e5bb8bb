/*
 * Reads LINTARA_BENCH_SMALL on every call; only the exact value 1 selects the small size.
 */
#include "BenchSize.h"

#include <QByteArray>
#include <QtGlobal>

bool BenchSize::small() {
    return qgetenv("LINTARA_BENCH_SMALL") == "1";
}

int BenchSize::pick(int full, int smallSize) {
    return small() ? smallSize : full;
}
