# Thin wrapper over the CMake presets; every target installs what it needs first.
.PHONY: all deps demo test build release clean fuzz bench windows windows-test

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

# Windows x64, cross-built with MinGW-w64; the tests run under Wine.
windows: deps
	@scripts/install-deps.sh g++-mingw-w64-x86-64-posix
	@scripts/windows.sh build

windows-test: deps
	@scripts/install-deps.sh g++-mingw-w64-x86-64-posix googletest wine wine64
	@scripts/windows.sh test

clean:
	@[ ! -d build/wine ] || scripts/wine.sh --stop
	rm -rf build

fuzz: deps
	@scripts/install-deps.sh clang libclang-rt-dev
	@scripts/fuzz.sh $(or $(SECONDS_EACH),60)

bench: deps
	@scripts/install-deps.sh libbenchmark-dev time python3
	@scripts/bench.sh
