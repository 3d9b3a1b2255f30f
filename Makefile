# Wendlow — the two commands are `make run` and `make test`.
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: deps build run test bench tsan fuzz fuzz-smoke clean

deps:
	@scripts/install-deps

build: deps
	cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DWENDLOW_TESTS=OFF $(CMAKE_FLAGS)
	cmake --build build -j $(JOBS)

run: build
	build/bin/wendlow play

# The test and ThreadSanitizer trees keep assertions: RelWithDebInfo without NDEBUG, so the
# main-thread checks and every other assert run under the tests. Release (`make build`) has none.
WITH_ASSERTS = -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -g"

# The test tree: AddressSanitizer and UndefinedBehaviorSanitizer, every test in parallel,
# then each fuzz target for a short bounded time.
test: deps
	cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DWENDLOW_SANITIZE=ON $(WITH_ASSERTS) $(CMAKE_FLAGS)
	cmake --build build-test -j $(JOBS)
	cd build-test && UBSAN_OPTIONS=print_stacktrace=1 \
		ctest --output-on-failure -j $(JOBS) --timeout 600
	@$(MAKE) --no-print-directory fuzz-smoke

bench: deps
	cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DWENDLOW_TESTS=OFF -DWENDLOW_BENCH=ON $(CMAKE_FLAGS)
	cmake --build build-bench -j $(JOBS)
	@for b in build-bench/bin/bench_*; do [ -x "$$b" ] && { echo "== $$b"; "$$b" --benchmark_min_time=0.2 || exit 1; }; done; true
	@scripts/sim-bench build-bench/bin/wendlow

# The tests that cross threads: those labelled tsan (a `// ctest-label: tsan` line above the test).
tsan: deps
	cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DWENDLOW_TSAN=ON $(WITH_ASSERTS) $(CMAKE_FLAGS)
	cmake --build build-tsan -j $(JOBS)
	cd build-tsan && TSAN_OPTIONS="halt_on_error=1 suppressions=$(CURDIR)/scripts/tsan.supp" ctest --output-on-failure -j $(JOBS) -L tsan

fuzz: deps
	cmake -S fuzz -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
		-DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_C_COMPILER=clang-14
	cmake --build build-fuzz -j $(JOBS)

# Each fuzz target for FUZZ_SECONDS on its seed corpus; part of `make test`.
FUZZ_SECONDS ?= 15
fuzz-smoke: fuzz
	@scripts/fuzz-smoke build-fuzz $(FUZZ_SECONDS)

clean:
	rm -rf build build-test build-bench build-tsan build-fuzz
