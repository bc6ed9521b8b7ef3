#pragma once
// The whole-game data record, what takes part in it, and a dictionary the record serializer
// can store.
#include "platform/reflect/declare.h"

#include <map>
#include <string>
#include <vector>

namespace gulch {

// The whole-game record: no fields yet; new records are empty.
struct GameData {
    GULCH_RECORD(GameData)
};

// A behaviour that takes part in the whole-game record.
class IDataPersistence {
public:
    virtual ~IDataPersistence() = default;
    // Reads what it needs from the record.
    virtual void LoadData(const GameData& data) = 0;
    // Writes its state into the record (which it may also replace).
    virtual void SaveData(GameData& data) = 0;
};

// A dictionary stored as two lists, `keys` and `values` (index i of one belongs to index i of
// the other). A stored pair of lists with a key twice, or fewer values than keys, cannot be
// rebuilt: reading it fails.
template <typename K, typename V>
class SerializableDictionary : public std::map<K, V> {
public:
    std::vector<K> keys;
    std::vector<V> values;

    // Before storing: the lists become the pairs in the dictionary's order.
    void OnBeforeSerialize() {
        keys.clear();
        values.clear();
        for (const auto& [k, v] : *this) {
            keys.push_back(k);
            values.push_back(v);
        }
    }
    // After reading: the dictionary becomes the lists' pairs. False when they cannot be.
    bool OnAfterDeserialize() {
        this->clear();
        if (values.size() < keys.size()) return false;
        for (std::size_t i = 0; i < keys.size(); ++i)
            if (!this->emplace(keys[i], values[i]).second) return false;
        return true;
    }
};

}  // namespace gulch

namespace gulch::reflect {
template <typename K, typename V>
struct Codec<SerializableDictionary<K, V>> {
    using D = SerializableDictionary<K, V>;
    static const ValueType& Type() {
        static ValueType t = detail::MakeSimple<D>("dictionary", ValueType::Kind::Record);
        return t;
    }
    static Json ToJson(const D& d, WriteContext& c) {
        D copy = d;
        copy.OnBeforeSerialize();
        return Json{{"keys", Codec<std::vector<K>>::ToJson(copy.keys, c)},
                    {"values", Codec<std::vector<V>>::ToJson(copy.values, c)}};
    }
    static bool FromJson(const Json& j, D& d, ReadContext& c) {
        if (!j.is_object()) return c.Fail("expected {\"keys\": [...], \"values\": [...]}");
        D read;
        if (j.contains("keys") && !Codec<std::vector<K>>::FromJson(j["keys"], read.keys, c)) return false;
        if (j.contains("values") && !Codec<std::vector<V>>::FromJson(j["values"], read.values, c)) return false;
        if (!read.OnAfterDeserialize()) return c.Fail("a key stands twice or has no value");
        d = std::move(read);
        return true;
    }
    static void Copy(const D& s, D& d, CopyContext&) { d = s; }
};
}  // namespace gulch::reflect
