# Entry points: `make demo`, `make test`, `make bench`, `make format`.
SHELL := /bin/bash
JOBS ?= $(shell nproc)
CONFIGURE_FLAGS := -DTOLVANE_WERROR=ON

.PHONY: deps build demo test test-default test-asan bench format format-check

deps:
	@bash scripts/install-deps.sh

build: deps
	cmake --preset default $(CONFIGURE_FLAGS)
	cmake --build --preset default -j $(JOBS)

demo: build
	@mkdir -p out
	build/bin/vnhost examples/demo.mel

test: deps format-check test-default test-asan

test-default:
	cmake --preset default $(CONFIGURE_FLAGS)
	cmake --build --preset default -j $(JOBS)
	ctest --preset default -j $(JOBS)

test-asan:
	cmake --preset asan $(CONFIGURE_FLAGS)
	cmake --build --preset asan -j $(JOBS)
	ctest --preset asan -j $(JOBS)

bench: deps
	cmake --preset release $(CONFIGURE_FLAGS)
	cmake --build --preset release -j $(JOBS)
	bash scripts/run-benchmarks.sh build-release

format:
	git ls-files '*.h' '*.cpp' | xargs clang-format -i

format-check:
	bash scripts/check-format.sh
