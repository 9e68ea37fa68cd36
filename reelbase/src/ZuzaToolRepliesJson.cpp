/*
 * Converts the film tools' JSON replies to and from their record types. Each decodeRecord overload
 * is chosen by its Tag type and reads named fields from a json::Object, while each toJson writes a
 * record back as a JSON object under the same names. Fields read with optional may be absent;
 * every other field is read with required.
 */
#include "ZuzaToolRepliesJson.h"

#include "ZuzaModelsJson.h"

namespace reelbase {

using json::Json;
using json::put;
using json::toJsonList;
using Text = std::string;
using Int = std::int64_t;

// The plan reply nests its manifest location as {"status": {"runManifest": ...}}. This overload
// reads the inner object, and the next one reads the outer.
ZuzaPlanResponse::Status decodeRecord(const json::Object& o, json::Tag<ZuzaPlanResponse::Status>) {
    return {o.required<Text>("runManifest")};
}

ZuzaPlanResponse decodeRecord(const json::Object& o, json::Tag<ZuzaPlanResponse>) {
    return {o.required<ZuzaPlanResponse::Status>("status")};
}

// Of the status fields, only nextGate and reviewPackage may be missing; counts such as shots, jobs
// and artifacts are read as 64-bit integers.
ZuzaStatusResponse decodeRecord(const json::Object& o, json::Tag<ZuzaStatusResponse>) {
    ZuzaStatusResponse r;
    r.contractVersion = o.required<Text>("contractVersion");
    r.runId = o.required<Text>("runId");
    r.projectId = o.required<Text>("projectId");
    r.title = o.required<Text>("title");
    r.status = o.required<Text>("status");
    r.phase = o.required<Text>("phase");
    r.nextGate = o.optional<Text>("nextGate");
    r.openQuestions = o.required<std::vector<Text>>("openQuestions");
    r.approvals = o.required<std::map<Text, ZuzaApproval>>("approvals");
    r.taskCounts = o.required<std::map<Text, Int>>("taskCounts");
    r.shots = o.required<Int>("shots");
    r.reviewRequests = o.required<std::vector<ZuzaReviewRequest>>("reviewRequests");
    r.jobs = o.required<Int>("jobs");
    r.artifacts = o.required<Int>("artifacts");
    r.issues = o.required<std::vector<ZuzaIssue>>("issues");
    r.proof = o.required<ZuzaProof>("proof");
    r.productionMode = o.required<Text>("productionMode");
    r.takesPerShot = o.required<Int>("takesPerShot");
    r.projectDirectory = o.required<Text>("projectDirectory");
    r.runManifest = o.required<Text>("runManifest");
    r.reviewPackage = o.optional<Text>("reviewPackage");
    return r;
}

ZuzaStoryreelExportReceipt decodeRecord(const json::Object& o,
                                        json::Tag<ZuzaStoryreelExportReceipt>) {
    ZuzaStoryreelExportReceipt r;
    r.ok = o.required<bool>("ok");
    r.contractVersion = o.required<Text>("contractVersion");
    r.manifest = o.required<Text>("manifest");
    r.manifestSha256 = o.required<Text>("manifestSha256");
    r.projectId = o.required<Text>("projectId");
    r.shots = o.required<Int>("shots");
    r.assets = o.required<Int>("assets");
    r.bytes = o.required<Int>("bytes");
    r.runId = o.optional<Text>("runId");
    return r;
}

// The launch spec gives the command as a list of separate arguments, a working directory, and an
// environment map from text to text.
PiAgentLaunchSpec decodeRecord(const json::Object& o, json::Tag<PiAgentLaunchSpec>) {
    PiAgentLaunchSpec r;
    r.command = o.required<std::vector<Text>>("command");
    r.cwd = o.required<Text>("cwd");
    r.environment = o.required<std::map<Text, Text>>("environment");
    return r;
}

// Approvals are built in a separate object keyed by gate name, with each value written through
// toJson for its own type, and attached whole. Review requests and issues become lists the same
// way.
Json toJson(const ZuzaStatusResponse& r) {
    Json approvals = Json::object();
    for (const auto& [gate, approval] : r.approvals) {
        approvals[gate] = toJson(approval);
    }
    Json o = Json::object();
    // Keys are written in the same order, and under the same names, that the decoder above reads
    // them.
    put(o, "contractVersion", r.contractVersion);
    put(o, "runId", r.runId);
    put(o, "projectId", r.projectId);
    put(o, "title", r.title);
    put(o, "status", r.status);
    put(o, "phase", r.phase);
    put(o, "nextGate", r.nextGate);
    put(o, "openQuestions", r.openQuestions);
    o["approvals"] = std::move(approvals);
    put(o, "taskCounts", r.taskCounts);
    put(o, "shots", r.shots);
    o["reviewRequests"] = toJsonList(r.reviewRequests);
    put(o, "jobs", r.jobs);
    put(o, "artifacts", r.artifacts);
    o["issues"] = toJsonList(r.issues);
    o["proof"] = toJson(r.proof);
    put(o, "productionMode", r.productionMode);
    put(o, "takesPerShot", r.takesPerShot);
    put(o, "projectDirectory", r.projectDirectory);
    put(o, "runManifest", r.runManifest);
    put(o, "reviewPackage", r.reviewPackage);
    return o;
}

// Mirrors the receipt decoder name for name, including the optional runId.
Json toJson(const ZuzaStoryreelExportReceipt& r) {
    Json o = Json::object();
    put(o, "ok", r.ok);
    put(o, "contractVersion", r.contractVersion);
    put(o, "manifest", r.manifest);
    put(o, "manifestSha256", r.manifestSha256);
    put(o, "projectId", r.projectId);
    put(o, "shots", r.shots);
    put(o, "assets", r.assets);
    put(o, "bytes", r.bytes);
    put(o, "runId", r.runId);
    return o;
}

// Writes back exactly the three fields the launch spec decoder reads.
Json toJson(const PiAgentLaunchSpec& r) {
    Json o = Json::object();
    put(o, "command", r.command);
    put(o, "cwd", r.cwd);
    put(o, "environment", r.environment);
    return o;
}

} // namespace reelbase
