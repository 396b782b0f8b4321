# make run   - install what is missing, build (Release) and start the editor
# make test  - install what is missing, build, run every test; then again under ASan and UBSan
# make bench - Release build, then every benchmark with its peers' figures beside ours
# make fuzz  - libFuzzer builds (clang) of the fuzz targets, each run for FUZZ_SECONDS
# make install - Release build, installed under PREFIX (default /usr/local); DESTDIR is honoured
.PHONY: all deps build run test test-release test-asan bench fuzz install clean

JOBS ?= $(shell nproc)
PREFIX ?= /usr/local
FUZZ_SECONDS ?= 300
CMAKE_COMMON = -G Ninja -Wno-dev

all: build

deps:
	@scripts/install-deps

build: deps
	@cmake -S . -B build $(CMAKE_COMMON) -DCMAKE_BUILD_TYPE=Release >/dev/null
	@cmake --build build -j $(JOBS)

run: build
	./build/scrivlet $(ARGS)

test: deps test-release test-asan

test-release:
	@cmake -S . -B build $(CMAKE_COMMON) -DCMAKE_BUILD_TYPE=Release -DSCRIVLET_WERROR=ON >/dev/null
	@cmake --build build -j $(JOBS)
	cd build && ctest --output-on-failure -j $(JOBS) --timeout 300

test-asan:
	@cmake -S . -B build-asan $(CMAKE_COMMON) -DCMAKE_BUILD_TYPE=Debug -DSCRIVLET_WERROR=ON \
		-DSCRIVLET_SANITIZE=ON -DSCRIVLET_BENCH=OFF >/dev/null
	@cmake --build build-asan -j $(JOBS)
	cd build-asan && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
		LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp \
		UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
		ctest --output-on-failure -j $(JOBS) --timeout 600

bench: build
	scripts/run-benchmarks

install: build
	cmake --install build --prefix $(PREFIX)

fuzz: deps
	@cmake -S . -B build-fuzz $(CMAKE_COMMON) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
		-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DSCRIVLET_FUZZ=ON \
		-DSCRIVLET_SANITIZE=ON -DSCRIVLET_TESTS=ON -DSCRIVLET_BENCH=OFF >/dev/null
	@cmake --build build-fuzz -j $(JOBS) --target $$(cd build-fuzz && ninja -t targets all | grep -o '^fuzz_[a-z_]*' | sort -u)
	@for f in build-fuzz/tests/fuzz/fuzz_*; do \
		name=$${f##*/fuzz_}; mkdir -p build-fuzz/corpus/$$name; \
		echo "fuzzing $$name for $(FUZZ_SECONDS) s"; \
		$$f -max_total_time=$(FUZZ_SECONDS) build-fuzz/corpus/$$name tests/fuzz/corpus/$$name || exit 1; \
	done

clean:
	rm -rf build build-asan build-fuzz
