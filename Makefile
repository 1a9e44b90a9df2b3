# The two commands of the README, and the ones developers use beside them.
#   make render   install what is missing, build what rendering needs (the lv_render target: no
#                 tests, benchmarks or fuzz targets) and the project saver the README offers
#                 beside it, render frame 1 of the example into out/
#   make test     install what is missing, build everything, run the whole suite
#   make test SANITIZE=1        the suite under AddressSanitizer + UndefinedBehaviorSanitizer
#   make test SANITIZE=thread   the suite under ThreadSanitizer
#   make bench | make fuzz | make format
#   make golden   re-render the image tests' goldens after a deliberate change to the render

SHELL := /bin/bash
JOBS ?= $(shell nproc)
SANITIZE ?=
EXAMPLE ?= examples/terrain.lvd
FUZZ_SECONDS ?= 20

ifeq ($(SANITIZE),)
  BUILD := build
  CMAKE_SAN :=
else ifeq ($(SANITIZE),thread)
  BUILD := build-tsan
  CMAKE_SAN := -DLV_SANITIZE=thread -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g1"
else
  BUILD := build-asan
  # -O1 and line tables only: the checks need no more, and the build is half as long.
  CMAKE_SAN := -DLV_SANITIZE=address,undefined,float-cast-overflow \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g1"
endif

CMAKE_FLAGS := -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_SAN)
ifneq ($(shell command -v ccache),)
  CMAKE_FLAGS += -DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache
endif

.PHONY: deps configure build test render golden bench fuzz format clean

deps:
	@bash scripts/install-deps

configure: deps
	@if [ ! -f $(BUILD)/build.ninja ]; then cmake -S . -B $(BUILD) $(CMAKE_FLAGS); fi

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# The plain build's executables then also run once whole each, in a shuffled order (label
# "shuffled"), after the one-process-per-test pass so that the two never share a test's files.
# A sanitized build leaves out the tests labelled "repeat": renders of the same code again on other
# worker counts, bucket cuts or file layouts, whose frames only a plain build needs to compare, and
# the format check.
ifeq ($(SANITIZE),)
  TEST_EXCLUDE := shuffled
else
  TEST_EXCLUDE := ^(shuffled|repeat)$$
endif
test: build
	cd $(BUILD) && ASAN_OPTIONS=detect_leaks=0 TSAN_OPTIONS="suppressions=$(CURDIR)/tests/tsan.supp ignore_noninstrumented_modules=1" ctest --output-on-failure -j $(JOBS) -LE '$(TEST_EXCLUDE)'
ifeq ($(SANITIZE),)
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) -L shuffled
endif

# Renders frame 1 of the example into out/ once, as a TIFF (the render node's own default format;
# FORMAT=exr writes the float frame instead): a second render for a second format would cost a
# fresh machine another minute and a half.
FORMAT ?= tif
render: configure
	cmake --build $(BUILD) -j $(JOBS) --target lv_render lv_project_resave
	@mkdir -p out
	$(BUILD)/bin/lvrender $(EXAMPLE) -r -f 1 -o $(CURDIR)/out/terrain.%04d.$(FORMAT)
	@echo "Rendered $(EXAMPLE) frame 1: out/terrain.0001.$(FORMAT)"

# Re-renders the goldens of the image tests (tests/render/golden/) and the example's small copies
# they are rendered from; look at the new images before committing them.
golden: build
	bash tests/render/make_golden.sh $(BUILD)

# The kernel and embree benchmarks; then the render-speed frames, each project kept in bench/ so
# that a base commit renders the very same one: the first-light terrain at 960 x 540 on 1 and 8
# workers, the example at 960 x 540 on all cores and at 480 x 270 on 1 and 8 (with its own
# ceiling: the example reads far more memory than the bare terrain), and a small whole-planet
# water frame on all cores, with their phases, worker seconds by kind and peak memory. BASE=<commit>
# renders the same frames with that commit's build (made in build-base/, JOBS compilers at once)
# and prints the ratios. SIZE=WIDTHxHEIGHT, THREADS="1 2 4 8" and REPEAT=3 (medians) change the
# first table (a count above the cores runs too, its row marked oversubscribed); under it, the
# machine's ceiling: as many one-thread renders at once as the largest count the cores hold
# (CEILING=0 skips it).
BASE ?=
CEILING ?= 1
BENCH_PROJECT ?= bench/testdata/first_light_terrain.lvd
BENCH_WATER ?= bench/testdata/planet_water.lvd
CORES := $(shell nproc)
bench: build
	@if [ -x $(BUILD)/bench/lv_benchmarks ]; then $(BUILD)/bench/lv_benchmarks; else echo "no benchmarks"; fi
	JOBS=$(JOBS) BASE="$(BASE)" CEILING=$(CEILING) bash bench/render_scaling.sh $(BUILD) $(BENCH_PROJECT)
	SIZE=960x540 THREADS=$(CORES) JOBS=$(JOBS) BASE="$(BASE)" CEILING=0 bash bench/render_scaling.sh $(BUILD) $(EXAMPLE)
	SIZE=480x270 THREADS="1 8" JOBS=$(JOBS) BASE="$(BASE)" CEILING=$(CEILING) bash bench/render_scaling.sh $(BUILD) $(EXAMPLE)
	SIZE=project THREADS=$(CORES) JOBS=$(JOBS) BASE="$(BASE)" CEILING=0 bash bench/render_scaling.sh $(BUILD) $(BENCH_WATER)

fuzz: deps
	@if [ ! -f build-fuzz/build.ninja ]; then \
	  CC=clang-14 CXX=clang++-14 cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	    -DLV_FUZZ=ON -DLV_TESTS=OFF -DLV_BENCH=OFF -DLV_WERROR=OFF -DLV_SANITIZE=address,undefined \
	    -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link -DCMAKE_C_FLAGS=-fsanitize=fuzzer-no-link; fi
	cmake --build build-fuzz -j $(JOBS)
	@set -e; for f in build-fuzz/fuzz/*_fuzz; do \
	  [ -x "$$f" ] || continue; n=$$(basename $$f _fuzz); mkdir -p build-fuzz/corpus/$$n; \
	  echo "== $$n ($(FUZZ_SECONDS) s)"; \
	  mkdir -p build-fuzz/artifacts; \
	  $$f -max_total_time=$(FUZZ_SECONDS) -close_fd_mask=1 -artifact_prefix=build-fuzz/artifacts/$$n- \
	    build-fuzz/corpus/$$n fuzz/corpus/$$n; done

format:
	git ls-files -co --exclude-standard -- '*.cpp' '*.h' | xargs -r clang-format-14 -i --style=file

clean:
	rm -rf build build-asan build-tsan build-fuzz
