#!/usr/bin/env bash
# Builds the JSON fuzz target with clang's libFuzzer and runs it briefly. Exit 77 (skipped) when clang or its
# fuzzer runtime is missing. Arguments: the build folder, then the number of inputs to try (default 100000).
# A fixed seed and count keep a run repeatable; the time cap only guards a very slow machine.
#   fuzz.sh --compilar BUILD   only builds the target (the main build does, so the test only runs it); without
#                              clang it does nothing
set -euo pipefail
aqui=$(cd "$(dirname "$0")" && pwd)
so_compilar=0
if [ "${1:-}" = "--compilar" ]; then
  so_compilar=1
  shift
fi
build=${1:?pasta de build}
entradas=${2:-100000}
pular() {
  [ "$so_compilar" = 1 ] && exit 0
  echo "orm_json_fuzz: $1; teste pulado"
  exit 77
}
clang=$(command -v clang++ || command -v clang++-14 || true)
[ -n "$clang" ] || pular "clang++ não encontrado"
if ! echo 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }' |
  "$clang" -x c++ -fsanitize=fuzzer - -o /dev/null 2>/dev/null; then
  pular "libFuzzer (libclang-rt-dev) não encontrado"
fi
generator=()
command -v ninja >/dev/null && generator=(-G Ninja)
launcher=()
# Paths relative to the source root, so another clone reuses the cache.
raiz=$(cd "$aqui/../../../.." && pwd)
command -v ccache >/dev/null && launcher=("-DCMAKE_CXX_COMPILER_LAUNCHER=env;CCACHE_BASEDIR=$raiz;ccache")
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$aqui" -B "$build" "${generator[@]}" "${launcher[@]}" -DCMAKE_CXX_COMPILER="$clang" \
    -DCMAKE_BUILD_TYPE=Debug >/dev/null
fi
cmake --build "$build" --parallel "${JOBS:-2}" >/dev/null
[ "$so_compilar" = 1 ] && exit 0
corpus="$build/corpus"
mkdir -p "$corpus" "$build/falhas"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
"$build/orm_json_fuzz" -seed=1 -runs="$entradas" -max_total_time=120 -timeout=10 -rss_limit_mb=2048 -max_len=4096 \
  -artifact_prefix="$build/falhas/" -print_final_stats=1 "$corpus" "$aqui/sementes" 2>&1 | tail -n 15
