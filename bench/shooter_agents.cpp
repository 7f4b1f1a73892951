// Per-frame cost of 200 enemy agents patrolling their routes and sensing the player
// (distance tests, sight rays at an interval, chasing and shooting when they notice the
// player), against the engine's bare frame with the same objects (capsules, body parts,
// damage and attack components) and the agents switched off. Goal: the 200 agents cost
// less than 2 ms of a frame natively. Depends on kits/shooter, the engine and its physics.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/World.h"
#include "engine/physics/Physics.h"
#include "kits/shooter/BodyPart.h"
#include "kits/shooter/Damageable.h"
#include "kits/shooter/EnemyAgent.h"
#include "kits/shooter/EnemyAttack.h"
#include "kits/shooter/PlayerCharacter.h"
#include "kits/shooter/ShooterWorld.h"
#include "kits/shooter/WaypointGroup.h"

namespace {

constexpr int kAgents = 200;
constexpr int kRoutes = 20;
constexpr double kFrame = 1.0 / 60.0;
constexpr double kGoalMs = 2.0;

struct Scene {
    eng::World world;
    std::vector<kit::EnemyAgent*> agents;
};

// A 240 x 240 field with the player in the middle, 20 square routes on a grid and 200
// enemies spread over them; about a tenth of them start within sight of the player.
// `spread` 2 makes a field twice as wide with four times the routes: the same density.
std::unique_ptr<Scene> Build(bool agentsOn, int agents = kAgents, int spread = 1) {
    eng::Log::SetEcho(false);
    auto s = std::make_unique<Scene>();
    eng::World& w = s->world;
    w.MakeCurrent();
    eng::Random::InitState(42);
    w.BeginBatch();
    auto* ground = w.CreateObject("Ground");
    ground->transform()->SetPosition({0, -0.5f, 0});
    ground->AddComponent<eng::BoxCollider>()->size = {300.0f * float(spread), 1, 300.0f * float(spread)};
    auto* player = w.CreateObject("Player");
    player->layer = kit::kPlayerLayer;
    auto* pcc = player->AddComponent<eng::CharacterController>();
    pcc->center = {0, 1, 0};
    pcc->radius = 0.4f;
    auto* pc = player->AddComponent<kit::PlayerCharacter>();
    pc->hitPoints = pc->maximumHitPoints = 1e9f;
    std::vector<kit::WaypointGroup*> routes;
    const int routeCount = kRoutes * spread * spread, perRow = 5 * spread;
    for (int r = 0; r < routeCount; ++r) {
        auto* go = w.CreateObject("Route" + std::to_string(r));
        auto* g = go->AddComponent<kit::WaypointGroup>();
        float cx = -100.0f * float(spread) + 50.0f * float(r % perRow), cz = -75.0f * float(spread) + 50.0f * float(r / perRow);
        g->positions = {{cx - 10, 0, cz - 10}, {cx + 10, 0, cz - 10}, {cx + 10, 0, cz + 10}, {cx - 10, 0, cz + 10}};
        routes.push_back(g);
    }
    for (int i = 0; i < agents; ++i) {
        kit::WaypointGroup* route = routes[size_t(i % routeCount)];
        eng::Vector3 at = route->positions[size_t(i % 4)] + eng::Vector3(eng::Random::Range(-3.0f, 3.0f), 0,
                                                                         eng::Random::Range(-3.0f, 3.0f));
        auto* e = w.CreateObject("Enemy" + std::to_string(i));
        e->layer = kit::kEnemyLayer;
        e->transform()->SetPosition(at);
        auto* cc = e->AddComponent<eng::CharacterController>();
        cc->center = {0, 1, 0};
        cc->radius = 0.4f;
        e->AddComponent<kit::Damageable>();
        e->AddComponent<kit::EnemyAttack>();
        auto* agent = e->AddComponent<kit::EnemyAgent>();
        agent->waypointGroup = route;
        agent->firstWaypoint = (i + 1) % 4;
        agent->SetEnabled(agentsOn);
        s->agents.push_back(agent);
        for (auto [name, y, head] : {std::tuple{"Head", 1.7f, true}, std::tuple{"Torso", 1.1f, false}}) {
            auto* part = w.CreateObject(e->name + name, e->transform());
            part->tag = kit::kFleshTag;
            part->layer = kit::kEnemyLayer;
            part->transform()->SetLocalPosition({0, y, 0});
            if (head) part->AddComponent<eng::SphereCollider>()->radius = 0.2f;
            else part->AddComponent<eng::BoxCollider>()->size = {0.6f, 0.8f, 0.4f};
            part->AddComponent<kit::BodyPart>()->agent = agent;
        }
    }
    w.EndBatch();
    for (int i = 0; i < 120; ++i) w.Step(kFrame);  // 2 s: agents under way, some chasing
    return s;
}

void Run(benchmark::State& state, bool agentsOn, int agents = kAgents, int spread = 1) {
    auto scene = Build(agentsOn, agents, spread);
    eng::World& w = scene->world;
    w.MakeCurrent();
    int rays0 = 0;
    for (auto* a : scene->agents) rays0 += a->sightChecks;
    int64_t frames = 0;
    for (auto _ : state) {
        w.Step(kFrame);
        ++frames;
    }
    int rays = -rays0, chasing = 0;
    for (auto* a : scene->agents) {
        rays += a->sightChecks;
        chasing += a->mode == kit::EnemyAgent::Mode::Chase || a->mode == kit::EnemyAgent::Mode::Attack;
    }
    state.counters["sightRays/frame"] = double(rays) / double(frames ? frames : 1);
    state.counters["noticing"] = chasing;
}

void ShooterAgents_Baseline(benchmark::State& state) { Run(state, false); }
void ShooterAgents_200(benchmark::State& state) { Run(state, true); }
void ShooterAgents_800(benchmark::State& state) { Run(state, true, 4 * kAgents, 2); }
void ShooterAgents_800Crowded(benchmark::State& state) { Run(state, true, 4 * kAgents); }

BENCHMARK(ShooterAgents_Baseline)->Name("ShooterAgents/baseline")->Unit(benchmark::kMicrosecond);
BENCHMARK(ShooterAgents_200)->Name("ShooterAgents/agents200")->Unit(benchmark::kMicrosecond);
// Four times the agents at the same density (four times the field and routes): the
// frame should grow about linearly. And on the same routes (four times as crowded),
// where agents that meet more often cost more for a reason of their own.
BENCHMARK(ShooterAgents_800)->Name("ShooterAgents/agents800")->Unit(benchmark::kMicrosecond);
BENCHMARK(ShooterAgents_800Crowded)->Name("ShooterAgents/agents800crowded")->Unit(benchmark::kMicrosecond);

// Prints the table, then the agents' frame as a ratio to the bare frame and what the
// agents add in milliseconds, against the 2 ms goal.
class Reporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (auto& r : runs)
            if (r.run_type == Run::RT_Iteration && !r.error_occurred)
                seconds[r.benchmark_name()] = r.GetAdjustedRealTime() / 1e6;  // microseconds -> s
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        auto base = seconds.find("ShooterAgents/baseline"), ours = seconds.find("ShooterAgents/agents200");
        if (base == seconds.end() || ours == seconds.end() || base->second <= 0) return;
        double addedMs = (ours->second - base->second) * 1e3;
        std::printf("\nShooterAgents/agents200 per frame: %.2fx the bare frame (%.3f ms vs %.3f ms)\n",
                    ours->second / base->second, ours->second * 1e3, base->second * 1e3);
        std::printf("200 agents add %.3f ms a frame (goal: below %.1f ms) %s\n", addedMs, kGoalMs,
                    addedMs < kGoalMs ? "ok" : "MISSED");
        auto big = seconds.find("ShooterAgents/agents800");
        if (big != seconds.end() && ours->second > 0)
            std::printf("800 agents / 200 agents per frame: %.2fx (%.3f ms vs %.3f ms; goal: at most 5x, linear is "
                        "4x) %s\n",
                        big->second / ours->second, big->second * 1e3, ours->second * 1e3,
                        big->second / ours->second <= 5 ? "ok" : "MISSED");
        auto crowded = seconds.find("ShooterAgents/agents800crowded");
        if (crowded != seconds.end() && ours->second > 0)
            std::printf("800 agents on the routes of 200 (four times as crowded) / 200 agents: %.2fx\n",
                        crowded->second / ours->second);
    }

private:
    std::map<std::string, double> seconds;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
