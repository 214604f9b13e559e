# Entry points: `make demo`, `make test`, `make bench`, `make fuzz`, `make format`.
SHELL := /bin/bash
JOBS ?= $(shell nproc)
CONFIGURE_FLAGS := -DTOLVANE_WERROR=ON

.PHONY: deps build demo doc-pictures module test test-default test-asan test-tsan test-long bench format format-check

deps:
	@bash scripts/install-deps.sh

build: deps
	cmake --preset default $(CONFIGURE_FLAGS)
	cmake --build --preset default -j $(JOBS)

demo: build
	@mkdir -p out
	build/bin/vnhost examples/demo.mel

# The user guide's pictures, from the demo's.
doc-pictures: demo
	bash scripts/update-doc-pictures.sh

# The module an artist installs, laid out in MODULE_DIR (put it on VNHOST_MODULE_PATH or the
# host's module path).
MODULE_DIR ?= $(CURDIR)/build/module
module: build
	cmake --install build --prefix $(MODULE_DIR)
	@echo "The module is in $(MODULE_DIR)."

test: deps format-check test-default test-asan test-tsan

test-default:
	cmake --preset default $(CONFIGURE_FLAGS)
	cmake --build --preset default -j $(JOBS)
	ctest --preset default -j $(JOBS)

test-asan:
	cmake --preset asan $(CONFIGURE_FLAGS)
	cmake --build --preset asan -j $(JOBS)
	ctest --preset asan -j $(JOBS)

# The thread sanitizer over the skin cluster's parallel evaluation: only its tests and what
# they run are built.
test-tsan:
	cmake --preset tsan $(CONFIGURE_FLAGS)
	cmake --build --preset tsan -j $(JOBS) --target vnSkinClusterTest vnSkinClusterKernelTest vnhost tolvane
	TSAN_OPTIONS="suppressions=$(CURDIR)/tests/tsan.supp halt_on_error=1 history_size=7" \
		ctest --preset tsan -L skin -j $(JOBS)

# The randomised tests at length: UNDO_SEEDS more seeds of the undo property test, and an open
# that fails at every one of its allocations in turn instead of a sample.
UNDO_SEEDS ?= 2000
test-long: build
	VNHOST_UNDO_SEEDS=$(UNDO_SEEDS) build/bin/sceneFileTest --gtest_filter='UndoProperty*' \
		--gtest_brief=1 > build/undo-property.log 2>&1 || { tail -n 60 build/undo-property.log; exit 1; }
	VNHOST_ALLOCATION_STEP=1 build/bin/sceneFailedOpenTest --gtest_brief=1

bench: deps
	cmake --preset release $(CONFIGURE_FLAGS)
	cmake --build --preset release -j $(JOBS)
	bash scripts/run-benchmarks.sh build-release

# The fuzz targets under libFuzzer (clang, address and undefined-behaviour sanitizers), each run
# for FUZZ_SECONDS (default 60); FUZZ_TARGETS picks some of them.
FUZZ_SECONDS ?= 60
FUZZ_TARGETS ?=
fuzz: deps
	cmake --preset fuzz $(CONFIGURE_FLAGS)
	cmake --build --preset fuzz -j $(JOBS)
	bash scripts/run-fuzzers.sh build-fuzz $(FUZZ_SECONDS) $(FUZZ_TARGETS)

format:
	git ls-files '*.h' '*.cpp' | xargs clang-format -i

format-check:
	bash scripts/check-format.sh
