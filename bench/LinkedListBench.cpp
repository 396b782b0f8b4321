// Access by index into a list of 100,000 lines: our list with its position cache beside a
// standard list (which walks from the front every time) and a vector (direct indexing).
#include "core/LinkedList.h"

#include <benchmark/benchmark.h>

#include <iterator>
#include <list>
#include <vector>

namespace {

constexpr int kCount = 100000;

void SequentialLinkedList(benchmark::State& state) {
    LinkedList<int> list;
    for (int i = 0; i < kCount; ++i)
        list.PutDataLast(i);
    for (auto _ : state) {
        long long sum = 0;
        for (int i = 0; i < kCount; ++i)
            sum += list.GetDataAt(i);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}

void SequentialStdList(benchmark::State& state) {
    // Index access from the front is quadratic; a tenth of the walk keeps the run short.
    std::list<int> list;
    for (int i = 0; i < kCount; ++i)
        list.push_back(i);
    for (auto _ : state) {
        long long sum = 0;
        for (int i = 0; i < kCount / 10; ++i)
            sum += *std::next(list.begin(), i);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * (kCount / 10));
}

void SequentialVector(benchmark::State& state) {
    std::vector<int> vector(kCount);
    for (int i = 0; i < kCount; ++i)
        vector[static_cast<size_t>(i)] = i;
    for (auto _ : state) {
        long long sum = 0;
        for (int i = 0; i < kCount; ++i)
            sum += vector[static_cast<size_t>(i)];
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}

// Editing near the last visited line: insert and remove around a moving position.
void LocalEditsLinkedList(benchmark::State& state) {
    LinkedList<int> list;
    for (int i = 0; i < kCount; ++i)
        list.PutDataLast(i);
    int at = kCount / 2;
    for (auto _ : state) {
        list.PutDataAtIndex(1, at);
        list.RemoveDataAt(at + 1);
        at = at + 3 < kCount - 3 ? at + 3 : kCount / 2;
    }
    state.SetItemsProcessed(state.iterations());
}

void LocalEditsVector(benchmark::State& state) {
    std::vector<int> vector(kCount);
    int at = kCount / 2;
    for (auto _ : state) {
        vector.insert(vector.begin() + at, 1);
        vector.erase(vector.begin() + at + 1);
        at = at + 3 < kCount - 3 ? at + 3 : kCount / 2;
    }
    state.SetItemsProcessed(state.iterations());
}

} // namespace

BENCHMARK(SequentialLinkedList);
BENCHMARK(SequentialStdList);
BENCHMARK(SequentialVector);
BENCHMARK(LocalEditsLinkedList);
BENCHMARK(LocalEditsVector);
BENCHMARK_MAIN();
