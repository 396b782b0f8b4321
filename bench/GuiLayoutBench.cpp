// Lays out a tree of 201 widgets (a column of 10 rows of 19 panes) as the GUI does every frame,
// counting the heap allocations the layout makes and timing it.
#include "bench/BenchSupport.h"
#include "gui/BlankWidget.h"
#include "gui/ContainerHori.h"
#include "gui/ContainerVert.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace {

std::atomic<long> g_allocations{0};

} // namespace

// Every allocation of the process goes through here, so the count covers the layout completely.
void* operator new(std::size_t size) {
    ++g_allocations;
    if (void* block = std::malloc(size ? size : 1))
        return block;
    throw std::bad_alloc();
}
void operator delete(void* block) noexcept {
    std::free(block);
}
void operator delete(void* block, std::size_t) noexcept {
    std::free(block);
}

int main() {
    constexpr int kRows = 10;
    constexpr int kPanes = 19;
    ContainerVert root("Root", nullptr, 100);
    std::vector<std::unique_ptr<ContainerHori>> rows;
    std::vector<std::unique_ptr<BlankWidget>> panes;
    for (int r = 0; r < kRows; ++r) {
        rows.push_back(std::make_unique<ContainerHori>("Row" + std::to_string(r), &root, 100));
        for (int p = 0; p < kPanes; ++p) {
            panes.push_back(
                std::make_unique<BlankWidget>("Pane" + std::to_string(r) + "_" + std::to_string(p),
                                              rows.back().get(), 40 + (p * 7) % 50));
            if (p % 5 == 4)
                panes.back()->SetResizable(false);
            rows.back()->AddChild(panes.back().get());
        }
        rows.back()->SetHeight(60 + r * 5);
        root.AddChild(rows.back().get());
    }
    const int widgets = 1 + kRows + kRows * kPanes;

    // The window changes size now and then; most frames lay out the same size again.
    auto layOut = [&](int frame) { root.SetRect(4, 4, 1912 - (frame / 100) % 3, 1072); };
    for (int frame = 0; frame < 1000; ++frame)
        layOut(frame);

    const long before = g_allocations.load();
    constexpr int kFrames = 20000;
    for (int frame = 0; frame < kFrames; ++frame)
        layOut(frame);
    const long allocations = g_allocations.load() - before;

    std::vector<double> perLayout;
    for (int batch = 0; batch < 50; ++batch) {
        const BenchClock::time_point start = BenchClock::now();
        for (int frame = 0; frame < 1000; ++frame)
            layOut(frame);
        perLayout.push_back(MillisecondsSince(start)); // ms per 1000 = us per layout
    }
    std::printf("layout of %d widgets: median %.2f us, mean %.2f us per frame (goal <= 20 us)\n",
                widgets, Median(perLayout), Mean(perLayout));
    std::printf("allocations in %d layouts: %ld (goal 0)\n", kFrames, allocations);
    return allocations == 0 ? 0 : 1;
}
