# Two entry points for a fresh Debian 12 machine: `make run` and `make test`.
# Each first installs whatever Debian packages are missing (scripts/setup.sh).
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: run test build setup configure bench clean

setup:
	@bash scripts/setup.sh

configure: setup
	@cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

run: build
	@$(BUILD)/app/vellamor $(ARGS)

bench: configure
	@cmake --build $(BUILD) -j $(JOBS) --target vellamor_bench

clean:
	rm -rf $(BUILD)
