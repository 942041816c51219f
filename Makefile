# Korvan: make run | make test | make check | make bench
BUILD_DIR ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 4)
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=Release

.PHONY: all deps configure build run test check asan-test format format-check layer-check bench fuzz clean

all: build

deps:
	@scripts/setup-deps.sh

configure: deps
	@cmake -S . -B $(BUILD_DIR) -G Ninja $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

# Only the program and its guide: the tests and benchmarks would keep a first
# start waiting. The program itself says when there is no display to show on.
run: configure
	@cmake --build $(BUILD_DIR) --target korvan korvan_guide -j $(JOBS)
	@$(BUILD_DIR)/korvan

test: build
	@cd $(BUILD_DIR) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

# The gates beyond the test suite, run by CI after make test: the whole suite
# once more under AddressSanitizer and UndefinedBehaviorSanitizer in a build
# of its own (any finding fails the test that hit it), the format check, and
# the check that no include reaches a layer above its own.
check: asan-test format-check layer-check

ASAN_BUILD_DIR ?= build-asan
ASAN_FLAGS := -O1 -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer
# intercept_tls_get_addr=0: this runtime guesses the extent of a library's
# dynamic thread-local block from the 16 bytes in front of it whenever the
# block starts 16 bytes into a page, which on this glibc is the allocator's
# own header, and the leak check at exit then crashes scanning that range.
# The PDF export loads libjpeg (through Qt's jpeg plug-in) that way, so that
# test crashed now and then after passing. The leak check still covers those
# blocks: it counts everything the dynamic linker allocated as reachable.
ASAN_OPTIONS ?= detect_leaks=1:intercept_tls_get_addr=0

asan-test: deps
	@cmake -S . -B $(ASAN_BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS="$(ASAN_FLAGS)" \
	  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" -DKORVAN_BUILD_BENCH=OFF >/dev/null
	@cmake --build $(ASAN_BUILD_DIR) -j $(JOBS)
	@cd $(ASAN_BUILD_DIR) && QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=$(ASAN_OPTIONS) \
	  UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j $(JOBS)

# Our C++ sources, laid out by .clang-format with the clang-format it was fitted to.
CLANG_FORMAT ?= clang-format-14
FORMAT_FILES = $(shell find src tests bench fuzz -name '*.cpp' -o -name '*.h' | sort)

format: deps
	@$(CLANG_FORMAT) -i $(FORMAT_FILES)

format-check: deps
	@$(CLANG_FORMAT) --dry-run --Werror $(FORMAT_FILES)

layer-check:
	@scripts/check-layers.sh

# Every benchmark runs even when one before it fails; any failure, one that
# reports an error instead of a figure (its set-up failed, so it measured
# nothing), or one that does not build, fails the whole run.
bench: build
	@cmake --build $(BUILD_DIR) --target benches -j $(JOBS)
	@mkdir -p $(BUILD_DIR)/bench-logs; failed=""; for b in $(BUILD_DIR)/bench_*; do \
	  [ -f "$$b" ] && [ -x "$$b" ] || continue; name=$${b##*/}; log=$(BUILD_DIR)/bench-logs/$$name.log; \
	  echo "== $$b"; rc=0; QT_QPA_PLATFORM=offscreen "$$b" >"$$log" 2>&1 || rc=1; cat "$$log"; \
	  if [ $$rc -ne 0 ] || grep -q 'ERROR OCCURRED' "$$log"; then failed="$$failed $$name"; fi; done; \
	if [ -n "$$failed" ]; then echo "Failed benchmarks:$$failed" >&2; exit 1; fi

# libFuzzer targets for the file readers (every fuzz/fuzz_*.cpp, as the CMake
# build finds them), in their own clang build. Every library is instrumented
# too (fuzzer-no-link), so coverage guides the search through our parsers;
# Qt itself stays uninstrumented. Crashes land in
# $(FUZZ_BUILD_DIR)/findings/<target>/, the growing corpus in .../corpus/.
FUZZ_BUILD_DIR ?= build-fuzz
FUZZ_SECONDS ?= 60
FUZZ_TARGETS := $(sort $(patsubst fuzz/%.cpp,%,$(wildcard fuzz/fuzz_*.cpp)))
FUZZ_FLAGS := -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer

fuzz:
	@scripts/setup-deps.sh clang libclang-rt-14-dev
	@CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_CXX_FLAGS="$(FUZZ_FLAGS)" \
	  -DKORVAN_BUILD_FUZZ=ON -DKORVAN_BUILD_TESTS=OFF -DKORVAN_BUILD_BENCH=OFF >/dev/null
	@cmake --build $(FUZZ_BUILD_DIR) --target $(FUZZ_TARGETS) -j $(JOBS)
	@set -e; pids=""; for t in $(FUZZ_TARGETS); do \
	  mkdir -p $(FUZZ_BUILD_DIR)/corpus/$$t $(FUZZ_BUILD_DIR)/findings/$$t; \
	  dict=""; [ -f fuzz/$$t.dict ] && dict="-dict=fuzz/$$t.dict"; \
	  echo "== $$t for $(FUZZ_SECONDS) s (log: $(FUZZ_BUILD_DIR)/$$t.log)"; \
	  $(FUZZ_BUILD_DIR)/$$t -max_total_time=$(FUZZ_SECONDS) -timeout=10 $$dict \
	    -artifact_prefix=$(FUZZ_BUILD_DIR)/findings/$$t/ \
	    $(FUZZ_BUILD_DIR)/corpus/$$t fuzz/corpus/$$t >$(FUZZ_BUILD_DIR)/$$t.log 2>&1 & \
	  pids="$$pids $$!"; done; \
	status=0; for p in $$pids; do wait $$p || status=1; done; \
	for t in $(FUZZ_TARGETS); do echo "== $$t"; tail -n 3 $(FUZZ_BUILD_DIR)/$$t.log; done; \
	exit $$status

clean:
	rm -rf $(BUILD_DIR) $(ASAN_BUILD_DIR) $(FUZZ_BUILD_DIR)
