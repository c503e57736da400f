# Thin wrapper over the CMake presets; every target first installs the Debian
# packages it needs, all at once (scripts/install-deps.sh TARGET).
.PHONY: all demo test build release clean fuzz bench install uninstall deb windows windows-test differential \
	format-check tidy fresh-check inject debs cross-test

# Where make install puts korvalen; DESTDIR, when given, is put before it.
PREFIX ?= /usr/local

all: build

build:
	@scripts/install-deps.sh build
	cmake --preset debug >/dev/null
	cmake --build --preset debug

release:
	@scripts/install-deps.sh release
	cmake --preset release >/dev/null
	cmake --build --preset release

# The program and the example board's maker alone, then the demo run.
# As root in a clone another account owns, scripts/give-back.sh gives the
# build back to that account afterwards, whatever the outcome.
demo:
	@scripts/install-deps.sh demo
	@scripts/give-back.sh sh -c 'cmake --preset demo >/dev/null && cmake --build --preset demo && \
		scripts/demo.sh build/demo'

test:
	@scripts/install-deps.sh test
	@scripts/give-back.sh sh -c 'cmake --preset debug >/dev/null && cmake --build --preset debug && \
		scripts/ctest.sh debug && cmake --preset asan >/dev/null && cmake --build --preset asan && \
		scripts/ctest.sh asan'

# Every C and C++ source as .clang-format lays it out.
format-check:
	@scripts/install-deps.sh format-check
	@scripts/format-check.sh

# clang-tidy's naming, bug-prone and performance checks (.clang-tidy).
tidy:
	@scripts/install-deps.sh tidy
	@scripts/tidy.sh

# The program, its manual page and its documentation under PREFIX; the build
# keeps a manifest of what went where, and of the directories the install
# made, for make uninstall.
install:
	@scripts/install-deps.sh install
	cmake --preset install >/dev/null
	cmake --build --preset install
	@DESTDIR="$(DESTDIR)" scripts/install.sh build/install "$(PREFIX)"

# By the lists make install keeps in the documentation directory, so it needs
# nothing of build/ (make clean may have removed it): the same PREFIX and
# DESTDIR as the install.
uninstall:
	DESTDIR="$(DESTDIR)" cmake -DMANIFEST="$(DESTDIR)$(PREFIX)/share/doc/korvalen/install_manifest.txt" \
		-DDOCDIR=share/doc/korvalen -P packaging/uninstall.cmake

# The Debian architecture make deb and make cross-test build for: this
# machine's own unless given (ARCH=arm64, armhf, i386; s390x for cross-test).
ARCH ?= $(shell dpkg --print-architecture)

# build/deb/package/korvalen_<version>_<arch>.deb (build/deb-ARCH/... for
# another architecture), its dependencies computed.
deb:
	@scripts/install-deps.sh deb $(ARCH)
	@scripts/deb.sh $(ARCH)

# The packages for every architecture korvalen ships for, each checked by
# lintian (--pedantic; a tag of any level but information fails).
DEB_ARCHES = amd64 arm64 armhf i386
debs:
	@scripts/install-deps.sh debs
	@set -e; for arch in $(DEB_ARCHES); do $(MAKE) --no-print-directory deb ARCH=$$arch; done
	@scripts/lintian.sh $(DEB_ARCHES)

# make test's suite (the debug build) for ARCH, under qemu-user; CTEST_ARGS,
# when given, go to ctest (CTEST_ARGS='-R Readme' runs some).
cross-test:
	@scripts/install-deps.sh cross-test $(ARCH)
	@scripts/cross-test.sh $(ARCH) $(CTEST_ARGS)

# Windows x64, cross-built with MinGW-w64; the tests run under Wine.
windows:
	@scripts/install-deps.sh windows
	@scripts/windows.sh build

windows-test:
	@scripts/install-deps.sh windows-test
	@scripts/windows.sh test

# The same generated boards through the Linux build and the Windows build
# (under Wine), which must end alike (scripts/differential.sh).
differential:
	@scripts/install-deps.sh differential
	cmake --preset debug >/dev/null
	cmake --build --preset debug --target korvalen korvalen-diff-boards korvalen-diff-normalise
	cmake --preset windows-test >/dev/null
	cmake --build --preset windows-test --target korvalen
	@scripts/differential.sh build/debug build/windows-test

clean:
	@[ ! -d build/wine ] || scripts/wine.sh --stop
	rm -rf build

fuzz:
	@scripts/install-deps.sh fuzz
	@scripts/fuzz.sh $(or $(SECONDS_EACH),60)

bench:
	@scripts/install-deps.sh bench
	@scripts/bench.sh

# Every system call of a run failed, killed and interrupted at once, on a few
# boards (scripts/inject.sh, as root); SAMPLE=1 for the sampled sweep CI runs.
inject:
	@scripts/install-deps.sh inject
	cmake --preset debug >/dev/null
	cmake --build --preset debug --target korvalen korvalen-example korvalen-bench-bbs
	@scripts/inject.sh $(if $(SAMPLE),--sample) build/debug

# The whole of CI (.ci/run) in a new minimal Debian 12 root, as root.
fresh-check:
	@scripts/install-deps.sh fresh-check
	@scripts/fresh-root.sh
