#pragma once
// What a reader, writer or copier of declared values needs from its caller:
// how references are written and resolved, and where an error happened.
#include "platform/reflect/type_info.h"

#include <functional>
#include <string>

namespace gulch::reflect {

class ReadContext {
public:
    virtual ~ReadContext() = default;
    // Reads a reference to an object of `type`. Loaders resolve paths (maybe
    // later, once every object exists); the default accepts only null.
    virtual bool ReadRef(const Json& json, const TypeInfo& type, ObjectId* target);
    // Runs `check` once every reference is resolved (at once by default);
    // a false result fails the read with the error it set.
    virtual void Defer(std::function<bool(std::string& error)> check);

    bool Fail(const std::string& message);
    bool Failed() const { return !error.empty(); }

    // JSON path of the value being read ("objects[2].components.Shop.price").
    std::string path;
    std::string error;
    bool strict = true;  // unknown fields are errors (scene files); records ignore them

    struct Scope {
        Scope(ReadContext& c, const std::string& segment);
        ~Scope();
        ReadContext& ctx;
        std::size_t length;
    };
};

class WriteContext {
public:
    virtual ~WriteContext() = default;
    // Writes a reference; the default writes null (records hold no references).
    virtual Json WriteRef(const Object* target);
};

class CopyContext {
public:
    virtual ~CopyContext() = default;
    // The copy of `original` if it lies inside the tree being copied, else `original`.
    virtual ObjectId Remap(ObjectId original) { return original; }
};

}  // namespace gulch::reflect
