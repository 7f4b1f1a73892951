// Designer fields as JSON: the view each kind of field writes (what traces and
// snapshots show), and event calls read from data with and without their argument.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Event.h"
#include "engine/GameObject.h"
#include "engine/Reflect.h"

using namespace eng;

namespace {

// Checks both directions of the JSON conversion that a component's field description drives.
// Sample has a field for each kind under test and lists them in Describe; WriteRecord turns an
// instance into JSON and ReadRecord fills one from parsed JSON, both through DescOf<Sample>().
// Faults is the read context and gathers complaints as lines, so an empty list means the read
// raised none. Sample's defaults are the values the write test expects, so the two change
// together.
struct Sample : Component {
    enum class Mode { Idle, Walk, Run };
    // Being a friend defined in the class, this is found only through its Mode argument. An
    // enumerator added after Run must be returned here instead.
    friend constexpr Mode ReflectEnumLast(Mode) { return Mode::Run; }
    bool on = true;
    int count = -3;
    unsigned mask = 7;
    float speed = 1.5f;
    Mode mode = Mode::Walk;
    std::string label = "x";
    Vector3 at{1, 2, 3};
    Color tint{1, 0, 0, 1};
    std::vector<int> ids{1, 2};
    AssetPath sound{"s.wav"};
    Ref<GameObject> target;
    Event onDone;
    static void Describe(Fields<Sample>& f) {
        f.Add("on", &Sample::on).Add("count", &Sample::count).Add("mask", &Sample::mask);
        f.Add("speed", &Sample::speed).Add("mode", &Sample::mode).Add("label", &Sample::label);
        f.Add("at", &Sample::at).Add("tint", &Sample::tint).Add("ids", &Sample::ids);
        f.Add("sound", &Sample::sound).Add("target", &Sample::target).Add("onDone", &Sample::onDone);
    }
};

struct Faults : ReadContext {
    std::vector<std::string> lines;
    void Fault(const std::string& p, const std::string& expected) override { lines.push_back(p + ": " + expected); }
    void Warn(const std::string& p, const std::string& message) override { lines.push_back(p + ": " + message); }
    // A reference counts as a line too, so input holding one would fail the test that expects
    // none.
    void DeferRef(const nlohmann::json&, const std::string& p, const std::string&,
                  std::function<bool(Object*)>) override {
        lines.push_back(p + ": reference");
    }
    std::shared_ptr<const void> LoadAsset(const std::string&, const std::string&, const TypeDesc&) override {
        return nullptr;
    }
    void CheckAssetFile(const std::string&, const std::string&) override {}
};

}  // namespace

TEST(Reflect, EachFieldKindWritesItsJsonView) {
    Sample s;
    nlohmann::json out;
    WriteRecord(DescOf<Sample>(), &s, out);
    // nlohmann::json sorts object keys, so the text is alphabetical and not in Describe's order.
    // Walk is written as its number, 1.
    EXPECT_EQ(out.dump(), R"({"at":[1.0,2.0,3.0],"count":-3,"ids":[1,2],"label":"x","mask":7,"mode":1,"on":true,)"
                          R"("onDone":[],"sound":"s.wav","speed":1.5,"target":null,"tint":[1.0,0.0,0.0,1.0]})");
    EXPECT_TRUE(out["mask"].is_number_unsigned());
    EXPECT_EQ(WriteField(*DescOf<Sample>().Find("count"), &s), -3);
}

TEST(Reflect, EventCallsKeepTheirArgumentFromData) {
    Sample s;
    Faults ctx;
    // 4.0 is a JSON float, yet the int field takes it without a fault.
    auto in = nlohmann::json::parse(R"({"count": 4.0, "mode": 2, "onDone": [
        {"component": "Sample", "method": "Done", "arg": "hi"},
        {"component": "Sample", "method": "Done", "arg": null},
        {"component": "Sample", "method": "Done"}]})");
    ReadRecord(DescOf<Sample>(), &s, in, ctx, "");
    EXPECT_TRUE(ctx.lines.empty()) << ::testing::PrintToString(ctx.lines);
    EXPECT_EQ(s.count, 4);
    EXPECT_EQ(s.mode, Sample::Mode::Run);
    ASSERT_EQ(s.onDone.calls.size(), 3u);
    EXPECT_EQ(s.onDone.calls[0].Argument(), "hi");
    // An explicit null leaves the call without an argument, just as a missing key does.
    EXPECT_FALSE(s.onDone.calls[1].arg);
    EXPECT_TRUE(s.onDone.calls[2].Argument().is_null());
    nlohmann::json out;
    WriteRecord(DescOf<Sample>(), &s, out);
    EXPECT_EQ(out["onDone"][0].dump(), R"({"component":"Sample","method":"Done"})");
}
