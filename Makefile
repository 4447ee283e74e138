# The two set-up commands: `make run` builds and starts the editor, `make test`
# builds and runs every test. Each installs on Debian what it is missing of
# the packages it needs, and no more: running needs only the compiler, CMake,
# terminfo and SDL2; the tests, benchmarks and fuzzers bring their own.

JOBS ?= $(shell nproc 2>/dev/null || echo 2)
BUILD ?= build
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
LAYERS_BUILD ?= build-layers
FUZZ_SECONDS ?= 60
CMAKE_FLAGS ?=
BENCH_FLAGS ?=
# `make run ARGS=LOGO.ANS` starts the editor with a file loaded.
ARGS ?=
# Where `make install` puts the programs, and where the built program looks
# for its data; DESTDIR is put in front of every installed path (staging).
PREFIX ?= /usr/local
DESTDIR ?=

# libansilove: the converter's PNG export (loaded when a picture is asked
# for); libpng: its tests read the pictures back.
RUN_PACKAGES = cmake g++ make pkg-config libncurses-dev libsdl2-dev libansilove-dev
# clang-format and clang-tidy: `make style`, the style check CI runs;
# acl (setfacl) and attr (setfattr): the tests that a save keeps a file's ACL
# and extended attributes.
TEST_PACKAGES = libgtest-dev libgmock-dev libbenchmark-dev libvterm-dev libpng-dev clang-format-14 clang-tidy-14 tmux acl attr
FUZZ_PACKAGES = clang libclang-rt-14-dev

CONFIGURE = cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRUZORUDA_WERROR=ON \
            -DCMAKE_INSTALL_PREFIX=$(PREFIX) $(CMAKE_FLAGS)
PROGRAMS = ruzoruda ruzoruda-convert

.PHONY: run programs install uninstall test build deps deps-run deps-test deps-fuzz bench fuzz style layers clean

# Installs the Debian packages of $(1) that are missing, as root or through sudo.
define install_missing
	@missing=""; for p in $(1); do \
	  dpkg -s $$p >/dev/null 2>&1 || missing="$$missing $$p"; done; \
	if [ -n "$$missing" ]; then \
	  echo "Installing:$$missing"; \
	  if [ "$$(id -u)" = 0 ]; then SUDO=""; else SUDO="sudo"; fi; \
	  $$SUDO apt-get update -qq && \
	  DEBIAN_FRONTEND=noninteractive $$SUDO apt-get install -y -qq --no-install-recommends $$missing; \
	fi
endef

deps-run:
	$(call install_missing,$(RUN_PACKAGES))
deps-test: deps-run
	$(call install_missing,$(TEST_PACKAGES))
deps-fuzz: deps-run
	$(call install_missing,$(FUZZ_PACKAGES))
deps: deps-test deps-fuzz

# The two programs only. A build directory made here has the tests and the
# benchmarks off; one that `make build` made keeps them, unbuilt.
programs: deps-run
	if [ -f $(BUILD)/CMakeCache.txt ]; then extra=""; \
	else extra="-DRUZORUDA_TESTS=OFF -DRUZORUDA_BENCH=OFF"; fi; \
	$(CONFIGURE) $$extra
	cmake --build $(BUILD) -j $(JOBS) --target $(PROGRAMS)

run: programs
	./$(BUILD)/ruzoruda $(ARGS)

# The programs, their manual pages and the sample RUZORUDA.CTL under PREFIX
# (bin/, share/man/man1/, share/ruzoruda/).
install: programs
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD)

# What the last `make install` from $(BUILD) put there (give the same DESTDIR).
uninstall:
	@if [ ! -f $(BUILD)/install_manifest.txt ]; then echo "nothing installed from $(BUILD)"; exit 1; fi
	sed 's|^|$(DESTDIR)|' $(BUILD)/install_manifest.txt | xargs -d '\n' rm -f --
	rmdir "$(DESTDIR)$(PREFIX)/share/ruzoruda" 2>/dev/null || true
	rmdir "$(DESTDIR)$(PREFIX)/libexec/ruzoruda" 2>/dev/null || true

# Everything: the programs, the tests and the benchmarks.
build: deps-test
	$(CONFIGURE) -DRUZORUDA_TESTS=ON -DRUZORUDA_BENCH=ON
	cmake --build $(BUILD) -j $(JOBS)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DRUZORUDA_WERROR=ON -DRUZORUDA_SANITIZE=ON \
	  -DRUZORUDA_BENCH=OFF $(CMAKE_FLAGS)
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --output-on-failure -j $(JOBS)

# Every C++ file held to .clang-format, and the ones changed against main
# (or in the last commit) to .clang-tidy; see .ci/style.
style: deps-test
	$(CONFIGURE) -DRUZORUDA_TESTS=ON -DRUZORUDA_BENCH=ON >/dev/null
	JOBS=$(JOBS) ./.ci/style $(BUILD)

# Every figure in one run; the budget summary follows the table on stderr.
# BENCH_FLAGS passes options on, e.g. BENCH_FLAGS=--benchmark_filter=interpreter
bench: build
	./$(BUILD)/bench/ruzoruda_bench $(BENCH_FLAGS)

# Each layer alone: every layer a shared library linked against only the
# layers below it, with undefined symbols refused, so that a call upward
# fails to link (an include upward fails in every build).
layers: deps-run
	cmake -S . -B $(LAYERS_BUILD) -DCMAKE_BUILD_TYPE=Debug -DRUZORUDA_WERROR=ON -DRUZORUDA_LAYER_CHECK=ON \
	  -DRUZORUDA_TESTS=OFF -DRUZORUDA_BENCH=OFF $(CMAKE_FLAGS)
	cmake --build $(LAYERS_BUILD) -j $(JOBS)

fuzz: deps-fuzz
	cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
	  -DRUZORUDA_FUZZ=ON -DRUZORUDA_BENCH=OFF $(CMAKE_FLAGS)
	cmake --build $(FUZZ_BUILD) -j $(JOBS)
	FUZZ_SECONDS=$(FUZZ_SECONDS) ./fuzz/run-all $(FUZZ_BUILD)/fuzz

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD) $(LAYERS_BUILD)
