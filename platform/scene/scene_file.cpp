/*
 * Turns JSON scene documents into engine objects in two stages: everything is first built under a
 * hidden holder object, and Commit later moves it into the active scene. ReadDocument recurses
 * through includes, then creates assets, builds templates, fills asset fields and builds objects,
 * in that order, because each step may name things from the steps before. References met on the
 * way are queued with the slot to fill, and Flush turns them into object ids once their targets
 * exist. Impl carries the state shared by all these methods: the JSON path and file for messages,
 * the base of relative paths, and lists of what was staged. A SceneFile destroyed without Commit
 * takes its staged objects and templates back out of the engine.
 */
#include "platform/scene/scene_file.h"

#include "platform/core/json_text.h"
#include "platform/core/log.h"
#include "platform/device/content.h"
#include "platform/reflect/context.h"
#include "platform/scene/reference_resolver.h"

#include <algorithm>
#include <set>

namespace gulch {

using reflect::Json;
using reflect::TypeInfo;

namespace {
// Shared by every load in the process. While it is empty, a layer given by name is rejected and
// only numbers pass.
std::function<int(std::string_view)> g_layerResolver;

}  // namespace

// `name` only labels messages. The text is limited both in size and in nesting depth, and `error`
// is written only on failure.
bool ParseJsonText(const std::string& name, const std::string& text, Json& out, std::string& error,
                   const SceneFileLimits& limits) {
    json::Failure failure;
    if (json::Parse(text, {limits.maxBytes, limits.maxDepth}, out, failure)) return true;
    // The size is tested again here because an oversized text has no useful line and column to
    // report. Other failures carry a byte offset, which LineColumn turns into a position in the
    // text.
    if (text.size() > limits.maxBytes)
        error = name + ": file is " + std::to_string(text.size()) + " bytes, over the limit of " +
                std::to_string(limits.maxBytes);
    else
        error = name + ":" + json::LineColumn(text, failure.byte) + ": " + failure.what;
    return false;
}

// The size limit goes to the reader as well as to the parser, so a huge file is refused at
// reading. Messages show the reader's description of the file rather than the bare content name.
bool ReadJsonFile(const std::string& name, Json& out, std::string& error, const SceneFileLimits& limits) {
    std::string text, why;
    const device::ContentReader& content = device::Content();
    if (!content.Read(name, limits.maxBytes, text, why)) {
        error = content.Describe(name) + ": cannot be read (" + why + ")";
        return false;
    }
    return ParseJsonText(content.Describe(name), text, out, error, limits);
}

// ---------------------------------------------------------------- staging

struct SceneFile::Impl : reflect::ReadContext {
    // Set by StageDocument before any reading starts. Impl does not own it, and it must outlive
    // the staged scene.
    Engine* engine = nullptr;
    std::string file;
    SceneFileLimits limits;
    // Parent of every staged root object. Commit sets it to null, which is how the destructor
    // tells a committed scene from an abandoned one.
    SceneObject* holder = nullptr;  // staging root (template slot)
    // Roots of the templates this load added to the engine. They are not under `holder`, so
    // undoing a load has to destroy them one by one.
    std::vector<SceneObject*> newTemplates;
    // Owned here until Commit hands them to the engine. The engine cannot find them before that,
    // so lookups go through FindAsset.
    std::vector<std::unique_ptr<Asset>> newAssets;
    // Objects marked "persistent" in the text. The mark is only noted while staging and is applied
    // in Commit, once the objects are in the active scene.
    std::vector<SceneObject*> persistent;
    SceneObject* current = nullptr;  // base of relative paths
    std::set<std::string> includeStack;    // content names of the files being read, outermost first
    std::set<std::string> loadedIncludes;  // every file included so far
    std::size_t includeBytes = 0;
    std::vector<std::string> templateChain;  // names of the templates being built, outermost first

    struct Pending {
        // Points straight into the storage of a component or asset field. That storage must
        // neither move nor be freed until Flush has written the id.
        ObjectId* slot;
        Json value;
        const TypeInfo* type;
        // JSON path and base object as they were when the reference was read. Flush puts them
        // back, so messages and relative paths work as if it were resolved on the spot.
        std::string path;
        SceneObject* base;
    };
    std::vector<Pending> pending;
    // Checks handed over through Defer, run by Flush only after all queued references have been
    // resolved.
    std::vector<std::function<bool(std::string&)>> checks;
    // True only inside Flush. ReadRef then resolves at once instead of adding to the queue.
    bool resolveNow = false;
    // True while the "templates" list is read. It makes BuildNode flush before it copies a
    // template, since the references of an earlier template in the same list may still be queued.
    bool readingTemplates = false;
    // The components this node's own list gave, with their text. Pending references point into
    // a field's storage, so a second value for a list (from "set") would leave them pointing at
    // freed memory: each field is given once per object. Only the node being filled can clash
    // with itself (its children come after its "set"), so the list starts afresh per node.
    struct Given {
        const Component* component;
        const Json* fields;
    };
    std::vector<Given> given;
    // Component and field pairs already written by the "set" of the current node.
    std::vector<std::pair<const Component*, std::string>> overridden;

    // The target is cleared first, so an empty text means a null reference and counts as success.
    // Outside Flush a true result only says that the text is well formed; a missing target is
    // reported later, by Flush.
    bool ReadRef(const Json& j, const TypeInfo& type, ObjectId* target) override {
        *target = {};
        std::string text, e;
        if (!ReferenceText(j, type, text, e)) return Fail(e);
        if (text.empty()) return true;
        if (resolveNow) return Resolve(text, type, target, current);
        pending.push_back({target, j, &type, path, current});
        return true;
    }
    void Defer(std::function<bool(std::string&)> check) override { checks.push_back(std::move(check)); }

    // Staged assets are searched before those of the engine, so a scene can refer to an asset it
    // defines itself although the engine does not know it yet.
    Asset* FindAsset(std::string_view name) {
        for (auto& a : newAssets)
            if (a->GetName() == name) return a.get();
        return engine->Assets().Find(name);
    }

    // Understands four forms: "." and ".." alone, paths starting with "./" or "../" from `base`,
    // "$Name" for a template, and "Root/Child" from a root object. Returns null when a step finds
    // nothing or when a relative path has no base.
    SceneObject* FindPath(std::string_view p, SceneObject* base) {
        if (p == "." ) return base;
        if (p == "..") {
            Transform* parent = base ? base->GetTransform().Parent() : nullptr;
            return parent ? &parent->GetSceneObject() : nullptr;
        }
        if (p.starts_with("./") || p.starts_with("../")) {
            if (!base) return nullptr;
            Transform* t = &base->GetTransform();
            // Each "../" climbs one parent. For "../../Door" the loop runs twice and leaves
            // "Door", which is then searched below the grandparent.
            while (p.starts_with("../")) {
                t = t->Parent();
                if (!t) return nullptr;
                p.remove_prefix(3);
            }
            if (p.starts_with("./")) p.remove_prefix(2);
            // Handles paths that end in a climb. "../.." passes the loop once and leaves "..",
            // which needs one more parent, while "../" leaves nothing and means the object
            // reached.
            if (p.empty() || p == "..") return p == ".." ? (t->Parent() ? &t->Parent()->GetSceneObject() : nullptr) : &t->GetSceneObject();
            Transform* f = t->Find(p);
            return f ? &f->GetSceneObject() : nullptr;
        }
        if (p.starts_with("$")) return engine->FindTemplate(p.substr(1));
        auto slash = p.find('/');
        // For "Gate/Frame/Bolt" the head is "Gate" and picks the root, and `descend` looks up
        // "Frame/Bolt" below it. Without a slash the root itself is the answer.
        std::string_view head = p.substr(0, slash);
        auto descend = [&](SceneObject* root) -> SceneObject* {
            if (slash == std::string_view::npos) return root;
            Transform* f = root->GetTransform().Find(p.substr(slash + 1));
            return f ? &f->GetSceneObject() : nullptr;
        };
        // Staged roots come first, so a new object wins over a persistent one of the same name.
        for (Transform* r : holder->GetTransform().Children())
            if (r->GetSceneObject().GetName() == head) return descend(&r->GetSceneObject());
        // Objects kept across loads may be referenced too (never the scene being replaced).
        for (SceneObject* r : engine->RootObjects())
            if (r->Slot() == SceneSlot::Persistent && r->GetName() == head) return descend(r);
        return nullptr;
    }

    // Gives the reference parser two lookups, one for assets by name and one for scene paths.
    // `base` is passed in rather than taken from `current`, because a queued reference keeps the
    // base it was read with.
    bool Resolve(const std::string& text, const TypeInfo& type, ObjectId* target, SceneObject* base) {
        ReferenceLookup lookup{[this](std::string_view name) { return FindAsset(name); },
                               [this, base](std::string_view p) { return FindPath(p, base); }};
        std::string e;
        if (!ResolveReference(text, type, lookup, *target, e)) return Fail(e);
        return true;
    }

    bool Err(const std::string& message) { return Fail(message); }

    // Resolves the references read so far and runs the deferred checks.
    bool Flush() {
        std::string savedPath = path;
        SceneObject* savedCurrent = current;
        resolveNow = true;
        // The queue is emptied before the work starts, so no slot is written a second time by a
        // later Flush, when its storage may be gone.
        auto list = std::move(pending);
        pending.clear();
        bool ok = true;
        for (auto& p : list) {
            path = p.path;
            current = p.base;
            if (!Resolve(p.value.get<std::string>(), *p.type, p.slot, p.base)) {
                ok = false;
                break;
            }
        }
        if (ok) {
            // Still resolving at once: a check may read references itself (a
            // binding's object argument), and nothing would flush them later.
            auto cs = std::move(checks);
            checks.clear();
            for (auto& check : cs) {
                std::string e;
                if (!check(e)) {
                    error = e;
                    ok = false;
                    break;
                }
            }
        }
        resolveNow = false;
        // On failure the path and base stay at the reference that failed. The load is given up
        // then, so nothing needs the old values.
        if (ok) {
            path = savedPath;
            current = savedCurrent;
        }
        return ok;
    }

    // ---- nodes ----
    static bool IsNodeKey(const std::string& k) {
        // "comment" is accepted so that authors can annotate a node, and nothing reads its value.
        // A key added to FillNode or BuildNode must be added here too, or the node is refused.
        static const std::set<std::string> keys = {"name", "tag", "layer", "active", "position", "rotation",
                                                   "scale", "components", "children", "template", "set",
                                                   "persistent", "comment"};
        return keys.count(k) > 0;
    }

    // The member `key` of an object node, or null: one lookup where contains() and [] took two.
    static const Json* Field(const Json& node, const char* key) {
        auto it = node.find(key);
        return it == node.end() ? nullptr : &*it;
    }

    bool ReadVec3(const Json& j, Vec3& v) { return reflect::Codec<Vec3>::FromJson(j, v, *this); }

    // Creates the object for one node and everything below it. A null `parent` means a root: a
    // template root if `asTemplate` is set, otherwise a scene object under the holder. On failure
    // the partly built object is left in place, and whoever drops the staging destroys it.
    bool BuildNode(const Json& node, Transform* parent, bool asTemplate, SceneObject*& out) {
        if (!node.is_object()) return Err("expected an object {\"name\": ..., ...}");
        // Unknown keys are refused before anything is created, so a misspelled key gives an error
        // instead of being silently ignored.
        for (auto it = node.begin(); it != node.end(); ++it)
            if (!IsNodeKey(it.key())) {
                Scope s(*this, "." + it.key());
                return Err("unknown key \"" + it.key() + "\" (expected name, tag, layer, active, position, rotation, scale, components, children, template, set)");
            }
        std::string name;
        if (const Json* vName = Field(node, "name")) {
            Scope s(*this, ".name");
            if (!vName->is_string() || vName->get<std::string>().empty())
                return Err("expected a non-empty text as the object's name");
            name = vName->get<std::string>();
            // The slash separates names in paths, so an object with one in its name could not be
            // reached by FindPath.
            if (name.find('/') != std::string::npos) return Err("an object name cannot contain '/'");
        }
        SceneObject* o = nullptr;
        // Must be worked out before the next step replaces a null parent with the holder.
        bool templateRoot = asTemplate && !parent;
        // Everything is built under the staging holder (template slot) so no
        // creation call runs before the whole file has been read.
        if (!parent) parent = &holder->GetTransform();
        if (const Json* vTemplate = Field(node, "template")) {
            Scope s(*this, ".template");
            if (!vTemplate->is_string()) return Err("expected a template name");
            std::string tname = vTemplate->get<std::string>();
            if (tname.starts_with("$")) tname.erase(0, 1);
            // Only templates that exist by now are found: those already in the engine, those of
            // included files and those earlier in the same list. A template therefore has to come
            // before its users.
            SceneObject* tpl = engine->FindTemplate(tname);
            if (!tpl) return Err("unknown template \"" + tname + "\"");
            // The template being built is already findable; copying it into itself would never end.
            if (std::find(templateChain.begin(), templateChain.end(), tname) != templateChain.end())
                return Err("template cycle: " + CycleChain(parent, tname) +
                           " (a template cannot contain an instance of itself)");
            // A template used inside another must have its references filled before it is copied.
            if (readingTemplates && !Flush()) return false;
            o = engine->Instantiate(*tpl, parent, false);
            // An instance may leave out its name and then takes that of its template. A plain
            // object has no such fallback and must be named.
            o->SetName(name.empty() ? tpl->GetName() : name);
        } else {
            if (name.empty()) return Err("missing \"name\"");
            o = engine->CreateObject(name, parent);
        }
        if (templateRoot) {
            // Taken out from under the holder, so that Commit does not move it into the scene with
            // the holder's children. From here on FindTemplate can return it although it is not
            // filled yet, which is why its name goes on `templateChain`.
            engine->MoveRootToSlot(*o, SceneSlot::Template);
            newTemplates.push_back(o);
            templateChain.push_back(o->GetName());
        }
        out = o;
        // Relative references in this node start from the new object. The previous base is put
        // back afterwards because the parent may still have other children to read.
        SceneObject* saved = current;
        current = o;
        bool ok = FillNode(node, *o);
        current = saved;
        if (templateRoot) templateChain.pop_back();
        return ok;
    }

    // "Gate -> Frame -> Gate": the template, the objects down to the offending instance, and the
    // template it names.
    std::string CycleChain(Transform* parent, const std::string& instanced) {
        std::vector<std::string> names;
        // Walks from the innermost object outwards and stops at the holder, so the names are
        // collected in reverse and joined from the back.
        for (Transform* t = parent; t && t != &holder->GetTransform(); t = t->Parent())
            names.push_back(t->GetSceneObject().GetName());
        std::string chain;
        for (auto it = names.rbegin(); it != names.rend(); ++it) chain += *it + " -> ";
        return chain + instanced;
    }

    // Applies the keys of a node in a fixed order, whatever their order in the text. Components
    // come before "set", which may address them, and children come last because reading them
    // resets `given` and `overridden`.
    bool FillNode(const Json& node, SceneObject& o) {
        if (const Json* vTag = Field(node, "tag")) {
            Scope s(*this, ".tag");
            if (!vTag->is_string()) return Err("expected a text");
            o.SetTag(vTag->get<std::string>());
        }
        if (const Json* vLayer = Field(node, "layer")) {
            Scope s(*this, ".layer");
            const Json& l = *vLayer;
            // -1 stands for "no valid layer". The number 40 fails the 0..31 range and gives -1,
            // and a value that is neither number nor text keeps the initial -1, so all bad input
            // ends in the one message below.
            long long layer = -1;
            if (l.is_number() && !json::ToInt(l, 0, 31, layer)) layer = -1;
            else if (l.is_string() && g_layerResolver) layer = g_layerResolver(l.get<std::string>());
            if (layer < 0 || layer > 31) return Err("expected a layer number 0..31 or a known layer name, found " + l.dump());
            o.SetLayer(static_cast<int>(layer));
        }
        if (const Json* vActive = Field(node, "active")) {
            Scope s(*this, ".active");
            if (!vActive->is_boolean()) return Err("expected true or false");
            o.SetActive(vActive->get<bool>());
        }
        if (const Json* vPersistent = Field(node, "persistent")) {
            Scope s(*this, ".persistent");
            if (!vPersistent->is_boolean()) return Err("expected true or false");
            if (vPersistent->get<bool>()) persistent.push_back(&o);
        }
        Transform& t = o.GetTransform();
        if (const Json* vPosition = Field(node, "position")) {
            Scope s(*this, ".position");
            Vec3 p;
            if (!ReadVec3(*vPosition, p)) return false;
            t.SetLocalPosition(p);
        }
        if (const Json* vRotation = Field(node, "rotation")) {
            Scope s(*this, ".rotation");
            Quat q;
            if (!reflect::Codec<Quat>::FromJson(*vRotation, q, *this)) return false;
            t.SetLocalRotation(q);
        }
        if (const Json* vScale = Field(node, "scale")) {
            Scope s(*this, ".scale");
            Vec3 sc;
            float uniform = 0;
            // A single number is shorthand for the same scale on all axes: 2 gives Vec3(2).
            // Anything else must read as a full vector.
            if (vScale->is_number()) {
                if (!json::ToFloat(*vScale, uniform)) return Err("scale out of range: " + vScale->dump());
                sc = Vec3(uniform);
            } else if (!ReadVec3(*vScale, sc)) return false;
            t.SetLocalScale(sc);
        }
        given.clear();
        overridden.clear();
        if (const Json* vComponents = Field(node, "components")) {
            Scope s(*this, ".components");
            const Json& cs = *vComponents;
            if (!cs.is_array()) return Err("expected a list of components [{\"type\": ..., fields...}]");
            for (std::size_t i = 0; i < cs.size(); ++i) {
                Scope si(*this, "[" + std::to_string(i) + "]");
                if (!AddComponent(cs[i], o)) return false;
            }
        }
        if (const Json* vSet = Field(node, "set")) {
            Scope s(*this, ".set");
            if (!ApplyOverrides(*vSet, o)) return false;
        }
        if (const Json* vChildren = Field(node, "children")) {
            Scope s(*this, ".children");
            const Json& ch = *vChildren;
            if (!ch.is_array()) return Err("expected a list of objects");
            for (std::size_t i = 0; i < ch.size(); ++i) {
                Scope si(*this, "[" + std::to_string(i) + "]");
                SceneObject* child = nullptr;
                if (!BuildNode(ch[i], &t, false, child)) return false;
            }
        }
        // Sibling names must be unique so paths name one object.
        std::set<std::string> names;
        // Runs after the children are built and looks at the real hierarchy, so it also catches a
        // new child that clashes with one copied from the template.
        for (Transform* c : t.Children()) {
            if (!names.insert(c->GetSceneObject().GetName()).second) {
                Scope s(*this, ".children");
                return Err("duplicate sibling name \"" + c->GetSceneObject().GetName() + "\" under \"" + o.GetName() + "\"");
            }
        }
        return true;
    }

    // Creates one component from its text and fills its fields. The object already has its
    // Transform, so naming that type here is refused along with abstract and unknown types.
    bool AddComponent(const Json& c, SceneObject& o) {
        const Json* vType = c.is_object() ? Field(c, "type") : nullptr;
        if (!vType || !vType->is_string()) return Err("expected {\"type\": COMPONENT, fields...}");
        std::string type = vType->get<std::string>();
        const TypeInfo* ti = TypeInfo::Find(type);
        if (!ti || ti->Kind() != reflect::TypeKind::Component || ti->IsAbstract() || ti == &Transform::StaticType())
            return Err("unknown component \"" + type + "\"");
        Component* comp = o.AddComponent(*ti);
        if (!comp) return Err("component \"" + type + "\" cannot be created");
        if (auto enabled = c.find("enabled"); enabled != c.end()) {
            Scope s(*this, ".enabled");
            if (!enabled->is_boolean()) return Err("expected true or false");
            // The value must be a boolean for any component, but it takes effect only on a
            // Behaviour.
            if (auto* b = dynamic_cast<Behaviour*>(comp)) b->SetEnabled(enabled->get<bool>());
        }
        Scope s(*this, "(" + type + ")");
        // Recorded before the fields are read. The entry points into the parsed document, which
        // outlives the reading of this node.
        given.push_back({comp, &c});
        // "type" and "enabled" were dealt with above and are named here because they are not
        // fields of the component.
        return reflect::RecordFromJson(*ti, c, static_cast<Object*>(comp), *this, true, {"type", "enabled"});
    }

    // Whether `field` of `comp` was given already, by the node's components or an earlier "set" key.
    bool GivenBefore(const Component* comp, const std::string& field) const {
        bool notField = field == "type" || field == "enabled";  // beside the fields, never one of them
        for (const Given& g : given)
            if (g.component == comp && !notField && g.fields->contains(field)) return true;
        for (const auto& [c, f] : overridden)
            if (c == comp && f == field) return true;
        return false;
    }

    // Changes single fields, mostly of an instance. The key "Arm/Hand#Light.range" is cut at '#'
    // to find the child "Arm/Hand", then at the first '.' into the component "Light" and the field
    // "range". Without '#' the object itself is meant.
    bool ApplyOverrides(const Json& set, SceneObject& o) {
        if (!set.is_object()) return Err("expected {\"[Child/Path#]Component.field\": value}");
        for (auto it = set.begin(); it != set.end(); ++it) {
            Scope s(*this, "[\"" + it.key() + "\"]");
            std::string key = it.key();
            SceneObject* target = &o;
            if (auto hash = key.find('#'); hash != std::string::npos) {
                Transform* t = o.GetTransform().Find(key.substr(0, hash));
                if (!t) return Err("no child \"" + key.substr(0, hash) + "\" in the instance");
                target = &t->GetSceneObject();
                key = key.substr(hash + 1);
            }
            auto dot = key.find('.');
            if (dot == std::string::npos) return Err("expected Component.field");
            const TypeInfo* ti = TypeInfo::Find(key.substr(0, dot));
            Component* comp = ti ? target->GetComponent(*ti) : nullptr;
            if (!comp) return Err("the instance has no component \"" + key.substr(0, dot) + "\"");
            std::string field = key.substr(dot + 1);
            if (GivenBefore(comp, field)) return Err("field \"" + key + "\" is given twice for this object");
            overridden.emplace_back(comp, field);
            // Wrapped as an object with one member, so the value goes through the same conversion
            // and checks as a field in a component list.
            Json one = Json::object();
            one[field] = it.value();
            SceneObject* saved = current;
            // A relative path in the value starts from the object that owns the component. Under
            // "Arm#..." a reference to "./Hand" is looked up below Arm, not below the instance
            // root.
            current = target;
            bool ok = reflect::RecordFromJson(comp->Type(), one, static_cast<Object*>(comp), *this, true);
            current = saved;
            if (!ok) return false;
        }
        return true;
    }

    // ---- files ----
    bool ReadDocument(const Json& doc, const std::string& folder);

    // Only creates and names the assets; their fields are returned in `toFill` and read later.
    // That way assets may refer to each other in either order, and templates can refer to them by
    // name.
    bool ReadAssets(const Json& list, std::vector<std::pair<Asset*, Json>>& toFill) {
        if (!list.is_array()) return Err("expected a list of assets [{\"name\": ..., \"type\": ...}]");
        for (std::size_t i = 0; i < list.size(); ++i) {
            Scope s(*this, "[" + std::to_string(i) + "]");
            const Json& a = list[i];
            if (!a.is_object() || !a.contains("name") || !a["name"].is_string() || !a.contains("type") ||
                !a["type"].is_string())
                return Err("expected {\"name\": NAME, \"type\": ASSET_TYPE, fields...}");
            std::string name = a["name"].get<std::string>(), type = a["type"].get<std::string>();
            const TypeInfo* ti = TypeInfo::Find(type);
            if (!ti || ti->Kind() != reflect::TypeKind::Asset || ti->IsAbstract()) return Err("unknown asset type \"" + type + "\"");
            // Also finds assets staged earlier in this load, so of two entries with the same name
            // and type the first is kept and the second is skipped. The type must match exactly,
            // not merely be related.
            if (Asset* existing = FindAsset(name)) {
                // Assets outlive scenes: a reload keeps the live one and its runtime state.
                if (&existing->Type() != ti) return Err("asset \"" + name + "\" already exists as a " + existing->Type().Name());
                continue;
            }
            std::unique_ptr<Asset> asset(static_cast<Asset*>(ti->CreateObject()));
            asset->SetName(name);
            Json fields = a;
            fields.erase("name");
            fields.erase("type");
            // The raw pointer stays valid when `newAssets` grows, since only the owning pointers
            // move and not the assets.
            toFill.emplace_back(asset.get(), std::move(fields));
            newAssets.push_back(std::move(asset));
        }
        return true;
    }
};

// Reads one document into the shared staging state and calls itself for each include. `folder` is
// where this document's own includes are looked up.
bool SceneFile::Impl::ReadDocument(const Json& doc, const std::string& folder) {
    if (!doc.is_object()) return Err("a scene file holds an object {\"assets\", \"templates\", \"objects\"}");
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        const std::string& k = it.key();
        if (k != "include" && k != "assets" && k != "templates" && k != "objects" && k != "comment") {
            Scope s(*this, "." + k);
            return Err("unknown key \"" + k + "\" (expected include, assets, templates, objects)");
        }
    }
    if (doc.contains("include")) {
        Scope s(*this, ".include");
        if (!doc["include"].is_array()) return Err("expected a list of file paths");
        for (std::size_t i = 0; i < doc["include"].size(); ++i) {
            Scope si(*this, "[" + std::to_string(i) + "]");
            const Json& p = doc["include"][i];
            if (!p.is_string()) return Err("expected a file path");
            std::string why;
            auto included = device::ResolveContentName(folder, p.get<std::string>(), why);
            if (!included)
                return Err("cannot include \"" + p.get<std::string>() + "\": " + why +
                           " (includes stay inside the content folder)");
            const std::string& key = *included;
            // Must come before the `loadedIncludes` test. A file still being read is in both sets,
            // so the other order would skip a cycle silently instead of reporting it.
            if (includeStack.count(key)) return Err("include cycle through \"" + key + "\"");
            // Assets and templates are loaded once, so a file included again adds nothing:
            // skipping it keeps a fan of repeated includes from costing a read each.
            if (!loadedIncludes.insert(key).second) continue;
            if (static_cast<int>(loadedIncludes.size()) > limits.maxIncludes)
                return Err("more than " + std::to_string(limits.maxIncludes) + " included files");
            Json sub;
            std::string perr;
            SceneFileLimits left = limits;
            // The file may use what is left of the common budget but no more than the limit per
            // file. With the default limits and 30 MiB already included, 2 MiB remain and become
            // the cap.
            left.maxBytes = std::min(limits.maxBytes, limits.maxIncludeBytes - includeBytes);
            std::string text;
            const device::ContentReader& content = device::Content();
            if (!content.Read(key, left.maxBytes, text, perr)) {
                // Tells the two limits apart: if the common budget had lowered the cap, that
                // budget is named in the message. The test depends on the reader's wording
                // containing "over the limit".
                if (left.maxBytes < limits.maxBytes && perr.find("over the limit") != std::string::npos)
                    return Err("cannot include \"" + key + "\": the included files together are over " +
                               std::to_string(limits.maxIncludeBytes) + " bytes");
                return Err("cannot include " + content.Describe(key) + ": " + perr);
            }
            includeBytes += text.size();
            if (!ParseJsonText(content.Describe(key), text, sub, perr, limits)) return Err("cannot include: " + perr);
            includeStack.insert(key);
            std::string savedPath = path, savedFile = file;
            // JSON paths start afresh inside the included file, and its own name goes into
            // messages. Both are restored only on success, so that StageDocument puts the name of
            // the failing file in front of the error.
            path.clear();
            file = content.Describe(key);
            bool ok = ReadDocument(sub, device::ContentFolderOf(key));
            if (ok) {
                file = savedFile;
                path = savedPath;
            }
            includeStack.erase(key);
            if (!ok) return false;
        }
    }
    std::vector<std::pair<Asset*, Json>> assetFields;
    if (doc.contains("assets")) {
        Scope s(*this, ".assets");
        if (!ReadAssets(doc["assets"], assetFields)) return false;
    }
    if (doc.contains("templates")) {
        Scope s(*this, ".templates");
        const Json& ts = doc["templates"];
        if (!ts.is_array()) return Err("expected a list of objects");
        readingTemplates = true;
        for (std::size_t i = 0; i < ts.size(); ++i) {
            Scope si(*this, "[" + std::to_string(i) + "]");
            const Json& n = ts[i];
            // Also skips a second template of the same name in this list. A node without a usable
            // name goes on to BuildNode, which reports what is wrong with it.
            if (n.is_object() && n.contains("name") && n["name"].is_string() &&
                engine->FindTemplate(n["name"].get<std::string>()))
                continue;  // templates, like assets, are loaded once
            SceneObject* o = nullptr;
            if (!BuildNode(n, nullptr, true, o)) return false;
        }
        readingTemplates = false;
    }
    // Filled only now, when the assets and templates of this file all exist and can be referred
    // to.
    for (std::size_t i = 0; i < assetFields.size(); ++i) {
        auto& [asset, fields] = assetFields[i];
        Scope s(*this, ".assets(" + asset->GetName() + ")");
        SceneObject* saved = current;
        // An asset has no place in the hierarchy, so a relative path in its fields has no base and
        // finds nothing.
        current = nullptr;
        bool ok = reflect::RecordFromJson(asset->Type(), fields, static_cast<Object*>(asset), *this, true);
        current = saved;
        if (!ok) return false;
    }
    // Templates must be complete before the objects copy them.
    if (!Flush()) return false;
    if (doc.contains("objects")) {
        Scope s(*this, ".objects");
        const Json& os = doc["objects"];
        if (!os.is_array()) return Err("expected a list of objects");
        // References read here stay queued on return, so an object may refer to one listed after
        // it. StageDocument flushes them for the main file; those of an included file are resolved
        // before the including file builds its own objects.
        for (std::size_t i = 0; i < os.size(); ++i) {
            Scope si(*this, "[" + std::to_string(i) + "]");
            SceneObject* o = nullptr;
            if (!BuildNode(os[i], nullptr, false, o)) return false;
        }
        std::set<std::string> names;
        // Covers all roots under the holder, so objects from included files count as well.
        for (Transform* c : holder->GetTransform().Children())
            if (!names.insert(c->GetSceneObject().GetName()).second)
                return Err("duplicate root object name \"" + c->GetSceneObject().GetName() + "\"");
    }
    return true;
}

SceneFile::SceneFile(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

// Does nothing after Commit. Otherwise each object is tested for being alive first, because the
// engine may have destroyed it in the meantime.
SceneFile::~SceneFile() {
    if (!impl_) return;
    // Never committed: take back everything staged, templates included (their references
    // point at the staged assets, which go with this object).
    if (!impl_->holder) return;
    if (Object::IsLive(impl_->holder)) impl_->engine->DestroyImmediate(impl_->holder);
    for (SceneObject* t : impl_->newTemplates)
        if (Object::IsLive(t)) impl_->engine->DestroyImmediate(t);
}

namespace {
// `contentName` is used to resolve includes and detect cycles, and `shown` appears in messages.
// Returns null with `error` set after undoing whatever was staged.
std::unique_ptr<SceneFile::Impl> StageDocument(Engine& engine, const std::string& contentName, const std::string& shown,
                                               const std::string& text, std::string& error,
                                               const SceneFileLimits& limits) {
    Json doc;
    // Parsing comes before anything is created, so a syntax error leaves nothing to undo.
    if (!ParseJsonText(shown, text, doc, error, limits)) return nullptr;
    auto impl = std::make_unique<SceneFile::Impl>();
    impl->engine = &engine;
    impl->file = shown;
    impl->limits = limits;
    impl->holder = engine.CreateTemplate("__staging__");
    // The main file counts as open and loaded, so an include that leads back to it is reported as
    // a cycle.
    impl->includeStack.insert(contentName);
    impl->loadedIncludes.insert(contentName);
    // The last Flush resolves the references of the main file's objects, which had to wait until
    // all of them were built.
    bool ok = impl->ReadDocument(doc, device::ContentFolderOf(contentName)) && impl->Flush();
    if (!ok) {
        error = impl->file + ": " + impl->error;
        engine.DestroyImmediate(impl->holder);
        // Templates are destroyed while the staged assets they may refer to still exist; those
        // assets are freed with `impl` on return.
        for (SceneObject* t : impl->newTemplates)
            if (Object::IsLive(t)) engine.DestroyImmediate(t);
        return nullptr;
    }
    return impl;
}
}  // namespace

std::unique_ptr<SceneFile> SceneFile::StageText(Engine& engine, const std::string& name, const std::string& text,
                                                std::string& error, const SceneFileLimits& limits) {
    auto impl = StageDocument(engine, name, name, text, error, limits);
    // The constructor is private, so std::make_unique cannot be used here.
    return impl ? std::unique_ptr<SceneFile>(new SceneFile(std::move(impl))) : nullptr;
}

// Reads the file through the device and then follows the same route as StageText. Includes are
// resolved from the content name, not from its description.
std::unique_ptr<SceneFile> SceneFile::Stage(Engine& engine, const std::string& name, std::string& error,
                                            const SceneFileLimits& limits) {
    const device::ContentReader& content = device::Content();
    std::string text, why;
    if (!content.Read(name, limits.maxBytes, text, why)) {
        error = content.Describe(name) + ": cannot be read (" + why + ")";
        return nullptr;
    }
    auto impl = StageDocument(engine, name, content.Describe(name), text, error, limits);
    return impl ? std::unique_ptr<SceneFile>(new SceneFile(std::move(impl))) : nullptr;
}

// Must be called at most once, since it uses the holder and then gives it up.
void SceneFile::Commit() {
    Impl& m = *impl_;
    // Assets go in before the objects are moved, so creation calls that look up an asset by name
    // can find it.
    for (auto& a : m.newAssets) m.engine->Assets().Add(std::move(a));
    m.newAssets.clear();
    // Moving the objects and marking the persistent ones form one batch, so the marks are set
    // before the batch ends.
    m.engine->BeginBatch();
    m.engine->MoveChildrenToSlot(*m.holder, SceneSlot::Active);
    for (SceneObject* p : m.persistent) m.engine->DontDestroyOnLoad(p);
    m.engine->EndBatch();
    m.engine->DestroyImmediate(m.holder);
    // Tells the destructor that the scene now belongs to the engine and that its templates must
    // stay.
    m.holder = nullptr;
}

void SceneFile::Register(Engine& engine, const std::string& name, const std::string& path) {
    // One slot shared by both callbacks: the second stages the file into it and the first commits
    // what it finds there. The extra shared pointer is needed because std::function requires
    // callables that can be copied, which a unique pointer is not.
    auto staged = std::make_shared<std::unique_ptr<SceneFile>>();
    // The staging callback holds a reference to `engine`, so the engine must outlive the
    // registration.
    engine.RegisterScene(
        name,
        [staged](Engine&, std::string& error) {
            if (!*staged) {
                error = "scene was not staged";
                return false;
            }
            (*staged)->Commit();
            // Empties the slot, so every load has to be staged anew; a load without staging fails
            // with the message above.
            staged->reset();
            return true;
        },
        [staged, &engine, path](std::string& error) {
            *staged = Stage(engine, path, error);
            return *staged != nullptr;
        });
}

// Replaces any earlier resolver. For an unknown name it should return a number outside 0..31, such
// as -1, which FillNode reports as an error.
void SceneFile::SetLayerResolver(std::function<int(std::string_view)> resolver) { g_layerResolver = std::move(resolver); }

}  // namespace gulch
