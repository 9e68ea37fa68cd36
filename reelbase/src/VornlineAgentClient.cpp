/*
 * Turns the agent runtime tool's status reply into VornlineAgentStatus records, and writes those
 * records back as JSON under the same keys. status() runs the executable and hands its standard
 * output to decodeToolReply. The status decoder then reads the model list and the pi object
 * through the model and pi overloads. Each decodeRecord and its toJson must name identical keys
 * for a record to survive a round trip.
 */
#include <reelbase/VornlineAgentClient.h>

#include <reelbase/ZuzaToolClient.h>

#include "ToolReply.h"
#include "VornlineAgentJson.h"

namespace reelbase {

using json::Json;
using json::put;
using Text = std::string;

VornlineAgentModel decodeRecord(const json::Object& o, json::Tag<VornlineAgentModel>) {
    VornlineAgentModel m;
    m.id = o.required<Text>("id");
    m.displayName = o.required<Text>("displayName");
    m.installed = o.required<bool>("installed");
    m.recommendedUnifiedMemoryGB = o.required<std::int64_t>("recommendedUnifiedMemoryGB");
    m.servingEngine = o.required<Text>("servingEngine");
    m.startableByVornline = o.required<bool>("startableByVornline");
    return m;
}

VornlineAgentPi decodeRecord(const json::Object& o, json::Tag<VornlineAgentPi>) {
    VornlineAgentPi p;
    p.installed = o.required<bool>("installed");
    // Only installed is required here; path and version stay empty when the tool leaves them out.
    p.path = o.optional<Text>("path");
    p.version = o.optional<Text>("version");
    return p;
}

VornlineAgentStatus decodeRecord(const json::Object& o, json::Tag<VornlineAgentStatus>) {
    VornlineAgentStatus s;
    s.models = o.required<std::vector<VornlineAgentModel>>("models");
    s.pi = o.required<VornlineAgentPi>("pi");
    return s;
}

Json toJson(const VornlineAgentModel& m) {
    Json o = Json::object();
    put(o, "id", m.id);
    put(o, "displayName", m.displayName);
    put(o, "installed", m.installed);
    put(o, "recommendedUnifiedMemoryGB", m.recommendedUnifiedMemoryGB);
    put(o, "servingEngine", m.servingEngine);
    put(o, "startableByVornline", m.startableByVornline);
    return o;
}

Json toJson(const VornlineAgentPi& p) {
    Json o = Json::object();
    put(o, "installed", p.installed);
    put(o, "path", p.path);
    put(o, "version", p.version);
    return o;
}

Json toJson(const VornlineAgentStatus& s) {
    Json o = Json::object();
    o["models"] = json::toJsonList(s.models);
    o["pi"] = toJson(s.pi);
    return o;
}

// Considers only models that are both installed and startable, and returns a copy of the one with
// the largest recommendedUnifiedMemoryGB, or nullopt if none qualifies. For memory values 16, 32
// (not startable) and 24, the result is the 24 GB model.
std::optional<VornlineAgentModel> VornlineAgentStatus::bestInstalledModel() const {
    const VornlineAgentModel* best = nullptr;
    for (const VornlineAgentModel& model : models) {
        if (!model.installed || !model.startableByVornline) {
            continue;
        }
        if (best == nullptr ||
            model.recommendedUnifiedMemoryGB > best->recommendedUnifiedMemoryGB) {
            best = &model;
        }
    }
    return best != nullptr ? std::optional(*best) : std::nullopt;
}

VornlineAgentStatus VornlineAgentClient::status() const {
    ProcessResult result = ZuzaToolClient(executable_).run({"agent", "status", "--json"}, {});
    // Only result.stdout is decoded, and the text argument is the label this call passes along
    // with it.
    return decodeToolReply<VornlineAgentStatus>(result.stdout, "vornline agent status: ");
}

} // namespace reelbase
