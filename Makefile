# Quick start: `make demo` renders the built-in test card, `make test` builds and runs the tests.
# Both install missing Debian packages first (as root) and build into build/.
# `make format` formats every tracked C++ file; `make format-check` lists those that differ.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
# Pinned: another clang-format release lays some constructs out differently, so CI and every
# developer must run this one.
CLANG_FORMAT := clang-format-14
FORMAT_FILES = git ls-files '*.cpp' '*.h'
REQUIRE_CLANG_FORMAT = command -v $(CLANG_FORMAT) > /dev/null || { \
  echo "$@: $(CLANG_FORMAT) not found; install the Debian package clang-format-14" >&2; exit 1; }

.PHONY: all setup configure build test demo bench clean format format-check fuzz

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

# The performance report: every benchmark behind the README's table, one core pinned (CORE=N),
# printed as Markdown (the build's output goes to a log, shown when the build fails). Takes
# several minutes; run it on an idle machine.
bench: configure
	@cmake --build $(BUILD) -j $(JOBS) --target bench_render bench_frei0r lumacurve_frei0r LumaCurve \
	  > $(BUILD)/bench-build.log 2>&1 || { cat $(BUILD)/bench-build.log >&2; exit 1; }
	@bash bench/report.sh $(BUILD)

format: setup
	@$(REQUIRE_CLANG_FORMAT)
	@$(FORMAT_FILES) | xargs $(CLANG_FORMAT) -i

format-check: setup
	@$(REQUIRE_CLANG_FORMAT)
	@differ=$$($(FORMAT_FILES) | while IFS= read -r file; do \
	  $(CLANG_FORMAT) "$$file" | cmp -s - "$$file" || echo "$$file"; done); \
	if [ -n "$$differ" ]; then \
	  echo "format-check: not formatted as $(CLANG_FORMAT) formats them (make format fixes):" >&2; \
	  echo "$$differ" | sed 's/^/  /' >&2; exit 1; fi

# The fuzz targets under libFuzzer (clang, both sanitizers), FUZZ_SECONDS each (default 60).
fuzz: setup
	@bash scripts/fuzz.sh

clean:
	rm -rf $(BUILD)
