# SPDX-License-Identifier: MIT
# Quick start: `make run` (build and start pixbake in examples/) and `make test`;
# `make package` for the Debian package.
# Both install what is missing on a Debian 12 machine first.
# Warnings are errors in every build (CMAKE_FLAGS=-DQUARZINE_WERROR=OFF lets
# them pass). The programs land in $(BUILD)/bin/, the test programs in
# $(BUILD)/tests/. Compiles go through ccache when it is installed; it is
# optional (apt-get install ccache), and a clone in another folder shares its
# cache.

BUILD      ?= build
BUILD_SAN  ?= build-sanitize
BUILD_BENCH?= build-bench
BUILD_FUZZ ?= build-fuzz
BUILD_PACKAGE ?= build-package
PREFIX     ?= /usr/local
JOBS       ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS?=
FUZZ_SECONDS ?= 60

BUILD_PACKAGES = cmake g++ make pkg-config libgtest-dev libgmock-dev libglib2.0-dev \
                 libgif-dev libstb-dev libedit-dev libchafa-dev \
                 libcli11-dev libspng-dev
# The shells the completion tests ask.
TEST_PACKAGES  = $(BUILD_PACKAGES) tmux man-db groff-base bash-completion zsh fish
BENCH_PACKAGES = $(BUILD_PACKAGES) libbenchmark-dev valgrind
FUZZ_PACKAGES  = $(BUILD_PACKAGES) clang libclang-rt-14-dev
# dpkg-shlibdeps and dpkg-buildflags; `file`, objcopy and readelf for CPack.
PACKAGE_PACKAGES = $(BUILD_PACKAGES) dpkg-dev file binutils gzip lintian

.PHONY: all build build-run run test test-main test-sanitize bench fuzz fuzz-ci install clean \
        deps-build deps-test deps-bench deps-fuzz

all: build

deps-build:
	@scripts/install-packages $(BUILD_PACKAGES)
deps-test:
	@scripts/install-packages $(TEST_PACKAGES)
deps-bench:
	@scripts/install-packages $(BENCH_PACKAGES)
deps-fuzz:
	@scripts/install-packages $(FUZZ_PACKAGES)
deps-package:
	@scripts/install-packages $(PACKAGE_PACKAGES)

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)

build: deps-build $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

# Only what `make run` runs, and the libraries they link; `make test` builds the rest.
RUN_TARGETS = pixbake make_samples

build-run: deps-build $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS) --target $(RUN_TARGETS)

# Writes the sample pictures (CARD.GIF, STRIP.GIF) into examples/ first, unless they are there.
run: build-run
	cd examples && ../$(BUILD)/bin/make_samples . && ../$(BUILD)/bin/pixbake

# The whole suite, then the whole suite again under AddressSanitizer and UBSan.
test: deps-test test-main test-sanitize

test-main: deps-test $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

test-sanitize: deps-test
	cmake -S . -B $(BUILD_SAN) -DQUARZINE_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug $(CMAKE_FLAGS)
	cmake --build $(BUILD_SAN) -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --test-dir $(BUILD_SAN) --output-on-failure -j $(JOBS)

bench: deps-bench
	cmake -S . -B $(BUILD_BENCH) -DCMAKE_BUILD_TYPE=Release -DQUARZINE_TESTS=OFF -DQUARZINE_BENCH=ON $(CMAKE_FLAGS)
	cmake --build $(BUILD_BENCH) -j $(JOBS)
	bench/run $(BUILD_BENCH)

fuzz: deps-fuzz
	CC=clang CXX=clang++ cmake -S . -B $(BUILD_FUZZ) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DQUARZINE_TESTS=OFF -DQUARZINE_FUZZ=ON $(CMAKE_FLAGS)
	cmake --build $(BUILD_FUZZ) -j $(JOBS)
	fuzz/run $(BUILD_FUZZ) $(FUZZ_SECONDS)

# The Debian package quarzine_VERSION_ARCH.deb, and quarzine-dbgsym beside it,
# in $(BUILD_PACKAGE)/ (cmake/Packaging.cmake); scripts/check-package checks
# them. Built with Debian's hardening flags but _FORTIFY_SOURCE, whose
# declarations make GCC warn where host/replacing_file.cpp drops a result
# with a plain (void), and warnings are errors.
.PHONY: package deps-package
package: deps-package
	export DEB_BUILD_MAINT_OPTIONS=hardening=+all,-fortify; \
	cmake -S . -B $(BUILD_PACKAGE) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUARZINE_TESTS=OFF \
	  -DCMAKE_C_FLAGS="$$(dpkg-buildflags --get CPPFLAGS) $$(dpkg-buildflags --get CFLAGS)" \
	  -DCMAKE_CXX_FLAGS="$$(dpkg-buildflags --get CPPFLAGS) $$(dpkg-buildflags --get CXXFLAGS)" \
	  -DCMAKE_EXE_LINKER_FLAGS="$$(dpkg-buildflags --get LDFLAGS)" $(CMAKE_FLAGS)
	cmake --build $(BUILD_PACKAGE) -j $(JOBS)
	rm -f $(BUILD_PACKAGE)/*.deb $(BUILD_PACKAGE)/*.ddeb
	cd $(BUILD_PACKAGE) && cpack -G DEB

# `make clean` removes the package's build folder too.
.PHONY: clean-package
clean: clean-package
clean-package:
	rm -rf $(BUILD_PACKAGE)

install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

# Removes what `make install` installed from this build folder (its
# install_manifest.txt), under the same PREFIX and DESTDIR.
.PHONY: uninstall
uninstall:
	scripts/uninstall "$(BUILD)" "$(PREFIX)"

clean:
	rm -rf $(BUILD) $(BUILD_SAN) $(BUILD_BENCH) $(BUILD_FUZZ) $(BUILD_DIST)

# The source tarball $(BUILD_DIST)/quarzine-VERSION.tar.gz: what git tracks
# at HEAD, nothing untracked. The version is project()'s in CMakeLists.txt.
# git archive stamps every file with the commit's time and gzip -n leaves out
# its own name and time, so the same commit gives the same bytes.
BUILD_DIST ?= build-dist
DIST_VERSION = $(shell sed -n 's/^project.* VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
DIST_NAME = quarzine-$(DIST_VERSION)

.PHONY: dist
dist:
	@test -n "$(DIST_VERSION)" || { echo "dist: no VERSION in CMakeLists.txt's project()" >&2; exit 1; }
	@test "$$(git rev-parse --show-toplevel 2>/dev/null)" = "$$(pwd -P)" || \
	  { echo "dist: needs the git checkout of this folder (the tarball is made from HEAD)" >&2; exit 1; }
	@test -z "$$(git status --porcelain)" || \
	  echo "dist: warning: the working tree differs from HEAD (git status); the tarball holds HEAD only" >&2
	mkdir -p $(BUILD_DIST)
	rm -f $(BUILD_DIST)/$(DIST_NAME).tar $(BUILD_DIST)/$(DIST_NAME).tar.gz
	git archive --format=tar --prefix=$(DIST_NAME)/ -o $(BUILD_DIST)/$(DIST_NAME).tar HEAD
	gzip -n -9 -f $(BUILD_DIST)/$(DIST_NAME).tar
	@echo "dist: $(BUILD_DIST)/$(DIST_NAME).tar.gz holds $$(git rev-parse --short HEAD)"
