// Cost of a frame of agent sight rays through the physics service (cached shapes
// and bounding-volume tree) against a brute-force loop over every collider in the
// same run: 200 agents cast 3 rays each among 200 static boxes (the agents' own
// capsules are colliders too). Goal: well under 2 ms per frame; the ratio shows what
// the broad phase saves. And the moving-scene ratio: rays with one mover stepping
// before each of them against the same rays in a still scene, at 100 and at 1000
// colliders (goal: at most 1.3x: a move costs the next query the mover, not the world).
// Depends on engine/physics and Google Benchmark.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "bench/BenchRatio.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/World.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Shapes.h"

namespace {

constexpr int kBoxes = 200;
constexpr int kAgents = 200;
constexpr int kRaysPerAgent = 3;
constexpr float kSight = 50;

struct Scene {
    eng::World world;
    std::vector<eng::Transform*> agents;
    std::vector<eng::CharacterController*> capsules;
    int frame = 0;
    // With `characters`, the agents carry character capsules on a floor and walk by Move().
    explicit Scene(bool characters = false) {
        eng::Log::SetEcho(false);
        world.MakeCurrent();
        eng::Random::InitState(11);
        for (int i = 0; i < kBoxes; ++i) {
            eng::GameObject* go = world.CreateObject("box");
            go->transform()->SetPosition({eng::Random::Range(-50.0f, 50.0f), 1, eng::Random::Range(-50.0f, 50.0f)});
            go->transform()->SetRotation(eng::Quaternion::Euler(0, eng::Random::Range(0.0f, 90.0f), 0));
            go->AddComponent<eng::BoxCollider>()->size = {eng::Random::Range(1.0f, 4.0f), 2, eng::Random::Range(1.0f, 4.0f)};
        }
        for (int i = 0; i < kAgents; ++i) {
            eng::GameObject* go = world.CreateObject("agent");
            go->layer = 8;
            go->transform()->SetPosition({eng::Random::Range(-50.0f, 50.0f), 0, eng::Random::Range(-50.0f, 50.0f)});
            go->transform()->SetRotation(eng::Quaternion::Euler(0, eng::Random::Range(0.0f, 360.0f), 0));
            if (characters) {
                auto* cc = go->AddComponent<eng::CharacterController>();
                cc->center = {0, 1, 0};
                capsules.push_back(cc);
            } else {
                go->AddComponent<eng::CapsuleCollider>()->center = {0, 1, 0};
            }
            agents.push_back(go->transform());
        }
        if (characters) {
            eng::GameObject* floor = world.CreateObject("floor");
            floor->transform()->SetPosition({0, -0.5f, 0});
            floor->AddComponent<eng::BoxCollider>()->size = {120, 1, 120};
        }
        world.Step(0.02);
    }
    // The eye ray directions of an agent: ahead and 30 degrees to each side.
    static void Directions(const eng::Transform* t, eng::Vector3 out[kRaysPerAgent]) {
        eng::Quaternion r = t->rotation();
        out[0] = r * eng::Vector3::Forward();
        out[1] = r * eng::Quaternion::Euler(0, 30, 0) * eng::Vector3::Forward();
        out[2] = r * eng::Quaternion::Euler(0, -30, 0) * eng::Vector3::Forward();
    }
    void Walk(eng::Transform* t) {
        float s = (frame % 2 == 0) ? 0.05f : -0.05f;  // back and forth: the scene stays the same
        t->SetPosition(t->position() + t->rotation() * eng::Vector3(0, 0, s));
    }
};

// Every collider tested against every ray, with the world shapes computed once per frame.
void BruteForce(benchmark::State& state) {
    Scene scene;
    auto& pw = scene.world.Service<eng::PhysicsWorld>();
    int hits = 0;
    for (auto _ : state) {
        std::vector<eng::phys::WorldShape> shapes;
        shapes.reserve(pw.Colliders().size());
        for (eng::Collider* c : pw.Colliders()) shapes.push_back(eng::phys::MakeWorldShape(c->Def(), *c->transform()));
        for (eng::Transform* a : scene.agents) {
            eng::Vector3 eye = a->position() + eng::Vector3(0, 1.6f, 0), dirs[kRaysPerAgent];
            Scene::Directions(a, dirs);
            for (auto& d : dirs) {
                float best = kSight;
                bool any = false;
                for (auto& s : shapes) {
                    float t;
                    eng::Vector3 n;
                    if (s.RayEntry(eye, d, best, t, n)) {
                        best = t;
                        any = true;
                    }
                }
                hits += any;
            }
        }
        benchmark::DoNotOptimize(hits);
    }
    state.counters["rays/frame"] = kAgents * kRaysPerAgent;
}

void PhysicsStill(benchmark::State& state) {
    Scene scene;
    int hits = 0;
    for (auto _ : state) {
        for (eng::Transform* a : scene.agents) {
            eng::Vector3 eye = a->position() + eng::Vector3(0, 1.6f, 0), dirs[kRaysPerAgent];
            Scene::Directions(a, dirs);
            for (auto& d : dirs) {
                eng::RaycastHit hit;
                hits += eng::Physics::Raycast(eye, d, hit, kSight);
            }
        }
        benchmark::DoNotOptimize(hits);
    }
    state.counters["rays/frame"] = kAgents * kRaysPerAgent;
}

// Each agent steps, then looks: every query follows a transform change.
void PhysicsMoving(benchmark::State& state) {
    Scene scene;
    int hits = 0;
    for (auto _ : state) {
        ++scene.frame;
        for (eng::Transform* a : scene.agents) {
            scene.Walk(a);
            eng::Vector3 eye = a->position() + eng::Vector3(0, 1.6f, 0), dirs[kRaysPerAgent];
            Scene::Directions(a, dirs);
            for (auto& d : dirs) {
                eng::RaycastHit hit;
                hits += eng::Physics::Raycast(eye, d, hit, kSight);
            }
        }
        benchmark::DoNotOptimize(hits);
    }
    state.counters["rays/frame"] = kAgents * kRaysPerAgent;
}

// Each agent walks its character capsule (collide-and-slide on the floor), then looks.
void PhysicsWalking(benchmark::State& state) {
    Scene scene(true);
    int hits = 0;
    for (auto _ : state) {
        ++scene.frame;
        for (size_t i = 0; i < scene.agents.size(); ++i) {
            eng::Transform* a = scene.agents[i];
            float s = (scene.frame % 2 == 0) ? 0.05f : -0.05f;
            scene.capsules[i]->Move(a->rotation() * eng::Vector3(0, 0, s) + eng::Vector3(0, -0.02f, 0));
            eng::Vector3 eye = a->position() + eng::Vector3(0, 1.6f, 0), dirs[kRaysPerAgent];
            Scene::Directions(a, dirs);
            for (auto& d : dirs) {
                eng::RaycastHit hit;
                hits += eng::Physics::Raycast(eye, d, hit, kSight);
            }
        }
        benchmark::DoNotOptimize(hits);
    }
    state.counters["rays/frame"] = kAgents * kRaysPerAgent;
}

// `colliders` static boxes in a 100 m square and one mover (a capsule on a child of
// a turning root, as an agent's body is); 256 rays from fixed eyes.
struct MoverScene {
    eng::World world;
    eng::Transform* mover = nullptr;
    std::vector<eng::Vector3> eyes, dirs;
    eng::Quaternion turns[2] = {eng::Quaternion::Euler(0, 10, 0), eng::Quaternion::Euler(0, 20, 0)};
    explicit MoverScene(int colliders) {
        eng::Log::SetEcho(false);
        world.MakeCurrent();
        eng::Random::InitState(5);
        float side = 100;
        for (int i = 0; i < colliders; ++i) {
            eng::GameObject* go = world.CreateObject("box");
            go->transform()->SetPosition({eng::Random::Range(-side / 2, side / 2), 1,
                                          eng::Random::Range(-side / 2, side / 2)});
            go->AddComponent<eng::BoxCollider>()->size = {1, 2, 1};
        }
        eng::GameObject* root = world.CreateObject("agent");
        eng::GameObject* body = world.CreateObject("body", root->transform());
        body->AddComponent<eng::CapsuleCollider>()->center = {0, 1, 0};
        mover = root->transform();
        for (int i = 0; i < 256; ++i) {
            eyes.push_back({eng::Random::Range(-side / 2, side / 2), 1.6f, eng::Random::Range(-side / 2, side / 2)});
            float a = eng::Random::Range(0.0f, 6.2831f);
            dirs.push_back({std::cos(a), 0, std::sin(a)});
        }
        world.Step(0.02);
    }
};

void RaysAmong(benchmark::State& state, bool moving) {
    MoverScene scene(int(state.range(0)));
    int hits = 0, step = 0;
    for (auto _ : state) {
        for (size_t i = 0; i < scene.eyes.size(); ++i) {
            if (moving) {
                // Turns, then steps, back and forth: the scene stays the same.
                ++step;
                scene.mover->SetRotation(scene.turns[step % 2]);
                scene.mover->SetPosition({(step % 2) ? 0.05f : -0.05f, 0, 0});
            }
            eng::RaycastHit hit;
            hits += eng::Physics::Raycast(scene.eyes[i], scene.dirs[i], hit, kSight);
        }
        benchmark::DoNotOptimize(hits);
    }
}
void RaysStill(benchmark::State& state) { RaysAmong(state, false); }
void RaysMover(benchmark::State& state) { RaysAmong(state, true); }
BENCHMARK(RaysStill)->Name("Rays/still")->Arg(100)->Arg(1000)->Repetitions(3);
BENCHMARK(RaysMover)->Name("Rays/one_mover")->Arg(100)->Arg(1000)->Repetitions(3);

BENCHMARK(BruteForce)->Name("BruteForce/600_rays")->Unit(benchmark::kMillisecond)->Repetitions(3);
BENCHMARK(PhysicsStill)->Name("Physics/600_rays_still")->Unit(benchmark::kMillisecond)->Repetitions(3);
BENCHMARK(PhysicsMoving)->Name("Physics/600_rays_agents_moving")->Unit(benchmark::kMillisecond)->Repetitions(3);
BENCHMARK(PhysicsWalking)->Name("Physics/600_rays_200_capsule_moves")->Unit(benchmark::kMillisecond)->Repetitions(3);

}  // namespace

int main(int argc, char** argv) {
    benchratio::MedianReporter reporter;
    if (!benchratio::RunAll(argc, argv, reporter)) return 1;
    auto base = reporter.medians.find("BruteForce/600_rays");
    for (const char* name :
         {"Physics/600_rays_still", "Physics/600_rays_agents_moving", "Physics/600_rays_200_capsule_moves"}) {
        auto ours = reporter.medians.find(name);
        if (base != reporter.medians.end() && ours != reporter.medians.end() && base->second > 0)
            std::printf("%s: %.3f ms per frame, ratio to brute force (%.3f ms) %.3f (goal: well under 2 ms)\n", name,
                        ours->second, base->second, ours->second / base->second);
    }
    for (const char* n : {"100", "1000"}) {
        double still = reporter.Median(std::string("Rays/still/") + n);
        double mover = reporter.Median(std::string("Rays/one_mover/") + n);
        if (still > 0 && mover > 0)
            std::printf("moving-scene ratio at %s colliders (256 rays, one mover stepping before each / still): "
                        "%.2fx (goal: at most 1.3x) %s\n",
                        n, mover / still, mover / still <= 1.3 ? "ok" : "MISSED");
    }
    return 0;
}
