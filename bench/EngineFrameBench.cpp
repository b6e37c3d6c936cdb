#include <benchmark/benchmark.h>

#include "platform/engine/Engine.h"

namespace {

struct Idle : Platform::Behaviour {
    void Update() override {}
};

// One frame of an engine holding 1,000 started components that do nothing.
void BM_EngineFrameWith1000IdleComponents(benchmark::State& state) {
    Platform::Engine engine;
    for (int i = 0; i < 1000; ++i) Platform::GameObject::Create("idle")->AddComponent<Idle>();
    engine.StepFrame();
    for (auto _ : state) engine.StepFrame();
}
BENCHMARK(BM_EngineFrameWith1000IdleComponents);

}  // namespace
