# Thin wrapper over the CMake presets; every target installs what it needs first.
.PHONY: all deps demo test build release clean fuzz bench

all: build

deps:
	@scripts/install-deps.sh

build: deps
	cmake --preset debug >/dev/null
	cmake --build --preset debug

release: deps
	cmake --preset release >/dev/null
	cmake --build --preset release

demo: release
	@scripts/install-deps.sh ansilove 2>/dev/null || echo "(without ansilove: no PNG previews)"
	@scripts/demo.sh build/release

test: deps
	cmake --preset debug >/dev/null
	cmake --build --preset debug
	ctest --preset debug
	cmake --preset asan >/dev/null
	cmake --build --preset asan
	ctest --preset asan

clean:
	rm -rf build

fuzz: deps
	@scripts/install-deps.sh clang libclang-rt-dev
	@scripts/fuzz.sh $(or $(SECONDS_EACH),60)

bench: deps
	@scripts/install-deps.sh libbenchmark-dev python3
	@scripts/bench.sh
