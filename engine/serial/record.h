#pragma once

// Plain records inside component fields (an entry of a sound table, say): a
// type T with a `Record<T>` specialisation reads from a JSON object by field
// name, writes back to one, and copies field by field.
//
//   template <> struct engine::Record<Sound> {
//     static void Describe(engine::RecordBuilder<Sound>& r) {
//       r.Field("name", &Sound::name).Field("volume", &Sound::volume);
//     }
//   };

#include "engine/serial/field_codec.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {

template <class T>
struct Record;

template <class T>
class RecordBuilder {
 public:
  struct Entry {
    std::string name;
    std::function<void(T&, const Json&, ReadContext&)> read;
    std::function<Json(const T&)> write;
    std::function<void(const T&, T&, const RemapTable&)> copy;
  };

  template <class F>
  RecordBuilder& Field(const std::string& name, F T::*member) {
    entries.push_back({name,
                       [member](T& t, const Json& j, ReadContext& ctx) { FieldCodec<F>::Read(j, t.*member, ctx); },
                       [member](const T& t) { return Json(FieldCodec<F>::Write(t.*member)); },
                       [member](const T& from, T& to, const RemapTable& remap) {
                         FieldCopy<F>::Copy(from.*member, to.*member, remap);
                       }});
    return *this;
  }
  /// A member that files never set and copies leave at its initial value.
  template <class F>
  RecordBuilder& Hidden(const std::string& name, F T::*member) {
    entries.push_back({name,
                       [name](T&, const Json&, ReadContext&) {
                         throw ContentError("'" + name + "' is set by the game, not by files");
                       },
                       [member](const T& t) { return Json(FieldCodec<F>::Write(t.*member)); },
                       [](const T&, T&, const RemapTable&) {}});
    return *this;
  }

  std::vector<Entry> entries;
};

template <class T>
concept DescribedRecord = requires(RecordBuilder<T>& r) {
  Record<T>::Describe(r);
};

template <class T>
const RecordBuilder<T>& RecordOf() {
  static const RecordBuilder<T> built = [] {
    RecordBuilder<T> r;
    Record<T>::Describe(r);
    return r;
  }();
  return built;
}

template <DescribedRecord T>
struct FieldCodec<T> {
  static void Read(const Json& j, T& v, ReadContext& ctx) {
    if (!j.is_object()) detail::Expected("an object", j);
    const auto& record = RecordOf<T>();
    for (const auto& [key, value] : j.items()) {
      const auto* entry = FindEntry(record, key);
      if (!entry) throw ContentError("unknown field '" + key + "' of an entry");
      entry->read(v, value, ctx);
    }
  }
  static Json Write(const T& v) {
    Json out = Json::object();
    for (const auto& e : RecordOf<T>().entries) out[e.name] = e.write(v);
    return out;
  }

 private:
  static const typename RecordBuilder<T>::Entry* FindEntry(const RecordBuilder<T>& r, const std::string& key) {
    for (const auto& e : r.entries)
      if (e.name == key) return &e;
    return nullptr;
  }
};

template <DescribedRecord T>
struct FieldCopy<T> {
  static void Copy(const T& from, T& to, const RemapTable& remap) {
    for (const auto& e : RecordOf<T>().entries) e.copy(from, to, remap);
  }
};

}  // namespace engine
