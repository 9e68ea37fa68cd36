/*
 * Decodes and encodes the film-project records read from the project, plan and treatment files.
 * Each decodeRecord builds one record from a json::Object, reading each key with required or
 * optional, and hands nested objects and lists to the overload for their type. The two
 * streamedLists overloads name the top-level lists of a project and of a plan that are decoded
 * while the document is parsed. The brief is the one record whose flat keys are merged with values
 * from nested target and creative groups, which only its decoder knows. The toJson overloads write
 * records back under the same keys the decoders read.
 */
#include "ZuzaModelsJson.h"

#include <utility>

namespace reelbase {

using json::Json;
using json::put;
using json::toJsonList;
using Text = std::string;
using Int = std::int64_t;
using Texts = std::vector<std::string>;

namespace {

// The brief's nested groups. Only the brief decoder sees them.
struct BriefTarget {
    // Every member is optional, so a target group may carry any subset of keys; an empty member
    // leaves the matching flat brief value untouched when merged.
    std::optional<Text> audience;
    // Merged into ZuzaBrief::targetDurationSeconds, not into a field with this name.
    std::optional<double> durationSeconds;
    std::optional<Text> language;
    std::optional<Text> platform;
    std::optional<Text> rating;
    std::optional<Text> usage;
};

// The creative group's genre and tone override the flat brief fields, and each of its three lists
// replaces the flat list whole rather than being appended to it.
struct BriefCreative {
    std::optional<Text> genre;
    std::optional<Text> tone;
    std::optional<Texts> mustHaves;
    std::optional<Texts> exclusions;
    std::optional<Texts> references;
};

// Moves the nested value over the flat one only when the nested optional holds a value, so a
// nested group can override a flat key but never erase it. With flat audience "kids" and target
// audience "teens" the result is "teens"; if the target has no audience, the result stays "kids".
template <typename T> void prefer(std::optional<T>& flat, std::optional<T>&& nested) {
    if (nested) {
        flat = std::move(nested);
    }
}

// Found by json::decode through argument-dependent lookup, so they live beside their types.
BriefTarget decodeRecord(const json::Object& o, json::Tag<BriefTarget>) {
    BriefTarget t;
    t.audience = o.optional<Text>("audience");
    t.durationSeconds = o.optional<double>("durationSeconds");
    t.language = o.optional<Text>("language");
    t.platform = o.optional<Text>("platform");
    t.rating = o.optional<Text>("rating");
    t.usage = o.optional<Text>("usage");
    return t;
}

BriefCreative decodeRecord(const json::Object& o, json::Tag<BriefCreative>) {
    BriefCreative c;
    c.genre = o.optional<Text>("genre");
    c.tone = o.optional<Text>("tone");
    c.mustHaves = o.optional<Texts>("mustHaves");
    c.exclusions = o.optional<Texts>("exclusions");
    c.references = o.optional<Texts>("references");
    return c;
}

} // namespace

// Reads the flat keys first, then lets the target and then the creative group override them field
// by field. Each brief field has at most one nested source: target supplies audience, rating,
// language, platform, usage and duration, and creative supplies genre, tone and the three lists.
ZuzaBrief decodeRecord(const json::Object& o, json::Tag<ZuzaBrief>) {
    // The nested groups are decoded first, so their faults are reported first.
    auto target = o.optional<BriefTarget>("target");
    auto creative = o.optional<BriefCreative>("creative");

    ZuzaBrief b;
    b.audience = o.optional<Text>("audience");
    b.genre = o.optional<Text>("genre");
    b.tone = o.optional<Text>("tone");
    b.rating = o.optional<Text>("rating");
    b.language = o.optional<Text>("language");
    b.platform = o.optional<Text>("platform");
    b.usage = o.optional<Text>("usage");
    b.targetDurationSeconds = o.optional<double>("targetDurationSeconds");
    // These lists stay optional until the merge so an absent list can still be told from an empty
    // one. With flat mustHaves ["rain"] and creative mustHaves [], the result is [], because a
    // present nested list wins even when it is empty.
    auto mustHaves = o.optional<Texts>("mustHaves");
    auto exclusions = o.optional<Texts>("exclusions");
    auto references = o.optional<Texts>("references");

    // Only these six fields can come from the target group; everything else in the brief ignores
    // it.
    if (target) {
        prefer(b.audience, std::move(target->audience));
        prefer(b.rating, std::move(target->rating));
        prefer(b.language, std::move(target->language));
        prefer(b.platform, std::move(target->platform));
        prefer(b.usage, std::move(target->usage));
        prefer(b.targetDurationSeconds, std::move(target->durationSeconds));
    }
    if (creative) {
        prefer(b.genre, std::move(creative->genre));
        prefer(b.tone, std::move(creative->tone));
        prefer(mustHaves, std::move(creative->mustHaves));
        prefer(exclusions, std::move(creative->exclusions));
        prefer(references, std::move(creative->references));
    }
    // The lists collapse to plain vectors only after both merges, so a list absent from every
    // source becomes empty rather than missing.
    b.mustHaves = mustHaves ? std::move(*mustHaves) : Texts{};
    b.exclusions = exclusions ? std::move(*exclusions) : Texts{};
    b.references = references ? std::move(*references) : Texts{};
    // openQuestions has no nested counterpart, so it is read once here and never merged.
    b.openQuestions = o.optionalOrEmpty<Texts>("openQuestions");
    return b;
}

// status is the one required key; the summary, both timestamps, approvedBy and note may all be
// absent.
ZuzaApproval decodeRecord(const json::Object& o, json::Tag<ZuzaApproval>) {
    ZuzaApproval a;
    a.status = o.required<Text>("status");
    a.summary = o.optional<Text>("summary");
    a.requestedAt = o.optional<Text>("requestedAt");
    a.approvedAt = o.optional<Text>("approvedAt");
    a.approvedBy = o.optional<Text>("approvedBy");
    a.note = o.optional<Text>("note");
    return a;
}

// All seven keys are read with required. dependsOn is a text list and attempts a 64-bit integer.
ZuzaDepartmentTask decodeRecord(const json::Object& o, json::Tag<ZuzaDepartmentTask>) {
    ZuzaDepartmentTask t;
    t.id = o.required<Text>("id");
    t.role = o.required<Text>("role");
    t.phase = o.required<Text>("phase");
    t.dependsOn = o.required<Texts>("dependsOn");
    t.synthesis = o.required<bool>("synthesis");
    t.status = o.required<Text>("status");
    t.attempts = o.required<Int>("attempts");
    return t;
}

// The project-file view of a shot: only id is required. The plan's ZuzaProductionShot, by
// contrast, requires status and take.
ZuzaShotState decodeRecord(const json::Object& o, json::Tag<ZuzaShotState>) {
    ZuzaShotState s;
    s.id = o.required<Text>("id");
    s.status = o.optional<Text>("status");
    s.take = o.optional<Int>("take");
    s.selectedCandidate = o.optional<Int>("selectedCandidate");
    return s;
}

// appliedAt and archivedTake are the only keys that may be absent; recordedAt is required.
ZuzaReviewRequest decodeRecord(const json::Object& o, json::Tag<ZuzaReviewRequest>) {
    ZuzaReviewRequest r;
    r.shotId = o.required<Text>("shotId");
    r.note = o.required<Text>("note");
    r.status = o.required<Text>("status");
    r.recordedAt = o.required<Text>("recordedAt");
    r.appliedAt = o.optional<Text>("appliedAt");
    r.archivedTake = o.optional<Int>("archivedTake");
    return r;
}

// Only id is required; kind, status, shotId and error are all optional text.
ZuzaJob decodeRecord(const json::Object& o, json::Tag<ZuzaJob>) {
    ZuzaJob j;
    j.id = o.required<Text>("id");
    j.kind = o.optional<Text>("kind");
    j.status = o.optional<Text>("status");
    j.shotId = o.optional<Text>("shotId");
    j.error = o.optional<Text>("error");
    return j;
}

// All eight model names are required text. ZuzaProductionConfiguration reads this object from its
// "models" key.
ZuzaModelConfiguration decodeRecord(const json::Object& o, json::Tag<ZuzaModelConfiguration>) {
    ZuzaModelConfiguration m;
    m.imageMaster = o.required<Text>("imageMaster");
    m.imageShot = o.required<Text>("imageShot");
    m.video = o.required<Text>("video");
    m.visionInspector = o.required<Text>("visionInspector");
    m.speechAsr = o.required<Text>("speechAsr");
    m.speechTts = o.required<Text>("speechTts");
    m.sfx = o.required<Text>("sfx");
    m.music = o.required<Text>("music");
    return m;
}

// The counts and timeouts are read as 64-bit Int, and the nested models object goes through the
// ZuzaModelConfiguration decoder above.
ZuzaProductionConfiguration decodeRecord(const json::Object& o,
                                         json::Tag<ZuzaProductionConfiguration>) {
    ZuzaProductionConfiguration p;
    p.mode = o.required<Text>("mode");
    p.takesPerShot = o.required<Int>("takesPerShot");
    p.generateScore = o.required<bool>("generateScore");
    p.inspectGeneratedMedia = o.required<bool>("inspectGeneratedMedia");
    p.maxParallelAgents = o.required<Int>("maxParallelAgents");
    p.piTimeoutSeconds = o.required<Int>("piTimeoutSeconds");
    p.mediaTimeoutSeconds = o.required<Int>("mediaTimeoutSeconds");
    p.models = o.required<ZuzaModelConfiguration>("models");
    return p;
}

// Every key is required. bytes is read as a 64-bit integer, and sha256 is stored as the text
// given, with no check of its form here.
ZuzaArtifact decodeRecord(const json::Object& o, json::Tag<ZuzaArtifact>) {
    ZuzaArtifact a;
    a.bytes = o.required<Int>("bytes");
    a.contentType = o.required<Text>("contentType");
    a.createdAt = o.required<Text>("createdAt");
    a.kind = o.required<Text>("kind");
    a.path = o.required<Text>("path");
    a.sha256 = o.required<Text>("sha256");
    a.source = o.required<Text>("source");
    return a;
}

// All ten stage flags are read with required, so none has a default value in this decoder.
ZuzaProof decodeRecord(const json::Object& o, json::Tag<ZuzaProof>) {
    ZuzaProof p;
    p.creation = o.required<bool>("creation");
    p.clips = o.required<bool>("clips");
    p.assembly = o.required<bool>("assembly");
    p.dialogue = o.required<bool>("dialogue");
    p.sound = o.required<bool>("sound");
    p.captions = o.required<bool>("captions");
    p.inspection = o.required<bool>("inspection");
    p.review = o.required<bool>("review");
    p.humanReview = o.required<bool>("humanReview");
    p.delivery = o.required<bool>("delivery");
    return p;
}

// recordedAt is the only optional key; blocking must be present as a boolean.
ZuzaIssue decodeRecord(const json::Object& o, json::Tag<ZuzaIssue>) {
    ZuzaIssue i;
    i.code = o.required<Text>("code");
    i.message = o.required<Text>("message");
    i.blocking = o.required<bool>("blocking");
    i.recordedAt = o.optional<Text>("recordedAt");
    return i;
}

// contractVersion is only read here. decodeProjectFile compares it with the expected contract
// after the whole record has decoded, so a malformed file is reported as unreadable first.
ZuzaProject decodeRecord(const json::Object& o, json::Tag<ZuzaProject>) {
    ZuzaProject p;
    p.contractVersion = o.required<Text>("contractVersion");
    p.projectId = o.required<Text>("projectId");
    p.title = o.required<Text>("title");
    p.idea = o.required<Text>("idea");
    p.createdAt = o.required<Text>("createdAt");
    p.updatedAt = o.required<Text>("updatedAt");
    p.status = o.required<Text>("status");
    p.phase = o.required<Text>("phase");
    p.brief = o.required<ZuzaBrief>("brief");
    // Approvals come as a JSON object whose keys become the map's text keys.
    p.approvals = o.required<std::map<Text, ZuzaApproval>>("approvals");
    // These six lists use requiredList rather than required<std::vector<...>>, and each of their
    // keys is also registered in streamedLists for ZuzaProject below.
    p.departments = o.requiredList<ZuzaDepartmentTask>("departments");
    p.shots = o.requiredList<ZuzaShotState>("shots");
    p.reviewRequests = o.requiredList<ZuzaReviewRequest>("reviewRequests");
    p.jobs = o.requiredList<ZuzaJob>("jobs");
    p.production = o.required<ZuzaProductionConfiguration>("production");
    p.artifacts = o.requiredList<ZuzaArtifact>("artifacts");
    p.proof = o.required<ZuzaProof>("proof");
    p.issues = o.requiredList<ZuzaIssue>("issues");
    return p;
}

// Registers the same six keys, with the same element types, that the project decoder reads with
// requiredList. A list added to one place needs the identical key and type in the other.
void streamedLists(json::StreamedLists& lists, json::Tag<ZuzaProject>) {
    lists.add<ZuzaDepartmentTask>("departments");
    lists.add<ZuzaShotState>("shots");
    lists.add<ZuzaReviewRequest>("reviewRequests");
    lists.add<ZuzaJob>("jobs");
    lists.add<ZuzaArtifact>("artifacts");
    lists.add<ZuzaIssue>("issues");
}

// All keys are required; beats is the only list and holds plain text.
ZuzaTreatment decodeRecord(const json::Object& o, json::Tag<ZuzaTreatment>) {
    ZuzaTreatment t;
    t.title = o.required<Text>("title");
    t.logline = o.required<Text>("logline");
    t.synopsis = o.required<Text>("synopsis");
    t.theme = o.required<Text>("theme");
    t.beats = o.required<Texts>("beats");
    t.visualLanguage = o.required<Text>("visualLanguage");
    t.soundLanguage = o.required<Text>("soundLanguage");
    return t;
}

// Unlike the brief's target group, this plan target adds aspectRatio, fps, width and height. Every
// key is optional, with fps, width and height as integers and durationSeconds as a double.
ZuzaTarget decodeRecord(const json::Object& o, json::Tag<ZuzaTarget>) {
    ZuzaTarget t;
    t.aspectRatio = o.optional<Text>("aspectRatio");
    t.audience = o.optional<Text>("audience");
    t.durationSeconds = o.optional<double>("durationSeconds");
    t.fps = o.optional<Int>("fps");
    t.height = o.optional<Int>("height");
    t.language = o.optional<Text>("language");
    t.platform = o.optional<Text>("platform");
    t.rating = o.optional<Text>("rating");
    t.usage = o.optional<Text>("usage");
    t.width = o.optional<Int>("width");
    return t;
}

ZuzaCastMember decodeRecord(const json::Object& o, json::Tag<ZuzaCastMember>) {
    ZuzaCastMember c;
    c.id = o.required<Text>("id");
    c.name = o.required<Text>("name");
    c.visual = o.required<Text>("visual");
    c.wardrobe = o.required<Text>("wardrobe");
    c.voice = o.required<Text>("voice");
    // The seed is optional for cast members and locations but required for sound effects and
    // production shots.
    c.seed = o.optional<Int>("seed");
    return c;
}

ZuzaLocation decodeRecord(const json::Object& o, json::Tag<ZuzaLocation>) {
    ZuzaLocation l;
    l.id = o.required<Text>("id");
    l.name = o.required<Text>("name");
    l.visual = o.required<Text>("visual");
    l.ambience = o.required<Text>("ambience");
    l.seed = o.optional<Int>("seed");
    return l;
}

ZuzaDialogueLine decodeRecord(const json::Object& o, json::Tag<ZuzaDialogueLine>) {
    ZuzaDialogueLine d;
    d.speaker = o.required<Text>("speaker");
    d.text = o.required<Text>("text");
    // startSeconds is read as a double, so fractional offsets keep their precision.
    d.startSeconds = o.required<double>("startSeconds");
    d.delivery = o.required<Text>("delivery");
    return d;
}

ZuzaSoundEffect decodeRecord(const json::Object& o, json::Tag<ZuzaSoundEffect>) {
    ZuzaSoundEffect s;
    s.prompt = o.required<Text>("prompt");
    s.startSeconds = o.required<double>("startSeconds");
    s.durationSeconds = o.required<double>("durationSeconds");
    s.levelDb = o.required<double>("levelDb");
    // Unlike the cast and location seeds, a sound effect's seed is required.
    s.seed = o.required<Int>("seed");
    return s;
}

ZuzaProductionShot decodeRecord(const json::Object& o, json::Tag<ZuzaProductionShot>) {
    ZuzaProductionShot s;
    s.id = o.required<Text>("id");
    s.purpose = o.required<Text>("purpose");
    s.framePrompt = o.required<Text>("framePrompt");
    s.prompt = o.required<Text>("prompt");
    s.durationSeconds = o.required<double>("durationSeconds");
    s.seed = o.required<Int>("seed");
    s.characters = o.required<Texts>("characters");
    s.location = o.required<Text>("location");
    // dialogue and soundEffects are plain nested vectors read with required; they are not among
    // the plan's streamed lists.
    s.dialogue = o.required<std::vector<ZuzaDialogueLine>>("dialogue");
    s.soundEffects = o.required<std::vector<ZuzaSoundEffect>>("soundEffects");
    s.transition = o.required<Text>("transition");
    s.status = o.required<Text>("status");
    // take is required in a plan shot, while selectedCandidate and selectedSeed may be absent.
    s.take = o.required<Int>("take");
    s.selectedCandidate = o.optional<Int>("selectedCandidate");
    s.selectedSeed = o.optional<Int>("selectedSeed");
    return s;
}

ZuzaProductionPlan decodeRecord(const json::Object& o, json::Tag<ZuzaProductionPlan>) {
    ZuzaProductionPlan p;
    p.contractVersion = o.required<Text>("contractVersion");
    p.projectId = o.required<Text>("projectId");
    p.title = o.required<Text>("title");
    p.createdAt = o.required<Text>("createdAt");
    p.target = o.required<ZuzaTarget>("target");
    p.scorePrompt = o.required<Text>("scorePrompt");
    p.cast = o.requiredList<ZuzaCastMember>("cast");
    p.locations = o.requiredList<ZuzaLocation>("locations");
    p.shots = o.requiredList<ZuzaProductionShot>("shots");
    // plannedDurationSeconds is taken as stored; nothing here sums the shot durations to check it.
    p.plannedDurationSeconds = o.required<double>("plannedDurationSeconds");
    return p;
}

// Names exactly the three lists the plan decoder reads with requiredList: cast, locations and
// shots. Keep the keys and element types in step with that decoder.
void streamedLists(json::StreamedLists& lists, json::Tag<ZuzaProductionPlan>) {
    lists.add<ZuzaCastMember>("cast");
    lists.add<ZuzaLocation>("locations");
    lists.add<ZuzaProductionShot>("shots");
}

// Encoding.

Json toJson(const ZuzaApproval& a) {
    // Keys and their order match the ZuzaApproval decoder, so a record written here reads back
    // under the same names. Optional members go through the same put as required ones.
    Json j = Json::object();
    put(j, "status", a.status);
    put(j, "summary", a.summary);
    put(j, "requestedAt", a.requestedAt);
    put(j, "approvedAt", a.approvedAt);
    put(j, "approvedBy", a.approvedBy);
    put(j, "note", a.note);
    return j;
}

Json toJson(const ZuzaDepartmentTask& t) {
    Json j = Json::object();
    put(j, "id", t.id);
    put(j, "role", t.role);
    put(j, "phase", t.phase);
    put(j, "dependsOn", t.dependsOn);
    put(j, "synthesis", t.synthesis);
    put(j, "status", t.status);
    put(j, "attempts", t.attempts);
    return j;
}

Json toJson(const ZuzaShotState& s) {
    Json j = Json::object();
    put(j, "id", s.id);
    put(j, "status", s.status);
    put(j, "take", s.take);
    put(j, "selectedCandidate", s.selectedCandidate);
    return j;
}

Json toJson(const ZuzaReviewRequest& r) {
    Json j = Json::object();
    put(j, "shotId", r.shotId);
    put(j, "note", r.note);
    put(j, "status", r.status);
    put(j, "recordedAt", r.recordedAt);
    put(j, "appliedAt", r.appliedAt);
    put(j, "archivedTake", r.archivedTake);
    return j;
}

Json toJson(const ZuzaJob& job) {
    Json j = Json::object();
    put(j, "id", job.id);
    put(j, "kind", job.kind);
    put(j, "status", job.status);
    put(j, "shotId", job.shotId);
    put(j, "error", job.error);
    return j;
}

Json toJson(const ZuzaModelConfiguration& m) {
    Json j = Json::object();
    put(j, "imageMaster", m.imageMaster);
    put(j, "imageShot", m.imageShot);
    put(j, "video", m.video);
    put(j, "visionInspector", m.visionInspector);
    put(j, "speechAsr", m.speechAsr);
    put(j, "speechTts", m.speechTts);
    put(j, "sfx", m.sfx);
    put(j, "music", m.music);
    return j;
}

Json toJson(const ZuzaProductionConfiguration& p) {
    Json j = Json::object();
    put(j, "mode", p.mode);
    put(j, "takesPerShot", p.takesPerShot);
    put(j, "generateScore", p.generateScore);
    put(j, "inspectGeneratedMedia", p.inspectGeneratedMedia);
    put(j, "maxParallelAgents", p.maxParallelAgents);
    put(j, "piTimeoutSeconds", p.piTimeoutSeconds);
    put(j, "mediaTimeoutSeconds", p.mediaTimeoutSeconds);
    // Nested records are assigned directly through their own toJson instead of put, which in this
    // file handles only scalars, optionals and text lists.
    j["models"] = toJson(p.models);
    return j;
}

Json toJson(const ZuzaArtifact& a) {
    Json j = Json::object();
    put(j, "bytes", a.bytes);
    put(j, "contentType", a.contentType);
    put(j, "createdAt", a.createdAt);
    put(j, "kind", a.kind);
    put(j, "path", a.path);
    put(j, "sha256", a.sha256);
    put(j, "source", a.source);
    return j;
}

Json toJson(const ZuzaProof& p) {
    Json j = Json::object();
    put(j, "creation", p.creation);
    put(j, "clips", p.clips);
    put(j, "assembly", p.assembly);
    put(j, "dialogue", p.dialogue);
    put(j, "sound", p.sound);
    put(j, "captions", p.captions);
    put(j, "inspection", p.inspection);
    put(j, "review", p.review);
    put(j, "humanReview", p.humanReview);
    put(j, "delivery", p.delivery);
    return j;
}

Json toJson(const ZuzaIssue& i) {
    Json j = Json::object();
    put(j, "code", i.code);
    put(j, "message", i.message);
    put(j, "blocking", i.blocking);
    put(j, "recordedAt", i.recordedAt);
    return j;
}

Json toJson(const ZuzaTreatment& t) {
    Json j = Json::object();
    put(j, "title", t.title);
    put(j, "logline", t.logline);
    put(j, "synopsis", t.synopsis);
    put(j, "theme", t.theme);
    // beats is a text list and goes through put, while lists of records use toJsonList.
    put(j, "beats", t.beats);
    put(j, "visualLanguage", t.visualLanguage);
    put(j, "soundLanguage", t.soundLanguage);
    return j;
}

// The keys are written in the same order the ZuzaTarget decoder reads them.
Json toJson(const ZuzaTarget& t) {
    Json j = Json::object();
    put(j, "aspectRatio", t.aspectRatio);
    put(j, "audience", t.audience);
    put(j, "durationSeconds", t.durationSeconds);
    put(j, "fps", t.fps);
    put(j, "height", t.height);
    put(j, "language", t.language);
    put(j, "platform", t.platform);
    put(j, "rating", t.rating);
    put(j, "usage", t.usage);
    put(j, "width", t.width);
    return j;
}

Json toJson(const ZuzaCastMember& c) {
    Json j = Json::object();
    put(j, "id", c.id);
    put(j, "name", c.name);
    put(j, "visual", c.visual);
    put(j, "wardrobe", c.wardrobe);
    put(j, "voice", c.voice);
    put(j, "seed", c.seed);
    return j;
}

Json toJson(const ZuzaLocation& l) {
    Json j = Json::object();
    put(j, "id", l.id);
    put(j, "name", l.name);
    put(j, "visual", l.visual);
    put(j, "ambience", l.ambience);
    put(j, "seed", l.seed);
    return j;
}

Json toJson(const ZuzaDialogueLine& d) {
    Json j = Json::object();
    put(j, "speaker", d.speaker);
    put(j, "text", d.text);
    put(j, "startSeconds", d.startSeconds);
    put(j, "delivery", d.delivery);
    return j;
}

Json toJson(const ZuzaSoundEffect& s) {
    Json j = Json::object();
    put(j, "prompt", s.prompt);
    put(j, "startSeconds", s.startSeconds);
    put(j, "durationSeconds", s.durationSeconds);
    put(j, "levelDb", s.levelDb);
    put(j, "seed", s.seed);
    return j;
}

Json toJson(const ZuzaProductionShot& s) {
    Json j = Json::object();
    put(j, "id", s.id);
    put(j, "purpose", s.purpose);
    put(j, "framePrompt", s.framePrompt);
    put(j, "prompt", s.prompt);
    put(j, "durationSeconds", s.durationSeconds);
    put(j, "seed", s.seed);
    put(j, "characters", s.characters);
    put(j, "location", s.location);
    // The record lists go through toJsonList, whose elements reach the dialogue and sound-effect
    // encoders above.
    j["dialogue"] = toJsonList(s.dialogue);
    j["soundEffects"] = toJsonList(s.soundEffects);
    put(j, "transition", s.transition);
    put(j, "status", s.status);
    put(j, "take", s.take);
    put(j, "selectedCandidate", s.selectedCandidate);
    put(j, "selectedSeed", s.selectedSeed);
    return j;
}

// Mirrors the plan decoder: target is nested through its own toJson, and the three lists that are
// streamed on decode are written with toJsonList.
Json toJson(const ZuzaProductionPlan& p) {
    Json j = Json::object();
    put(j, "contractVersion", p.contractVersion);
    put(j, "projectId", p.projectId);
    put(j, "title", p.title);
    put(j, "createdAt", p.createdAt);
    j["target"] = toJson(p.target);
    put(j, "scorePrompt", p.scorePrompt);
    j["cast"] = toJsonList(p.cast);
    j["locations"] = toJsonList(p.locations);
    j["shots"] = toJsonList(p.shots);
    put(j, "plannedDurationSeconds", p.plannedDurationSeconds);
    return j;
}

} // namespace reelbase
