# Quick start: `make demo` renders the built-in test card, `make test` builds and runs the tests.
# Both install missing Debian packages first (as root) and build into build/.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all setup configure build test demo clean

all: build

setup:
	@bash scripts/setup.sh

configure: setup
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# Only what the demo runs (the tool and the plug-in), with the build's output kept in a log that is
# shown when the build fails.
demo: configure
	@cmake --build $(BUILD) -j $(JOBS) --target lumacurve LumaCurve > $(BUILD)/demo-build.log 2>&1 \
	  || { cat $(BUILD)/demo-build.log >&2; exit 1; }
	@bash scripts/demo.sh $(BUILD)

clean:
	rm -rf $(BUILD)
