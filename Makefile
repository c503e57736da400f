# Thin wrapper over the CMake presets; every target installs what it needs first.
.PHONY: all deps demo test build release clean fuzz bench install uninstall deb windows windows-test

# Where make install puts korvalen; DESTDIR, when given, is put before it.
PREFIX ?= /usr/local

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
	@scripts/install-deps.sh mandoc groff-base systemd nlohmann-json3-dev
	cmake --preset debug >/dev/null
	cmake --build --preset debug
	ctest --preset debug
	cmake --preset asan >/dev/null
	cmake --build --preset asan
	ctest --preset asan

format-check:
	@scripts/format-check.sh

# The program, its manual page and its documentation under PREFIX; the build
# keeps a manifest of what went where for make uninstall.
install: deps
	cmake --preset install >/dev/null
	cmake --build --preset install
	DESTDIR="$(DESTDIR)" cmake --install build/install --prefix "$(PREFIX)"

uninstall:
	DESTDIR="$(DESTDIR)" cmake --build build/install --target uninstall

# build/deb/package/korvalen_<version>_<arch>.deb, its dependencies computed.
deb: deps
	@scripts/install-deps.sh dpkg-dev file
	cmake --preset deb >/dev/null
	cmake --build --preset deb
	cd build/deb && cpack -B "$$PWD/package"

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
	@scripts/install-deps.sh libbenchmark-dev python3
	@scripts/bench.sh
