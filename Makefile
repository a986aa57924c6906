# The project's commands. `make run` and `make test` do all set-up on a fresh Debian 12 machine.
CMAKE_GEN    := -G Ninja
BUILD        := build
WERROR       ?= OFF
FUZZ_SECONDS ?= 20
FUZZ_JOBS    ?= 2
JOBS         ?= $(shell nproc)

.PHONY: all deps run test bench bench-peers fuzz gallery clean release

all: release

deps:
	@tools/install-deps.sh core

$(BUILD)/release/build.ninja: | deps
	cmake -S . -B $(BUILD)/release $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release -DZYL_BUILD_TESTS=OFF -DZYL_WERROR=$(WERROR)

release: deps $(BUILD)/release/build.ninja
	cmake --build $(BUILD)/release -j $(JOBS)

# The window where a display exists; elsewhere its picture, written through --snapshot.
run: release
	@if [ -n "$$DISPLAY" ] || [ -n "$$WAYLAND_DISPLAY" ]; then \
	  $(BUILD)/release/app/membl-demo; \
	else \
	  $(BUILD)/release/app/membl-demo --snapshot $(BUILD)/release/membl-demo.png && \
	  echo "No display here: wrote the window's picture to $(BUILD)/release/membl-demo.png; on a desktop, 'make run' (or $(BUILD)/release/app/membl-demo) opens the window."; \
	fi

test: deps
	cmake -S . -B $(BUILD)/test $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" \
	      -DZYL_SANITIZE=ON -DZYL_WERROR=$(WERROR)
	cmake --build $(BUILD)/test -j $(JOBS)
	cd $(BUILD)/test && ctest --output-on-failure -j $(JOBS)

bench:
	@tools/install-deps.sh core bench
	cmake -S . -B $(BUILD)/bench $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release -DZYL_BUILD_TESTS=OFF -DZYL_BUILD_BENCH=ON
	cmake --build $(BUILD)/bench -j $(JOBS)
	@set -e; for b in $(BUILD)/bench/bench/*_bench; do echo "== $$b"; $$b --benchmark_repetitions=5 --benchmark_report_aggregates_only=true; done
	@if [ -f bench/compare_sklearn.py ]; then python3 bench/compare_sklearn.py; fi
	@if [ -f bench/compare_matplotlib.py ]; then python3 bench/compare_matplotlib.py; fi
	@BUILD=$(BUILD) python3 bench/compare_snapshot.py

# The same jobs drawn by our chart and by QCustomPlot (Qt 6) and Qwt (Qt 5), and the learner's
# index against nanoflann, alternately, as a table of ratios (bench/compare_peers.py). The peer
# programs are a CMake project of their own (bench/peers/): the library's build never needs them.
bench-peers:
	@tools/install-deps.sh core bench
	cmake -S bench/peers -B $(BUILD)/peers $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BUILD)/peers -j $(JOBS)
	@BUILD=$(BUILD) python3 bench/compare_peers.py

# Every fuzz target for FUZZ_SECONDS each from its seeds and dictionary, on FUZZ_JOBS processes;
# one summary line per target at the end (tools/run-fuzz.sh).
fuzz:
	@tools/install-deps.sh core fuzz
	CXX=clang++-14 cmake -S . -B $(BUILD)/fuzz $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	      -DZYL_BUILD_TESTS=OFF -DZYL_BUILD_APPS=OFF -DZYL_BUILD_QT=OFF -DZYL_BUILD_EXAMPLES=OFF -DZYL_BUILD_FUZZ=ON
	cmake --build $(BUILD)/fuzz -j $(JOBS)
	@tools/run-fuzz.sh $(BUILD)/fuzz $(FUZZ_SECONDS) $(FUZZ_JOBS)

# Regenerates the pictures under docs/: every gallery_<name> program writes docs/<name>.png.
gallery: deps
	cmake -S . -B $(BUILD)/release $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release -DZYL_BUILD_TESTS=ON
	cmake --build $(BUILD)/release -j $(JOBS)
	@set -e; for g in $$(find $(BUILD)/release -type f -name 'gallery_*' -perm -u+x); do \
	  n=$$(basename $$g); n=$${n#gallery_}; echo "== docs/$$n.png"; $$g docs/$$n.png; done

clean:
	rm -rf $(BUILD)
