# make run   - install what is missing, build, start the program
# make test  - install what is missing, build, run every test
# make build - install what is missing, build
# make samples - build, write the sample forms into samples/ again
# make demo  - install what is missing, build, run the sample forms through tallyfox-cli
# make screenshots - install what is missing, build, take the user guide's pictures (docs/images)
# make fuzz  - install what is missing, build, run every fuzz target for FUZZ_SECONDS (default 180)
#              each; crashing inputs are kept in fuzz/crashes/<target>/
# make bench - install what is missing, build the benchmarks at Release in BENCH_DIR (default
#              build-release) and run every one of them (BENCH_ARGS go to each)
BUILD_DIR ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=
FUZZ_SECONDS ?= 180
BENCH_DIR ?= build-release
BENCH_ARGS ?=

.PHONY: deps configure build run test samples demo screenshots fuzz bench clean

deps:
	@bash scripts/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD_DIR) -G Ninja -DTALLYFOX_FUZZ_JOBS=$(JOBS) $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	$(BUILD_DIR)/tallyfox

test: build
	cd $(BUILD_DIR) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

samples: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS) --target tallyfox-make-samples
	$(BUILD_DIR)/tallyfox-make-samples samples

demo: build
	@bash scripts/demo.sh "$(BUILD_DIR)/tallyfox-cli" "$(BUILD_DIR)/demo-work"

screenshots: build
	@bash scripts/screenshots.sh "$(BUILD_DIR)/tallyfox-screenshots" docs/images

fuzz: build
	@test -x $(BUILD_DIR)/fuzz-build/fuzz/fuzz_image || { echo "make fuzz: no fuzz targets were built (they need clang++ with libFuzzer)"; exit 1; }
	@$(BUILD_DIR)/tallyfox-fuzz-seeds samples $(BUILD_DIR)/fuzz/seeds
	@status=0; for t in image profile result; do \
	  bash fuzz/run-fuzzer.sh $(BUILD_DIR)/fuzz-build/fuzz/fuzz_$$t $(BUILD_DIR)/fuzz/seeds/$$t \
	    $(BUILD_DIR)/fuzz/corpus/$$t fuzz/crashes/fuzz_$$t $(FUZZ_SECONDS) || status=1; \
	done; exit $$status

# The benchmarks are timed on a Release build (-O3, no assertions) of their own, never on the
# RelWithDebInfo tree of make build.
bench: deps
	@cmake -S . -B $(BENCH_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release -DTALLYFOX_FUZZ_JOBS=$(JOBS) $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(BENCH_DIR) -j $(JOBS) --target benchmarks
	@status=0; for b in $$(find $(BENCH_DIR)/bench -maxdepth 1 -type f -name 'bench_*' -perm -u+x | sort); do \
	  echo "== $$b $(BENCH_ARGS)"; $$b $(BENCH_ARGS) || status=1; \
	done; exit $$status

clean:
	rm -rf $(BUILD_DIR)
