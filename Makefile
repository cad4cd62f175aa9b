# Thin wrapper over the CMake presets. `make play` and `make test` install what is
# missing and build from scratch when there is no build tree yet.
JOBS ?= $(shell nproc)
ARGS ?=

.PHONY: deps play test test-sanitize fuzz bench soak content build-release build-test check-headers clean format

deps:
	@bash scripts/deps.sh

build-release: deps
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS)

build-test: deps
	@cmake --preset test >/dev/null
	@cmake --build --preset test -j $(JOBS)

play: build-release
	./build/release/app/zelvan $(ARGS)

test: build-test
	@ctest --preset test -j $(JOBS)

# The test build under AddressSanitizer and UndefinedBehaviorSanitizer (build/sanitize):
# the whole suite, then a 3,600-frame headless level on the sanitized binary.
test-sanitize: deps
	@cmake --preset sanitize >/dev/null
	@cmake --build --preset sanitize -j $(JOBS)
	@JOBS=$(JOBS) bash tests/sanitize/ctest.sh
	@bash tests/sanitize/level.sh build/sanitize/app/zelvan

# libFuzzer targets (clang, build/fuzz) over every outside input, FUZZ_SECONDS each.
fuzz: deps
	@bash scripts/deps.sh fuzz
	@cmake --preset fuzz >/dev/null
	@cmake --build --preset fuzz -j $(JOBS)
	@bash tests/fuzz/run.sh

# Every header compiled on its own, without the precompiled headers of the normal build.
check-headers: deps
	@cmake --preset test >/dev/null
	@cmake --build --preset test --target check_headers -j $(JOBS)

bench: build-release
	@bash bench/run.sh

# Long autoplay runs of the release build (1,000 levels) and the kill test; not in `test`.
soak: build-release build-test
	@bash scripts/soak.sh

# Regenerates the arena prefabs and their brick spots from tools/author/arenas.
content: deps
	@bash tools/author/regenerate.sh

clean:
	rm -rf build

format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i
