#!/usr/bin/env bash
# Sets up a fresh machine and runs every test: installs the packages, builds with warnings as
# errors, and runs ctest (which starts PostgreSQL and the HTTP servers it needs on loopback).
#   bash scripts/test.sh             the normal build (build-ci/), its tests, then every benchmark
#                                    once at a small size (LINTARA_BENCH_SMALL=1)
#   bash scripts/test.sh --sanitize  the address/undefined-behaviour sanitizer build (build-asan/)
#   bash scripts/test.sh --ci        what CI runs: the formatting and schema-script checks, then
#                                    both builds with their tests, one after the other
set -eu
cd "$(dirname "$0")/.."
mode=${1:-}
bash scripts/install-deps.sh

launcher=()
command -v ccache >/dev/null 2>&1 && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)

build_and_test() {
    local build=$1
    shift
    local start=$SECONDS
    cmake -S . -B "$build" -DLINTARA_WERROR=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" "$@"
    cmake --build "$build" -j"$(nproc)"
    echo "== $build: built in $((SECONDS - start)) s"
    start=$SECONDS
    (cd "$build" && ctest --output-on-failure -j2 --timeout 900 -LE bench)
    echo "== $build: tests passed in $((SECONDS - start)) s"
}

# Every benchmark once at its small size (the ctest label "bench"), so one that no longer runs
# fails CI. Their figures mean nothing at that size; they go to a log of their own.
run_benchmarks() {
    local build=$1
    local start=$SECONDS
    local log=$build/bench-small.log
    if ! (cd "$build" && ctest -L bench -V -j2 --timeout 300 >bench-small.log 2>&1); then
        grep -E "(Failed|Not Run|Timeout|\*\*\*)" "$log" | tail -n 20 >&2 || true
        echo "== $build: a benchmark failed at the small size (its output: $log)" >&2
        exit 1
    fi
    echo "== $build: every benchmark ran once at the small size in $((SECONDS - start)) s (figures: $log)"
}

normal() {
    build_and_test build-ci
    run_benchmarks build-ci
}
sanitized() {
    # Leak reports would name Qt's and fontconfig's process-lifetime caches, not ours.
    ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        build_and_test build-asan -DLINTARA_SANITIZE=ON -DLINTARA_BENCH=OFF
}

case "$mode" in
--sanitize) sanitized ;;
--ci)
    start=$SECONDS
    bash scripts/check-format.sh
    bash scripts/check-db-scripts.sh
    normal
    sanitized
    echo "== CI passed in $((SECONDS - start)) s"
    ;;
"") normal ;;
*)
    echo "usage: bash scripts/test.sh [--sanitize | --ci]" >&2
    exit 2
    ;;
esac
