#!/bin/sh
# Fuzzes the designer data loader for a bounded time: configures build/fuzz with
# clang++ (libFuzzer + AddressSanitizer, engine instrumented), builds fuzz_loader
# and runs it on a scratch copy of the seed corpus (fuzz/corpus and the JSON
# fixtures of tests/fixtures). FUZZ_SECONDS sets the time (default 20).
# Exits 0, saying so, when clang++ or its libFuzzer runtime is missing.
set -eu

ROOT=$(cd "$(dirname "$0")/.." && pwd)
SECONDS_TO_RUN=${FUZZ_SECONDS:-20}
BUILD="$ROOT/build/fuzz"
CXX_CLANG=${FUZZ_CXX:-clang++}

case "$SECONDS_TO_RUN" in
    ''|*[!0-9]*) echo "fuzz: FUZZ_SECONDS must be a whole number of seconds, got '$SECONDS_TO_RUN'" >&2; exit 2 ;;
esac

if ! command -v "$CXX_CLANG" >/dev/null 2>&1; then
    echo "fuzz: skipped ($CXX_CLANG not found)"
    exit 0
fi
# The compiler alone is not enough: libFuzzer's runtime comes in its own package.
probe_dir=$(mktemp -d)
trap 'rm -rf "$probe_dir"' EXIT
printf '#include <cstddef>\n#include <cstdint>\nextern "C" int LLVMFuzzerTestOneInput(const uint8_t*, size_t) { return 0; }\n' \
    >"$probe_dir/probe.cpp"
if ! "$CXX_CLANG" -fsanitize=fuzzer,address "$probe_dir/probe.cpp" -o "$probe_dir/probe" >/dev/null 2>&1; then
    echo "fuzz: skipped ($CXX_CLANG cannot link with -fsanitize=fuzzer; install libclang-rt-dev)"
    exit 0
fi

generator=""
if command -v ninja >/dev/null 2>&1; then generator="-G Ninja"; fi
if [ ! -f "$BUILD/CMakeCache.txt" ]; then
    # shellcheck disable=SC2086
    cmake -S "$ROOT" -B "$BUILD" $generator -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_CXX_COMPILER="$CXX_CLANG" -DKTQ_FUZZ=ON >"$probe_dir/configure.log" 2>&1 ||
        { cat "$probe_dir/configure.log" >&2; exit 1; }
fi
cmake --build "$BUILD" --target fuzz_loader --parallel "$(nproc 2>/dev/null || echo 2)"

# New inputs go to a scratch corpus, never into the repository.
work="$BUILD/corpus"
mkdir -p "$work" "$BUILD/artifacts"
cp "$ROOT"/fuzz/corpus/* "$work"/ 2>/dev/null || true
find "$ROOT/tests/fixtures" -name '*.json' -size -64k -exec cp {} "$work"/ \; 2>/dev/null || true

echo "fuzz: running fuzz_loader for $SECONDS_TO_RUN s"
# The fuzzer's progress lines go to a log; it is shown only when a run fails.
log="$BUILD/fuzz.log"
if ! "$BUILD/fuzz_loader" -max_total_time="$SECONDS_TO_RUN" -max_len=8192 -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -dict="$ROOT/fuzz/json.dict" -artifact_prefix="$BUILD/artifacts/" "$work" >"$log" 2>&1; then
    tail -n 60 "$log" >&2
    echo "fuzz: fuzz_loader failed; the input that broke it is in $BUILD/artifacts/ (full log: $log)" >&2
    exit 1
fi
echo "fuzz: no crash in $SECONDS_TO_RUN s ($(grep -c . "$log") log lines in $log)"
