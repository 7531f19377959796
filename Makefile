# Two entry points for a fresh Debian 12 machine: `make run` and `make test`.
# The first run installs whatever Debian packages are missing (scripts/setup.sh) and
# configures the build folder. Later runs skip both unless the setup script or CMAKE_FLAGS
# changed or the build folder is gone (Ninja re-runs CMake by itself when a CMakeLists.txt
# changes), so an unchanged build starts at once. `make setup` and `make configure` force
# them.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

SETUP_DONE := $(BUILD)/.setup-done
FLAGS_USED := $(BUILD)/.cmake-flags

.PHONY: run test build setup configure bench pictures install uninstall clean FORCE

$(SETUP_DONE): scripts/setup.sh
	@bash scripts/setup.sh
	@mkdir -p $(BUILD) && touch $@

# Rewritten only when the flags differ from the last configure's.
$(FLAGS_USED): export VELLAMOR_CMAKE_FLAGS = $(CMAKE_FLAGS)
$(FLAGS_USED): FORCE
	@mkdir -p $(BUILD)
	@printf '%s\n' "$$VELLAMOR_CMAKE_FLAGS" | cmp -s - $@ || printf '%s\n' "$$VELLAMOR_CMAKE_FLAGS" >$@

$(BUILD)/build.ninja: $(SETUP_DONE) $(FLAGS_USED)
	@cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS) >/dev/null

setup:
	@bash scripts/setup.sh
	@mkdir -p $(BUILD) && touch $(SETUP_DONE)

configure: setup
	@cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS) >/dev/null

build: $(BUILD)/build.ninja
	@cmake --build $(BUILD) -j $(JOBS)

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

run: build
	@$(BUILD)/app/vellamor $(ARGS)

# The program (bin/vellamor, its core and the window's modules in lib/vellamor), its desktop entry and
# icons under PREFIX (default /usr/local), so the desktop lists the app.
PREFIX ?= /usr/local
install: build
	@cmake --install $(BUILD) --prefix $(PREFIX)

# Removes exactly what the last `make install` from this build folder wrote, as listed in
# the manifest cmake kept of it (so PREFIX plays no part), and lib/vellamor once empty.
uninstall:
	@bash scripts/uninstall.sh $(BUILD)/install_manifest.txt

bench: $(BUILD)/build.ninja
	@cmake --build $(BUILD) -j $(JOBS) --target vellamor_bench

# The README's pictures of the window (docs/window.png, docs/transactions.png), drawn again
# from a generated workspace after a change of look; `make test` fails while they are stale.
pictures: $(BUILD)/build.ninja
	@cmake --build $(BUILD) -j $(JOBS) --target vellamor_pictures
	@bash tests/support/qt/with-display.sh $(BUILD)/bench/vellamor_pictures docs

clean:
	rm -rf $(BUILD)
