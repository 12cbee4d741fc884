/*
 * Reads the network's settings from JSON strictly: the first wrong entry rejects them all, and no
 * partial settings come out. The helpers throw an error that names the place of the fault, Parse
 * turns it into a failed outcome, and Load puts the file's name in front. Parse reads the
 * placements before the default placement, which must be one of them.
 */
#include "adnet/network_settings.h"

#include <fstream>
#include <set>

namespace adnet {
namespace {

using nlohmann::json;

// A missing key gives the fallback, but a present one must be a number of zero or more; a wrong
// value is never replaced silently.
float Seconds(const json& entry, const char* key, float fallback, const std::string& where) {
  if (!entry.contains(key)) return fallback;
  const json& v = entry.at(key);
  if (!v.is_number() || v.get<double>() < 0)
    throw std::runtime_error(where + ": '" + key + "' must be a number of seconds, not " + v.dump());
  return v.get<float>();
}

// Unlike Seconds, this has no fallback: a missing key, another type and an empty string are all
// errors.
std::string Text(const json& entry, const char* key, const std::string& where) {
  if (!entry.contains(key) || !entry.at(key).is_string() || entry.at(key).get<std::string>().empty())
    throw std::runtime_error(where + ": '" + key + "' must be a non-empty string");
  return entry.at(key).get<std::string>();
}

PlacementKind Kind(const std::string& name, const std::string& where) {
  if (name == "banner") return PlacementKind::Banner;
  if (name == "video") return PlacementKind::Video;
  if (name == "rewardedVideo") return PlacementKind::RewardedVideo;
  throw std::runtime_error(where + ": 'kind' must be \"banner\", \"video\" or \"rewardedVideo\", not \"" + name + "\"");
}

Placement ReadPlacement(const json& entry, size_t index) {
  // Grows as more is known: faults in the id are told as placements[2], later ones with the id in
  // quotes after it.
  std::string where = "placements[" + std::to_string(index) + "]";
  if (!entry.is_object()) throw std::runtime_error(where + " must be an object");
  Placement p;
  p.id = Text(entry, "id", where);
  where += " \"" + p.id + "\"";
  p.kind = Kind(Text(entry, "kind", where), where);
  // The field's own initial value is the fallback, so defaults are kept in Placement alone.
  p.readyAfterInit = Seconds(entry, "readyAfterInit", p.readyAfterInit, where);
  p.readyAfterShow = Seconds(entry, "readyAfterShow", p.readyAfterShow, where);
  // Keys that mean nothing for a banner are refused rather than ignored, and its length and
  // skipAfter keep their initial values.
  if (p.kind == PlacementKind::Banner) {
    if (entry.contains("length") || entry.contains("skipAfter"))
      throw std::runtime_error(where + ": a banner has no 'length' or 'skipAfter'");
    return p;
  }
  p.length = Seconds(entry, "length", p.length, where);
  // Seconds lets zero through, but a show of no length would end at the next Advance.
  if (p.length <= 0) throw std::runtime_error(where + ": 'length' must be above 0");
  if (p.kind == PlacementKind::RewardedVideo) {
    // The reward is for watching to the end: there is nothing to skip to.
    if (entry.contains("skipAfter")) throw std::runtime_error(where + ": a rewarded video cannot be skipped");
    p.skipAfter = p.length;
  } else {
    // Without the key the skip time is the end of the video: a length of 15 gives 15, while a
    // skipAfter of 5 allows skipping from the fifth second.
    p.skipAfter = Seconds(entry, "skipAfter", p.length, where);
  }
  return p;
}

std::vector<Creative> ReadCreatives(const json& root, const char* key) {
  std::vector<Creative> out;
  // The list is optional; without it the network shows its ads with an empty creative.
  if (!root.contains(key)) return out;
  const json& list = root.at(key);
  if (!list.is_array()) throw std::runtime_error(std::string("'") + key + "' must be a list");
  for (size_t i = 0; i < list.size(); ++i) {
    const std::string where = std::string(key) + "[" + std::to_string(i) + "]";
    if (!list[i].is_object()) throw std::runtime_error(where + " must be an object");
    out.push_back({Text(list[i], "sprite", where), Text(list[i], "headline", where)});
  }
  return out;
}

}  // namespace

// The pointer leads into placements and holds only until that vector changes.
const Placement* NetworkSettings::Find(const std::string& id) const {
  for (const Placement& p : placements)
    if (p.id == id) return &p;
  return nullptr;
}

engine::Outcome<NetworkSettings> NetworkSettings::Parse(const json& root) {
  try {
    if (!root.is_object()) throw std::runtime_error("the settings must be an object");
    NetworkSettings s;
    s.initializeSeconds = Seconds(root, "initializeSeconds", s.initializeSeconds, "settings");
    if (!root.contains("placements") || !root.at("placements").is_array())
      throw std::runtime_error("'placements' must be a list");
    std::set<std::string> ids;
    const json& list = root.at("placements");
    for (size_t i = 0; i < list.size(); ++i) {
      Placement p = ReadPlacement(list[i], i);
      // The insert reports false for an id already there. Ids must be unique because lookups stop
      // at the first match, so a second entry could never be reached.
      if (!ids.insert(p.id).second) throw std::runtime_error("placement \"" + p.id + "\" is listed twice");
      s.placements.push_back(std::move(p));
    }
    s.defaultPlacement = Text(root, "defaultPlacement", "settings");
    // This also rejects an empty placement list, since no default can be found in it.
    const Placement* fallback = s.Find(s.defaultPlacement);
    if (!fallback || !fallback->isFullScreen())
      throw std::runtime_error("'defaultPlacement' must name a full-screen placement, not \"" + s.defaultPlacement +
                               "\"");
    s.cards = ReadCreatives(root, "cards");
    s.banners = ReadCreatives(root, "banners");
    return s;
  } catch (const std::exception& e) {
    return engine::Fail(e.what());
  }
}

engine::Outcome<NetworkSettings> NetworkSettings::Load(const std::filesystem::path& file) {
  std::ifstream in(file);
  if (!in) return engine::Fail(file.string() + ": cannot be read");
  // With exceptions off, a syntax error gives a discarded value, which is told apart from
  // well-formed JSON of the wrong shape, left to Parse.
  const json root = json::parse(in, nullptr, false);
  if (root.is_discarded()) return engine::Fail(file.string() + ": not valid JSON");
  auto settings = Parse(root);
  // Parse does not know the file, so its message gets the path here, as in "ads.json: 'placements'
  // must be a list".
  if (!settings) return engine::Fail(file.string() + ": " + settings.error().message);
  return settings;
}

}  // namespace adnet
