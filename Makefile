# Entry points for building, testing and playing the game (see README.md).
# Uses the CMake presets of CMakePresets.json, Debian's emscripten for the web
# build and Node.js for the page server and the browser tests.
#
#   make test   native build + unit tests, web build + browser tests (what CI runs)
#   make play   build, then serve the page on http://localhost:$(PORT)

SHELL := /bin/sh
ROOT := $(patsubst %/,%,$(dir $(abspath $(lastword $(MAKEFILE_LIST)))))
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
PORT ?= 8080
# Seconds the loader fuzzer runs in `make test` (longer with `make fuzz`).
FUZZ_SECONDS ?= 10

# emscripten's JS tools need Debian's node modules (acorn) on the search path.
export NODE_PATH := /usr/share/nodejs$(if $(NODE_PATH),:$(NODE_PATH))
# A writable per-user emscripten cache outside the clone, seeded from Debian's
# prebuilt libraries (scripts/em-cache.sh), so a fresh clone rebuilds nothing.
KTQ_CACHE_HOME := $(or $(XDG_CACHE_HOME),$(if $(HOME),$(HOME)/.cache,/tmp/ktq-cache-$(shell id -u)))
KTQ_EM_CACHE ?= $(KTQ_CACHE_HOME)/ktq-emscripten
export EM_CACHE := $(KTQ_EM_CACHE)
# Empty means "not frozen": emscripten may add a library the seed lacks.
export EM_FROZEN_CACHE :=

# Build folders (the presets' defaults; override to keep several side by side).
NATIVE_DIR ?= $(ROOT)/build/native
WEB_DIR ?= $(ROOT)/build/web
override NATIVE_DIR := $(abspath $(NATIVE_DIR))
override WEB_DIR := $(abspath $(WEB_DIR))
DIST := $(WEB_DIR)/dist
CTEST_FLAGS := --output-on-failure --no-tests=ignore --timeout 900 -j$(JOBS)

# Configures preset $(1) into folder $(2) when it has no cache yet or the
# presets changed; later CMakeLists or source-list changes are picked up by
# `cmake --build` itself, so an up-to-date tree is not reconfigured.
configure = if [ ! -f "$(2)/build.ninja" ] || [ ! -f "$(2)/.ktq-preset" ] || \
	[ "$(ROOT)/CMakePresets.json" -nt "$(2)/.ktq-preset" ]; \
	then cd "$(ROOT)" && cmake --preset $(1) -B "$(2)" && touch "$(2)/.ktq-preset"; fi

define deps
	sh "$(ROOT)/scripts/deps.sh"
endef

define build_native
	$(call configure,release,$(NATIVE_DIR))
	cmake --build "$(NATIVE_DIR)" --parallel $(JOBS)
endef

define build_web
	sh "$(ROOT)/scripts/em-cache.sh" "$(KTQ_EM_CACHE)"
	$(call configure,web,$(WEB_DIR))
	cmake --build "$(WEB_DIR)" --parallel $(JOBS)
endef

# The browser tests drive the page with the test build of the module
# (dist-test: bot and test hooks); the product page (dist) is checked too.
DIST_TEST := $(WEB_DIR)/dist-test
define browser_tests
	cd "$(ROOT)/web" && KTQ_DIST="$(DIST_TEST)" KTQ_PRODUCT_DIST="$(DIST)" KTQ_TOOL="$(NATIVE_DIR)/ktq" node --test tests/*.test.mjs
endef

.PHONY: all deps native web test unit webtest webfigures play asan bench soak fuzz clean distclean

all: native web

deps:
	$(deps)

# Native libraries, tests, benchmarks and tools in build/native (-O2, asserts on).
native:
	$(deps)
	$(build_native)

# Browser module and page in build/web/dist.
web:
	$(deps)
	$(build_web)

test:
	$(deps)
	$(build_native)
	ctest --test-dir "$(NATIVE_DIR)" $(CTEST_FLAGS)
	FUZZ_SECONDS=$(FUZZ_SECONDS) sh "$(ROOT)/scripts/fuzz.sh"
	$(build_web)
	$(browser_tests)

# The data loader's fuzz target alone, for longer runs: make fuzz FUZZ_SECONDS=600
fuzz:
	FUZZ_SECONDS=$(FUZZ_SECONDS) sh "$(ROOT)/scripts/fuzz.sh"

# Only the native unit tests, or only the browser tests, of what is built.
unit: native
	ctest --test-dir "$(NATIVE_DIR)" $(CTEST_FLAGS)

webtest: web
	$(browser_tests)

# Figures of the built page in headless Chromium, for reading: bytes
# transferred, time to the first frame, the tick's share of a frame; and the
# same bot play natively and in the module under Node, per game frame.
webfigures: web native
	cd "$(ROOT)/web" && KTQ_DIST="$(DIST_TEST)" KTQ_PRODUCT_DIST="$(DIST)" node tools/page-figures.mjs "$(DIST_TEST)"
	cd "$(ROOT)/web" && node tools/wasm-vs-native.mjs --native "$(NATIVE_DIR)/ktq" --dist "$(DIST_TEST)"

play:
	$(deps)
	$(build_native)
	$(build_web)
	node "$(ROOT)/web/serve.mjs" "$(DIST)" --port $(PORT)

# Unit tests under AddressSanitizer and UndefinedBehaviorSanitizer (build/asan).
asan:
	$(deps)
	$(call configure,asan,$(ROOT)/build/asan)
	cmake --build "$(ROOT)/build/asan" --parallel $(JOBS)
	cd "$(ROOT)" && ctest --preset asan -j$(JOBS)

# Every benchmark program (bench_*), built as shipped (asserts off) in
# build/bench; BENCH_ARGS go to each.
bench:
	$(deps)
	$(call configure,bench,$(ROOT)/build/bench)
	cmake --build "$(ROOT)/build/bench" --parallel $(JOBS)
	@set -e; found=0; \
	for b in "$(ROOT)"/build/bench/bench_*; do \
	  [ -x "$$b" ] || continue; found=1; \
	  echo "== $$(basename "$$b")"; "$$b" $(BENCH_ARGS); \
	done; \
	[ $$found = 1 ] || echo "bench: no benchmark programs (bench/*.cpp) yet"

# A long run: the bot plays 600 levels in one session; prints the resident memory
# at the start, middle and end (goal: end at most 1.2x the middle).
soak: native
	"$(NATIVE_DIR)/bench_soak"

clean:
	rm -rf "$(ROOT)/build" "$(ROOT)/web/artifacts" "$(ROOT)/web/test-results"

# Also forgets the npm packages (the next build downloads them again).
distclean: clean
	rm -rf "$(ROOT)/web/node_modules"
