#include "platform/scene/scene_file.h"

#include "platform/core/log.h"
#include "platform/reflect/context.h"
#include "platform/scene/reference_resolver.h"

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace gulch {

using reflect::Json;
using reflect::TypeInfo;

namespace {
std::function<int(std::string_view)> g_layerResolver;

// Depth of brackets outside strings and comments, checked before parsing: the
// JSON library recurses per level.
bool DepthWithin(const std::string& text, int maxDepth, std::size_t& where) {
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
            continue;
        }
        if (c == '"') inString = true;
        else if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
            while (i < text.size() && text[i] != '\n') ++i;
        } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
            auto end = text.find("*/", i + 2);
            i = end == std::string::npos ? text.size() : end + 1;
        } else if (c == '[' || c == '{') {
            if (++depth > maxDepth) {
                where = i;
                return false;
            }
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return true;
}

std::string LineCol(const std::string& text, std::size_t byte) {
    std::size_t line = 1, col = 1;
    for (std::size_t i = 0; i < byte && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            col = 1;
        } else {
            ++col;
        }
    }
    return std::to_string(line) + ":" + std::to_string(col);
}
}  // namespace

bool ParseJsonText(const std::string& name, const std::string& text, Json& out, std::string& error,
                   const SceneFileLimits& limits) {
    if (text.size() > limits.maxBytes) {
        error = name + ": file is " + std::to_string(text.size()) + " bytes, over the limit of " +
                std::to_string(limits.maxBytes);
        return false;
    }
    std::size_t where = 0;
    if (!DepthWithin(text, limits.maxDepth, where)) {
        error = name + ":" + LineCol(text, where) + ": nesting deeper than " + std::to_string(limits.maxDepth) + " levels";
        return false;
    }
    try {
        out = Json::parse(text, nullptr, true, true);
    } catch (const Json::parse_error& e) {
        std::string what = e.what();
        if (auto p = what.find("parse error"); p != std::string::npos) what = what.substr(p);
        error = name + ":" + LineCol(text, e.byte > 0 ? e.byte - 1 : 0) + ": " + what;
        return false;
    }
    return true;
}

bool ReadJsonFile(const std::string& path, Json& out, std::string& error, const SceneFileLimits& limits) {
    std::error_code ec;
    auto size = std::filesystem::file_size(path, ec);
    if (ec) {
        error = path + ": cannot be read (" + ec.message() + ")";
        return false;
    }
    if (size > limits.maxBytes) {
        error = path + ": file is " + std::to_string(size) + " bytes, over the limit of " + std::to_string(limits.maxBytes);
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    if (!in.good() && !in.eof()) {
        error = path + ": cannot be read";
        return false;
    }
    return ParseJsonText(path, ss.str(), out, error, limits);
}

// ---------------------------------------------------------------- staging

struct SceneFile::Impl : reflect::ReadContext {
    Engine* engine = nullptr;
    std::string file;
    SceneFileLimits limits;
    SceneObject* holder = nullptr;  // staging root (template slot)
    std::vector<SceneObject*> newTemplates;
    std::vector<std::unique_ptr<Asset>> newAssets;
    std::vector<SceneObject*> persistent;
    SceneObject* current = nullptr;  // base of relative paths
    std::set<std::string> includeStack;

    struct Pending {
        ObjectId* slot;
        Json value;
        const TypeInfo* type;
        std::string path;
        SceneObject* base;
    };
    std::vector<Pending> pending;
    std::vector<std::function<bool(std::string&)>> checks;
    bool resolveNow = false;
    bool readingTemplates = false;
    // Component fields given so far. Pending references point into a field's
    // storage, so a second value for a list would leave them pointing at freed
    // memory: each field is given once per object.
    std::set<std::pair<std::uint64_t, std::string>> assigned;
    static std::uint64_t Key(const Object& o) { return (std::uint64_t(o.Id().index) << 32) | o.Id().generation; }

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

    Asset* FindAsset(std::string_view name) {
        for (auto& a : newAssets)
            if (a->GetName() == name) return a.get();
        return engine->Assets().Find(name);
    }

    SceneObject* FindPath(std::string_view p, SceneObject* base) {
        if (p == "." ) return base;
        if (p.starts_with("./") || p.starts_with("../")) {
            if (!base) return nullptr;
            Transform* t = &base->GetTransform();
            while (p.starts_with("../")) {
                t = t->Parent();
                if (!t) return nullptr;
                p.remove_prefix(3);
            }
            if (p.starts_with("./")) p.remove_prefix(2);
            if (p.empty() || p == "..") return p == ".." ? (t->Parent() ? &t->Parent()->GetSceneObject() : nullptr) : &t->GetSceneObject();
            Transform* f = t->Find(p);
            return f ? &f->GetSceneObject() : nullptr;
        }
        if (p.starts_with("$")) return engine->FindTemplate(p.substr(1));
        auto slash = p.find('/');
        std::string_view head = p.substr(0, slash);
        auto descend = [&](SceneObject* root) -> SceneObject* {
            if (slash == std::string_view::npos) return root;
            Transform* f = root->GetTransform().Find(p.substr(slash + 1));
            return f ? &f->GetSceneObject() : nullptr;
        };
        for (Transform* r : holder->GetTransform().Children())
            if (r->GetSceneObject().GetName() == head) return descend(&r->GetSceneObject());
        // Objects kept across loads may be referenced too (never the scene being replaced).
        for (SceneObject* r : engine->RootObjects())
            if (r->Slot() == SceneSlot::Persistent && r->GetName() == head) return descend(r);
        return nullptr;
    }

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
        if (ok) {
            path = savedPath;
            current = savedCurrent;
        }
        return ok;
    }

    // ---- nodes ----
    static bool IsNodeKey(const std::string& k) {
        static const std::set<std::string> keys = {"name", "tag", "layer", "active", "position", "rotation",
                                                   "scale", "components", "children", "template", "set",
                                                   "persistent", "comment"};
        return keys.count(k) > 0;
    }

    bool ReadVec3(const Json& j, Vec3& v) { return reflect::Codec<Vec3>::FromJson(j, v, *this); }

    bool BuildNode(const Json& node, Transform* parent, bool asTemplate, SceneObject*& out) {
        if (!node.is_object()) return Err("expected an object {\"name\": ..., ...}");
        for (auto it = node.begin(); it != node.end(); ++it)
            if (!IsNodeKey(it.key())) {
                Scope s(*this, "." + it.key());
                return Err("unknown key \"" + it.key() + "\" (expected name, tag, layer, active, position, rotation, scale, components, children, template, set)");
            }
        std::string name;
        if (node.contains("name")) {
            Scope s(*this, ".name");
            if (!node["name"].is_string() || node["name"].get<std::string>().empty())
                return Err("expected a non-empty text as the object's name");
            name = node["name"].get<std::string>();
            if (name.find('/') != std::string::npos) return Err("an object name cannot contain '/'");
        }
        SceneObject* o = nullptr;
        bool templateRoot = asTemplate && !parent;
        // Everything is built under the staging holder (template slot) so no
        // creation call runs before the whole file has been read.
        if (!parent) parent = &holder->GetTransform();
        if (node.contains("template")) {
            Scope s(*this, ".template");
            if (!node["template"].is_string()) return Err("expected a template name");
            std::string tname = node["template"].get<std::string>();
            if (tname.starts_with("$")) tname.erase(0, 1);
            SceneObject* tpl = engine->FindTemplate(tname);
            if (!tpl) return Err("unknown template \"" + tname + "\"");
            // A template used inside another must have its references filled before it is copied.
            if (readingTemplates && !Flush()) return false;
            o = engine->Instantiate(*tpl, parent, false);
            o->SetName(name.empty() ? tpl->GetName() : name);
        } else {
            if (name.empty()) return Err("missing \"name\"");
            o = engine->CreateObject(name, parent);
        }
        if (templateRoot) {
            engine->MoveRootToSlot(*o, SceneSlot::Template);
            newTemplates.push_back(o);
        }
        out = o;
        SceneObject* saved = current;
        current = o;
        bool ok = FillNode(node, *o);
        current = saved;
        return ok;
    }

    bool FillNode(const Json& node, SceneObject& o) {
        if (node.contains("tag")) {
            Scope s(*this, ".tag");
            if (!node["tag"].is_string()) return Err("expected a text");
            o.SetTag(node["tag"].get<std::string>());
        }
        if (node.contains("layer")) {
            Scope s(*this, ".layer");
            const Json& l = node["layer"];
            int layer = -1;
            if (l.is_number_integer()) layer = l.get<int>();
            else if (l.is_string() && g_layerResolver) layer = g_layerResolver(l.get<std::string>());
            if (layer < 0 || layer > 31) return Err("expected a layer number 0..31 or a known layer name, found " + l.dump());
            o.SetLayer(layer);
        }
        if (node.contains("active")) {
            Scope s(*this, ".active");
            if (!node["active"].is_boolean()) return Err("expected true or false");
            o.SetActive(node["active"].get<bool>());
        }
        if (node.contains("persistent")) {
            Scope s(*this, ".persistent");
            if (!node["persistent"].is_boolean()) return Err("expected true or false");
            if (node["persistent"].get<bool>()) persistent.push_back(&o);
        }
        Transform& t = o.GetTransform();
        if (node.contains("position")) {
            Scope s(*this, ".position");
            Vec3 p;
            if (!ReadVec3(node["position"], p)) return false;
            t.SetLocalPosition(p);
        }
        if (node.contains("rotation")) {
            Scope s(*this, ".rotation");
            Quat q;
            if (!reflect::Codec<Quat>::FromJson(node["rotation"], q, *this)) return false;
            t.SetLocalRotation(q);
        }
        if (node.contains("scale")) {
            Scope s(*this, ".scale");
            Vec3 sc;
            if (node["scale"].is_number()) sc = Vec3(node["scale"].get<float>());
            else if (!ReadVec3(node["scale"], sc)) return false;
            t.SetLocalScale(sc);
        }
        if (node.contains("components")) {
            Scope s(*this, ".components");
            const Json& cs = node["components"];
            if (!cs.is_array()) return Err("expected a list of components [{\"type\": ..., fields...}]");
            for (std::size_t i = 0; i < cs.size(); ++i) {
                Scope si(*this, "[" + std::to_string(i) + "]");
                if (!AddComponent(cs[i], o)) return false;
            }
        }
        if (node.contains("set")) {
            Scope s(*this, ".set");
            if (!ApplyOverrides(node["set"], o)) return false;
        }
        if (node.contains("children")) {
            Scope s(*this, ".children");
            const Json& ch = node["children"];
            if (!ch.is_array()) return Err("expected a list of objects");
            for (std::size_t i = 0; i < ch.size(); ++i) {
                Scope si(*this, "[" + std::to_string(i) + "]");
                SceneObject* child = nullptr;
                if (!BuildNode(ch[i], &t, false, child)) return false;
            }
        }
        // Sibling names must be unique so paths name one object.
        std::set<std::string> names;
        for (Transform* c : t.Children()) {
            if (!names.insert(c->GetSceneObject().GetName()).second) {
                Scope s(*this, ".children");
                return Err("duplicate sibling name \"" + c->GetSceneObject().GetName() + "\" under \"" + o.GetName() + "\"");
            }
        }
        return true;
    }

    bool AddComponent(const Json& c, SceneObject& o) {
        if (!c.is_object() || !c.contains("type") || !c["type"].is_string())
            return Err("expected {\"type\": COMPONENT, fields...}");
        std::string type = c["type"].get<std::string>();
        const TypeInfo* ti = TypeInfo::Find(type);
        if (!ti || ti->Kind() != reflect::TypeKind::Component || ti->IsAbstract() || ti == &Transform::StaticType())
            return Err("unknown component \"" + type + "\"");
        Component* comp = o.AddComponent(*ti);
        if (!comp) return Err("component \"" + type + "\" cannot be created");
        Json fields = c;
        fields.erase("type");
        if (fields.contains("enabled")) {
            Scope s(*this, ".enabled");
            if (!fields["enabled"].is_boolean()) return Err("expected true or false");
            if (auto* b = dynamic_cast<Behaviour*>(comp)) b->SetEnabled(fields["enabled"].get<bool>());
            fields.erase("enabled");
        }
        Scope s(*this, "(" + type + ")");
        for (auto it = fields.begin(); it != fields.end(); ++it) assigned.insert({Key(*comp), it.key()});
        return reflect::RecordFromJson(*ti, fields, static_cast<Object*>(comp), *this, true);
    }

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
            if (!assigned.insert({Key(*comp), field}).second)
                return Err("field \"" + key + "\" is given twice for this object");
            Json one = Json::object();
            one[field] = it.value();
            SceneObject* saved = current;
            current = target;
            bool ok = reflect::RecordFromJson(comp->Type(), one, static_cast<Object*>(comp), *this, true);
            current = saved;
            if (!ok) return false;
        }
        return true;
    }

    // ---- files ----
    bool ReadDocument(const std::string& name, const Json& doc, const std::filesystem::path& dir);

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
            toFill.emplace_back(asset.get(), std::move(fields));
            newAssets.push_back(std::move(asset));
        }
        return true;
    }
};

bool SceneFile::Impl::ReadDocument(const std::string& name, const Json& doc, const std::filesystem::path& dir) {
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
            std::filesystem::path full = (dir / p.get<std::string>()).lexically_normal();
            std::string key = full.string();
            if (includeStack.count(key)) return Err("include cycle through \"" + key + "\"");
            Json sub;
            std::string perr;
            if (!ReadJsonFile(key, sub, perr, limits)) return Err("cannot include: " + perr);
            includeStack.insert(key);
            std::string savedPath = path, savedFile = file;
            path.clear();
            file = key;
            bool ok = ReadDocument(key, sub, full.parent_path());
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
            if (n.is_object() && n.contains("name") && n["name"].is_string() &&
                engine->FindTemplate(n["name"].get<std::string>()))
                continue;  // templates, like assets, are loaded once
            SceneObject* o = nullptr;
            if (!BuildNode(n, nullptr, true, o)) return false;
        }
        readingTemplates = false;
    }
    for (std::size_t i = 0; i < assetFields.size(); ++i) {
        auto& [asset, fields] = assetFields[i];
        Scope s(*this, ".assets(" + asset->GetName() + ")");
        SceneObject* saved = current;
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
        for (std::size_t i = 0; i < os.size(); ++i) {
            Scope si(*this, "[" + std::to_string(i) + "]");
            SceneObject* o = nullptr;
            if (!BuildNode(os[i], nullptr, false, o)) return false;
        }
        std::set<std::string> names;
        for (Transform* c : holder->GetTransform().Children())
            if (!names.insert(c->GetSceneObject().GetName()).second)
                return Err("duplicate root object name \"" + c->GetSceneObject().GetName() + "\"");
    }
    (void)name;
    return true;
}

SceneFile::SceneFile(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

SceneFile::~SceneFile() {
    if (!impl_) return;
    // Never committed: take back everything staged.
    if (impl_->holder && Object::IsLive(impl_->holder)) impl_->engine->DestroyImmediate(impl_->holder);
}

std::unique_ptr<SceneFile> SceneFile::StageText(Engine& engine, const std::string& name, const std::string& text,
                                                std::string& error, const SceneFileLimits& limits) {
    Json doc;
    if (!ParseJsonText(name, text, doc, error, limits)) return nullptr;
    auto impl = std::make_unique<Impl>();
    impl->engine = &engine;
    impl->file = name;
    impl->limits = limits;
    impl->holder = engine.CreateTemplate("__staging__");
    impl->includeStack.insert(name);
    auto dir = std::filesystem::path(name).parent_path();
    bool ok = impl->ReadDocument(name, doc, dir) && impl->Flush();
    if (!ok) {
        error = impl->file + ": " + impl->error;
        engine.DestroyImmediate(impl->holder);
        for (SceneObject* t : impl->newTemplates)
            if (Object::IsLive(t)) engine.DestroyImmediate(t);
        return nullptr;
    }
    return std::unique_ptr<SceneFile>(new SceneFile(std::move(impl)));
}

std::unique_ptr<SceneFile> SceneFile::Stage(Engine& engine, const std::string& path, std::string& error,
                                            const SceneFileLimits& limits) {
    std::error_code ec;
    auto size = std::filesystem::file_size(path, ec);
    if (ec) {
        error = path + ": cannot be read (" + ec.message() + ")";
        return nullptr;
    }
    if (size > limits.maxBytes) {
        error = path + ": file is " + std::to_string(size) + " bytes, over the limit of " + std::to_string(limits.maxBytes);
        return nullptr;
    }
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return StageText(engine, path, ss.str(), error, limits);
}

void SceneFile::Commit() {
    Impl& m = *impl_;
    for (auto& a : m.newAssets) m.engine->Assets().Add(std::move(a));
    m.newAssets.clear();
    m.engine->BeginBatch();
    auto roots = m.holder->GetTransform().Children();
    for (Transform* r : roots) m.engine->MoveRootToSlot(r->GetSceneObject(), SceneSlot::Active);
    for (SceneObject* p : m.persistent) m.engine->DontDestroyOnLoad(p);
    m.engine->EndBatch();
    m.engine->DestroyImmediate(m.holder);
    m.holder = nullptr;
}

void SceneFile::Register(Engine& engine, const std::string& name, const std::string& path) {
    auto staged = std::make_shared<std::unique_ptr<SceneFile>>();
    engine.RegisterScene(
        name,
        [staged](Engine&, std::string& error) {
            if (!*staged) {
                error = "scene was not staged";
                return false;
            }
            (*staged)->Commit();
            staged->reset();
            return true;
        },
        [staged, &engine, path](std::string& error) {
            *staged = Stage(engine, path, error);
            return *staged != nullptr;
        });
}

void SceneFile::SetLayerResolver(std::function<int(std::string_view)> resolver) { g_layerResolver = std::move(resolver); }

}  // namespace gulch
